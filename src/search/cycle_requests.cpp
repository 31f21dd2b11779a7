// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/cycle_requests.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "text/keyword_escape.h"

namespace musha {

std::vector<SourceRequest> cycleRequests(CycleKind kind, int page, std::string_view keyword, const SiteConfig& config,
                                         const PageSizeMemory* remembered) {
    const std::vector<Source>& sources = config.sources;
    // Catalog places 0..n-1 are sorted instead of the sources, so each request can still be built
    // with its source's catalog place.
    std::vector<std::size_t> order(sources.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A source without a start for this cycle kind ranks as the largest int, after every source
    // that has one.
    const auto rank = [&](std::size_t place) {
        return requestRecipe(*sources[place].definition, kind).start.value_or(std::numeric_limits<int>::max());
    };
    // Stable: equal ranks keep catalog order, so sources without a start follow in list order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });

    const std::string number = std::to_string(page);
    std::vector<SourceRequest> requests;
    requests.reserve(order.size());
    for (std::size_t place : order) {
        // Escaped per source, as each definition's keyword settings say.
        const Text escaped = escapeKeyword(keyword, sources[place].definition->keyword);
        const std::optional<int> rows = remembered ? remembered->rowsPerRequest(sources[place]) : std::nullopt;
        requests.push_back(sourceRequest(sources[place], place, kind, number, escaped, rows));
    }
    return requests;
}

}  // namespace musha
