// musha-cli with the real request limits while one site stalls: the five others are listed and the
// stalled source reports 0 once no byte has come for 18 seconds.
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "sim/site_simulator.h"
#include "sim/site_id.h"

namespace musha {
namespace {

TEST(CliWithStalledSite, ListsTheOtherFiveAfterTheStallLimit) {
    sim::SiteSimulator sites;
    sites.setBehaviour(sim::Site::BtFactory, {.stall = true});
    const std::string config = ::testing::TempDir() + std::to_string(getpid()) + "-musha-cli-stall.toml";
    std::ofstream(config) << sites.configToml();

    // XDG_CONFIG_HOME names an empty folder: the developer's own source definitions stay out.
    const std::string noUserFiles = "XDG_CONFIG_HOME=" + config + ".none ";
    FILE* pipe = popen((noUserFiles + MUSHA_CLI + " --config " + config + " search --json abc </dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const auto result = nlohmann::json::parse(out);
    for (sim::Site id : sim::kSites)
        EXPECT_EQ(result["sources"][indexOf(id)]["count"], id == sim::Site::BtFactory ? 0 : 20) << sim::sourceId(id);
    EXPECT_EQ(result["rows"].size(), 100u);
}

}  // namespace
}  // namespace musha
