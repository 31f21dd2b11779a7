#include "core/search_history.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace musha {
namespace {

using History = std::vector<std::string>;

TEST(SearchHistory, NewestFirstNoDuplicatesAtMostFifty) {
    History history;
    for (const char* keyword : {"a", "b", "a", "中文", " ", "", "x\ny"}) history = rememberKeyword(history, keyword);
    EXPECT_EQ(history, (History{"x y", "中文", "a", "b"}));

    for (int i = 0; i < 60; ++i) history = rememberKeyword(history, std::to_string(i));
    ASSERT_EQ(history.size(), kHistoryLength);
    EXPECT_EQ(history.front(), "59");
    EXPECT_EQ(history.back(), "10");
}

TEST(SearchHistory, PathFollowsXdgStateHomeElseHome) {
    const auto env = [](std::optional<std::string> state, std::optional<std::string> home) {
        return [=](const char* name) { return std::string(name) == "XDG_STATE_HOME" ? state : home; };
    };
    EXPECT_EQ(searchHistoryPath(env("/s", "/h")), std::filesystem::path("/s/musha/history"));
    EXPECT_EQ(searchHistoryPath(env("", "/h")), std::filesystem::path("/h/.local/state/musha/history"));
    EXPECT_EQ(searchHistoryPath(env(std::nullopt, std::nullopt)), std::nullopt);
}

TEST(SearchHistory, WrittenAsUtf8LinesAndReadBackLeavingNoTemporaryFile) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("musha-history-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "musha" / "history";
    EXPECT_EQ(readSearchHistory(file), History{});  // no file yet

    ASSERT_TRUE(writeSearchHistory(file, {"中文", "abc"}));
    ASSERT_TRUE(writeSearchHistory(file, {"new", "中文", "abc"}));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new\n中文\nabc\n");
    EXPECT_EQ(readSearchHistory(file), (History{"new", "中文", "abc"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);

    // A folder that cannot be made: false, and nothing else happens.
    EXPECT_FALSE(writeSearchHistory("/dev/null/musha/history", {"x"}));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace musha
