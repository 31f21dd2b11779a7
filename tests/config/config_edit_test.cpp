// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/config_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <toml++/toml.h>

#include "hand_written_config.h"

namespace musha {
namespace {

using testing::kHandWrittenConfig;
using testing::withCrLf;

// The bytes that change: `before`, found exactly once, becomes `after`.
struct EditedBytes {
    std::string_view before;
    std::string after;
};

// The hand-written file with these changes, in their order.
std::string handWrittenWith(const std::vector<EditedBytes>& changes) {
    std::string text(kHandWrittenConfig);
    for (const auto& [before, after] : changes) {
        const std::size_t at = text.find(before);
        EXPECT_NE(at, std::string::npos) << before;
        EXPECT_EQ(text.find(before, at + 1), std::string::npos) << "found twice: " << before;
        if (at != std::string::npos) text.replace(at, before.size(), after);
    }
    return text;
}

struct EditCase {
    const char* name;
    std::vector<ConfigEdit> edits;
    std::vector<EditedBytes> changes;  // nothing else changes
};

const std::vector<EditCase>& editCases() {
    static const std::vector<EditCase> cases = {
        {"a value in single quotes keeps its spacing and comment",
         {ConfigEdit::setString({"sites"}, "lesou", "lesou.example:9090")},
         {{"lesou   =   'lesou.example:8081'    #", "lesou   =   \"lesou.example:9090\"    #"}}},
        {"an indented key keeps its indentation",
         {ConfigEdit::setString({"sites"}, "cili", "c.example")},
         {{"  cili = \"cili.example\"  #", "  cili = \"c.example\"  #"}}},
        {"a new key goes after the table's last key, indented as that one",
         {ConfigEdit::setString({"sites"}, "octopus", "o.example")},
         {{"# indented\n", "# indented\n  octopus = \"o.example\"\n"}}},
        {"a new key follows a last value that holds ] and # and quotes",
         {ConfigEdit::setBoolean({"app"}, "back_off", true)},
         {{"# a \"#\" and quotes inside\n", "# a \"#\" and quotes inside\nback_off = true\n"}}},
        {"a key a bare key cannot spell is quoted",
         {ConfigEdit::setString({"sites"}, "my site", "m.example")},
         {{"# indented\n", "# indented\n  \"my site\" = \"m.example\"\n"}}},
        {"a new table joins the tables of its kind",
         {ConfigEdit::setString({"torznab", "prowlarr"}, "url", "http://127.0.0.1:9696/1/api")},
         {{"# films, TV\n", "# films, TV\n\n[torznab.prowlarr]\nurl = \"http://127.0.0.1:9696/1/api\"\n"}}},
        {"a table of a new kind goes at the end",
         {ConfigEdit::addTable({"extra"})},
         {{"password = \"pw\"\n", "password = \"pw\"\n\n[extra]\n"}}},
        {"a table is removed with the comments among its keys, and the blank line before it",
         {ConfigEdit::removeTable({"client", "nas"})},
         {{"\n[client.nas]\nkind = \"qbittorrent\"\nurl = \"http://192.168.1.5:8080\"\n# the login\n"
           "username = \"admin\"\npassword = \"pw\"\n", ""}}},
        {"the comment after a removed table's last key stays",
         {ConfigEdit::removeTable({"torznab", "jackett"})},
         {{"[torznab.jackett]\nurl = \"http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api\"\n"
           "apikey = \"abc123\"\nname = \"Jackett\"\ncategories = [2000, 5000]   # films, TV\n", ""}}},
        {"a removed table takes its sub-tables and inline tables along",
         {ConfigEdit::removeTable({"client"})},
         {{"\n[client]\nseed = { kind = \"aria2\", url = \"http://127.0.0.1:6800\" }\n\n[client.nas]\n"
           "kind = \"qbittorrent\"\nurl = \"http://192.168.1.5:8080\"\n# the login\nusername = \"admin\"\n"
           "password = \"pw\"\n", ""}}},
        {"a key is removed, the comment above it stays",
         {ConfigEdit::removeKey({"app"}, "proxy")},
         {{"proxy = \"\"\n", ""}}},
        {"a value that needs escapes is written as data",
         {ConfigEdit::setString({"torznab", "jackett"}, "name", "Ja\"ck\\ett\n\t\x01\x7f中")},
         {{"name = \"Jackett\"", "name = \"Ja\\\"ck\\\\ett\\n\\t\\u0001\\u007F中\""}}},
        {"a source turned off joins the list",
         {ConfigEdit::switchSource("cili", false)},
         {{"disabled = [\n    \"h31bt\",   # too slow these days\n]", "disabled = [\"h31bt\", \"cili\"]"}}},
        {"a source turned on leaves the list, in any letter case",
         {ConfigEdit::switchSource("H31BT", true)},
         {{"disabled = [\n    \"h31bt\",   # too slow these days\n]", "disabled = []"}}},
        {"a list of numbers",
         {ConfigEdit::setNumbers({"torznab", "jackett"}, "categories", {2000})},
         {{"categories = [2000, 5000]", "categories = [2000]"}}},
        {"edits in a row apply in their order",
         {ConfigEdit::setString({"app"}, "proxy", "p.example:3128"), ConfigEdit::removeKey({"app"}, "history"),
          ConfigEdit::setBoolean({"app"}, "history", true)},
         {{"proxy = \"\"\nhistory = false\n", "proxy = \"p.example:3128\"\n"},
          {"# a \"#\" and quotes inside\n", "# a \"#\" and quotes inside\nhistory = true\n"}}},
        {"a source already off, a value as it stands, a table that is not there: nothing changes",
         {ConfigEdit::switchSource("h31bt", false), ConfigEdit::setString({"sites"}, "lesou", "lesou.example:8081"),
          ConfigEdit::removeTable({"client", "none"}), ConfigEdit::removeKey({"app"}, "back_off"),
          ConfigEdit::addTable({"torznab"})},
         {}},
    };
    return cases;
}

TEST(ConfigEdit, ChangesOnlyTheBytesOfWhatItIsAsked) {
    for (const EditCase& c : editCases()) {
        SCOPED_TRACE(c.name);
        const std::string expected = handWrittenWith(c.changes);
        const EditedConfigText edited = applyConfigEdits(kHandWrittenConfig, c.edits, "c.toml");
        ASSERT_TRUE(edited.text) << edited.problem;
        EXPECT_EQ(*edited.text, expected);
        // The same with CR LF line ends: what is added ends its lines so too.
        const EditedConfigText crlf = applyConfigEdits(withCrLf(kHandWrittenConfig), c.edits, "c.toml");
        ASSERT_TRUE(crlf.text) << crlf.problem;
        EXPECT_EQ(*crlf.text, withCrLf(expected));
    }
}

// Whatever a value holds, it becomes that one string and nothing else: no key, table or comment of its own.
TEST(ConfigEdit, AHostileValueStaysOneString) {
    const std::vector<std::string> values = {
        "\"\nhistory = true\n[sites]\nx = \"",
        "x' # ''' \"\"\" ]",
        std::string("a\0b", 3),
        "\\\"",
        "\r\n[app]\r\n",
        "\x1b[31m\x7f",
        "\u2028 中文 \U0001F600",
    };
    const toml::table original = toml::parse(kHandWrittenConfig);
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const EditedConfigText edited =
            applyConfigEdits(kHandWrittenConfig, {ConfigEdit::setString({"app"}, "proxy", value)}, "c.toml");
        ASSERT_TRUE(edited.text) << edited.problem;
        EXPECT_EQ(*edited.text, handWrittenWith({{"proxy = \"\"", "proxy = " + tomlBasicString(value)}}));
        toml::table read = toml::parse(*edited.text);
        EXPECT_EQ(read["app"]["proxy"].value<std::string>(), value);
        read["app"].as_table()->insert_or_assign("proxy", "");
        EXPECT_EQ(read, original);
    }
}

struct RefusedEditCase {
    const char* name;
    std::string text;
    std::vector<ConfigEdit> edits;
    std::string problemStart;  // the message begins so (the TOML reader's own words follow)
};

TEST(ConfigEdit, RefusesWhatItCannotWriteAndSaysWhy) {
    const std::string file(kHandWrittenConfig);
    const std::vector<RefusedEditCase> cases = {
        {"a text that is not TOML", "[sites\nlesou = 'x'\n", {ConfigEdit::setString({"sites"}, "lesou", "y")},
         "c.toml:1: "},
        {"a text past the reader's bounds", std::string((1u << 20) + 1, '#'),
         {ConfigEdit::setString({"sites"}, "lesou", "y")}, "c.toml: is larger than 1 MiB"},
        {"a result past the reader's bounds", file, {ConfigEdit::setString({"app"}, "proxy", std::string(1u << 20, 'a'))},
         "c.toml: this change cannot be written into the file as it is laid out (c.toml: is larger than 1 MiB)"},
        {"a key inside an inline table", file, {ConfigEdit::setString({"client", "seed"}, "secret", "s")},
         "c.toml: this change cannot be written into the file as it is laid out ("},
        {"a key under a value", file, {ConfigEdit::setString({"app", "proxy"}, "x", "y")},
         "c.toml: app.proxy: is not a table"},
        {"a value in a table's place", file, {ConfigEdit::setString({}, "app", "x")},
         "c.toml: app: is a table, not a value"},
        {"a value that is not UTF-8", file, {ConfigEdit::setString({"app"}, "proxy", "\xff\xfe")},
         "c.toml: app.proxy: the value is not UTF-8 text"},
        {"an item for what is no list", file, {ConfigEdit::addListItem({"app"}, "proxy", "x")},
         "c.toml: app.proxy: is not a list of strings"},
        {"a later edit that fails refuses the earlier ones too", file,
         {ConfigEdit::setString({"app"}, "proxy", "p:1"), ConfigEdit::removeTable({"app", "history"})},
         "c.toml: app.history: is not a table"},
    };
    for (const RefusedEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EditedConfigText edited = applyConfigEdits(c.text, c.edits, "c.toml");
        EXPECT_FALSE(edited.text);
        EXPECT_TRUE(edited.problem.starts_with(c.problemStart)) << edited.problem;
        EXPECT_EQ(edited.problem.find('\n'), std::string::npos) << edited.problem;
    }
}

}  // namespace
}  // namespace musha
