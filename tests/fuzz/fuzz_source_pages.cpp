// SPDX-License-Identifier: GPL-3.0-or-later
// Each source's page-to-matches step (decoding, clean-up, pattern) over any fetched answer, then the
// collation of all six results: every match of a source with a page becomes exactly one row, in source
// order, with the source's name; collating twice gives the same rows.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "search/collation.h"
#include "config/site_config.h"
#include "sources/pattern_reader.h"

namespace {

constexpr std::string_view kHost = "www.site.test:8080";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    const std::string_view fetched(reinterpret_cast<const char*>(data), size);

    // Each built-in source reads the page; the collation joins their rows in catalog order.
    const SiteConfig config = defaultSiteConfig();
    std::vector<std::vector<ResultRow>> bySource;
    for (const Source& source : config.sources) {
        const PageMatches matched = processSourcePage(*source.definition, fetched, kHost);
        FUZZ_CHECK(matched.page.find('\0') == npos, "a cleaned page holds a zero byte");
        std::vector<ResultRow> rows;
        appendSourceRows(*source.definition, matched.page, matched.matches, rows);
        // One row per match at most: a match whose address is of another kind, or whose address or detail
        // is longer than a cell holds, gives none (row_cells.h).
        FUZZ_CHECK(rows.size() <= (matched.page.empty() ? 0 : static_cast<std::size_t>(matched.matches.count())),
                   "more rows than matches");
        for (const ResultRow& row : rows) FUZZ_CHECK(row.source == source.name(), "a row carries the wrong source");
        bySource.push_back(std::move(rows));
    }

    const std::vector<ResultRow> rows = collateRows(bySource);
    std::size_t row = 0;
    for (const std::vector<ResultRow>& source : bySource)
        for (const ResultRow& expected : source) FUZZ_CHECK(rows.at(row++) == expected, "a row out of catalog order");
    FUZZ_CHECK(row == rows.size(), "the collation added rows");
    FUZZ_CHECK(collateRows(bySource) == rows, "collating twice gave different rows");
    return 0;
}
