// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/config_file.h"
#include "search/session_settings.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "net/address_rules.h"
#include "search/cycle_requests.h"
#include "source_hosts.h"

namespace musha {
namespace {

TEST(SiteConfig, DefaultHostsLieInTheReservedInvalidDomain) {
    const SiteConfig c = defaultSiteConfig();
    for (const Source& source : c.sources) {
        EXPECT_TRUE(source.host.ends_with(".invalid")) << source.host;
        EXPECT_TRUE(isPlainHost(source.host));
    }
    EXPECT_TRUE(c.source("cili").placeholder.empty());
    EXPECT_FALSE(c.globalEnterHotkey);
    EXPECT_FALSE(c.proxyOrNone());
}

// Remote pictures in the preview only when asked for; the shipped example keeps them off.
TEST(SiteConfig, PreviewImagesAreOffUnlessAskedFor) {
    EXPECT_FALSE(defaultSiteConfig().previewImages);
    EXPECT_FALSE(readSiteConfigFile(MUSHA_SOURCE_DIR "/config.example.toml").previewImages);
    EXPECT_TRUE(parseSiteConfig("[app]\npreview_images = true\n", "c.toml").previewImages);
    EXPECT_FALSE(parseSiteConfig("[app]\npreview_images = false\n", "c.toml").previewImages);
}

// Back-off only when asked for: by default every source is asked every time.
TEST(SiteConfig, BackOffIsOffUnlessAskedFor) {
    EXPECT_FALSE(defaultSiteConfig().backOff);
    EXPECT_FALSE(readSiteConfigFile(MUSHA_SOURCE_DIR "/config.example.toml").backOff);
    EXPECT_TRUE(parseSiteConfig("[app]\nback_off = true\n", "c.toml").backOff);
    EXPECT_FALSE(pipelineSessionSettings(defaultSiteConfig()).backOff);
}

TEST(SiteConfig, EveryKeyIsRead) {
    const SiteConfig c = parseSiteConfig(R"([sites]
octopus = "a.example"
h31bt = "b.example:81"
cili = "127.0.0.1:8000"
lesou = "d-e.example"
btfactory = "www.f.example"
resourcesea = "g.example"
[app]
cili_page_turn_placeholder = "portal.example"
announcement_url = "http://news.example/v.txt"
note_page_url = "http://note.example/"
global_enter_hotkey = true
proxy = "proxy.example:3128"
)",
                                         "c.toml");
    EXPECT_EQ(c.source("octopus").host, "a.example");
    EXPECT_EQ(c.source("h31bt").host, "b.example:81");
    EXPECT_EQ(c.source("cili").host, "127.0.0.1:8000");
    EXPECT_EQ(c.source("lesou").host, "d-e.example");
    EXPECT_EQ(c.source("btfactory").host, "www.f.example");
    EXPECT_EQ(c.source("resourcesea").host, "g.example");
    EXPECT_EQ(c.source("cili").placeholder, "portal.example");
    EXPECT_EQ(c.announcementUrl, "http://news.example/v.txt");
    EXPECT_EQ(c.notePageUrl, "http://note.example/");
    EXPECT_TRUE(c.globalEnterHotkey);
    EXPECT_EQ(c.proxyOrNone(), "proxy.example:3128");
}

TEST(SiteConfig, MissingKeysKeepTheirDefaults) {
    const SiteConfig c = parseSiteConfig("[sites]\nlesou = \"l.example\"\n", "c.toml");
    EXPECT_EQ(c.source("lesou").host, "l.example");
    EXPECT_EQ(c.source("octopus").host, defaultSiteConfig().source("octopus").host);
}

TEST(SiteConfig, TheCheckInIsOnUntilTurnedOffAndGoesToTheSourceNamed) {
    EXPECT_TRUE(defaultSiteConfig().checkIn);
    EXPECT_EQ(defaultSiteConfig().checkInSource, "octopus");
    const SiteConfig off = parseSiteConfig("[app]\ncheck_in = false\n", "my.toml");
    EXPECT_FALSE(off.checkIn);
    EXPECT_EQ(parseSiteConfig("[app]\ncheck_in_source = \"Lesou\"\n", "my.toml").checkInSource, "lesou");
    // Ids in any letter case, as everywhere an id is taken.
    EXPECT_EQ(parseSiteConfig("[sites]\nLESOU = \"l.example\"\n", "my.toml").source("lesou").host, "l.example");
}

struct BadCase {
    const char* name;
    std::string toml;
    std::string messageStart;  // "file:line: key"
};

class BadConfig : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadConfig, NamesFileLineAndKey) {
    try {
        parseSiteConfig(GetParam().toml, "my.toml");
        FAIL() << "accepted";
    } catch (const ConfigError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(GetParam().messageStart)) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfig,
    ::testing::Values(BadCase{"UnknownSite", "[sites]\n\nkickass = \"k.example\"\n", "my.toml:3: sites.kickass"},
                      BadCase{"UnknownApp", "[app]\ncolour = \"red\"\n", "my.toml:2: app.colour"},
                      BadCase{"UnknownTable", "[window]\nx = 1\n", "my.toml:1: window"},
                      BadCase{"CheckInNotBool", "[app]\ncheck_in = \"no\"\n", "my.toml:2: app.check_in: must be true or false"},
                      BadCase{"CheckInSourceUnknown", "[app]\n\ncheck_in_source = \"tiger\"\n",
                              "my.toml:3: app.check_in_source: \"tiger\" is no source"},
                      BadCase{"HostWithScheme", "[sites]\nlesou = \"http://l.example\"\n", "my.toml:2: sites.lesou"},
                      BadCase{"HostWithPath", "[sites]\ncili = \"c.example/x\"\n", "my.toml:2: sites.cili"},
                      BadCase{"HostWithPattern", "[sites]\nbtfactory = \"b.example(.*)\"\n", "my.toml:2: sites.btfactory"},
                      BadCase{"HostWithBadPort", "[sites]\nh31bt = \"h.example:99999\"\n", "my.toml:2: sites.h31bt"},
                      BadCase{"HostEmpty", "[sites]\noctopus = \"\"\n", "my.toml:2: sites.octopus"},
                      BadCase{"HostNotString", "[sites]\nlesou = 5\n", "my.toml:2: sites.lesou"},
                      BadCase{"SwitchNotBool", "[app]\n\nglobal_enter_hotkey = \"yes\"\n", "my.toml:3: app.global_enter_hotkey"},
                      BadCase{"PreviewImagesNotBool", "[app]\npreview_images = 1\n", "my.toml:2: app.preview_images: must be true or false"},
                      BadCase{"ProxyWithScheme", "[app]\nproxy = \"http://p:1\"\n", "my.toml:2: app.proxy"},
                      BadCase{"HttpsWithPath", "[sites]\nlesou = \"https://l.example/x\"\n", "my.toml:2: sites.lesou"},
                      BadCase{"DisabledUnknownSource", "[sources]\ndisabled = [\"cili\", \"kickass\"]\n", "my.toml:2: sources.disabled"},
                      BadCase{"DisabledNotAList", "[sources]\ndisabled = \"cili\"\n", "my.toml:2: sources.disabled"},
                      BadCase{"Syntax", "[sites]\nlesou = \n", "my.toml:2:"}),
    [](const auto& info) { return std::string(info.param.name); });

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Each with its whole message: texts that crashed the parser at every start, and ports out of range.
INSTANTIATE_TEST_SUITE_P(
    Hostile, BadConfig,
    ::testing::Values(
        BadCase{"DeepDottedKey", "a" + repeated(".a", 50'000) + " = 1\n", "my.toml:1: a key of more than 32 dotted parts"},
        BadCase{"DeepHeader", "[app]\n[" + repeated("a.", 200'000) + "a]\n",
                "my.toml:2: a table header of more than 32 dotted parts"},
        BadCase{"DeepInlineNesting", "[app]\nproxy = " + repeated("{a = ", 100) + "1" + repeated("}", 100) + "\n",
                "my.toml:2: tables and lists nested more than 64 deep"},
        BadCase{"OverOneMiB", "[app]\n" + repeated("# a comment line of the configuration \n", 30'000),
                "my.toml: is larger than 1 MiB"},
        BadCase{"HostPortPast65535", "[sites]\nlesou = \"https://l.example:65536\"\n",
                "my.toml:2: sites.lesou: \"https://l.example:65536\" is not a plain host[:port] or https://host[:port]"},
        BadCase{"HostJunkAfterPort", "[sites]\nlesou = \"l.example:80x\"\n",
                "my.toml:2: sites.lesou: \"l.example:80x\" is not a plain host[:port] or https://host[:port]"},
        BadCase{"HostSignedPort", "[sites]\nlesou = \"l.example:-80\"\n",
                "my.toml:2: sites.lesou: \"l.example:-80\" is not a plain host[:port] or https://host[:port]"},
        BadCase{"FileScheme", "[sites]\nlesou = \"file:///etc\"\n",
                "my.toml:2: sites.lesou: \"file:///etc\" is not a plain host[:port] or https://host[:port]"},
        BadCase{"ProxyPortPast65535", "[app]\nproxy = \"p.example:70000\"\n",
                "my.toml:2: app.proxy: \"p.example:70000\" is not a plain host:port"},
        // A secret written into a refused host or proxy is not quoted back.
        BadCase{"ProxyWithPassword", "[app]\nproxy = \"me:TOPSECRET@p.example:3128\"\n",
                "my.toml:2: app.proxy: \"me:…@p.example:3128\" is not a plain host:port"},
        BadCase{"HostWithPassword", "[sites]\nlesou = \"https://me:TOPSECRET@l.example\"\n",
                "my.toml:2: sites.lesou: \"https://me:…@l.example\" is not a plain host[:port] or https://host[:port]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SiteConfig, HttpsIsTakenInAnyLetterCase) {
    const SiteConfig config = parseSiteConfig("[sites]\nlesou = \"HTTPS://l.example:8443\"\ncili = \"Https://c.example\"\n", "my.toml");
    EXPECT_EQ(config.source("lesou").host, "l.example:8443");
    EXPECT_EQ(config.source("lesou").siteScheme(), "https");
    EXPECT_EQ(config.source("cili").host, "c.example");
    EXPECT_EQ(config.source("cili").siteScheme(), "https");
}

TEST(SiteConfig, DisabledTakesIdsInAnyLetterCase) {
    const SiteConfig config = parseSiteConfig("[sources]\ndisabled = [\"Octopus\", \"BTFACTORY\"]\n", "my.toml");
    for (const Source& source : config.sources)
        EXPECT_EQ(source.enabled, source.id() != "octopus" && source.id() != "btfactory") << source.id();
}

TEST(SiteConfig, HttpsSitesAndDisabledSourcesShapeTheRequests) {
    const SiteConfig config = parseSiteConfig("[sites]\nlesou = \"https://l.example:8443\"\ncili = \"c.example\"\n"
                                              "[sources]\ndisabled = [\"octopus\", \"btfactory\"]\n",
                                              "my.toml");
    EXPECT_EQ(config.source("lesou").host, "l.example:8443");
    const auto requests = cycleRequests(CycleKind::NewSearch, 1, "a", config);
    ASSERT_EQ(requests.size(), std::size_t{6});
    for (const SourceRequest& r : requests) {
        if (r.source == config.positionOf("lesou")) {
            EXPECT_EQ(r.address, "https://l.example:8443/search.php?wd=a&p=1");
        } else if (r.source == config.positionOf("cili")) {
            EXPECT_TRUE(r.address.starts_with("http://c.example/")) << r.address;
        } else if (r.source == config.positionOf("octopus") || r.source == config.positionOf("btfactory")) {
            EXPECT_EQ(r.address, "") << config.sources[r.source].id();
        }
    }
}

using Env = std::map<std::string, std::string>;
EnvironmentLookup lookupIn(const Env& env) {
    return [env](const char* name) -> std::optional<std::string> {
        const auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
}

TEST(ConfigLocation, CommandLineThenEnvironmentThenXdgThenHome) {
    const Env all = {{"MUSHA_CONFIG", "/m.toml"}, {"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}};
    EXPECT_EQ(locateSiteConfig("/cli.toml", lookupIn(all))->path, "/cli.toml");
    EXPECT_TRUE(locateSiteConfig("/cli.toml", lookupIn(all))->named);
    EXPECT_EQ(locateSiteConfig(std::nullopt, lookupIn(all))->path, "/m.toml");
    const auto xdg = locateSiteConfig(std::nullopt, lookupIn({{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}}));
    EXPECT_EQ(xdg->path, "/xdg/musha/config.toml");
    EXPECT_FALSE(xdg->named);
    EXPECT_EQ(locateSiteConfig(std::nullopt, lookupIn({{"HOME", "/home/u"}}))->path, "/home/u/.config/musha/config.toml");
    EXPECT_FALSE(locateSiteConfig(std::nullopt, lookupIn({})));
}

TEST(ConfigLocation, MissingDefaultFileMeansDefaultsButANamedOneIsAnError) {
    const std::string dir = ::testing::TempDir() + std::to_string(getpid()) + "-musha-config-test-none";
    EXPECT_EQ(test::hostsOf(loadSiteConfig(std::nullopt, lookupIn({{"XDG_CONFIG_HOME", dir}}))), test::hostsOf(defaultSiteConfig()));
    EXPECT_THROW(loadSiteConfig(dir + "/missing.toml", lookupIn({})), ConfigError);
    EXPECT_THROW(loadSiteConfig(std::nullopt, lookupIn({{"MUSHA_CONFIG", dir + "/missing.toml"}})), ConfigError);
}

TEST(ConfigLocation, ReadsTheNamedFile) {
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-musha-config-test.toml";
    std::ofstream(path) << "[sites]\nlesou = \"l.example:9\"\n";
    EXPECT_EQ(loadSiteConfig(path, lookupIn({})).source("lesou").host, "l.example:9");
    std::remove(path.c_str());
}

TEST(SiteConfig, ShippedExampleIsValidAndHoldsTheDefaults) {
    const SiteConfig c = readSiteConfigFile(MUSHA_SOURCE_DIR "/config.example.toml");
    EXPECT_EQ(test::hostsOf(c), test::hostsOf(defaultSiteConfig()));
    EXPECT_FALSE(c.globalEnterHotkey);
}

}  // namespace
}  // namespace musha
