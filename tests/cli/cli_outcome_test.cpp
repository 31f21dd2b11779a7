// SPDX-License-Identifier: GPL-3.0-or-later
// One search through `musha-cli search --json` per way a source's part of a search can end, against the
// simulator: the JSON entry of the source says the outcome, its error and its time, and stderr has one
// line for it unless it gave rows. The other five sources list their rows untouched in every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_runner.h"
#include "sim/site_id.h"
#include "sim/site_simulator.h"
#include "text/encoding.h"

namespace musha {
namespace {

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CliUsage);

using testing::CliRun;
using testing::runCli;
using testing::tempPath;

std::string builtinLesou() {
    std::ifstream in(MUSHA_SOURCE_DIR "/data/sources/lesou.toml");
    return {std::istreambuf_iterator<char>(in), {}};
}

// The built-in Lesou definition with `line` added among its top-level keys.
std::string lesouWith(const std::string& line) {
    std::string text = builtinLesou();
    text.insert(text.find("\n[new_search]"), "\n" + line);
    return text;
}

// A Lesou definition whose clean-up doubles every "a" again and again: it fails on any page.
std::string growingLesou() {
    std::string text = builtinLesou();
    std::string steps;
    for (int i = 0; i < 30; ++i) steps += "[[clean]]\nwords = \"a\"\nby = \"aa\"\n";
    text.insert(text.find("[[clean]]"), steps);
    return text;
}

struct OutcomeCase {
    const char* name;
    sim::SiteBehaviour lesou;
    std::string outcome;          // the JSON word
    std::string errorStart;       // how the error begins; "" for rows (error null)
    int count = 0;
    std::string definition = {};  // a user definition of lesou, or none
    bool placeholderHost = false; // lesou's host left at the built-in placeholder
    int httpStatus = 0;           // a status the error names
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class CliOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(CliOutcome, JsonAndStderrSayHowTheSourceEnded) {
    const OutcomeCase& c = GetParam();
    sim::SiteSimulator sites;
    sites.setBehaviour(sim::Site::Lesou, c.lesou);
    const std::string xdg = tempPath(std::string("outcome-xdg-") + c.name);
    std::filesystem::remove_all(xdg);
    std::filesystem::create_directories(xdg + "/musha/sources");
    if (!c.definition.empty()) std::ofstream(xdg + "/musha/sources/lesou.toml") << c.definition;
    std::string toml = sites.configToml();
    if (c.placeholderHost) {
        const std::size_t at = toml.find("lesou = ");
        toml.replace(at, toml.find('\n', at) - at, "lesou = \"lesou.musha.invalid\"");
    }
    const std::string config = tempPath(std::string("outcome-") + c.name + ".toml");
    std::ofstream(config) << toml;

    const CliRun run = runCli("--config " + config + " search --json abc", "XDG_CONFIG_HOME=" + xdg);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto result = nlohmann::json::parse(run.out);
    for (sim::Site id : sim::kSites) {
        const auto& source = result["sources"][indexOf(id)];
        EXPECT_TRUE(source["ms"].is_number_integer()) << source;
        if (id == sim::Site::Lesou) continue;
        EXPECT_EQ(source["outcome"], "rows") << source;
        EXPECT_EQ(source["error"], nullptr) << source;
        EXPECT_EQ(source["count"], 20) << source;
    }
    const auto& lesou = result["sources"][indexOf(sim::Site::Lesou)];
    EXPECT_EQ(lesou["outcome"], c.outcome) << lesou;
    EXPECT_EQ(lesou["count"], c.count) << lesou;
    EXPECT_EQ(lesou["status"], "得到结果" + std::to_string(c.count) + "条");
    if (c.errorStart.empty()) {
        EXPECT_EQ(lesou["error"], nullptr);
        EXPECT_EQ(run.err, "");
        return;
    }
    ASSERT_TRUE(lesou["error"].is_string()) << lesou;
    const std::string error = lesou["error"];
    EXPECT_TRUE(error.starts_with(c.errorStart)) << error;
    if (c.httpStatus != 0) {
        EXPECT_NE(error.find(std::to_string(c.httpStatus)), std::string::npos) << error;
    }
    // One line on stderr, for this source alone.
    EXPECT_TRUE(run.err.starts_with("musha-cli: 乐搜: " + error + " (" + c.outcome + ", ")) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliOutcome,
    ::testing::Values(
        OutcomeCase{"Rows", {}, "rows", "", 20},
        OutcomeCase{"PlaceholderHost", {}, "not_configured", "host lesou.musha.invalid is a placeholder", 0, "", true},
        OutcomeCase{"Refused", {.hostility = sim::Hostility::Refused}, "no_connection", "http://127.0.0.1:"},
        OutcomeCase{"EmptyReply", {.empty = true}, "nothing_matched", "the site answered an empty page"},
        OutcomeCase{"ServerError", {.hits = 0, .hostility = sim::Hostility::ServerError}, "http_status",
                    "HTTP status 500", 0, "", false, 500},
        OutcomeCase{"TooManyRequests", {.hostility = sim::Hostility::TooManyRequests}, "http_status",
                    "HTTP status 429, retry after 120 s", 0, "", false, 429},
        OutcomeCase{"NotInDecoding", {.hits = 0, .hostility = sim::Hostility::InvalidUtf8}, "not_in_decoding",
                    "page received ("},
        OutcomeCase{"MarkupChanged", {.redesigned = true}, "nothing_matched", "page received ("},
        OutcomeCase{"SiteSaidNoResults", {.hits = 0}, "no_results", "the site said it has no results", 0,
                    lesouWith("no_results = '没有找到相关的资源'")},
        OutcomeCase{"NoHitAndNoSuchText", {.hits = 0}, "nothing_matched", "page received (", 0,
                    lesouWith("no_results = '找不到'")},
        OutcomeCase{"DefinitionFails", {}, "failed", "clean[", 0, growingLesou()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha

namespace musha {
namespace {

// `musha-cli sources test` asks each source named once, whatever the others do, and exits 0 only when
// every one gave rows; a secret of a request is never printed.
class CliSourcesTest : public ::testing::Test {
protected:
    CliSourcesTest() {
        std::filesystem::remove_all(xdg_);
        std::filesystem::create_directories(xdg_ + "/musha/sources");
        sites_.setBehaviour(sim::Site::H31bt, {.hostility = sim::Hostility::Refused});
        sites_.setBehaviour(sim::Site::Lesou, {.redesigned = true});
        // A seventh source whose address carries a key.
        std::ifstream in(MUSHA_SOURCE_DIR "/tests/fixtures/sources/added/tabula.toml");
        std::string text{std::istreambuf_iterator<char>(in), {}};
        const std::string plain = "{site}/find?q={keyword}&page=1";
        text.replace(text.find(plain), plain.size(), plain + "&apikey=S3CRET");
        std::ofstream(xdg_ + "/musha/sources/tabula.toml") << text;
        std::string toml = sites_.configToml();
        toml.replace(toml.find("[sites]\n"), 8, "[sites]\ntabula = \"" + sites_.addedSiteHost() + "\"\n");
        std::ofstream(config_) << toml;
    }
    ~CliSourcesTest() override { std::filesystem::remove_all(xdg_); }

    CliRun test(const std::string& arguments) const {
        return runCli("--config " + config_ + " sources test " + arguments, "XDG_CONFIG_HOME=" + xdg_);
    }

    sim::SiteSimulator sites_;
    const std::string xdg_ = tempPath("sources-test-xdg");
    const std::string config_ = tempPath("sources-test.toml");
};

TEST_F(CliSourcesTest, SourcesThatGiveRowsExitZero) {
    const CliRun run = test("octopus Cili --keyword 中文");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string port = sites_.host(sim::Site::Octopus);
    EXPECT_TRUE(run.out.starts_with("id\toutcome\trows\tms\trequest\noctopus\trows\t20\t")) << run.out;
    EXPECT_NE(run.out.find("\tGET http://" + port + "/ajax/search_next?s=%E4%B8%AD%E6%96%87&p=1\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\ncili\trows\t20\t"), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    EXPECT_EQ(sites_.requestTargets(sim::Site::Lesou).size(), 0u);  // a source not named is not asked
}

// The request shown is the one the site received, byte for byte: a blank of the keyword as %20.
TEST_F(CliSourcesTest, ShowsTheRequestAsSent) {
    const CliRun run = test("octopus --keyword 'abc def'");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> received = sites_.requestTargets(sim::Site::Octopus);
    ASSERT_EQ(received, std::vector<std::string>{"/ajax/search_next?s=abc%20def&p=1"});
    EXPECT_NE(run.out.find("\tGET http://" + sites_.host(sim::Site::Octopus) + received[0] + "\n"), std::string::npos)
        << run.out;
}

TEST_F(CliSourcesTest, EachSourceThatGaveNoRowsHasItsErrorAndAHint) {
    const CliRun run = test("lesou h31bt tabula octopus");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("\nlesou\tnothing_matched\t0\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  hint: page received, pattern matched nothing: the markup may have changed; save the "
                           "page and run `musha-cli sources check DEFINITION --page SAVED_PAGE`\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nh31bt\tno_connection\t0\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  hint: the site refused or dropped the connection"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\noctopus\trows\t20\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("&apikey=\xE2\x80\xA6"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("S3CRET"), std::string::npos) << run.out;
    EXPECT_EQ(sites_.addedSiteTargets().size(), 1u);  // it was asked, key and all
}

}  // namespace
}  // namespace musha
