// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/json_reader.h"

#include <algorithm>
#include <array>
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

// Room for the text of a number (to_chars writes at most 24 characters for a double).
using NumberDigits = std::array<char, 32>;

// The value along `path` from an object, as text (a view into the parsed answer, or a number written into
// `digits`); nullopt when a key is missing, or the value is null, an object or an array.
std::optional<AnswerValue> valueAt(std::optional<element> from, std::string_view path, NumberDigits& digits) {
    if (!from) return std::nullopt;
    element at = *from;
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        if (at.type() != element_type::OBJECT || at[path.substr(0, dot)].get(at) != simdjson::SUCCESS)
            return std::nullopt;
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    const auto number = [&digits](auto value) {
        const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        return AnswerValue{std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())), true};
    };
    switch (at.type()) {
        case element_type::STRING:
            return AnswerValue{at.get_string().value_unsafe(), false};
        case element_type::INT64:
            return number(at.get_int64().value_unsafe());
        case element_type::UINT64:
            return number(at.get_uint64().value_unsafe());
        case element_type::DOUBLE:
            return number(at.get_double().value_unsafe());
        case element_type::BOOL:
            return AnswerValue{at.get_bool().value_unsafe() ? "true" : "false", false};
        default:
            return std::nullopt;
    }
}

// The values of one row's fields, each number written into digits of its own field.
class RowFields {
public:
    explicit RowFields(const FoundRow& found) : found_(found) {}

    std::optional<AnswerValue> operator()(const AnswerField& field) {
        if (!field.given()) return std::nullopt;
        NumberDigits& digits = digits_[used_++];
        return valueAt(field.fromParent ? found_.parent : std::optional<element>(found_.row), field.path, digits);
    }

private:
    const FoundRow& found_;
    std::array<NumberDigits, 9> digits_;  // a row has nine fields, the no-results one included
    std::size_t used_ = 0;
};

// Answers up to this size are read by the parser this thread keeps; a larger one gets a parser of its own.
constexpr std::size_t kKeptParserBytes = 4u << 20;

// A parser for an answer of `length` bytes, with room for it and nesting bounded by kMaxAnswerDepth. A
// parser's buffers take about 14 bytes for each byte of the answer, and fresh memory costs a page fault
// for each page it touches, more than the parse itself: so each thread keeps one parser for answers up to
// kKeptParserBytes and reuses its buffers (it is that thread's alone, never shared). A larger answer gets
// `own`, freed with it, so that a thread keeps little. Null when there is no memory for the buffers.
simdjson::dom::parser* parserFor(std::size_t length, std::optional<simdjson::dom::parser>& own) {
    thread_local simdjson::dom::parser kept;
    simdjson::dom::parser& parser = length <= kKeptParserBytes ? kept : own.emplace();
    // Allocated again only when short of room: simdjson reallocates whenever the capacity asked for differs
    // from the one it has.
    if (parser.capacity() < length || parser.max_depth() != kMaxAnswerDepth)
        if (parser.allocate(std::max(length, parser.capacity()), kMaxAnswerDepth) != simdjson::SUCCESS) return nullptr;
    return &parser;
}

}  // namespace

PageReading JsonReader::read(Bytes fetched, const Source& source, std::stop_token stop) const {
    const SourceDefinition& definition = *source.definition;
    const AnswerRows& spec = definition.rows;
    PageReading reading;

    const std::size_t length = fetched.size();
    if (length == 0) {
        reading.failure = "the answer is no JSON: it is empty";
        return reading;
    }
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser* parser = parserFor(length, own);
    element root;
    // The parser reads past the end of what it is given: the answer is copied into its padded buffer unless
    // the fetch left room for the padding.
    const auto error = parser == nullptr ? simdjson::MEMALLOC : parser->parse(fetched).get(root);
    if (error != simdjson::SUCCESS) {
        reading.failure = error == simdjson::MEMALLOC ? "the answer is too large to read"
                          : error == simdjson::DEPTH_ERROR
                              ? "the answer nests deeper than " + std::to_string(kMaxAnswerDepth) + " levels"
                              : std::string("the answer is no JSON: ") + simdjson::error_message(error);
        return reading;
    }
    Bytes().swap(fetched);  // the parsed answer holds its own copy of every text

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
        RowFields fieldOf(row);
        if (builder.isNoResults(fieldOf(spec.noResultsField))) {
            sentinel = true;
            continue;
        }
        AnswerValues values;
        values.title = fieldOf(spec.title);
        values.address = fieldOf(spec.address);
        values.size = fieldOf(spec.size);
        values.seeders = fieldOf(spec.seeders);
        values.leechers = fieldOf(spec.leechers);
        values.published = fieldOf(spec.published);
        values.detail = fieldOf(spec.detail);
        values.infoHash = fieldOf(spec.infoHash);
        if (auto made = builder.row(values)) reading.rows.push_back(std::move(*made));
    }
    reading.siteSaidNoResults = sentinel && reading.rows.empty();
    return reading;
}

}  // namespace musha
