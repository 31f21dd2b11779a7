// How musha-cli prints a collated search: a readable table, or one JSON object.
//
//   {"keyword": "中文", "page": 1,
//    "sources": [{"id": "Octopus", "name": "章鱼", "status": "得到结果3条", "count": 3}, ...],
//    "rows": [{"title": ..., "size": ..., "address": ..., "source": "章鱼"}, ...]}
//
// Everything printed is UTF-8; a source that never reported has the status "正在获取..." and count null.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <vector>

#include "core/result_row.h"
#include "core/source_id.h"
#include "text/gbk_text.h"

namespace musha::cli {

struct SearchOutcome {
    Text keyword;  // GBK, as searched
    int page = 1;
    Text pageLabel;
    std::array<std::optional<int>, kSourceCount> counts;  // by SourceId
    std::vector<ResultRow> rows;
};

void printJson(std::ostream& out, const SearchOutcome& outcome);
void printTable(std::ostream& out, const SearchOutcome& outcome);

}  // namespace musha::cli
