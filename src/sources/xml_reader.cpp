// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/xml_reader.h"

#include <algorithm>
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

constexpr std::size_t kXmlFields = AnswerValues::kMost;
using XmlRowFields = std::array<ParsedField, kXmlFields>;

// The values of the fields read from a row's parent ("^field"), for the parent they were read in. Rows
// of one parent follow each other, so each parent's fields are looked up once, not once for each of its
// rows: a field the parent lacks would otherwise be looked for among all the rows, for every row.
struct ParentValues {
    pugi::xml_node parent;
    std::array<std::optional<std::string_view>, kXmlFields> text{};
};

// The value of each field in `row` into `values`: views into the document, or into `pieces` (see
// xmlPathView). A row's children are walked once, each matched against every field's first step, rather
// than walked again for each field: so each field finds the same element, the first child its step matches.
void readValues(pugi::xml_node row, const XmlRowFields& fields, std::size_t count,
                std::array<std::string, kXmlFields>& pieces, ParentValues& parentValues, AnswerValues& values) {
    const auto inRow = [&fields](std::size_t i) {
        return fields[i].path && !fields[i].fromParent && !fields[i].path->steps.empty();
    };
    std::array<pugi::xml_node, kXmlFields> first{};  // the child each field's first step found
    unsigned looking = 0;                          // a bit for each field still looking (pugixml's tests of a
                                                   // node are calls into the library: a bit is cheaper)
    for (std::size_t i = 0; i < count; ++i) looking |= inRow(i) ? 1u << i : 0u;
    for (pugi::xml_node child = row.first_child(); child && looking != 0; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const char* name = child.name();
        for (std::size_t i = 0; i < count; ++i) {
            if ((looking & (1u << i)) == 0) continue;
            const XmlStep& step = fields[i].path->steps.front();
            // Most names differ in their first character: that much is compared here, without a call.
            if (step.name.front() != *name || !xmlStepMatches(child, name, step)) continue;
            first[i] = child;
            looking &= ~(1u << i);
        }
    }
    const unsigned found = ~looking;
    const pugi::xml_node parent = row.parent();
    const bool newParent = parent != parentValues.parent;
    parentValues.parent = parent;
    for (std::size_t i = 0; i < count; ++i) {
        const ParsedField& field = fields[i];
        values.of[i].reset();
        if (!field.path) continue;
        std::optional<std::string_view> text;
        if (inRow(i)) {
            if ((found & (1u << i)) != 0) text = xmlPathView(first[i], *field.path, pieces[i], 1);
        } else if (field.fromParent) {
            if (newParent) parentValues.text[i] = xmlPathView(parent, *field.path, pieces[i]);
            text = parentValues.text[i];
        } else {
            text = xmlPathView(row, *field.path, pieces[i]);
        }
        if (text) values.of[i] = AnswerValue{*text, false};
    }
}

std::string joinedNames(const std::vector<std::string_view>& names) {
    std::string joined;
    for (const std::string_view name : names) joined += (joined.empty() ? "<" : ", <") + std::string(name.substr(0, 40)) + ">";
    return joined;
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

// The names of `element`'s children, "<a>, <b>", each once, at most eight of them.
std::string childNames(pugi::xml_node element) {
    std::vector<std::string_view> names;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        if (names.size() == 8) return joinedNames(names) + ", ...";
        names.push_back(name);
    }
    return joinedNames(names);
}

// Where a row path that found no element stopped: the first step no element of the ones before it
// holds, said for a person ("`rss/channel` holds no <entry> (its children: <title>, <item>)").
std::string whereThePathStops(pugi::xml_node root, const std::vector<XmlStep>& steps) {
    std::vector<pugi::xml_node> reached = {root};
    std::string taken = steps.front().name;
    for (std::size_t index = 1; index < steps.size(); ++index) {
        std::vector<pugi::xml_node> next;
        for (const pugi::xml_node at : reached) {
            for (pugi::xml_node child = at.first_child(); child; child = child.next_sibling())
                if (xmlStepMatches(child, steps[index])) next.push_back(child);
            if (next.size() >= kMaxRowsPerPage) break;
        }
        if (next.empty()) {
            const std::string children = childNames(reached.front());
            return "`" + taken + "` holds no <" + steps[index].name + ">" +
                   (steps[index].attribute.empty() ? "" : " whose " + steps[index].attribute + " is \"" + steps[index].equals + "\"") +
                   (children.empty() ? " (it holds no element)" : " (its children: " + children + ")");
        }
        reached = std::move(next);
        taken += "/" + steps[index].name;
    }
    return {};
}

}  // namespace

PageReading XmlReader::read(Bytes fetched, const Source& source, std::stop_token stop) const {
    const SourceDefinition& definition = *source.definition;
    const AnswerRows& rowMap = definition.rows;
    PageReading reading;

    // Looked for before the parse, which may write over the answer as it came.
    const bool saysNoResults = answerHolds(fetched, rowMap.noResultsText);
    pugi::xml_document document;  // may point into `fetched`, which outlives it
    reading.failure = parseXmlAnswerInPlace(fetched, document);
    if (!reading.failure.empty()) return reading;

    const std::optional<XmlPath> rowPath = parseXmlPath(rowMap.path);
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

    XmlRowFields fields;
    const AnswerFieldList definitionFields = answerFieldsOf(rowMap);
    for (std::size_t i = 0; i < definitionFields.count; ++i) fields[i] = parsedField(*definitionFields.at[i]);
    const unsigned given = givenFields(definitionFields);
    reading.pathRows = rows.size();
    if (rows.empty()) reading.pathStop = whereThePathStops(document.document_element(), rowPath->steps);
    const AnswerRowBuilder builder(definition);
    bool sentinel = false;
    reading.rows.reserve(rows.size());
    std::array<std::string, kXmlFields> pieces;  // one for each field's text
    ParentValues parentValues;
    AnswerValues values;
    RowReadingClock clock;
    for (std::size_t read = 0; read < rows.size(); ++read) {
        if (stop.stop_requested()) break;
        if (clock.passed()) return failedReading(clock.failure(read, rows.size()));
        readValues(rows[read], fields, definitionFields.count, pieces, parentValues, values);
        noteFoundFields(values, definitionFields.count, given, reading.fieldsFound);
        if (builder.isNoResults(values))
            sentinel = true;
        else
            builder.appendRow(values, reading.rows);
    }
    reading.siteSaidNoResults =
        reading.rows.empty() && (sentinel || saysNoResults || (rows.empty() && rowMap.emptyMeansNoResults));
    return reading;
}

}  // namespace musha
