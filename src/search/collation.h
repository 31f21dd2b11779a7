// Turning the reported sources into the rows of the result list.
//
//   SourceSlots slots = ...;                       // page text + matches per source, by SourceId
//   std::vector<ResultRow> rows = collateRows(slots);
//   rows = collateRows(sessionSlots, *config.sources);   // any number of sources, by their definitions
//
// Sources in SourceId order (the six, then those a user added), each match one row, in the order the
// pattern found them. A source whose page text is empty adds no rows, whatever its matches. The cells
// follow the source's definition (source_definition.h): the title is a group, the address a group after
// a prefix (also when the group is empty), the size a group, a constant, or cut from the page (the i-th
// size field of the page for the i-th row, see ConsumingCut, at most the definition's bound). Cells are
// text: their control characters (tab, line breaks, escape, DEL) become blanks (cell_text.h).
//
// A pure function: the slots are not changed, so collating twice gives the same rows.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "search/source_slot.h"
#include "sources/result_row.h"
#include "sources/source_catalog.h"
#include "sources/source_definition.h"

namespace musha {

// The six built-in sources.
std::vector<ResultRow> collateRows(const SourceSlots& slots);
// slots[i] by the definition sources[i].
std::vector<ResultRow> collateRows(std::span<const SourceSlot> slots, const SourceCatalog& sources);

// The rows of one source, by its definition.
void appendSourceRows(const SourceDefinition& source, const SourceSlot& slot, std::vector<ResultRow>& rows);
void appendSourceRows(SourceId id, const SourceSlot& slot, std::vector<ResultRow>& rows);

}  // namespace musha
