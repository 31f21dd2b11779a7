// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/xml_reader.h"

#include <array>
#include <string>

#include "sources/answer_row.h"
#include "sources/pattern_reader.h"
#include "sources/xml_answer.h"

namespace musha {

namespace {

// A field's path, parsed once per answer (the definition reader has checked it).
struct ParsedField {
    std::optional<XmlPath> path;
    bool fromParent = false;
};

ParsedField parsedField(const AnswerField& field) {
    if (!field.given()) return {};
    return {parseXmlPath(field.path), field.fromParent};
}

// The value of `field` in `row`: a view into the document, or into `pieces` (see xmlPathView).
std::optional<AnswerValue> fieldOf(pugi::xml_node row, const ParsedField& field, std::string& pieces) {
    if (!field.path) return std::nullopt;
    const pugi::xml_node from = field.fromParent ? row.parent() : row;
    if (const auto text = xmlPathView(from, *field.path, pieces)) return AnswerValue{*text, false};
    return std::nullopt;
}

// Every element along `steps` from `at`, depth first in document order, at most `bound` of them.
void collect(pugi::xml_node at, const std::vector<XmlStep>& steps, std::size_t index, std::vector<pugi::xml_node>& rows,
             std::size_t bound) {
    for (pugi::xml_node child = at.first_child(); child && rows.size() < bound; child = child.next_sibling()) {
        if (!xmlStepMatches(child, steps[index])) continue;
        if (index + 1 == steps.size())
            rows.push_back(child);
        else
            collect(child, steps, index + 1, rows, bound);
    }
}

}  // namespace

PageReading XmlReader::read(Bytes fetched, const Source& source, std::stop_token stop) const {
    const SourceDefinition& definition = *source.definition;
    const AnswerRows& spec = definition.rows;
    PageReading reading;

    pugi::xml_document document;
    reading.failure = parseXmlAnswer(fetched, document);
    Bytes().swap(fetched);
    if (!reading.failure.empty()) return reading;

    const std::optional<XmlPath> rowPath = parseXmlPath(spec.path);
    if (!rowPath || rowPath->steps.empty()) {
        reading.failure = "rows.path: names no element";
        return reading;
    }
    if (!xmlStepMatches(document.document_element(), rowPath->steps.front())) {
        reading.failure = "rows.path: the answer's root element is <" + std::string(document.document_element().name()) +
                          ">, not <" + rowPath->steps.front().name + ">";
        return reading;
    }
    std::vector<pugi::xml_node> rows;
    if (rowPath->steps.size() == 1)
        rows.push_back(document.document_element());
    else
        collect(document.document_element(), rowPath->steps, 1, rows, kMaxRowsPerPage);

    const ParsedField title = parsedField(spec.title), address = parsedField(spec.address),
                      size = parsedField(spec.size), seeders = parsedField(spec.seeders),
                      leechers = parsedField(spec.leechers), published = parsedField(spec.published),
                      detail = parsedField(spec.detail), infoHash = parsedField(spec.infoHash),
                      noResults = parsedField(spec.noResultsField);
    const AnswerRowBuilder builder(definition);
    bool sentinel = false;
    reading.rows.reserve(rows.size());
    for (const pugi::xml_node row : rows) {
        if (stop.stop_requested()) break;
        std::array<std::string, 9> pieces;  // one for each field's text, the no-results one included
        if (builder.isNoResults(fieldOf(row, noResults, pieces[0]))) {
            sentinel = true;
            continue;
        }
        AnswerValues values;
        values.title = fieldOf(row, title, pieces[1]);
        values.address = fieldOf(row, address, pieces[2]);
        values.size = fieldOf(row, size, pieces[3]);
        values.seeders = fieldOf(row, seeders, pieces[4]);
        values.leechers = fieldOf(row, leechers, pieces[5]);
        values.published = fieldOf(row, published, pieces[6]);
        values.detail = fieldOf(row, detail, pieces[7]);
        values.infoHash = fieldOf(row, infoHash, pieces[8]);
        if (auto made = builder.row(values)) reading.rows.push_back(std::move(*made));
    }
    reading.siteSaidNoResults = sentinel && reading.rows.empty();
    return reading;
}

}  // namespace musha
