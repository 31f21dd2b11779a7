// SPDX-License-Identifier: GPL-3.0-or-later
// A user's own source definitions beside the configuration: one replaces a built-in, another is added after
// the six, and a bad one refuses the whole configuration with the file, the line and the key.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "config/config_file.h"
#include "search/cycle_requests.h"
#include "text/encoding.h"

namespace musha {
namespace {

const std::string kFixtures = MUSHA_SOURCE_DIR "/tests/fixtures/sources/";
constexpr std::size_t kBuiltin = 6;  // the built-in sources, before any a user adds

// A folder of this test process, emptied first.
std::string freshFolder(const std::string& name) {
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(UserSources, ASourcesDirReplacesABuiltInAndAddsAfterTheSix) {
    const SiteConfig c = parseSiteConfig("[app]\nsources_dir = \"" + kFixtures + "added\"\n"
                                         "[sites]\ntabula = \"127.0.0.1:9\"\n"
                                         "[sources]\ndisabled = [\"tabula\"]\n",
                                         "inline.toml", kFixtures + "user");
    ASSERT_EQ(c.sources.size(), kBuiltin + 1);
    EXPECT_EQ(c.sources.back().id(), "tabula");
    EXPECT_EQ(c.sources.back().definition->origin, kFixtures + "added/tabula.toml");
    EXPECT_EQ(c.sources.back().host, "127.0.0.1:9");
    EXPECT_FALSE(c.sources.back().enabled);
    // sources_dir takes the place of the default folder: its lesou.toml is not read.
    EXPECT_EQ(c.source("lesou").definition->origin, "built in");

    const SiteConfig replaced = parseSiteConfig("", "inline.toml", kFixtures + "user");
    ASSERT_EQ(replaced.sources.size(), kBuiltin);
    EXPECT_EQ(replaced.source("lesou").definition->origin, kFixtures + "user/lesou.toml");
    EXPECT_EQ(replaced.source("lesou").definition->cells.sizeGroup, 3);
    EXPECT_EQ(replaced.source("lesou").host, "lesou.musha.invalid");
}

TEST(UserSources, AnAddedSourceIsAskedAfterTheSixWithItsOwnHost) {
    const SiteConfig c = parseSiteConfig("", "inline.toml", kFixtures + "added");
    for (CycleKind kind : {CycleKind::NewSearch, CycleKind::PageTurn}) {
        const std::vector<SourceRequest> requests = cycleRequests(kind, 2, "a b", c);
        ASSERT_EQ(requests.size(), kBuiltin + 1);
        EXPECT_EQ(requests.back().source, kBuiltin);
        EXPECT_EQ(requests.back().address, kind == CycleKind::NewSearch
                                               ? "http://tabula.musha.invalid/find?q=a b&page=1"
                                               : "http://tabula.musha.invalid/find?q=a b&page=2");
    }
    // A configuration with a source of the user's reaches a site, though the six are placeholders.
    EXPECT_FALSE(reachesNoSite(c));
}

// A file with a built-in's id replaces it and may keep its name.
TEST(UserSources, AReplacementKeepsTheNameOfTheBuiltInItReplaces) {
    const std::string folder = freshFolder("user-sources-keeps-name");
    std::ofstream(folder + "/lesou.toml") << "id = \"lesou\"\nname = \"乐搜\"\n[new_search]\naddress = \"{site}/\"\n"
                                              "[pattern]\nregex = \"(a)\"\n[cells]\n";
    const SiteConfig c = parseSiteConfig("", "inline.toml", folder);
    EXPECT_EQ(c.source("lesou").definition->origin, folder + "/lesou.toml");
    EXPECT_EQ(findSource(c.sources, utf8ToGbk("乐搜")), c.positionOf("lesou"));
}

TEST(UserSources, TheDefaultFolderIsReadWithOrWithoutAConfigurationFile) {
    const std::string xdg = freshFolder("user-sources-xdg");
    std::filesystem::create_directories(xdg + "/musha/sources");
    std::filesystem::copy_file(kFixtures + "added/tabula.toml", xdg + "/musha/sources/tabula.toml");
    const auto env = [&](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "XDG_CONFIG_HOME") return xdg;
        return std::nullopt;
    };
    EXPECT_EQ(loadSiteConfig(std::nullopt, env).sources.size(), kBuiltin + 1);
    std::ofstream(xdg + "/musha/config.toml") << "[sites]\ntabula = \"127.0.0.1:9\"\n";
    EXPECT_EQ(loadSiteConfig(std::nullopt, env).sources.back().host, "127.0.0.1:9");
    // A relative sources_dir is read from the configuration file's folder.
    std::ofstream(xdg + "/other.toml") << "[app]\nsources_dir = \"musha/sources\"\n";
    EXPECT_EQ(loadSiteConfig(xdg + "/other.toml", [](const char*) { return std::nullopt; }).sources.size(),
              kBuiltin + 1);
}

struct BadFolder {
    const char* name;
    std::map<std::string, std::string> files;
    std::string config;
    std::string error;  // the start of the message, after the folder
};

class UserSourcesRefused : public ::testing::TestWithParam<BadFolder> {};

TEST_P(UserSourcesRefused, NamesTheFileTheLineAndTheKey) {
    const std::string folder = freshFolder(std::string("user-sources-bad-") + GetParam().name);
    for (const auto& [name, text] : GetParam().files) std::ofstream(folder + "/" + name) << text;
    try {
        parseSiteConfig(GetParam().config, "my.toml", folder);
        FAIL() << "accepted";
    } catch (const ConfigError& error) {
        const std::string message = error.what();
        const std::string expected = GetParam().error.starts_with("my.toml") ? GetParam().error
                                                                             : folder + "/" + GetParam().error;
        EXPECT_TRUE(message.starts_with(expected)) << message;
    }
}

// A key of 50,000 dotted parts: 100 KB that overflowed the parser's stack.
const std::string kDeepKey = [] {
    std::string key = "a";
    for (int i = 0; i < 50'000; ++i) key += ".a";
    return key;
}();

const std::string kMinimal = "name = \"x\"\n[new_search]\naddress = \"{site}/\"\n[pattern]\nregex = \"(a)\"\n[cells]\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, UserSourcesRefused,
    ::testing::Values(
        BadFolder{"SameIdTwice", {{"a.toml", "id = \"twin\"\n" + kMinimal}, {"b.toml", "id = \"twin\"\n" + kMinimal}}, "",
                  "b.toml:1: id: \"twin\" is already defined by"},
        BadFolder{"TableTwice", {{"a.toml", "id = \"x\"\n" + kMinimal + "[pattern]\n"}}, "", "a.toml:8:"},
        BadFolder{"BadRegex", {{"a.toml", "id = \"x\"\nname = \"x\"\n[new_search]\naddress = \"{site}/\"\n[pattern]\nregex = \"(a\"\n[cells]\n"}},
                  "", "a.toml:6: pattern.regex: PCRE2 rejects it at offset 2"},
        BadFolder{"UnknownKey", {{"a.toml", "id = \"x\"\ncolour = 1\n" + kMinimal}}, "", "a.toml:2: colour: unknown key"},
        BadFolder{"SiteOfNoSource", {}, "[sites]\ntabula = \"127.0.0.1:9\"\n", "my.toml:2: sites.tabula: unknown key"},
        BadFolder{"NameOfABuiltIn", {{"a.toml", "id = \"mine\"\nname = \"乐搜\"\n[new_search]\naddress = \"{site}/\"\n[pattern]\nregex = \"(a)\"\n[cells]\n"}},
                  "", "a.toml:2: name: \"乐搜\" is already the name of lesou (built in)"},
        BadFolder{"NameOfAnotherFile", {{"a.toml", "id = \"one\"\n" + kMinimal}, {"b.toml", "id = \"two\"\n" + kMinimal}}, "",
                  "b.toml:2: name: \"x\" is already the name of one ("},
        BadFolder{"DeepKey", {{"a.toml", "id = \"x\"\n" + kDeepKey + " = 1\n"}}, "", "a.toml:2: a key of more than 32 dotted parts"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each source is a worker per search and a status in the window: a folder of copied files past the cap
// is refused whole, with a line that says so, rather than start a thread for each.
TEST(UserSources, MoreSourcesThanTheCapAreRefused) {
    const std::string folder = freshFolder("many-sources");
    std::ifstream in(kFixtures + "added/tabula.toml");
    const std::string tabula((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto write = [&](std::size_t i) {
        std::string text = tabula;
        text.replace(text.find("\"tabula\""), 8, "\"s" + std::to_string(i) + "\"");
        text.replace(text.find("\"表格\""), 8, "\"表格" + std::to_string(i) + "\"");
        std::ofstream(folder + "/s" + std::to_string(i) + ".toml") << text;
    };
    for (std::size_t i = kBuiltin; i < kMaxSources; ++i) write(i);
    EXPECT_EQ(parseSiteConfig("", "inline.toml", folder).sources.size(), kMaxSources);

    write(kMaxSources);
    try {
        parseSiteConfig("", "inline.toml", folder);
        ADD_FAILURE() << "no error";
    } catch (const ConfigError& error) {
        EXPECT_EQ(std::string(error.what()), folder + ": 65 sources with the six built-in ones; musha searches at most 64");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace musha
