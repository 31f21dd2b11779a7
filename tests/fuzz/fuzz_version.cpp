// SPDX-License-Identifier: GPL-3.0-or-later
// The version decision over any announcement page: the pieces put back together with "★" give the page
// again, every "★" they were split at starts a character, and a new version is announced exactly when
// there are more than four pieces and piece 2 is not "4.4", with piece 3 as the address.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "actions/version_check.h"
#include "fuzz_check.h"
#include "text/gbk_text.h"

namespace {

constexpr std::string_view kStar = "\xA1\xEF";

// Whether a character of `text` starts at `at`, walking it from its start.
bool onBoundary(std::string_view text, std::size_t at) {
    std::size_t i = 0;
    while (i < at) i += musha::isLeadByte(text[i]) ? 2 : 1;
    return i == at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const std::vector<Text> pieces = splitAtStar(page);

    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            FUZZ_CHECK(onBoundary(page, joined.size()), "split inside a double-byte character");
            joined += kStar;
        }
        joined += pieces[i];
    }
    FUZZ_CHECK(joined == page || joined + std::string(kStar) == page, "the pieces do not give the page back");
    if (joined != page) FUZZ_CHECK(onBoundary(page, joined.size()), "split inside a double-byte character");

    const VersionDecision decision = decideVersion(page);
    const bool announced = pieces.size() > 4 && pieces[1] != kAnsweredVersion;
    FUZZ_CHECK(decision.newVersion == announced, "the decision does not follow the pieces");
    FUZZ_CHECK(decision.downloadAddress == (announced ? pieces[2] : Text()), "the address is not piece 3");
    return 0;
}
