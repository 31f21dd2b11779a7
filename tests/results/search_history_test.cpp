// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/search_history.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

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

// A folder of its own under the test's temporary folder, gone at the end.
class HistoryFolder : public ::testing::Test {
protected:
    HistoryFolder() { std::filesystem::create_directories(file_.parent_path()); }
    ~HistoryFolder() override { std::filesystem::remove_all(folder_); }

    void writeFile(const std::string& bytes) const {
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.flush()) << file_;
    }
    static std::vector<std::string> remembering(const std::string& keyword, std::vector<std::string> onFile) {
        return rememberKeyword(std::move(onFile), keyword);
    }

    const std::filesystem::path folder_ = std::filesystem::path(::testing::TempDir()) /
                                          ("musha-history-shared-" + std::to_string(::getpid()));
    const std::filesystem::path file_ = folder_ / "musha" / "history";
};

// Two writers of one file: each update is made to what the file holds at that moment, under the lock,
// so no keyword of the other is lost, however the updates interleave.
TEST_F(HistoryFolder, WritersAtOnceKeepEveryKeyword) {
    const auto add = [this](const std::string& prefix) {
        for (int i = 0; i < 20; ++i) {
            const HistorySave save = updateSearchHistory(
                file_, [&](History onFile) { return rememberKeyword(std::move(onFile), prefix + std::to_string(i)); });
            EXPECT_EQ(save.error, "");
        }
    };
    {
        std::jthread first(add, "a"), second(add, "b");
    }
    History kept = readSearchHistory(file_);
    ASSERT_EQ(kept.size(), 40u);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end());
}

// A history file written by anyone (or anything) costs at most kHistoryReadBytes to read: one endless line
// is no keyword, nor is a line longer than kHistoryLineBytes, nor a line cut at the end of what is read.
TEST_F(HistoryFolder, ReadingIsBoundedWhateverTheFileHolds) {
    struct Case {
        const char* what;
        std::string bytes;
        History read;
    };
    const std::string longLine(kHistoryLineBytes + 1, 'x');
    const std::string longestKept(kHistoryLineBytes, 'y');
    const Case table[] = {
        {"one line of 50 MB", std::string(50u << 20, 'k'), {}},
        {"a line of 1 MiB after two keywords", "a\nb\n" + std::string(1u << 20, 'k') + "\nc\n", {"a", "b"}},
        {"a line too long between two keywords", "a\n" + longLine + "\n" + longestKept + "\nb\n", {"a", longestKept, "b"}},
        {"a line cut where reading stops", "a\n" + std::string(kHistoryReadBytes - 6, '\n') + "bcdefgh\n", {"a"}},
        {"no line break at the end", "a\nb", {"a", "b"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        writeFile(c.bytes);
        EXPECT_EQ(readSearchHistory(file_), c.read);
    }
    // What is not a regular file is read as no history at all, and at once (a FIFO would block an open).
    std::filesystem::remove(file_);
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    EXPECT_EQ(readSearchHistory(file_), History{});
    std::filesystem::remove(file_);
    std::filesystem::create_directory(file_);
    EXPECT_EQ(readSearchHistory(file_), History{});
}

// The history says what its owner searched: nobody else may read it, whatever the umask, also when an
// older file was readable by all.
TEST_F(HistoryFolder, TheFileIsTheOwnersOnly) {
    const mode_t umaskBefore = ::umask(0);
    const auto modeOf = [this] { return std::filesystem::status(file_).permissions() & std::filesystem::perms::all; };
    using std::filesystem::perms;
    EXPECT_EQ(updateSearchHistory(file_, [](History onFile) { return remembering("a", std::move(onFile)); }).error, "");
    EXPECT_EQ(modeOf(), perms::owner_read | perms::owner_write);

    std::filesystem::permissions(file_, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    ASSERT_TRUE(writeSearchHistory(file_, {"b"}));
    EXPECT_EQ(modeOf(), perms::owner_read | perms::owner_write);
    ::umask(umaskBefore);
}

// A save that cannot be made says why in one line naming the file, and leaves what stood there.
TEST_F(HistoryFolder, AFailedSaveSaysWhy) {
    std::filesystem::create_directories(file_);  // a directory in the file's place
    const HistorySave onDirectory =
        updateSearchHistory(file_, [](History onFile) { return remembering("a", std::move(onFile)); });
    EXPECT_EQ(onDirectory.keywords, History{"a"});
    EXPECT_TRUE(onDirectory.error.starts_with(file_.string() + ": ")) << onDirectory.error;
    EXPECT_TRUE(std::filesystem::is_directory(file_));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file_.parent_path()), {}), 2);  // it and the lock

    // A folder nobody may write in (not so for root, who writes anywhere).
    if (::geteuid() != 0) {
        std::filesystem::remove(file_);
        std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const HistorySave readOnly = updateSearchHistory(file_, [](History) { return History{"a"}; });
        EXPECT_EQ(readOnly.error, file_.string() + ": Permission denied");
        std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_all);
    }

    const HistorySave noFolder = updateSearchHistory("/dev/null/musha/history", [](History) { return History{"a"}; });
    EXPECT_NE(noFolder.error.find("/dev/null"), std::string::npos) << noFolder.error;
    EXPECT_EQ(noFolder.error.find('\n'), std::string::npos);
}

// A symbolic link in the history's place, to a file of the user's or to none: its target is never read
// into the list nor written, the link stays, and both the reading and the update say why.
TEST_F(HistoryFolder, ASymbolicLinkIsNeitherFollowedNorReplaced) {
    const std::filesystem::path other = folder_ / "other-file";
    std::ofstream(other) << "a line of another file\n";
    for (const std::filesystem::path& target : {other, folder_ / "no-such-file"}) {
        SCOPED_TRACE(target);
        std::filesystem::remove(file_);
        std::filesystem::create_symlink(target, file_);
        const std::string said = file_.string() + ": is a symbolic link; the search history is neither read nor "
                                                  "written through it";
        const HistoryRead read = loadSearchHistory(file_);
        EXPECT_EQ(read.keywords, History{});
        EXPECT_EQ(read.problem, said);
        const HistorySave save = updateSearchHistory(file_, [](History onFile) { return remembering("a", std::move(onFile)); });
        EXPECT_EQ(save.keywords, History{"a"});
        EXPECT_EQ(save.error, said);
        EXPECT_FALSE(writeSearchHistory(file_, {"b"}));
        EXPECT_TRUE(std::filesystem::is_symlink(file_));
        EXPECT_EQ(std::filesystem::read_symlink(file_), target);
    }
    std::ifstream in(other);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a line of another file\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "no-such-file"));
}

}  // namespace
}  // namespace musha
