// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/icu_codec.h"

#include <memory>

#include <unicode/ucnv.h>

namespace musha::icu {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    return converter;
}

// The converters of the calling thread; ICU converters must not be shared between threads.
struct ThreadConverters {
    Converter gbk = openConverter("windows-936");
    Converter utf8 = openConverter("UTF-8");
};

ThreadConverters& converters() {
    thread_local ThreadConverters perThread;
    return perThread;
}

// Converts between two byte encodings through UTF-16, in chunks through a buffer on the stack, so the
// output is written once and never zero-filled first. `expected` is a guess of the output size.
std::string convertBytes(UConverter* to, UConverter* from, std::string_view input, std::size_t expected) {
    std::string out;
    if (input.empty() || to == nullptr || from == nullptr) return out;
    out.reserve(expected);
    char chunk[16384];
    const char* source = input.data();
    UChar pivot[1024];
    UChar* pivotSource = pivot;
    UChar* pivotTarget = pivot;
    bool reset = true;
    for (;;) {
        char* target = chunk;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_convertEx(to, from, &target, chunk + sizeof chunk, &source, input.data() + input.size(), pivot,
                       &pivotSource, &pivotTarget, pivot + 1024, reset, true, &status);
        reset = false;
        out.append(chunk, static_cast<std::size_t>(target - chunk));
        // Done, or failed part-way: what was converted is kept.
        if (status != U_BUFFER_OVERFLOW_ERROR) return out;
    }
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    auto& c = converters();
    ucnv_resetToUnicode(c.gbk.get());
    return convertBytes(c.utf8.get(), c.gbk.get(), gbk, gbk.size() + gbk.size() / 2);
}

std::string utf8ToGbk(std::string_view utf8) {
    auto& c = converters();
    return convertBytes(c.gbk.get(), c.utf8.get(), utf8, utf8.size());
}

std::u16string gbkToUtf16(std::string_view gbk) {
    std::u16string out;
    UConverter* converter = converters().gbk.get();
    if (gbk.empty() || converter == nullptr) return out;
    ucnv_resetToUnicode(converter);
    out.resize(gbk.size() + 1);  // a GBK byte never yields more than one unit
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()), gbk.data(),
                                         static_cast<int32_t>(gbk.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string utf16ToGbk(std::u16string_view units) {
    std::string out;
    UConverter* converter = converters().gbk.get();
    if (units.empty() || converter == nullptr) return out;
    ucnv_resetFromUnicode(converter);
    out.resize(units.size() * 2);  // one unit never needs more than two GBK bytes
    char* target = out.data();
    const UChar* source = units.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(converter, &target, out.data() + out.size(), &source, source + units.size(), nullptr, true,
                     &status);
    out.resize(static_cast<std::size_t>(target - out.data()));
    return out;
}

}  // namespace musha::icu
