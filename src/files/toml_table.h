// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one table of a TOML file by its keys, for every TOML file musha reads (the configuration, the
// source definitions): each read checks the key's type, a fault names the file, the line and the whole key
// ("config.toml:4: app.history: must be true or false"), thrown as the reader's own `Error`, and `finish`
// refuses any key that was not read, so a misspelt key is never skipped silently.
//
//   TomlTable<ConfigError> app(file, *root["app"].as_table(), "app.");
//   bool keep = app.boolean("history").value_or(true);
//   app.finish();                       // "config.toml:5: app.histroy: unknown key"
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <toml++/toml.h>

#include "files/toml_errors.h"
#include "text/ascii_words.h"

namespace musha {

template <typename Error>
class TomlTable {
public:
    // `prefix` is written before every key a fault names ("app.", "preview.step[2].", "" at the root).
    TomlTable(std::string_view file, const toml::table& table, std::string prefix)
        : file_(file), table_(table), prefix_(std::move(prefix)) {}

    std::string key(std::string_view name) const { return prefix_ + std::string(name); }
    const toml::table& table() const { return table_; }
    std::string_view file() const { return file_; }

    // The node of `name`, marked as read; null when absent.
    const toml::node* node(std::string_view name) {
        known_.insert(std::string(name));
        return table_.get(name);
    }

    std::optional<std::string> string(std::string_view name) {
        const toml::node* n = node(name);
        if (n == nullptr) return std::nullopt;
        if (!n->is_string()) fail(n->source(), name, "must be a string");
        return *n->value<std::string>();
    }

    std::string requiredString(std::string_view name) {
        if (auto s = string(name)) return *s;
        fail(table_.source(), name, "is missing");
    }

    std::optional<std::int64_t> integer(std::string_view name) {
        const toml::node* n = node(name);
        if (n == nullptr) return std::nullopt;
        if (!n->is_integer()) fail(n->source(), name, "must be an integer");
        return *n->value<std::int64_t>();
    }

    std::optional<bool> boolean(std::string_view name) {
        const toml::node* n = node(name);
        if (n == nullptr) return std::nullopt;
        if (!n->is_boolean()) fail(n->source(), name, "must be true or false");
        return *n->value<bool>();
    }

    const toml::table* subtable(std::string_view name) {
        const toml::node* n = node(name);
        if (n == nullptr) return nullptr;
        if (!n->is_table()) fail(n->source(), name, "must be a table");
        return n->as_table();
    }

    const toml::table& requiredTable(std::string_view name) {
        if (const toml::table* t = subtable(name)) return *t;
        fail(table_.source(), name, "is missing");
    }

    // An array of tables ([[name]]); empty when absent.
    std::vector<const toml::table*> tables(std::string_view name) {
        const toml::node* n = node(name);
        std::vector<const toml::table*> out;
        if (n == nullptr) return out;
        if (!n->is_array_of_tables()) fail(n->source(), name, "must be a list of tables ([[" + key(name) + "]])");
        for (const toml::node& item : *n->as_array()) out.push_back(item.as_table());
        return out;
    }

    // A list of strings; nullopt when absent. `what` names the items in the fault ("source ids").
    std::optional<std::vector<std::pair<std::string, toml::source_region>>> strings(std::string_view name,
                                                                                   std::string_view what) {
        const toml::node* n = node(name);
        if (n == nullptr) return std::nullopt;
        const std::string fault = "must be a list of " + std::string(what);
        if (!n->is_array()) fail(n->source(), name, fault);
        std::vector<std::pair<std::string, toml::source_region>> items;
        for (const toml::node& item : *n->as_array()) {
            if (!item.is_string()) fail(item.source(), name, fault);
            items.emplace_back(*item.value<std::string>(), item.source());
        }
        return items;
    }

    // A fault of the key `name`, at its value (or at the table when it is absent).
    [[noreturn]] void problem(std::string_view name, std::string_view what) const {
        const toml::node* n = table_.get(name);
        fail(n != nullptr ? n->source() : table_.source(), name, what);
    }

    // A fault of the key `name` at `where` (an item of its list, say).
    [[noreturn]] void problemAt(const toml::source_region& where, std::string_view name, std::string_view what) const {
        fail(where, name, what);
    }

    // Refuses, before anything is read, the first key (in the file's order) that is not one of `keys`,
    // naming the nearest of them when one is close and every key the table takes:
    // "new_search.adress: unknown key (did you mean address?); new_search takes method, address, body".
    // A misspelt key is then told before any "is missing" of the key it was meant to be.
    void expectKeys(std::initializer_list<std::string_view> keys) const {
        for (auto&& [name, n] : table_) {
            const std::string_view key = name.str();
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
            std::string problem = "unknown key";
            if (const auto near = nearestKey(key, keys)) problem += " (did you mean " + std::string(*near) + "?)";
            std::string all;
            for (const std::string_view k : keys) all += (all.empty() ? "" : ", ") + std::string(k);
            const std::string table = prefix_.empty() ? std::string("the top level") : prefix_.substr(0, prefix_.size() - 1);
            fail(name.source(), key, problem + "; " + table + " takes " + all);
        }
    }

    // Refuses the first key, in the file's order, that was not read.
    void finish() const {
        for (auto&& [name, n] : table_)
            if (!known_.contains(std::string(name.str()))) fail(name.source(), name.str(), "unknown key");
    }

private:
    // The key of `keys` at the smallest edit distance from `key`, when that is at most 2 and less than
    // the key's length.
    static std::optional<std::string_view> nearestKey(std::string_view key, std::initializer_list<std::string_view> keys) {
        std::optional<std::string_view> best;
        std::size_t bestDistance = 3;
        for (const std::string_view candidate : keys) {
            const std::size_t d = editDistance(key, candidate);
            if (d < bestDistance && d < key.size()) {
                best = candidate;
                bestDistance = d;
            }
        }
        return best;
    }

    [[noreturn]] void fail(const toml::source_region& where, std::string_view name, std::string_view what) const {
        failAt<Error>(file_, where, key(name), what);
    }

    std::string_view file_;
    const toml::table& table_;
    std::string prefix_;
    std::set<std::string> known_;
};

}  // namespace musha
