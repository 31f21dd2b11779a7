// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sources_command.h"

#include <algorithm>
#include <array>
#include <memory>

#include "files/bounded_file.h"
#include "net/http_limits.h"
#include "net/request_url.h"
#include "sources/answer_row.h"
#include "sources/definition_file.h"
#include "sources/definition_reader.h"
#include "sources/pattern_reader.h"
#include "sources/source_reader.h"
#include "sources/source_request.h"
#include "text/encoding.h"
#include "text/keyword_escape.h"
#include "text/pattern_literal.h"
#include "text/published_date.h"

namespace musha::cli {

namespace {

// The address as it goes on the wire (a blank as %20), so that what is shown is what the site receives.
void printRequest(const char* kind, const RequestRecipe& recipe, const SourceRequest& request, std::ostream& out) {
    out << kind << "\t" << recipe.method << " "
        << (request.address.empty() ? "(no request)" : curlUrlOf(request.address).value_or(request.address));
    if (!request.body.empty()) out << "\tbody " << gbkAsUtf8(request.body);
    out << "\n";
}

// What reads the answer: the pattern's group count, or the kind of answer read by paths.
std::string answerSummary(const SourceDefinition& definition) {
    switch (definition.answer) {
        case AnswerKind::Json: return "json answer";
        case AnswerKind::Xml: return "xml answer";
        default: return std::to_string(definition.groups) + " groups";
    }
}

// True when the definition fills any optional cell: its rows are printed with them.
bool namesOptionalCells(const SourceDefinition& definition) {
    if (definition.answer != AnswerKind::Pattern) return true;
    const CellMapping& c = definition.cells;
    return c.seedersGroup > 0 || c.leechersGroup > 0 || c.publishedGroup > 0 || c.detailGroup > 0;
}

// Seeders, leechers, the date (ISO 8601), the detail page and the info-hash, tab-separated; "-" for none.
std::string optionalCellsText(const ResultRow& row) {
    auto count = [](const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : std::string("-"); };
    auto text = [](const Text& t) { return t.empty() ? std::string("-") : gbkAsUtf8(t); };
    return count(row.seeders) + "\t" + count(row.leechers) + "\t" + (row.published ? isoDateTime(*row.published) : "-") +
           "\t" + text(row.detail) + "\t" + text(row.infoHash);
}

std::string_view decodingName(Decoding decoding) {
    switch (decoding) {
        case Decoding::Utf8: return "UTF-8";
        case Decoding::Gbk: return "GBK";
        case Decoding::JsonEscapes: break;
    }
    return "JSON";
}

// For a page that gave no row: its size, and where the pattern's fixed start first stands in the page as
// the pattern sees it (decoded and cleaned), or that it stands nowhere. The page is read again rather than
// kept twice in memory.
void sayWhereThePatternWouldStart(const Source& source, const std::string& pagePath, std::size_t pageBytes,
                                  std::ostream& out) {
    const SourceDefinition& definition = *source.definition;
    FileRead page = readBoundedFile(pagePath, HttpLimits{}.maxBodyBytes, "the page");
    if (!page.text) return;
    const Text cleaned = cleanSourcePage(definition, decodeSourcePage(definition, *page.text));
    out << "page: " << pageBytes << " bytes read, " << cleaned.size() << " after decoding and clean-up; ";
    const std::string literal = leadingLiteral(sourcePattern(definition, source.host));
    if (literal.empty()) {
        out << "the pattern starts with no fixed text\n";
        return;
    }
    const std::size_t at = definition.caseSensitive ? findGbk(cleaned, literal, 0) : findGbkIgnoringCase(cleaned, literal, 0);
    out << "the pattern's fixed start \"" << gbkAsUtf8(literal) << "\" ";
    if (at == npos) {
        out << "stands nowhere in it: the markup may have changed\n";
        return;
    }
    const auto line = 1 + std::count(cleaned.begin(), cleaned.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    out << "first stands at byte " << at << " (line " << line << "): the pattern fails after it\n";
}

// The key of [rows] that names each field of AnswerValues (answer_row.h), up to Count.
constexpr std::array<std::string_view, AnswerValues::Count> kFieldKeys = {
    "no_results.field", "title", "address", "size", "seeders", "leechers", "published", "detail", "infohash"};

std::string fieldText(const AnswerField& field) { return (field.fromParent ? "^" : "") + field.path; }

// The keys whose template names the template field `index` ("title", "title and detail").
std::string keysNaming(const AnswerRows& rows, std::size_t index) {
    std::string keys;
    for (const auto& [key, cell] : {std::pair<std::string_view, const AnswerTemplate*>{"title", &rows.titleTemplate},
                                    {"address", &rows.addressTemplate}, {"detail", &rows.detailTemplate}})
        for (const AnswerTemplate::Piece& piece : cell->pieces)
            if (piece.field == static_cast<int>(index)) {
                keys += (keys.empty() ? "" : " and ") + std::string(key);
                break;
            }
    return keys;
}

// For an answer read by paths: what its row path found, and each field that no row had, so that a
// misspelt path shows which one it is. The sentinel's field is left out: most answers have no sentinel.
void sayWhatThePathsFound(const AnswerRows& rows, const PageReading& reading, std::ostream& out) {
    out << "rows " << (rows.path.empty() ? "(the answer itself)" : "`" + rows.path + "`") << ": " << reading.pathRows
        << (reading.pathRows == 1 ? " match" : " matches");
    if (!reading.pathStop.empty()) out << ": " << reading.pathStop;
    out << "\n";
    if (reading.pathRows == 0) return;
    const AnswerFieldList fields = answerFieldsOf(rows);
    for (std::size_t i = AnswerValues::Title; i < fields.count; ++i) {
        if (!fields.at[i]->given() || (reading.fieldsFound & (1u << i)) != 0) continue;
        if (i < AnswerValues::Count)
            out << kFieldKeys[i] << " `" << fieldText(*fields.at[i]) << "`";
        else
            out << keysNaming(rows, i - AnswerValues::Count) << " `{" << fieldText(*fields.at[i]) << "}`";
        out << ": found in no row\n";
    }
}

}  // namespace

int runSourcesList(const SiteConfig& config, std::ostream& out) {
    out << "id\tname\thost\torigin\tenabled\n";
    for (const Source& source : config.sources) {
        const std::string& scheme = source.siteScheme();
        out << source.id() << "\t" << gbkAsUtf8(source.name()) << "\t" << (scheme == "http" ? "" : scheme + "://")
            << source.host << "\t" << source.definition->origin << "\t" << (source.enabled ? "yes" : "no") << "\n";
    }
    return 0;
}

int runSourcesCheck(const SourcesCheck& check, std::ostream& out, std::ostream& err) {
    DefinitionFile read = readDefinitionFile(check.definitionPath);
    if (!read.definition) {
        err << "musha-cli: " << read.problem << "\n";
        return read.unreadable ? 1 : 2;
    }
    // The source as a configuration without [sites] would ask it: at its definition's own host.
    Source source = sourceOf(std::make_shared<const SourceDefinition>(std::move(*read.definition)));
    source.placeholder = "(placeholder)";
    out << source.id() << "\t" << gbkAsUtf8(source.name()) << "\t" << answerSummary(*source.definition) << "\n";
    const Text keyword = escapeKeyword(utf8ToGbk(check.keywordUtf8), source.definition->keyword);
    for (const CycleKind kind : {CycleKind::NewSearch, CycleKind::PageTurn})
        printRequest(kind == CycleKind::NewSearch ? "new search" : "page turn", requestRecipe(*source.definition, kind),
                     sourceRequest(source, 0, kind, kind == CycleKind::NewSearch ? "1" : "2", keyword), out);
    if (!check.pagePath) return 0;

    // A saved page is bounded as a fetched one is, and read by the definition's reader as a fetched one is.
    FileRead page = readBoundedFile(*check.pagePath, HttpLimits{}.maxBodyBytes, "the page");
    if (!page.text) {
        err << "musha-cli: " << *check.pagePath << ": " << page.problem << "\n";
        return 1;
    }
    const std::size_t pageBytes = page.text->size();
    const std::size_t undecodable = firstUndecodableByte(*source.definition, *page.text);
    if (undecodable != npos)
        out << "page: not valid " << decodingName(source.definition->decoding) << " from byte " << undecodable
            << ": check decoding\n";
    const PageReading reading = readerOf(*source.definition).read(std::move(*page.text), source, {});
    if (!reading.failure.empty()) {
        err << "musha-cli: " << check.definitionPath << ": " << reading.failure << "\n";
        return 1;
    }
    if (source.definition->answer != AnswerKind::Pattern) sayWhatThePathsFound(source.definition->rows, reading, out);
    out << reading.rows.size() << " rows" << (reading.siteSaidNoResults ? " (the site says it has no results)" : "")
        << "\n";
    if (reading.rows.empty() && source.definition->answer == AnswerKind::Pattern)
        sayWhereThePatternWouldStart(source, *check.pagePath, pageBytes, out);
    const bool optionalCells = namesOptionalCells(*source.definition);
    for (const ResultRow& row : reading.rows) {
        out << gbkAsUtf8(row.title) << "\t" << gbkAsUtf8(row.size) << "\t" << gbkAsUtf8(row.address);
        if (optionalCells) out << "\t" << optionalCellsText(row);
        out << "\n";
    }
    return 0;
}

}  // namespace musha::cli
