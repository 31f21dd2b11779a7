/*
 * Builds the result rows from each source's page text and pattern matches, taking the title, size
 * and address from groups chosen per source. collateRows sizes the vector once from the match
 * count of every slot with page text, then calls appendSourceRows for each source in kAllSources
 * order. appendSourceRows skips a slot whose page is empty, and for Octopus and Lesou walks a
 * ConsumingCut over the page so that each row takes the next size field.
 */
#include "core/collation.h"

#include <optional>

#include "core/consuming_cut.h"
#include "core/status_text.h"

namespace musha {

namespace {

Text magnet(std::string_view hash) {
    Text address(kMagnetPrefix);
    address += hash;
    return address;
}

}  // namespace

void appendSourceRows(SourceId id, const SourceSlot& slot, std::vector<ResultRow>& rows) {
    if (slot.text.empty()) return;
    const MatchList& m = slot.matches;
    const Text source(displayName(id));

    // Only Octopus and Lesou build a cutter, so sizes->next() is reached only in their case; Lesou
    // passes its left marker again as the marker consumed per field.
    std::optional<ConsumingCut> sizes;
    if (id == SourceId::Octopus) sizes.emplace(slot.text, kOctopusSizeLeft, kOctopusSizeRight, kOctopusSizeConsumed, kMaxSizeCellBytes);
    if (id == SourceId::Lesou) sizes.emplace(slot.text, kLesouSizeLeft, kLesouSizeRight, kLesouSizeLeft, kMaxSizeCellBytes);

    rows.reserve(rows.size() + static_cast<std::size_t>(m.count()));
    for (int i = 1; i <= m.count(); ++i) {
        ResultRow row;
        row.source = source;
        switch (id) {
            case SourceId::Octopus:
            case SourceId::Lesou:
                row.size = sizes->next();
                row.title = Text(m.group(i, 2));
                row.address = magnet(m.group(i, 1));
                break;
            case SourceId::H31bt:
                row.title = Text(m.group(i, 3));
                row.size = Text(kUnknownSize);
                row.address = Text(m.group(i, 4));
                break;
            case SourceId::Cili:
            case SourceId::BtFactory:
                row.title = Text(m.group(i, 2));
                row.size = Text(kUnknownSize);
                row.address = magnet(m.group(i, 1));
                break;
            case SourceId::ResourceSea:
                row.title = Text(m.group(i, 2));
                row.size = Text(m.group(i, 7));
                row.address = Text(m.group(i, 1));
                break;
        }
        rows.push_back(std::move(row));
    }
}

std::vector<ResultRow> collateRows(const SourceSlots& slots) {
    // One allocation for all rows: growing source by source would move every earlier row each time.
    std::size_t total = 0;
    // Counts only slots with page text, matching appendSourceRows's early return, so the reserve
    // is exact and no row moves while rows are appended.
    for (const SourceSlot& slot : slots)
        if (!slot.text.empty()) total += static_cast<std::size_t>(slot.matches.count());
    std::vector<ResultRow> rows;
    rows.reserve(total);
    for (SourceId id : kAllSources) appendSourceRows(id, slots[indexOf(id)], rows);
    return rows;
}

}  // namespace musha
