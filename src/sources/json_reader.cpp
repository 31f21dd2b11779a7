// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/json_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "sources/answer_row.h"
#include "sources/json_numbers.h"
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

// A row and the object its list stands in (none for a list at the answer's root), and which of the
// lists found it stands in (the rows of one list follow each other).
struct FoundRow {
    element row;
    std::optional<element> parent;
    std::size_t list = 0;
};

class RowFinder {
public:
    RowFinder(const std::vector<PathStep>& steps, std::vector<FoundRow>& rows) : steps_(steps), rows_(rows) {}

    // Follows the steps from `at` (an object whose key leads on, or the root); the last leads to the rows.
    void follow(element at, std::size_t index, std::optional<element> parent) {
        if (rows_.size() >= kMaxRowsPerPage) return;
        if (index == steps_.size()) {
            simdjson::dom::array list;
            if (at.is_null()) return;  // no list, as a missing key is
            if (at.get_array().get(list) != simdjson::SUCCESS) {
                if (!failure.empty()) return;
                failure = "rows.path: leads to no array of rows";
                return;
            }
            rows_.reserve(std::min(rows_.size() + list.size(), kMaxRowsPerPage));  // the tape keeps each array's size
            ++lists_;
            for (element row : list) {
                if (rows_.size() >= kMaxRowsPerPage) return;
                rows_.push_back({row, parent, lists_});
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
    std::size_t lists_ = 0;
};

// Where a row path that found no row stopped: the step it got furthest to, and what it met there.
struct PathStop {
    enum class Met { Nothing, NoObject, NoKey, NoList, EmptyList };
    std::size_t step = 0;  // the steps taken before it stopped
    Met met = Met::Nothing;
    element at;            // the value it stopped at
    bool inside = true;    // within the elements of the last step's list, when that step is "key[]"
};

const char* kindOf(element value) {
    switch (value.type()) {
        case element_type::ARRAY: return "a list";
        case element_type::OBJECT: return "an object";
        case element_type::STRING: return "a text";
        case element_type::NULL_VALUE: return "null";
        case element_type::BOOL: return "true or false";
        default: return "a number";
    }
}

// Follows the steps as RowFinder does, keeping in `stop` the furthest place where one could not go on.
void followToStop(element at, const std::vector<PathStep>& steps, std::size_t index, PathStop& stop) {
    const auto stopped = [&](std::size_t step, PathStop::Met met, element where, bool inside = true) {
        if (stop.met == PathStop::Met::Nothing || step > stop.step) stop = {step, met, where, inside};
    };
    if (index == steps.size()) {
        simdjson::dom::array list;
        if (at.get_array().get(list) != simdjson::SUCCESS) return stopped(index, PathStop::Met::NoList, at);
        if (list.size() == 0) stopped(index, PathStop::Met::EmptyList, at);
        return;
    }
    element next;
    if (at.type() != element_type::OBJECT) return stopped(index, PathStop::Met::NoObject, at);
    if (at[steps[index].key].get(next) != simdjson::SUCCESS) return stopped(index, PathStop::Met::NoKey, at);
    if (!steps[index].each) return followToStop(next, steps, index + 1, stop);
    simdjson::dom::array each;
    if (next.get_array().get(each) != simdjson::SUCCESS) return stopped(index + 1, PathStop::Met::NoList, next, false);
    if (each.size() == 0) return stopped(index + 1, PathStop::Met::EmptyList, next, false);
    for (element item : each) followToStop(item, steps, index + 1, stop);
}

// The keys of `object`, "`a`, `b`", at most eight of them.
std::string keysOf(element object) {
    std::string keys;
    simdjson::dom::object members;
    if (object.get_object().get(members) != simdjson::SUCCESS) return keys;
    int shown = 0;
    for (const simdjson::dom::key_value_pair member : members) {
        if (shown++ == 8) return keys + ", ...";
        keys += (keys.empty() ? "`" : ", `") + std::string(member.key.substr(0, 40)) + "`";
    }
    return keys;
}

// Where a row path that found no row stopped, said for a person: "`data.movies` is a list: write
// `movies[]` to go into its elements".
std::string whereThePathStops(element root, const std::vector<PathStep>& steps) {
    PathStop stop;
    followToStop(root, steps, 0, stop);
    if (stop.met == PathStop::Met::Nothing) return {};
    std::string taken;
    for (std::size_t i = 0; i < stop.step; ++i)
        taken += (i == 0 ? "" : ".") + std::string(steps[i].key) +
                 (steps[i].each && (i + 1 < stop.step || stop.inside) ? "[]" : "");
    const std::string subject = taken.empty() ? "the answer" : "`" + taken + "`";
    switch (stop.met) {
        case PathStop::Met::NoObject:
            if (stop.at.type() == element_type::ARRAY && stop.step > 0 && !steps[stop.step - 1].each)
                return subject + " is a list: write `" + std::string(steps[stop.step - 1].key) +
                       "[]` to go into its elements";
            return subject + " is " + kindOf(stop.at) + ", not an object with a key `" +
                   std::string(steps[stop.step].key) + "`";
        case PathStop::Met::NoKey: {
            const std::string keys = keysOf(stop.at);
            return subject + " has no key `" + std::string(steps[stop.step].key) + "`" +
                   (keys.empty() ? " (it has no key)" : " (its keys: " + keys + ")");
        }
        case PathStop::Met::NoList: return subject + " is " + kindOf(stop.at) + ", not a list";
        case PathStop::Met::EmptyList: return subject + " is an empty list";
        case PathStop::Met::Nothing: break;
    }
    return {};
}

// Room for the text of a number (to_chars writes at most 24 characters for a double).
using NumberDigits = std::array<char, 32>;

// A value as text, into `out` (a view into the parsed answer, or a number written into `digits`); none for
// null, an object or an array. Written in place rather than returned: a row reads several values, and a
// returned one is stored in pieces and read back whole, which the processor cannot forward.
void readText(element value, NumberDigits& digits, std::optional<AnswerValue>& out) {
    const auto number = [&digits, &out](auto n) {
        const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
        out.emplace(AnswerValue{std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())), true});
    };
    switch (value.type()) {
        case element_type::STRING:
            out.emplace(AnswerValue{value.get_string().value_unsafe(), false});
            return;
        case element_type::INT64:
            return number(value.get_int64().value_unsafe());
        case element_type::UINT64:
            return number(value.get_uint64().value_unsafe());
        case element_type::DOUBLE:
            return number(value.get_double().value_unsafe());
        case element_type::BOOL:
            out.emplace(AnswerValue{value.get_bool().value_unsafe() ? "true" : "false", false});
            return;
        default:
            out.reset();
            return;
    }
}

// The value along `path` from an object, into `out`; none when a key is missing, or as readText.
void readValueAt(std::optional<element> from, std::string_view path, NumberDigits& digits,
                 std::optional<AnswerValue>& out) {
    out.reset();
    if (!from) return;
    element at = *from;
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        if (at.type() != element_type::OBJECT || at[path.substr(0, dot)].get(at) != simdjson::SUCCESS) return;
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    readText(at, digits, out);
}

constexpr std::size_t kFields = AnswerValues::kMost;

// True when `key` is `wanted`: compared here, without a call, as keys are short and most differ in length
// or in their first character.
bool sameKey(std::string_view key, std::string_view wanted) {
    if (key.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (key[i] != wanted[i]) return false;
    return true;
}

// How a row's fields are found. A field that names one key of the row itself, as nearly all do, is found
// in one pass over the row's members, which meets each key once for all fields (a lookup per field would
// compare keys from the first member on, for each); the others follow their paths.
class RowFields {
public:
    explicit RowFields(const AnswerRows& rowMap) : list_(answerFieldsOf(rowMap)) {
        for (std::size_t i = 0; i < list_.count; ++i) {
            const AnswerField& field = *list_.at[i];
            if (!field.given()) continue;
            if (field.fromParent || field.path.find('.') != std::string::npos) {
                byPath_ |= 1u << i;
                continue;
            }
            std::size_t k = 0;
            while (k < keyCount_ && keys_[k] != field.path) ++k;
            if (k == keyCount_) {
                keys_[keyCount_++] = field.path;
                keysOfLength_[std::min(field.path.size(), kLongKey)] |= 1u << k;
            }
            fieldsOfKey_[k] |= 1u << i;
        }
    }

    // The value of each field in `found` into `values`; numbers are written into `digits`, one for each
    // field. `parentList` is the list whose parent the fields read from the parent ("^field") were last
    // read for: the rows of one list share them, so they are looked up once a list, not once a row (a
    // parent of many members that lacks one would otherwise be searched through for every row).
    void read(const FoundRow& found, AnswerValues& values, std::array<NumberDigits, kFields>& digits,
              std::size_t& parentList) const {
        const bool parentRead = found.list == parentList && parentList != 0;
        parentList = found.list;
        for (std::size_t i = 0; i < list_.count; ++i)
            if (!(parentRead && list_.at[i]->fromParent)) values.of[i].reset();
        simdjson::dom::object members;
        unsigned looking = (1u << keyCount_) - 1;  // a bit for each key not met yet
        if (looking != 0 && found.row.get_object().get(members) == simdjson::SUCCESS) {
            for (const simdjson::dom::key_value_pair member : members) {
                // Only the keys of the member's length are compared: most members are told by that alone.
                const unsigned candidates = keysOfLength_[std::min(member.key.size(), kLongKey)] & looking;
                for (std::size_t k = 0; candidates >> k != 0; ++k) {
                    if ((candidates & (1u << k)) == 0 || !sameKey(member.key, keys_[k])) continue;
                    // The first member of a key counts, as a lookup by key finds it.
                    looking &= ~(1u << k);
                    for (std::size_t i = 0; i < list_.count; ++i)
                        if ((fieldsOfKey_[k] & (1u << i)) != 0) readText(member.value, digits[i], values.of[i]);
                    break;
                }
                if (looking == 0) break;
            }
        }
        for (std::size_t i = 0; i < list_.count; ++i) {
            if ((byPath_ & (1u << i)) == 0 || (parentRead && list_.at[i]->fromParent)) continue;
            readValueAt(list_.at[i]->fromParent ? found.parent : std::optional<element>(found.row), list_.at[i]->path,
                        digits[i], values.of[i]);
        }
    }

    // The number of fields read: AnswerValues' own and the templates'.
    std::size_t count() const { return list_.count; }

private:
    AnswerFieldList list_;
    std::array<std::string_view, kFields> keys_{};  // each key named once
    std::array<unsigned, kFields> fieldsOfKey_{};   // a bit for each field that names the key
    static constexpr std::size_t kLongKey = 32;      // keys this long or longer share one length
    std::array<unsigned, kLongKey + 1> keysOfLength_{};  // a bit for each key of each length
    std::size_t keyCount_ = 0;
    unsigned byPath_ = 0;  // a bit for each field found by its path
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
    const AnswerRows& rowMap = definition.rows;
    PageReading reading;

    const std::size_t length = fetched.size();
    if (length == 0) {
        reading.failure = "the answer is no JSON: it is empty";
        return reading;
    }
    // Looked for before the parse, which may be the last use of the answer as it came.
    const bool saysNoResults = answerHolds(fetched, rowMap.noResultsText);
    std::optional<simdjson::dom::parser> own;
    simdjson::dom::parser* parser = parserFor(length, own);
    element root;
    // The parser reads past the end of what it is given: the answer is copied into its padded buffer unless
    // the fetch left room for the padding.
    auto error = parser == nullptr ? simdjson::MEMALLOC : parser->parse(fetched).get(root);
    // A number no machine number holds fails the whole parse: it is made null, and the answer read again.
    if ((error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE) && nullUnreadableNumbers(fetched))
        error = parser->parse(fetched).get(root);
    if (error != simdjson::SUCCESS) {
        reading.failure = error == simdjson::MEMALLOC ? "the answer is too large to read"
                          : error == simdjson::DEPTH_ERROR
                              ? "the answer nests deeper than " + std::to_string(kMaxAnswerDepth) + " levels"
                              : std::string("the answer is no JSON: ") + simdjson::error_message(error);
        return reading;
    }
    Bytes().swap(fetched);  // the parsed answer holds its own copy of every text

    std::vector<FoundRow> found;
    const std::vector<PathStep> steps = stepsOf(rowMap.path);
    RowFinder finder(steps, found);
    finder.follow(root, 0, std::nullopt);
    if (found.empty() && !finder.failure.empty()) {
        reading.failure = finder.failure;
        return reading;
    }

    const AnswerRowBuilder builder(definition);
    const RowFields fields(rowMap);
    AnswerValues values;
    std::array<NumberDigits, kFields> digits;
    std::size_t parentList = 0;
    bool sentinel = false;
    reading.rows.reserve(found.size());
    reading.pathRows = found.size();
    if (found.empty()) reading.pathStop = whereThePathStops(root, steps);
    const unsigned given = givenFields(answerFieldsOf(rowMap));
    RowReadingClock clock;
    for (std::size_t read = 0; read < found.size(); ++read) {
        if (stop.stop_requested()) break;
        if (clock.passed()) return failedReading(clock.failure(read, found.size()));
        fields.read(found[read], values, digits, parentList);
        noteFoundFields(values, fields.count(), given, reading.fieldsFound);
        if (builder.isNoResults(values))
            sentinel = true;
        else
            builder.appendRow(values, reading.rows);
    }
    reading.siteSaidNoResults =
        reading.rows.empty() && (sentinel || saysNoResults || (found.empty() && rowMap.emptyMeansNoResults));
    return reading;
}

}  // namespace musha
