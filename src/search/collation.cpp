#include "search/collation.h"

#include <optional>

#include "sources/builtin_sources.h"
#include "text/cell_text.h"
#include "text/consuming_cut.h"

namespace musha {

void appendSourceRows(const SourceDefinition& source, const SourceSlot& slot, std::vector<ResultRow>& rows) {
    if (slot.text.empty()) return;
    const MatchList& m = slot.matches;
    const CellMapping& cells = source.cells;

    std::optional<ConsumingCut> sizes;
    if (cells.sizeCut) {
        const SizeCut& cut = *cells.sizeCut;
        sizes.emplace(slot.text, cut.left, cut.right, cut.consumed, cut.maxBytes);
    }

    rows.reserve(rows.size() + static_cast<std::size_t>(m.count()));
    for (int i = 1; i <= m.count(); ++i) {
        ResultRow row;
        row.source = source.name;
        row.title = Text(m.group(i, cells.titleGroup));
        if (sizes)
            row.size = sizes->next();
        else if (cells.sizeGroup > 0)
            row.size = Text(m.group(i, cells.sizeGroup));
        else
            row.size = cells.sizeText;
        row.address = cells.addressPrefix;
        row.address += m.group(i, cells.addressGroup);
        // A page's line breaks, tabs and escape sequences never reach a list, a clipboard or a terminal.
        for (Text* cell : {&row.title, &row.size, &row.address, &row.source}) blankControlCharacters(*cell);
        rows.push_back(std::move(row));
    }
}

void appendSourceRows(SourceId id, const SourceSlot& slot, std::vector<ResultRow>& rows) {
    appendSourceRows(sourceDefinition(id), slot, rows);
}

std::vector<ResultRow> collateRows(std::span<const SourceSlot> slots, const SourceCatalog& sources) {
    // One allocation for all rows: growing source by source would move every earlier row each time.
    std::size_t total = 0;
    for (const SourceSlot& slot : slots)
        if (!slot.text.empty()) total += static_cast<std::size_t>(slot.matches.count());
    std::vector<ResultRow> rows;
    rows.reserve(total);
    for (std::size_t i = 0; i < slots.size() && i < sources.size(); ++i) appendSourceRows(sources[i], slots[i], rows);
    return rows;
}

std::vector<ResultRow> collateRows(const SourceSlots& slots) { return collateRows(slots, *builtinCatalog()); }

}  // namespace musha
