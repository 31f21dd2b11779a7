// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions over any bytes: no zero byte inside GBK text, UTF-8 output that is valid UTF-8, UTF-16
// buffers of whole units ending in one zero unit, and GBK text that survives a trip through UTF-8 and
// UTF-16 unchanged once it is what a conversion produced.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "text/encoding.h"

namespace {

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t width = 0;
        std::uint32_t cp = 0;
        if (lead < 0x80) { width = 1; cp = lead; }
        else if (lead >= 0xC2 && lead < 0xE0) { width = 2; cp = lead & 0x1F; }
        else if (lead >= 0xE0 && lead < 0xF0) { width = 3; cp = lead & 0x0F; }
        else if (lead >= 0xF0 && lead < 0xF5) { width = 4; cp = lead & 0x07; }
        else return false;
        if (i + width > s.size()) return false;
        for (std::size_t k = 1; k < width; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((width == 3 && cp < 0x800) || (width == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += width;
    }
    return true;
}

bool endsWithOneZeroUnit(std::string_view wide) {
    return wide.size() % 2 == 0 && wide.size() >= 2 && wide.substr(wide.size() - 2) == std::string_view("\0\0", 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace musha;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const Text fromUtf8 = utf8ToGbk(bytes);
    FUZZ_CHECK(fromUtf8.find('\0') == npos, "utf8ToGbk wrote a zero byte");

    const std::string asUtf8 = gbkAsUtf8(bytes);
    FUZZ_CHECK(isValidUtf8(asUtf8), "gbkAsUtf8 wrote invalid UTF-8");
    const Bytes terminated = gbkToUtf8(bytes);
    FUZZ_CHECK(terminated.size() == asUtf8.size() + 1 && terminated.back() == '\0' &&
                   std::string_view(terminated).substr(0, asUtf8.size()) == asUtf8,
               "gbkToUtf8 is not gbkAsUtf8 plus one zero byte");

    const Bytes wide = gbkToUtf16(bytes);
    FUZZ_CHECK(endsWithOneZeroUnit(wide), "gbkToUtf16 did not end in one zero unit");

    const Text fromUtf16 = utf16ToGbk(bytes);
    FUZZ_CHECK(fromUtf16.find('\0') == npos, "utf16ToGbk wrote a zero byte");
    const Text cutAtUnmapped = unicodeToGbk(bytes);
    FUZZ_CHECK(cutAtUnmapped.find('\0') == npos, "unicodeToGbk wrote a zero byte");
    FUZZ_CHECK(std::string_view(fromUtf16).starts_with(cutAtUnmapped),
               "unicodeToGbk is not a prefix of utf16ToGbk of the same units");

    // GBK that a conversion produced goes through UTF-8 and UTF-16 and back unchanged.
    FUZZ_CHECK(utf8ToGbk(gbkAsUtf8(fromUtf8)) == fromUtf8, "GBK -> UTF-8 -> GBK changed the text");
    const Bytes wideAgain = gbkToUtf16(fromUtf8);
    FUZZ_CHECK(utf16ToGbk(wideAgain) == fromUtf8, "GBK -> UTF-16 -> GBK changed the text");
    return 0;
}
