// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli preview and thunder as a user runs them: list the hits, then ask for a row's preview or
// thunder address, against the simulated sites over real HTTP.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_runner.h"
#include "sim/item_pages.h"
#include "sim/site_simulator.h"
#include "sim/site_id.h"
#include "text/encoding.h"

namespace musha {
namespace {

using testing::CliRun;
using testing::CliUsage;
using testing::UsageCase;
using testing::runCli;
using testing::tempPath;

// The single quotes keep a Chinese name or a magnet address with its ? as one argument on the
// command line.
std::string quoted(const std::string& text) { return "'" + text + "'"; }  // no quote in what is passed here

class CliItems : public ::testing::Test {
protected:
    // SetUp writes the simulator's configuration before each test, so every command run through
    // item reaches the simulated sites.
    void SetUp() override {
        configPath_ = tempPath("musha-cli-item-test-config.toml");
        std::ofstream(configPath_) << sites_.configToml();
    }

    // The first listed row of each source for "abc", as musha-cli search lists it.
    nlohmann::json firstRowOf(sim::Site id) {
        // Searches every source for abc on each call and returns the first row whose source equals
        // the site's display name, converted from GBK to the UTF-8 that the JSON carries.
        const CliRun run = runCli("--config " + configPath_ + " search --json abc");
        EXPECT_EQ(run.status, 0) << run.err;
        const nlohmann::json result = nlohmann::json::parse(run.out);
        for (const auto& row : result["rows"])
            if (row["source"] == gbkAsUtf8(displayName(id))) return row;
        // ADD_FAILURE marks the test failed but lets it go on with an empty row.
        ADD_FAILURE() << "no row of " << sim::sourceId(id);
        return {};
    }

    CliRun item(const std::string& arguments) { return runCli("--config " + configPath_ + " " + arguments); }

    sim::SiteSimulator sites_;
    std::string configPath_;
};

struct PreviewCase {
    const char* name;
    sim::Site id;
    std::string nameOnCommandLine;
};

// PrintTo makes gtest show the name as typed in place of the struct's bytes.
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.nameOnCommandLine; }

class CliPreview : public CliItems, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(CliPreview, PrintsTheListedHitsFragment) {
    const nlohmann::json row = firstRowOf(GetParam().id);
    const std::string address = row["address"];
    // The source name and the address the search listed are passed as typed; the output must hold
    // the first simulated hit's hash and lack the not-found text.
    const CliRun run = item("preview " + quoted(GetParam().nameOnCommandLine) + " " + quoted(address));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // expectedHits gives what the simulator serves for page 1 with 20 hits, so its first hit is
    // the row found above.
    const sim::SimHit hit = sim::SiteSimulator::expectedHits(GetParam().id, "abc", 1, 20).front();
    EXPECT_EQ(address, hit.link);
    EXPECT_NE(run.out.find(hit.hash), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("找不到左边的文本"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.back(), '\n');
}

// A source can be named by its display name or by its id in any letter case; bt工厂 and BtFactory
// reach the same site.
INSTANTIATE_TEST_SUITE_P(
    Sources, CliPreview,
    ::testing::Values(PreviewCase{"Octopus", sim::Site::Octopus, "章鱼"}, PreviewCase{"H31bt", sim::Site::H31bt, "h31bt"},
                      PreviewCase{"Cili", sim::Site::Cili, "磁力"}, PreviewCase{"Lesou", sim::Site::Lesou, "乐搜"},
                      PreviewCase{"BtFactory", sim::Site::BtFactory, "bt工厂"},
                      PreviewCase{"BtFactoryById", sim::Site::BtFactory, "BtFactory"},
                      PreviewCase{"LesouByIdInLowerCase", sim::Site::Lesou, "lesou"}),
    [](const auto& info) { return std::string(info.param.name); });

// The seed is the address listed in the first 资源海 row. The printed address must equal what the
// simulator derives from its host and the seed, and the site's last request body must carry the
// seed.
TEST_F(CliItems, ThunderPrintsTheAddressTheFormGives) {
    const std::string seed = firstRowOf(sim::Site::ResourceSea)["address"];
    const CliRun run = item("thunder " + seed);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, sim::thunderAddressFor(sites_.host(sim::Site::ResourceSea), seed) + "\n");
    EXPECT_EQ(sites_.requestBodies(sim::Site::ResourceSea).back(), "id=" + seed + "&access=2");
}

// An address whose hash is empty gets a message on stdout and status 0, and the site is never
// asked.
TEST_F(CliItems, AddressWithoutIdentifierGivesTheMessageWithoutARequest) {
    const CliRun run = item("preview 磁力 'magnet:?xt=urn:btih:'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "这个结果没有可预览的标识\n");
    EXPECT_TRUE(sites_.requestTargets(sim::Site::Cili).empty());
}

// Where the window would show "找不到左边的文本" (the site had no such item: the simulator answers 404),
// the command prints nothing and says what failed in one line.
struct ItemFailureCase {
    const char* name;
    std::string arguments;
    std::string said;  // in the line on stderr
};

void PrintTo(const ItemFailureCase& c, std::ostream* os) { *os << c.arguments; }

class CliItemFailure : public CliItems, public ::testing::WithParamInterface<ItemFailureCase> {};

// err must be exactly one line, because its first newline is its last character; rfind from
// position 0 checks that this line starts with the prefix and the expected words.
TEST_P(CliItemFailure, PrintsNothingAndExitsOneWithOneLine) {
    const CliRun run = item(GetParam().arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind("musha-cli: " + GetParam().said, 0), 0u) << run.err;
}

// A source named by its id in capitals is still reported under its display name.
INSTANTIATE_TEST_SUITE_P(
    NothingFound, CliItemFailure,
    ::testing::Values(
        ItemFailureCase{"PreviewOfAnItemTheSiteLacks", "preview 乐搜 'magnet:?xt=urn:btih:<hash>'", "乐搜: no preview"},
        ItemFailureCase{"PreviewByIdOfAnItemTheSiteLacks", "preview BTFACTORY 'magnet:?xt=urn:btih:zz'",
                        "bt工厂: no preview"},
        ItemFailureCase{"ThunderOfASeedTheSiteLacks", "thunder not-a-seed", "资源海: no thunder address"}),
    [](const auto& info) { return std::string(info.param.name); });

// --demo runs the simulator inside the process, so no configuration is given; both a 40-character
// hash and a numeric seed get answers.
TEST(CliItemsDemo, PreviewAndThunderUseTheInProcessSimulator) {
    const CliRun preview = runCli("--demo preview 乐搜 magnet:?xt=urn:btih:" + std::string(40, 'a'));
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_NE(preview.out.find(std::string(40, 'a')), std::string::npos) << preview.out;
    const CliRun thunder = runCli("--demo thunder 12345678");
    ASSERT_EQ(thunder.status, 0) << thunder.err;
    // Only the fixed start of the thunder address is compared.
    EXPECT_EQ(thunder.out.rfind("thunder://QUFodHRwOi8v", 0), 0u) << thunder.out;
}

// Usage errors of preview and thunder. Any spelling of a name that is not on the list is an
// unknown source, and 资源海 is refused for preview with a pointer to thunder. Where a message is
// given, it is the third field.
INSTANTIATE_TEST_SUITE_P(
    Items, CliUsage,
    ::testing::Values(UsageCase{"PreviewAlone", "--demo preview"}, UsageCase{"PreviewWithoutAddress", "--demo preview 乐搜"},
                      UsageCase{"UnknownSource", "--demo preview 百度 magnet:?xt=urn:btih:ab"},
                      UsageCase{"GbkOrOtherSpelling", "--demo preview 樂搜 magnet:?xt=urn:btih:ab"},
                      UsageCase{"ResourceSeaHasNoPreview", "--demo preview 资源海 12345678",
                                "资源海 hits have no preview: ask for their thunder address"},
                      UsageCase{"ExtraArgument", "--demo preview 乐搜 a b", "unexpected argument: b", true},
                      UsageCase{"ThunderAlone", "--demo thunder", "SEED_ID is required", true},
                      UsageCase{"MissingConfig", "--config /nonexistent/musha.toml thunder 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
