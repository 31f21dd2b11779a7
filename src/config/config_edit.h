// SPDX-License-Identifier: GPL-3.0-or-later
// Changes to the text of config.toml that keep everything else as the user wrote it: a value set, a key
// or a table added or removed, an item put into or taken out of a list. Every comment, blank line, key
// order and key that no edit names stays byte for byte; a changed value is written over the old value's
// bytes only (the comment after it stays), a new key goes after the last key of its table, with that
// key's indentation and the file's line ends (CRLF when its first line ends so).
//
//   const EditedConfigText edited = applyConfigEdits(text, {
//       ConfigEdit::setString({"sites"}, "lesou", "lesou.example:8080"),
//       ConfigEdit::setString({"torznab", "jackett"}, "apikey", key),   // [torznab.jackett] added when missing
//       ConfigEdit::switchSource("cili", false),                        // into [sources] disabled
//       ConfigEdit::removeTable({"client", "nas"}),
//   }, "config.toml");
//   if (!edited.text) say(edited.problem);     // "config.toml:7: Error while parsing ...": text untouched
//
// A string is written as a TOML basic string, every quote, backslash and control character escaped: a
// value is data and never becomes TOML of its own. Lists are written on one line ("["a", "b"]"); comments
// inside a list that is replaced are lost with its old value.
//
// Refused, with a message and no text: a text the TOML reader refuses (syntax, or past the bounds of
// toml_bounds.h, 1 MiB), a string that is not UTF-8, a key set inside something that is no table, and any
// edit this editor cannot make in place (a key inside an inline table, say). The result is read back and
// must mean exactly the old text with the edits applied; otherwise it is refused, so no layout this editor
// misreads can change a key it was not asked to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace musha {

using ConfigValue = std::variant<bool, std::string, std::vector<std::string>, std::vector<std::int64_t>>;

struct ConfigEdit {
    enum class Action { Set, RemoveKey, AddTable, RemoveTable, AddListItem, RemoveListItem };
    Action action = Action::Set;
    std::vector<std::string> table;  // {"torznab", "jackett"} for [torznab.jackett]; {} the top level
    std::string key;                 // all but AddTable and RemoveTable
    ConfigValue value;               // Set: the value; the list actions: the item (a string)

    static ConfigEdit setString(std::vector<std::string> table, std::string key, std::string value);
    static ConfigEdit setBoolean(std::vector<std::string> table, std::string key, bool value);
    static ConfigEdit setStrings(std::vector<std::string> table, std::string key, std::vector<std::string> value);
    static ConfigEdit setNumbers(std::vector<std::string> table, std::string key, std::vector<std::int64_t> value);
    // Nothing happens when the key or table is not there.
    static ConfigEdit removeKey(std::vector<std::string> table, std::string key);
    static ConfigEdit removeTable(std::vector<std::string> table);  // its keys and sub-tables too
    static ConfigEdit addTable(std::vector<std::string> table);     // nothing when it is there
    // A list of strings with `item` added at its end (a missing list starts empty) or every equal item
    // taken out; items compare without regard to ASCII case, as source ids do. Worked out from the text
    // the edit is applied to, so two programs that each add an item keep both.
    static ConfigEdit addListItem(std::vector<std::string> table, std::string key, std::string item);
    static ConfigEdit removeListItem(std::vector<std::string> table, std::string key, std::string item);
    // A source turned on or off: its id taken out of or put into [sources] disabled.
    static ConfigEdit switchSource(std::string sourceId, bool enabled);
};

struct EditedConfigText {
    std::optional<std::string> text;  // the edited text; nullopt when refused
    std::string problem;              // why it was refused, naming the file ("" when it was not)
};

// `text` with `edits` applied in their order; `fileName` names the text in a problem.
EditedConfigText applyConfigEdits(std::string_view text, const std::vector<ConfigEdit>& edits,
                                  std::string_view fileName);

// `value` as a TOML basic string, quotes included: "a\"b\\c\n" for a"b\c and a line break.
std::string tomlBasicString(std::string_view value);

}  // namespace musha
