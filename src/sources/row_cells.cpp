// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/row_cells.h"

#include <cctype>

namespace musha {

namespace {

std::string_view afterBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// True when `address` opens with a scheme ("name:", the name a letter then letters, digits, "+", "-" or
// "."), as a browser would read it.
bool namesScheme(std::string_view address) {
    address = afterBlanks(address);
    if (address.empty() || !std::isalpha(static_cast<unsigned char>(address.front()))) return false;
    for (const char c : address) {
        // "seed:1" reaches its colon and names a scheme. "1abc:" fails at its first character, and
        // "a|b:" fails at the '|'.
        if (c == ':') return true;
        const auto b = static_cast<unsigned char>(c);
        if (!std::isalnum(b) && c != '+' && c != '-' && c != '.') return false;
    }
    // With no colon at all there is no scheme, so a bare identifier counts as schemeless.
    return false;
}

}  // namespace

void cutToCellBound(Text& cell) {
    if (cell.size() <= kMaxCellBytes) return;
    std::size_t end = 0;
    while (end < cell.size()) {
        // A GBK lead byte with a byte after it is stepped over as one two-byte character, so the
        // cut never splits one. Were the bound 3, a cell of "a" and then two two-byte characters
        // would go 0, 1, 3; the next step reaches 5 and stops, leaving 3 bytes.
        const std::size_t next = end + (isLeadByte(cell[end]) && end + 1 < cell.size() ? 2 : 1);
        if (next > kMaxCellBytes) break;
        end = next;
    }
    cell.resize(end);
}

bool isWebAddress(std::string_view address) {
    address = afterBlanks(address);
    return startsWithIgnoringCase(address, "http://") || startsWithIgnoringCase(address, "https://");
}

bool isDownloadAddress(std::string_view address) {
    return isWebAddress(address) || startsWithIgnoringCase(afterBlanks(address), "magnet:");
}

bool keepRowCells(ResultRow& row, AddressKinds kinds) {
    // An address or detail over the bound drops the whole row instead of being cut, since a cut
    // address would be another address.
    if (row.address.size() > kMaxCellBytes || row.detail.size() > kMaxCellBytes) return false;
    const bool addressKept = isDownloadAddress(row.address) ||
                             (kinds == AddressKinds::OrSchemeless && !namesScheme(row.address));
    if (!addressKept) return false;
    // A detail that is not an http or https address is cleared, and the row is kept.
    if (!row.detail.empty() && !isWebAddress(row.detail)) row.detail.clear();
    cutToCellBound(row.title);
    cutToCellBound(row.size);
    return true;
}

}  // namespace musha
