// Turning the reported sources into the rows of the result list.
//
//   SourceSlots slots = ...;                       // page text + matches per source, by SourceId
//   std::vector<ResultRow> rows = collateRows(slots);
//
// Sources in SourceId order, each match one row, in the order the pattern found them. A source whose page
// text is empty adds no rows, whatever its matches. Titles come from group 3 (H31bt) or group 2; sizes are
// cut from the page (Octopus, Lesou: the i-th size field of the page for the i-th row, see ConsumingCut,
// at most kMaxSizeCellBytes), taken from group 7 (ResourceSea) or "未知"; the address is
// "magnet:?xt=urn:btih:" + group 1 (also when the group is empty), group 4 unchanged (H31bt) or group 1
// unchanged (ResourceSea).
//
// A pure function: the slots are not changed, so collating twice gives the same rows.
#pragma once

#include <string_view>
#include <vector>

#include "core/result_row.h"
#include "core/source_slot.h"

namespace musha {

// The size-field markers in the cleaned pages (GBK).
inline constexpr std::string_view kOctopusSizeLeft = "text-align: right;\">n";
inline constexpr std::string_view kOctopusSizeRight = "n</td>";
inline constexpr std::string_view kOctopusSizeConsumed = "text-align: right";
inline constexpr std::string_view kLesouSizeLeft = "\xCE\xC4\xBC\xFE\xB4\xF3\xD0\xA1\xA3\xBA";  // 文件大小：
inline constexpr std::string_view kLesouSizeRight = "&";
// The longest size cell cut from a page: far beyond any size a site writes, and a bound on what a page
// flooded with left markers can make every row hold.
inline constexpr std::size_t kMaxSizeCellBytes = 64;

std::vector<ResultRow> collateRows(const SourceSlots& slots);

// The rows of one source.
void appendSourceRows(SourceId id, const SourceSlot& slot, std::vector<ResultRow>& rows);

}  // namespace musha
