// SPDX-License-Identifier: GPL-3.0-or-later
// The answer readers over any fetched answer: JSON (a bare array, and rows nested in objects with fields of
// their parent), XML (RSS with namespaced elements and attributes) and Torznab. Whatever the answer, a
// reader fails with a line and no rows, or gives at most a page of rows whose cells are text (no control
// byte, no zero byte) of at most kMaxCellBytes, each row with a magnet or web address (a path reader's
// with a title too), a detail page that is a web address or none, and an info-hash that is 40
// lower-case hexadecimal digits or none. A cell made of the answer's text is that text in GBK with its
// control characters blanked, byte for byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../sources/answer_rows_text.h"
#include "fuzz_check.h"
#include "sources/pattern_reader.h"
#include "sources/row_cells.h"
#include "sources/torznab_reader.h"
#include "text/cell_text.h"
#include "text/encoding.h"

namespace {

using namespace musha;

// Each reader's source, made once.
const Source& bareArray() {
    static const Source source = answerSource("json", kBareArray);
    return source;
}

const Source& nested() {
    static const Source source = answerSource("json", kNested);
    return source;
}

const Source& rss() {
    static const Source source = answerSource("xml", kRss);
    return source;
}

bool isText(const Text& cell) {
    return std::none_of(cell.begin(), cell.end(), [](char c) { return isControlByte(c); });
}

bool isHash(const Text& hash) {
    return hash.empty() || (hash.size() == 40 && std::all_of(hash.begin(), hash.end(), [](char c) {
                                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                            }));
}

void checkReading(const PageReading& reading, bool pathReader) {
    FUZZ_CHECK(reading.failure.empty() || reading.rows.empty(), "a failed reading gave rows");
    FUZZ_CHECK(reading.rows.size() <= kMaxRowsPerPage, "more rows than a page holds");
    for (const ResultRow& row : reading.rows) {
        FUZZ_CHECK(isText(row.title) && isText(row.address) && isText(row.size) && isText(row.source) &&
                       isText(row.detail),
                   "a cell holds a control byte");
        FUZZ_CHECK(isHash(row.infoHash), "an info-hash that is not 40 lower-case hexadecimal digits");
        FUZZ_CHECK(std::max({row.title.size(), row.address.size(), row.size.size(), row.detail.size()}) <= kMaxCellBytes,
                   "a cell longer than the bound");
        FUZZ_CHECK(isDownloadAddress(row.address), "an address that is no magnet or web address");
        FUZZ_CHECK(row.detail.empty() || isWebAddress(row.detail), "a detail page that is no web address");
        if (pathReader) FUZZ_CHECK(!row.title.empty(), "a row without title");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);

    for (const Source* source : {&bareArray(), &nested(), &rss()})
        checkReading(readerOf(*source->definition).read(answer, *source, {}), true);
    checkReading(readTorznabAnswer(answer, "Jackett", "secret"), false);

    Text cell = "x";
    appendUtf8Cell(cell, answer);
    Text expected = "x" + utf8ToGbk(answer);
    std::replace_if(expected.begin(), expected.end(), isControlByte, ' ');
    FUZZ_CHECK(cell == expected, "a cell differs from the text's GBK form with its controls blanked");
    return 0;
}
