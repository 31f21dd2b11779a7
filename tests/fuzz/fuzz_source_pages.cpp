// Each source's page-to-matches step (decoding, clean-up, pattern) over any fetched answer, then the
// collation of all six results: every match of a source with a page becomes exactly one row, in source
// order, with the source's name; collating twice gives the same rows.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "search/collation.h"
#include "search/source_slot.h"
#include "sources/source_pipeline.h"

namespace {

constexpr std::string_view kHost = "www.site.test:8080";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    const std::string_view fetched(reinterpret_cast<const char*>(data), size);

    SourceSlots slots;
    std::size_t expectedRows = 0;
    for (sim::Site id : sim::kSites) {
        SourceResult result = processSourcePage(id, fetched, kHost);
        FUZZ_CHECK(result.id == id, "a result came back for another source");
        FUZZ_CHECK(result.page.find('\0') == npos, "a cleaned page holds a zero byte");
        if (!result.page.empty()) expectedRows += static_cast<std::size_t>(result.matches.count());
        slots[indexOf(id)] = SourceSlot{std::move(result.page), std::move(result.matches)};
    }

    const std::vector<ResultRow> rows = collateRows(slots);
    FUZZ_CHECK(rows.size() == expectedRows, "the rows are not one per match");
    std::size_t row = 0;
    for (sim::Site id : sim::kSites) {
        const SourceSlot& slot = slots[indexOf(id)];
        if (slot.text.empty()) continue;
        for (int i = 0; i < slot.matches.count(); ++i, ++row)
            FUZZ_CHECK(rows[row].source == displayName(id), "a row carries the wrong source or order");
    }
    FUZZ_CHECK(collateRows(slots) == rows, "collating twice gave different rows");
    return 0;
}
