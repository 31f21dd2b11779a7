// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/gbk_unit_table.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <unicode/ucnv.h>

namespace musha {

class GbkUnitTableBuilder {
public:
    static std::unique_ptr<const GbkUnitTable> build();
};

// Converts all 65536 units in one call, with the skip callback so a unit GBK lacks writes nothing.
// The offsets give each output byte the index of its source unit, and that index is the unit
// itself. If the converter fails to open, the table stays all empty, so every lookup gives "".
std::unique_ptr<const GbkUnitTable> GbkUnitTableBuilder::build() {
    auto table = std::make_unique<GbkUnitTable>();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-936", &status);
    if (U_FAILURE(status)) return table;
    // Skip what GBK lacks; the offsets then tell which unit every output byte came from.
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);

    // Unit i sits at index i, so an offset read back equals the unit value.
    std::u16string units(65536, u'\0');
    for (std::size_t unit = 0; unit < units.size(); ++unit) units[unit] = static_cast<char16_t>(unit);
    std::string out(units.size() * 2, '\0');
    std::vector<int32_t> offsets(out.size(), -1);
    char* target = out.data();
    const UChar* source = units.data();
    ucnv_fromUnicode(converter, &target, out.data() + out.size(), &source, source + units.size(), offsets.data(),
                     true, &status);
    ucnv_close(converter);

    const std::size_t written = static_cast<std::size_t>(target - out.data());
    for (std::size_t i = 0; i < written; ++i) {
        const int32_t unit = offsets[i];
        // Negative offsets and offset 0 (the zero unit) are skipped, so the zero unit keeps length
        // 0.
        if (unit <= 0 || unit >= 65536) continue;  // the zero unit stays empty
        auto& length = table->length_[static_cast<std::size_t>(unit)];
        // Keeps at most two bytes for each unit.
        if (length < 2) table->bytes_[static_cast<std::size_t>(unit)][length++] = out[i];
    }
    return table;
}

// The function-local static is built once, on first call, even when threads call it concurrently.
const GbkUnitTable& gbkUnitTable() {
    static const std::unique_ptr<const GbkUnitTable> table = GbkUnitTableBuilder::build();
    return *table;
}

std::string_view gbkOfUnit(char16_t unit) { return gbkUnitTable().of(unit); }

}  // namespace musha
