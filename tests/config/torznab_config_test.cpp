// SPDX-License-Identifier: GPL-3.0-or-later
// [torznab.<name>] tables: each endpoint one more source with its requests, faults named by file, line and
// key (and never quoting the key), and the warning for a key that other users may read.
#include "config/torznab_config.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/config_file.h"
#include "search/cycle_requests.h"

namespace musha {
namespace {

const std::string kTwoEndpoints = R"([torznab.jackett]
url = "http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api"
apikey = "s3cr3t-Key"
categories = [2000, 5000]

[torznab.prowlarr]
url = "HTTPS://p.example:9696/7/api/"
apikey = "other+key/="
name = "Prowlarr 7"
)";

TEST(TorznabConfig, EachEndpointIsASourceAfterTheSixAskedWithItsKeyOnlyAtTheFetch) {
    const SiteConfig config = parseSiteConfig(kTwoEndpoints + "[sources]\ndisabled = [\"torznab-prowlarr\"]\n", "my.toml");
    ASSERT_EQ(config.sources.size(), 8u);
    const Source& jackett = config.sources[6];
    const Source& prowlarr = config.sources[7];
    EXPECT_EQ(jackett.id(), "torznab-jackett");
    EXPECT_EQ(jackett.name(), "Jackett");
    EXPECT_EQ(jackett.site(), "http://127.0.0.1:9117");
    EXPECT_EQ(jackett.secret, "s3cr3t-Key");
    EXPECT_TRUE(jackett.enabled);
    EXPECT_EQ(prowlarr.name(), "Prowlarr 7");
    EXPECT_EQ(prowlarr.site(), "https://p.example:9696");
    EXPECT_FALSE(prowlarr.enabled);

    const std::string base = "http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api?t=search&q=a%20b%26c";
    struct Cycle {
        CycleKind kind;
        int page;
        std::string address;
    };
    for (const Cycle& c : {Cycle{CycleKind::NewSearch, 1, base + "&cat=2000%2C5000&limit=100&offset=0&apikey={apikey}"},
                           Cycle{CycleKind::PageTurn, 3, base + "&cat=2000%2C5000&limit=100&offset=200&apikey={apikey}"}}) {
        const auto requests = cycleRequests(c.kind, c.page, "a b&c", config);
        for (const SourceRequest& r : requests) {
            if (r.source == 6) {
                EXPECT_EQ(r.address, c.address);
            }
            if (r.source == 7) {
                EXPECT_EQ(r.address, "");  // turned off
            }
        }
    }
}

struct BadEndpoint {
    const char* name;
    std::string toml;
    std::string message;  // the whole message
};

void PrintTo(const BadEndpoint& c, std::ostream* os) { *os << c.name; }

class BadTorznab : public ::testing::TestWithParam<BadEndpoint> {};

TEST_P(BadTorznab, NamesFileLineAndKeyAndNeverTheApiKey) {
    try {
        parseSiteConfig(GetParam().toml, "my.toml");
        FAIL() << "accepted";
    } catch (const ConfigError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
        EXPECT_EQ(std::string(e.what()).find("TOPSECRET"), std::string::npos);
    }
}

const std::string kUrl = "url = \"http://j.example/api\"\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTorznab,
    ::testing::Values(
        BadEndpoint{"MisspeltKey", "[torznab.j]\n" + kUrl + "apikey = \"TOPSECRET\"\ncategorys = [1]\n",
                    "my.toml:4: torznab.j.categorys: unknown key (did you mean categories?); torznab.j takes url, "
                    "apikey, name, categories"},
        BadEndpoint{"NoApiKey", "[torznab.j]\n" + kUrl, "my.toml:1: torznab.j.apikey: is missing"},
        BadEndpoint{"ApiKeyWithBlank", "[torznab.j]\n" + kUrl + "apikey = \"TOP SECRET\"\n",
                    "my.toml:3: torznab.j.apikey: must be 1 to 256 characters, none of them a blank or a control "
                    "character"},
        BadEndpoint{"ApiKeyNotString", "[torznab.j]\n" + kUrl + "apikey = 5\n", "my.toml:3: torznab.j.apikey: must be a string"},
        BadEndpoint{"UrlWithQuery", "[torznab.j]\nurl = \"http://j.example/api?apikey=TOPSECRET\"\napikey = \"k\"\n",
                    "my.toml:2: torznab.j.url: \"http://j.example/api?apikey=…\" is not http(s)://host[:port]/path "
                    "(the path without ? or #)"},
        BadEndpoint{"UrlWithPassword", "[torznab.j]\nurl = \"http://me:TOPSECRET@j.example/api\"\napikey = \"k\"\n",
                    "my.toml:2: torznab.j.url: \"http://me:…@j.example/api\" is not http(s)://host[:port]/path "
                    "(the path without ? or #)"},
        BadEndpoint{"UrlWithToken", "[torznab.j]\nurl = \"http://j.example/api?t=caps&Token=TOPSECRET#passkey=TOPSECRET\"\napikey = \"k\"\n",
                    "my.toml:2: torznab.j.url: \"http://j.example/api?t=caps&Token=…#passkey=…\" is not "
                    "http(s)://host[:port]/path (the path without ? or #)"},
        BadEndpoint{"UrlOtherScheme", "[torznab.j]\nurl = \"ftp://j.example/api\"\napikey = \"k\"\n",
                    "my.toml:2: torznab.j.url: \"ftp://j.example/api\" is not http(s)://host[:port]/path (the path "
                    "without ? or #)"},
        BadEndpoint{"CategoryNotNumber", "[torznab.j]\n" + kUrl + "apikey = \"k\"\ncategories = [2000, \"tv\"]\n",
                    "my.toml:4: torznab.j.categories: must be a list of category numbers (such as [2000, 5000])"},
        BadEndpoint{"EndpointNameUpperCase", "[torznab.Jackett]\n" + kUrl + "apikey = \"k\"\n",
                    "my.toml:1: torznab.Jackett: an endpoint's name is lower-case letters, digits, \"_\" and \"-\""},
        BadEndpoint{"EndpointNotATable", "[torznab]\nj = 1\n", "my.toml:2: torznab.j: must be a table"},
        BadEndpoint{"NameOfABuiltIn", "[torznab.j]\n" + kUrl + "apikey = \"k\"\nname = \"lesou\"\n",
                    "my.toml:1: name: \"lesou\" is already the id of lesou (built in)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TorznabConfig, AKeyOthersMayReadDrawsOneWarningLine) {
    const std::string path = (std::filesystem::temp_directory_path() / ("torznab-config-" + std::to_string(::getpid()) + ".toml")).string();
    std::ofstream(path) << kTwoEndpoints;
    for (const mode_t mode : {0644, 0640, 0600}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const SiteConfig config = readSiteConfigFile(path);
        if (mode == 0600) {
            EXPECT_TRUE(config.warnings.empty());
        } else {
            ASSERT_EQ(config.warnings.size(), 1u) << mode;
            EXPECT_EQ(config.warnings[0], "warning: " + path + " holds an API key and other users may read it (chmod 600 " + path + ")");
        }
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace musha
