// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/json_reader.h"

#include <charconv>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "sources/answer_row.h"
#include "sources/pattern_reader.h"
#include "sources/xml_answer.h"

namespace musha {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

struct PathStep {
    std::string_view key;
    bool each = false;  // "key[]": every element of the array is followed on
};

std::vector<PathStep> stepsOf(std::string_view path) {
    std::vector<PathStep> steps;
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        std::string_view key = path.substr(0, dot);
        PathStep step;
        if (key.ends_with("[]")) {
            step.each = true;
            key.remove_suffix(2);
        }
        step.key = key;
        steps.push_back(step);
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return steps;
}

// A row and the object its list stands in (none for a list at the answer's root).
struct FoundRow {
    element row;
    std::optional<element> parent;
};

class RowFinder {
public:
    RowFinder(const std::vector<PathStep>& steps, std::vector<FoundRow>& rows) : steps_(steps), rows_(rows) {}

    // Follows the steps from `at` (an object whose key leads on, or the root); the last leads to the rows.
    void follow(element at, std::size_t index, std::optional<element> parent) {
        if (rows_.size() >= kMaxRowsPerPage) return;
        if (index == steps_.size()) {
            simdjson::dom::array list;
            if (at.get_array().get(list) != simdjson::SUCCESS) {
                if (!failure.empty()) return;
                failure = "rows.path: leads to no array of rows";
                return;
            }
            for (element row : list) {
                if (rows_.size() >= kMaxRowsPerPage) return;
                rows_.push_back({row, parent});
            }
            return;
        }
        const PathStep& step = steps_[index];
        element next;
        if (at.type() != element_type::OBJECT || at[step.key].get(next) != simdjson::SUCCESS) return;
        if (!step.each) {
            follow(next, index + 1, at);
            return;
        }
        simdjson::dom::array each;
        if (next.get_array().get(each) != simdjson::SUCCESS) return;
        for (element item : each) follow(item, index + 1, at);
    }

    std::string failure;

private:
    const std::vector<PathStep>& steps_;
    std::vector<FoundRow>& rows_;
};

// The value along `path` from an object, as text; nullopt when a key is missing, or the value is null,
// an object or an array.
std::optional<AnswerValue> valueAt(std::optional<element> from, std::string_view path) {
    if (!from) return std::nullopt;
    element at = *from;
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        if (at.type() != element_type::OBJECT || at[path.substr(0, dot)].get(at) != simdjson::SUCCESS)
            return std::nullopt;
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    char digits[32];
    switch (at.type()) {
        case element_type::STRING:
            return AnswerValue{std::string(at.get_string().value_unsafe()), false};
        case element_type::INT64: {
            const auto end = std::to_chars(digits, digits + sizeof digits, at.get_int64().value_unsafe()).ptr;
            return AnswerValue{std::string(digits, end), true};
        }
        case element_type::UINT64: {
            const auto end = std::to_chars(digits, digits + sizeof digits, at.get_uint64().value_unsafe()).ptr;
            return AnswerValue{std::string(digits, end), true};
        }
        case element_type::DOUBLE: {
            const auto end = std::to_chars(digits, digits + sizeof digits, at.get_double().value_unsafe()).ptr;
            return AnswerValue{std::string(digits, end), true};
        }
        case element_type::BOOL:
            return AnswerValue{at.get_bool().value_unsafe() ? "true" : "false", false};
        default:
            return std::nullopt;
    }
}

std::optional<AnswerValue> fieldOf(const FoundRow& found, const AnswerField& field) {
    if (!field.given()) return std::nullopt;
    return valueAt(field.fromParent ? found.parent : std::optional<element>(found.row), field.path);
}

}  // namespace

PageReading JsonReader::read(Bytes fetched, const Source& source, std::stop_token stop) const {
    const SourceDefinition& definition = *source.definition;
    const AnswerRows& spec = definition.rows;
    PageReading reading;

    // The parser reads past the end of what it is given: the answer gets the padding it needs in place.
    const std::size_t length = fetched.size();
    if (length == 0) {
        reading.failure = "the answer is no JSON: it is empty";
        return reading;
    }
    fetched.append(simdjson::SIMDJSON_PADDING, '\0');
    simdjson::dom::parser parser;
    if (parser.allocate(length, kMaxAnswerDepth) != simdjson::SUCCESS) {
        reading.failure = "the answer is too large to read";
        return reading;
    }
    element root;
    if (const auto error = parser.parse(fetched.data(), length, false).get(root); error != simdjson::SUCCESS) {
        reading.failure = error == simdjson::DEPTH_ERROR
                              ? "the answer nests deeper than " + std::to_string(kMaxAnswerDepth) + " levels"
                              : std::string("the answer is no JSON: ") + simdjson::error_message(error);
        return reading;
    }

    std::vector<FoundRow> found;
    const std::vector<PathStep> steps = stepsOf(spec.path);
    RowFinder finder(steps, found);
    finder.follow(root, 0, std::nullopt);
    if (found.empty() && !finder.failure.empty()) {
        reading.failure = finder.failure;
        return reading;
    }

    const AnswerRowBuilder builder(definition);
    bool sentinel = false;
    reading.rows.reserve(found.size());
    for (const FoundRow& row : found) {
        if (stop.stop_requested()) break;
        if (builder.isNoResults(fieldOf(row, spec.noResultsField))) {
            sentinel = true;
            continue;
        }
        AnswerValues values;
        values.title = fieldOf(row, spec.title);
        values.address = fieldOf(row, spec.address);
        values.size = fieldOf(row, spec.size);
        values.seeders = fieldOf(row, spec.seeders);
        values.leechers = fieldOf(row, spec.leechers);
        values.published = fieldOf(row, spec.published);
        values.detail = fieldOf(row, spec.detail);
        values.infoHash = fieldOf(row, spec.infoHash);
        if (auto made = builder.row(values)) reading.rows.push_back(std::move(*made));
    }
    reading.siteSaidNoResults = sentinel && reading.rows.empty();
    return reading;
}

}  // namespace musha
