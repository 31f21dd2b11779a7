// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/pattern_reader.h"

#include <algorithm>
#include <optional>

#include "sources/answer_row.h"
#include "sources/row_cells.h"
#include "text/cell_text.h"
#include "text/published_date.h"
#include "text/consuming_cut.h"
#include "text/encoding.h"
#include "text/regex_matcher.h"
#include "text/size_bytes.h"
#include "text/size_text.h"
#include "text/template_text.h"
#include "text/text_helpers.h"
#include "text/text_validity.h"

namespace musha {

regex::Budget pageMatchingBudget(std::stop_token stop) {
    // The stop token moves into the budget, so a stop request ends the matching itself and not
    // only the reading between pages.
    return regex::Budget{.maxMatches = kMaxRowsPerPage, .stop = std::move(stop)};
}

Text sourcePattern(const SourceDefinition& source, std::string_view host) {
    return expandTemplate(source.pattern, [host](std::string_view name) -> std::optional<std::string> {
        if (name == "host") return std::string(host);
        return std::nullopt;
    });
}

Text decodeSourcePage(const SourceDefinition& source, std::string_view fetched) {
    switch (source.decoding) {
        // A Gbk page is taken byte for byte. Utf8 leaves the switch by its break and is converted
        // after it.
        case Decoding::JsonEscapes: return unescapeJson(untilZero(fetched));
        case Decoding::Gbk: return Text(fetched);
        case Decoding::Utf8: break;
    }
    return utf8ToGbk(fetched);
}

std::size_t firstUndecodableByte(const SourceDefinition& source, std::string_view fetched) {
    switch (source.decoding) {
        case Decoding::Utf8: return firstInvalidUtf8(untilZero(fetched));
        case Decoding::Gbk: return firstInvalidGbk(untilZero(fetched));
        // No offset is reported here, since this decoding accepts every byte.
        case Decoding::JsonEscapes: break;  // its escapes are ASCII; any byte reads as itself
    }
    return npos;
}

Text cleanSourcePage(const SourceDefinition& source, Text page, std::string* failure) {
    // The bound is fixed from the size of the page given, before any step, and holds for all steps
    // together. For example, a 102400-byte page gets 8 × 102400 + 1048576 = 1867776 bytes.
    const std::size_t bound = kCleanGrowth * page.size() + kCleanSlack;
    for (std::size_t i = 0; i < source.cleanUp.size(); ++i) {
        const CleanUpStep& step = source.cleanUp[i];
        // When a step would pass the bound, the steps after it are not run and the whole page is
        // given up.
        if (replaceWordsWithin(page, step.words, step.by, bound)) continue;
        if (failure != nullptr)
            *failure = "clean[" + std::to_string(i) + "]: the page would grow past " + std::to_string(bound) +
                       " bytes (" + std::to_string(kCleanGrowth) + " times the page received, plus 1 MiB)";
        return {};
    }
    return page;
}

namespace {

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A size group of digits alone is a number of bytes: kept exactly and written as a size text. Any other
// group is the site's own size text, shown as written, its bytes read from it here, once.
void setGroupSize(ResultRow& row, std::string_view group) {
    row.bytes = parseSizeBytes(group);
    // A digits-only group that parses is shown in the normalised size text, so "1073741824" gets
    // sizeTextOfBytes's text for those bytes. "1.0 GB", or digits that do not parse, are shown as
    // written. An empty group is not digits, so it takes the as-written branch.
    if (isDigits(group) && row.bytes)
        row.size = sizeTextOfBytes(*row.bytes);
    else
        row.size = Text(group);
}

}  // namespace

PageMatches processSourcePage(const SourceDefinition& source, std::string_view fetched, std::string_view host,
                              std::stop_token stop) {
    return matchDecodedPage(source, decodeSourcePage(source, fetched), host, std::move(stop));
}

PageMatches matchDecodedPage(const SourceDefinition& source, Text decoded, std::string_view host,
                             std::stop_token stop) {
    PageMatches result;
    Text cleaned = cleanSourcePage(source, std::move(decoded), &result.failure);
    // The failure is checked by its text, because a failed clean-up returns an empty page, and an
    // empty page alone does not tell failure from an empty answer.
    if (!result.failure.empty()) return result;
    const regex::Budget budget = pageMatchingBudget(std::move(stop));
    RegexMatcher matcher;
    matcher.search(sourcePattern(source, host), cleaned, SearchOptions{source.caseSensitive, source.multiline},
                   budget);
    // On any matcher failure no match is kept: page and matches stay empty, and the reader makes
    // no rows.
    if (matcher.failure() != regex::Failure::None) {
        result.failure = "pattern.regex: " + regex::describe(matcher.failure(), budget);
        return result;
    }
    result.matches = MatchList::fromMatcher(matcher, source.groups);
    result.page = std::move(cleaned);
    return result;
}

void appendSourceRows(const SourceDefinition& source, const Text& page, const MatchList& matches,
                      std::vector<ResultRow>& rows) {
    if (page.empty()) return;
    const CellMapping& cells = source.cells;

    std::optional<ConsumingCut> sizes;
    if (cells.sizeCut) {
        const SizeCut& cut = *cells.sizeCut;
        // The cut walks the page once, in order, and each next() gives the following size field.
        // Row i gets the i-th field, wherever match i lies.
        sizes.emplace(page, cut.left, cut.right, cut.consumed, cut.maxBytes);
    }

    // The constant size text is parsed once for the whole page, not once per row.
    const std::optional<std::uint64_t> fixedBytes = parseSizeBytes(cells.sizeText);
    rows.reserve(rows.size() + static_cast<std::size_t>(matches.count()));
    // Match indices run from 1 to count().
    for (int i = 1; i <= matches.count(); ++i) {
        ResultRow row;
        row.source = source.name;
        row.title = Text(matches.group(i, cells.titleGroup));
        if (sizes) {
            row.size = sizes->next();
            row.bytes = parseSizeBytes(row.size);
        } else if (cells.sizeGroup > 0) {
            setGroupSize(row, matches.group(i, cells.sizeGroup));
        } else {
            row.size = cells.sizeText;
            row.bytes = fixedBytes;
        }
        row.address = cells.addressPrefix;
        row.address += matches.group(i, cells.addressGroup);
        if (cells.seedersGroup > 0) row.seeders = answerCount({matches.group(i, cells.seedersGroup)});
        if (cells.leechersGroup > 0) row.leechers = answerCount({matches.group(i, cells.leechersGroup)});
        if (cells.publishedGroup > 0) row.published = parsePublishedDate(matches.group(i, cells.publishedGroup));
        // An empty detail group leaves the detail empty, rather than the bare prefix.
        if (cells.detailGroup > 0 && !matches.group(i, cells.detailGroup).empty()) {
            row.detail = cells.detailPrefix;
            row.detail += matches.group(i, cells.detailGroup);
        }
        // A page's line breaks, tabs and escape sequences never reach a list, a clipboard or a terminal.
        for (Text* cell : {&row.title, &row.size, &row.address, &row.source, &row.detail}) blankControlCharacters(*cell);
        // OrSchemeless also keeps an address with no scheme, such as a bare identifier. A row
        // whose address or detail is over the cell bound is dropped here.
        if (keepRowCells(row, AddressKinds::OrSchemeless)) rows.push_back(std::move(row));
    }
}

PageReading PatternReader::read(Bytes fetched, const Source& source, std::stop_token stop) const {
    // The fetched bytes go as soon as they are decoded: a page of many megabytes is not held twice.
    Text decoded = decodeSourcePage(*source.definition, fetched);
    // Swapping with an empty buffer frees the capacity, which clear() would not have to do.
    Bytes().swap(fetched);
    const PageMatches matched = matchDecodedPage(*source.definition, std::move(decoded), source.host, std::move(stop));
    PageReading reading;
    reading.failure = matched.failure;
    appendSourceRows(*source.definition, matched.page, matched.matches, reading.rows);
    const Text& noResults = source.definition->noResults;
    // The no_results words are searched in the cleaned page, so a clean-up step that removes them
    // hides the site's answer. A failed reading never counts as "no results".
    reading.siteSaidNoResults = reading.rows.empty() && reading.failure.empty() && !noResults.empty() &&
                                findGbk(matched.page, noResults, 0) != npos;
    return reading;
}

}  // namespace musha
