// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/config_edit.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include <toml++/toml.h>

#include "config/config_file.h"
#include "files/toml_errors.h"
#include "files/toml_layout.h"

namespace musha {

using Path = std::vector<std::string>;

// Each factory fills action, table path, key and value; actions that take no value carry false,
// and table actions carry an empty key.
ConfigEdit ConfigEdit::setString(Path table, std::string key, std::string value) {
    return {Action::Set, std::move(table), std::move(key), std::move(value)};
}
ConfigEdit ConfigEdit::setBoolean(Path table, std::string key, bool value) {
    return {Action::Set, std::move(table), std::move(key), value};
}
ConfigEdit ConfigEdit::setStrings(Path table, std::string key, std::vector<std::string> value) {
    return {Action::Set, std::move(table), std::move(key), std::move(value)};
}
ConfigEdit ConfigEdit::setNumbers(Path table, std::string key, std::vector<std::int64_t> value) {
    return {Action::Set, std::move(table), std::move(key), std::move(value)};
}
ConfigEdit ConfigEdit::removeKey(Path table, std::string key) {
    return {Action::RemoveKey, std::move(table), std::move(key), false};
}
ConfigEdit ConfigEdit::removeTable(Path table) { return {Action::RemoveTable, std::move(table), "", false}; }
ConfigEdit ConfigEdit::addTable(Path table) { return {Action::AddTable, std::move(table), "", false}; }
ConfigEdit ConfigEdit::addListItem(Path table, std::string key, std::string item) {
    return {Action::AddListItem, std::move(table), std::move(key), std::move(item)};
}
ConfigEdit ConfigEdit::removeListItem(Path table, std::string key, std::string item) {
    return {Action::RemoveListItem, std::move(table), std::move(key), std::move(item)};
}
// Enabling removes the id from sources.disabled and disabling adds it; either is a no-op when the
// list already agrees, compared without ASCII case.
ConfigEdit ConfigEdit::switchSource(std::string sourceId, bool enabled) {
    return enabled ? removeListItem({"sources"}, "disabled", std::move(sourceId))
                   : addListItem({"sources"}, "disabled", std::move(sourceId));
}

std::string tomlBasicString(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\f': out += "\\f"; continue;
            case '\r': out += "\\r"; continue;
            default: break;
        }
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

// Well-formed UTF-8: no stray or overlong sequence, no surrogate, nothing past U+10FFFF.
bool isUtf8(std::string_view text) {
    // The length comes from the lead byte. 0x80–0xC1 (continuations and overlong two-byte leads)
    // and 0xF5 up give 0 and fail. For "é" (C3 A9): length 2, c = 0xC3 & 0x1F = 3, then (3 << 6) |
    // 0x29 = 0xE9.
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                                                  : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
        if (length == 0 || at + length > text.size()) return false;
        // The mask keeps the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xc0) != 0x80) return false;
            c = (c << 6) | (next & 0x3f);
        }
        // Three-byte forms below 0x800 are overlong, and D800–DFFF are surrogates. Four-byte forms
        // below 0x10000 are overlong, and F4 90 80 80 decodes to 0x110000, past the end.
        if ((length == 3 && (c < 0x800 || (c >= 0xd800 && c <= 0xdfff))) || (length == 4 && (c < 0x10000 || c > 0x10ffff)))
            return false;
        at += length;
    }
    return true;
}

// Joins parts without quoting; used only in messages.
std::string dotted(const Path& path) {
    std::string text;
    for (const std::string& part : path) {
        if (!text.empty()) text += '.';
        text += part;
    }
    return text;
}

// A key as TOML writes it: bare when it can be, else a quoted string.
std::string keyText(const Path& parts) {
    // {"client","nas"} gives client.nas, and {"a b"} gives "a b" in quotes. An empty part is
    // quoted as "", since a bare key must hold at least one character.
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += '.';
        const bool bare = !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        });
        text += bare ? part : tomlBasicString(part);
    }
    return text;
}

template <typename Items, typename Write>
std::string listText(const Items& items, const Write& write) {
    std::string text = "[";
    // text holds only "[" until the first item is written, so the separator starts from the second
    // item; no items give "[]".
    for (const auto& item : items) text += (text.size() > 1 ? ", " : "") + write(item);
    return text + "]";
}

// The last branch covers the one remaining alternative, the list of 64-bit integers.
std::string valueText(const ConfigValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::string>) return tomlBasicString(v);
            else if constexpr (std::is_same_v<V, std::vector<std::string>>) return listText(v, tomlBasicString);
            else return listText(v, [](std::int64_t n) { return std::to_string(n); });
        },
        value);
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Only A–Z are folded; strings of different lengths never match, since std::equal is given
    // both ends.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

bool startsWith(const Path& path, const Path& prefix) {
    // An empty prefix matches every path.
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

Path joined(Path table, const std::string& key) {
    table.push_back(key);
    return table;
}

// ---- What the text means, kept beside it: the edits are applied to both, and the text must read as this.

// The table at `path`, made (with the tables above it) when `make`; null when missing, or when a part of
// the path is no table (then `problem` says which).
toml::table* modelTable(toml::table& root, const Path& path, bool make, std::string& problem) {
    // An empty path returns the root. For path {"a","b"} where a = 1, problem becomes "a: is not a
    // table" and the result is null even when make is set.
    toml::table* at = &root;
    for (std::size_t i = 0; i < path.size(); ++i) {
        toml::node* node = at->get(path[i]);
        if (node == nullptr) {
            if (!make) return nullptr;
            at = at->insert(path[i], toml::table{}).first->second.as_table();
            continue;
        }
        if (!node->is_table()) {
            problem = dotted(Path(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i) + 1)) + ": is not a table";
            return nullptr;
        }
        at = node->as_table();
    }
    return at;
}

// Type and value must both match: the string "1" does not hold the integer 1.
bool holdsItem(const toml::node& node, const std::string& s) { return node.is_string() && node.value<std::string>() == s; }
bool holdsItem(const toml::node& node, std::int64_t v) { return node.is_integer() && node.value<std::int64_t>() == v; }
bool holdsItem(const toml::node& node, bool b) { return node.is_boolean() && node.value<bool>() == b; }

// True when `node` is `value` already, so setting it would change nothing.
bool holds(const toml::node& node, const ConfigValue& value) {
    return std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::string>) {
                return holdsItem(node, v);
            } else {
                // A list matches only when it has the same length and the same items in the same
                // order.
                const toml::array* array = node.as_array();
                if (array == nullptr || array->size() != v.size()) return false;
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (!holdsItem((*array)[i], v[i])) return false;
                return true;
            }
        },
        value);
}

void assign(toml::table& table, const std::string& key, const ConfigValue& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::string>) {
                // insert_or_assign replaces the old value whatever its type was; set refuses only
                // a table.
                table.insert_or_assign(key, v);
            } else {
                toml::array array;
                for (const auto& item : v) array.push_back(item);
                table.insert_or_assign(key, std::move(array));
            }
        },
        value);
}

// ---- Edits of the text, each on a fresh layout of it.

struct TextStyle {
    // Switched to CRLF by Editor when the file's first line ends with one, so added lines match
    // the file.
    std::string lineEnd = "\n";
};

std::string indentationOf(std::string_view text, const TomlStatement& statement) {
    std::size_t at = statement.begin;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    // Copies the spaces and tabs that open the statement's line, so an inserted key lines up with
    // its neighbour.
    return std::string(text.substr(statement.begin, at - statement.begin));
}

// The index of the last statement of the section that statement `header` opens (the header itself when
// no key follows it).
std::size_t lastOfSection(const std::vector<TomlStatement>& layout, std::size_t header) {
    std::size_t last = header;
    while (last + 1 < layout.size() && layout[last + 1].kind == TomlStatement::Kind::KeyValue) ++last;
    return last;
}

// Puts `line` on a line of its own at `at`, a line start or the text's end.
void insertLine(std::string& text, std::size_t at, const std::string& line, const TextStyle& style) {
    // Inside the text `at` is a line start and needs no break. At the end, a last line without a
    // line break gets one first, so the new line does not join it.
    const bool needsBreak = at == text.size() && !text.empty() && text.back() != '\n';
    text.insert(at, (needsBreak ? style.lineEnd : "") + line + style.lineEnd);
}

bool endsWithBlankLine(std::string_view before) {
    while (!before.empty() && (before.back() == ' ' || before.back() == '\t' || before.back() == '\r')) before.remove_suffix(1);
    if (!before.ends_with('\n')) return false;
    before.remove_suffix(1);
    while (!before.empty() && (before.back() == ' ' || before.back() == '\t' || before.back() == '\r')) before.remove_suffix(1);
    return before.empty() || before.ends_with('\n');
}

// A new [table] with `body` (lines, each ended), after the last section of its top-level table (so a new
// [torznab.x] joins the other endpoints), else at the end, a blank line before it.
void addTableText(std::string& text, const Path& table, const std::string& body, const TextStyle& style) {
    const std::vector<TomlStatement> layout = tomlLayout(text);
    std::size_t at = text.size();
    // Searched from the end, so the new table follows the last section of the same top-level name.
    // table must hold at least one part; both callers pass a non-empty path.
    for (std::size_t i = layout.size(); i-- > 0;) {
        if (layout[i].kind != TomlStatement::Kind::KeyValue && !layout[i].path.empty() && layout[i].path[0] == table[0]) {
            at = layout[lastOfSection(layout, i)].end;
            break;
        }
    }
    std::string block;
    // At a text end without a line break, "a = 1" gets "\n" and then, since "a = 1\n" has no blank
    // line, another "\n", giving "a = 1\n\n[x]\n".
    if (at == text.size() && !text.empty() && text.back() != '\n') block += style.lineEnd;
    const std::string before = text.substr(0, at) + block;
    if (!before.empty() && !endsWithBlankLine(before)) block += style.lineEnd;
    block += "[" + keyText(table) + "]" + style.lineEnd + body;
    text.insert(at, block);
}

// Tried in order: replace only the value bytes of an existing key, keeping its comment; add under
// the table's header; add beside dotted keys that build the table; add at the top for a root key;
// else start a new section.
void setText(std::string& text, const Path& table, const std::string& key, const ConfigValue& value,
             const TextStyle& style) {
    const std::vector<TomlStatement> layout = tomlLayout(text);
    const Path full = joined(table, key);
    const std::string written = valueText(value);
    for (const TomlStatement& s : layout)
        if (s.kind == TomlStatement::Kind::KeyValue && s.path == full) {
            text.replace(s.valueBegin, s.valueEnd - s.valueBegin, written);
            return;
        }
    // Under the table's own header, after its last key.
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].kind == TomlStatement::Kind::Header && layout[i].path == table) {
            const TomlStatement& last = layout[lastOfSection(layout, i)];
            // A header with no keys gives no indent; otherwise the last key's indent is copied.
            const std::string indent = &last == &layout[i] ? "" : indentationOf(text, last);
            insertLine(text, last.end, indent + keyText({key}) + " = " + written, style);
            return;
        }
    // Beside the dotted keys that make the table ("sites.lesou = …" at the top, or a table above it).
    for (std::size_t i = layout.size(); i-- > 0;) {
        const TomlStatement& s = layout[i];
        // sectionParts is how many parts the statement's section header gives, so the key can be
        // written relative to that section. For table {"sites","lesou"}, a top-level
        // "sites.lesou.name = …" (sectionParts 0) gets "sites.lesou.url = …" after it.
        if (s.kind == TomlStatement::Kind::KeyValue && s.path.size() > table.size() && startsWith(s.path, table) &&
            s.sectionParts <= table.size()) {
            const Path relative(full.begin() + static_cast<std::ptrdiff_t>(s.sectionParts), full.end());
            insertLine(text, s.end, indentationOf(text, s) + keyText(relative) + " = " + written, style);
            return;
        }
    }
    if (table.empty()) {
        // Put at the very start, so the key lands before any header; added lower down it would
        // belong to the section above it.
        insertLine(text, 0, keyText({key}) + " = " + written, style);
        return;
    }
    addTableText(text, table, keyText({key}) + " = " + written + style.lineEnd, style);
}

void removeKeyText(std::string& text, const Path& full) {
    for (const TomlStatement& s : tomlLayout(text))
        if (s.kind == TomlStatement::Kind::KeyValue && s.path == full) {
            // Only the first statement with that exact path is erased.
            text.erase(s.begin, s.end - s.begin);
            return;
        }
}

bool isBlankLineAt(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
    return at == text.size() || text[at] == '\n';
}

// Every section whose header is the table or one below it, from the header to its last key (comments after
// that key stay: they may speak of what follows), and every dotted key elsewhere inside the table. A blank
// line before a removed section goes too when a blank line or the end follows it, so no gap is left double.
void removeTableText(std::string& text, const Path& table) {
    // Ranges are gathered in text order and erased from last to first, so the offsets still
    // waiting stay valid.
    const std::vector<TomlStatement> layout = tomlLayout(text);
    struct Range {
        std::size_t begin, end;
        bool section;
    };
    std::vector<Range> ranges;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // Matches the table's own header, headers below it, and dotted keys written inside it from
        // any section.
        if (!startsWith(layout[i].path, table)) continue;
        if (layout[i].kind == TomlStatement::Kind::KeyValue) {
            ranges.push_back({layout[i].begin, layout[i].end, false});
            continue;
        }
        const std::size_t last = lastOfSection(layout, i);
        ranges.push_back({layout[i].begin, layout[last].end, true});
        // Skips the section's keys, which its range already covers.
        i = last;
    }
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        std::size_t begin = range->begin;
        // Only a whole section is widened, and only when a blank line or the text's end follows
        // it.
        if (range->section && begin > 0 && isBlankLineAt(text, range->end)) {
            std::size_t previous = begin - 1;  // the line break that ends the line before
            while (previous > 0 && text[previous - 1] != '\n') --previous;
            if (isBlankLineAt(text, previous)) begin = previous;
        }
        text.erase(begin, range->end - begin);
    }
}

// ---- One edit on both the model and the text.

class Editor {
public:
    // The text and the parsed model are held together; every edit changes both, and
    // applyConfigEdits compares them at the end.
    Editor(std::string text, toml::table model, std::string_view fileName)
        : text_(std::move(text)), model_(std::move(model)), fileName_(fileName) {
        const std::size_t firstBreak = text_.find('\n');
        if (firstBreak != std::string::npos && firstBreak > 0 && text_[firstBreak - 1] == '\r') style_.lineEnd = "\r\n";
    }

    // "" when applied; else why not.
    std::string apply(const ConfigEdit& edit) {
        // Each edit is checked before anything is changed, so a refused edit leaves text and model
        // as they were.
        if (const std::string fault = checked(edit); !fault.empty()) return fault;
        switch (edit.action) {
            case ConfigEdit::Action::Set: return set(edit.table, edit.key, edit.value);
            case ConfigEdit::Action::AddListItem:
            case ConfigEdit::Action::RemoveListItem: return listItem(edit);
            case ConfigEdit::Action::RemoveKey: return removeKey(edit.table, edit.key);
            case ConfigEdit::Action::AddTable: return addTable(edit.table);
            case ConfigEdit::Action::RemoveTable: return removeTable(edit.table);
        }
        return {};
    }

    std::string& text() { return text_; }
    const toml::table& model() const { return model_; }

private:
    std::string fault(const Path& path, std::string_view problem) const {
        return oneLine(std::string(fileName_) + ": " + dotted(path) + ": " + std::string(problem));
    }

    std::string checked(const ConfigEdit& edit) const {
        // Table actions name the table itself, others the table plus the key. Only string and
        // string-list values are checked for UTF-8; booleans and numbers need no check.
        const bool onTable = edit.action == ConfigEdit::Action::AddTable || edit.action == ConfigEdit::Action::RemoveTable;
        const Path named = onTable ? edit.table : joined(edit.table, edit.key);
        if (named.empty()) return fault(named, "names no key or table");
        for (const std::string& part : named)
            if (!isUtf8(part)) return fault(named, "a key that is not UTF-8 text");
        bool utf8 = true;
        if (const auto* s = std::get_if<std::string>(&edit.value)) utf8 = isUtf8(*s);
        if (const auto* list = std::get_if<std::vector<std::string>>(&edit.value))
            utf8 = std::all_of(list->begin(), list->end(), [](const std::string& s) { return isUtf8(s); });
        return utf8 ? "" : fault(named, "the value is not UTF-8 text");
    }

    std::string set(const Path& table, const std::string& key, const ConfigValue& value) {
        std::string problem;
        // Missing parent tables are made in the model; the text gets them only through setText.
        toml::table* parent = modelTable(model_, table, true, problem);
        if (parent == nullptr) return std::string(fileName_) + ": " + problem;
        if (const toml::node* old = parent->get(key)) {
            if (old->is_table()) return fault(joined(table, key), "is a table, not a value");
            // A value equal to what is there leaves the text byte for byte, comments and layout
            // included.
            if (holds(*old, value)) return {};  // as it stands: its bytes stay
        }
        assign(*parent, key, value);
        setText(text_, table, key, value, style_);
        return {};
    }

    // Worked out from what the text holds now, then written as a whole list.
    std::string listItem(const ConfigEdit& edit) {
        const std::string& item = std::get<std::string>(edit.value);
        std::vector<std::string> items;
        std::string problem;
        // A missing table or key starts from an empty list, which set then creates.
        if (const toml::table* table = modelTable(model_, edit.table, false, problem))
            if (const toml::node* node = table->get(edit.key)) {
                const toml::array* array = node->as_array();
                if (array == nullptr || !array->is_homogeneous(toml::node_type::string))
                    return fault(joined(edit.table, edit.key), "is not a list of strings");
                for (const toml::node& element : *array) items.push_back(*element.value<std::string>());
            }
        if (!problem.empty()) return std::string(fileName_) + ": " + problem;
        // Matched without ASCII case: adding "Foo" when "foo" is listed changes nothing, and
        // removing "FOO" removes every case variant.
        const auto equal = [&](const std::string& s) { return sameIgnoringAsciiCase(s, item); };
        const bool present = std::any_of(items.begin(), items.end(), equal);
        if (edit.action == ConfigEdit::Action::AddListItem) {
            if (present) return {};
            items.push_back(item);
        } else {
            if (!present) return {};
            std::erase_if(items, equal);
        }
        // The whole list is written again through set, so a list the edit leaves unchanged is
        // skipped there.
        return set(edit.table, edit.key, items);
    }

    std::string removeKey(const Path& table, const std::string& key) {
        std::string problem;
        toml::table* parent = modelTable(model_, table, false, problem);
        // A missing key or table is no error and changes nothing; only a path through a non-table
        // is reported.
        if (parent == nullptr || parent->get(key) == nullptr) return problem.empty() ? "" : std::string(fileName_) + ": " + problem;
        parent->erase(key);
        removeKeyText(text_, joined(table, key));
        forgetEmptyTables(table);
        return {};
    }

    std::string addTable(const Path& table) {
        std::string problem;
        if (modelTable(model_, table, false, problem) != nullptr) return {};
        if (!problem.empty()) return std::string(fileName_) + ": " + problem;
        // Makes every missing table on the path in the model, while the text gets only the one
        // [table] header.
        modelTable(model_, table, true, problem);
        addTableText(text_, table, "", style_);
        return {};
    }

    std::string removeTable(const Path& table) {
        std::string problem;
        // checked has refused an empty path, so table.back() and the parent path are well defined.
        const Path above(table.begin(), table.end() - 1);
        toml::table* parent = modelTable(model_, above, false, problem);
        if (parent == nullptr || parent->get(table.back()) == nullptr) return problem.empty() ? "" : std::string(fileName_) + ": " + problem;
        if (!parent->get(table.back())->is_table()) return fault(table, "is not a table");
        parent->erase(table.back());
        removeTableText(text_, table);
        forgetEmptyTables(above);
        return {};
    }

    // A table that only its sub-tables' headers or its dotted keys made is gone with the last of them.
    void forgetEmptyTables(Path table) {
        const std::vector<TomlStatement> layout = tomlLayout(text_);
        std::string ignored;
        for (; !table.empty(); table.pop_back()) {
            const toml::table* left = modelTable(model_, table, false, ignored);
            const bool written = std::any_of(layout.begin(), layout.end(), [&](const TomlStatement& s) { return s.path == table; });
            if (left == nullptr || !left->empty() || written) return;
            // The parent exists, since its child was just found through it.
            modelTable(model_, Path(table.begin(), table.end() - 1), false, ignored)->erase(table.back());
        }
    }

    std::string text_;
    toml::table model_;
    // A view: the file name passed to applyConfigEdits must outlive the Editor.
    std::string_view fileName_;
    TextStyle style_;
};

}  // namespace

// Edits are applied in order and the first problem ends the call with no text. The edited text is
// then parsed again and must equal the model, so an edit that the layout would make mean something
// else is refused as a whole.
EditedConfigText applyConfigEdits(std::string_view text, const std::vector<ConfigEdit>& edits, std::string_view fileName) {
    toml::table model;
    try {
        model = parseTomlOrThrow<ConfigError>(text, fileName);
    } catch (const ConfigError& error) {
        return {std::nullopt, error.what()};
    }
    Editor editor(std::string(text), std::move(model), fileName);
    for (const ConfigEdit& edit : edits)
        if (std::string problem = editor.apply(edit); !problem.empty()) return {std::nullopt, std::move(problem)};
    // The text must now mean what the edits asked and nothing else.
    const std::string refusal = std::string(fileName) + ": this change cannot be written into the file as it is laid out";
    try {
        // Compares the whole parsed tables, so any key changed beyond what the edits asked makes a
        // difference.
        if (parseTomlOrThrow<ConfigError>(editor.text(), fileName) != editor.model())
            return {std::nullopt, refusal + " (it would change other keys too); edit the file by hand"};
    } catch (const ConfigError& error) {
        return {std::nullopt, refusal + " (" + error.what() + "); edit the file by hand"};
    }
    return {std::move(editor.text()), ""};
}

}  // namespace musha
