// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/config_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/config_file.h"
#include "file_facts.h"
#include "hand_written_config.h"

namespace musha {
namespace {

namespace fs = std::filesystem;

// A fresh folder of this test's own.
fs::path writerFolder(const std::string& name) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("config-writer-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void putWriterFile(const fs::path& path, std::string_view text, mode_t mode) {
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}



std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

const std::string kPlainConfig = "[sites]\nlesou = \"l.example\"   # mine\n";

struct WriteCase {
    const char* name;
    std::string text;
    mode_t mode;
    std::vector<ConfigEdit> edits;
    mode_t modeAfter;
};

TEST(ConfigWriter, WritesTheEditsKeepsTheOldFileAndGuardsSecrets) {
    const std::vector<WriteCase> cases = {
        {"a file without secrets keeps its mode", kPlainConfig, 0644,
         {ConfigEdit::setString({"app"}, "proxy", "p.example:3128")}, 0644},
        {"an endpoint's API key makes it readable by its owner only", kPlainConfig, 0644,
         {ConfigEdit::setString({"torznab", "j"}, "url", "http://127.0.0.1:9117/api"),
          ConfigEdit::setString({"torznab", "j"}, "apikey", "k3y")},
         0600},
        {"a hand-written file with a key and a password", std::string(testing::kHandWrittenConfig), 0640,
         {ConfigEdit::setBoolean({"app"}, "back_off", true)}, 0600},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = writerFolder("write");
        const fs::path file = folder / "config.toml";
        putWriterFile(file, c.text, c.mode);
        const ConfigWrite written = writeConfigEdits(file.string(), c.edits);
        EXPECT_TRUE(written.written) << written.problem;
        EXPECT_EQ(written.problem, "");
        EXPECT_EQ(testing::wholeFile(file), *applyConfigEdits(c.text, c.edits, file.string()).text);
        EXPECT_EQ(testing::permissionsOf(file), c.modeAfter);
        EXPECT_EQ(testing::wholeFile(folder / "config.toml.bak"), c.text);
        EXPECT_EQ(testing::permissionsOf(folder / "config.toml.bak"), 0600u);
        // No temporary file is left behind.
        EXPECT_EQ(namesIn(folder), (std::set<std::string>{"config.toml", "config.toml.bak", "config.toml.lock"}));
        EXPECT_NO_THROW(readSiteConfigFile(file.string()));
    }
}

struct RefusedWriteCase {
    const char* name;
    std::string text;
    std::vector<ConfigEdit> edits;
    std::string problemStart;  // after the file's path
    std::string problemEnd;
};

// The file stays byte for byte and mode for mode, and no .bak appears.
TEST(ConfigWriter, LeavesAFileItMayNotChangeAsItWas) {
    const std::vector<RefusedWriteCase> cases = {
        {"a file that is not TOML", "[sites\nlesou = \"l.example\"\n", {ConfigEdit::setString({"app"}, "proxy", "p:1")},
         ":1: ", ""},
        {"a host the programs refuse", kPlainConfig, {ConfigEdit::setString({"sites"}, "lesou", "a b")},
         ":2: sites.lesou: ", " (the change is not saved)"},
        {"a table the programs do not know", kPlainConfig, {ConfigEdit::addTable({"extra"})},
         ":4: extra: unknown table", " (the change is not saved)"},
    };
    for (const RefusedWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = writerFolder("refused");
        const fs::path file = folder / "config.toml";
        putWriterFile(file, c.text, 0644);
        const ConfigWrite written = writeConfigEdits(file.string(), c.edits);
        EXPECT_FALSE(written.written);
        EXPECT_TRUE(written.problem.starts_with(file.string() + c.problemStart)) << written.problem;
        EXPECT_TRUE(written.problem.ends_with(c.problemEnd)) << written.problem;
        EXPECT_EQ(testing::wholeFile(file), c.text);
        EXPECT_EQ(testing::permissionsOf(file), 0644u);
        EXPECT_FALSE(fs::exists(folder / "config.toml.bak"));
    }
}

TEST(ConfigWriter, AMissingFileIsStartedInAFolderMadeForIt) {
    const fs::path file = writerFolder("missing") / "musha" / "config.toml";
    const ConfigWrite written = writeConfigEdits(file.string(), {ConfigEdit::setString({"app"}, "proxy", "p.example:3128")});
    EXPECT_TRUE(written.written) << written.problem;
    EXPECT_EQ(testing::wholeFile(file), "[app]\nproxy = \"p.example:3128\"\n");
    EXPECT_EQ(testing::permissionsOf(file), 0600u);
    EXPECT_FALSE(fs::exists(file.string() + ".bak"));
}

TEST(ConfigWriter, EditsThatChangeNothingWriteNothing) {
    const fs::path folder = writerFolder("unchanged");
    const fs::path file = folder / "config.toml";
    putWriterFile(file, kPlainConfig, 0644);
    const ConfigWrite written = writeConfigEdits(
        file.string(), {ConfigEdit::setString({"sites"}, "lesou", "l.example"), ConfigEdit::switchSource("cili", true)});
    EXPECT_FALSE(written.written);
    EXPECT_EQ(written.problem, "");
    EXPECT_EQ(testing::wholeFile(file), kPlainConfig);
    EXPECT_FALSE(fs::exists(folder / "config.toml.bak"));
}

// A link in the file's place (a user's dotfiles, say) stays a link; the file it leads to gets the edit.
TEST(ConfigWriter, WritesThroughASymbolicLink) {
    const fs::path folder = writerFolder("link");
    fs::create_directories(folder / "dotfiles");
    putWriterFile(folder / "dotfiles" / "musha.toml", kPlainConfig, 0644);
    fs::create_symlink(folder / "dotfiles" / "musha.toml", folder / "config.toml");
    const ConfigWrite written =
        writeConfigEdits((folder / "config.toml").string(), {ConfigEdit::setBoolean({"app"}, "history", false)});
    EXPECT_TRUE(written.written) << written.problem;
    EXPECT_TRUE(fs::is_symlink(folder / "config.toml"));
    EXPECT_EQ(testing::wholeFile(folder / "dotfiles" / "musha.toml"), kPlainConfig + "\n[app]\nhistory = false\n");
    EXPECT_EQ(testing::wholeFile(folder / "dotfiles" / "musha.toml.bak"), kPlainConfig);
}

// Each writer's edits are applied to what the file holds when it writes, under the lock: two windows
// writing one after the other, or at the same time, keep every change of both.
TEST(ConfigWriter, TwoWritersLoseNothingOfEachOther) {
    const fs::path file = writerFolder("two") / "config.toml";
    putWriterFile(file, testing::kHandWrittenConfig, 0600);
    const std::string path = file.string();

    // One after the other: the second was opened before the first wrote, and edits other keys.
    EXPECT_EQ(writeConfigEdits(path, {ConfigEdit::switchSource("cili", false)}).problem, "");
    EXPECT_EQ(writeConfigEdits(path, {ConfigEdit::switchSource("lesou", false)}).problem, "");
    EXPECT_EQ(readSiteConfigFile(path).source("cili").enabled, false);
    EXPECT_EQ(readSiteConfigFile(path).source("lesou").enabled, false);

    // At once: every host of one writer and every switch of the other survive.
    const std::vector<std::string> ids = {"octopus", "h31bt", "cili", "lesou", "btfactory", "resourcesea"};
    const std::vector<std::string> switches = {"history", "preview_images", "back_off", "check_in", "global_enter_hotkey"};
    std::vector<std::string> problems(2);
    {
        std::jthread hosts([&] {
            for (const std::string& id : ids)
                if (auto w = writeConfigEdits(path, {ConfigEdit::setString({"sites"}, id, id + ".example")}); !w.written)
                    problems[0] += w.problem;
        });
        std::jthread toggles([&] {
            for (const std::string& key : switches)
                if (auto w = writeConfigEdits(path, {ConfigEdit::setBoolean({"app"}, key, key != "history")}); !w.written)
                    problems[1] += w.problem;
        });
    }
    EXPECT_EQ(problems, (std::vector<std::string>{"", ""}));
    const SiteConfig read = readSiteConfigFile(path);
    for (const std::string& id : ids) EXPECT_EQ(read.source(id).host, id + ".example");
    EXPECT_FALSE(read.keepHistory);
    EXPECT_TRUE(read.previewImages && read.backOff && read.checkIn && read.globalEnterHotkey);
    EXPECT_FALSE(read.source("cili").enabled);
    EXPECT_FALSE(read.source("lesou").enabled);
    // The comments of the hand-written file are all still there.
    const std::string text = testing::wholeFile(file);
    for (const char* comment : {"# My musha set-up, written by hand.", "# the proxy, empty for none",
                                "# a note after the last endpoint", "# the login", "# films, TV"})
        EXPECT_NE(text.find(comment), std::string::npos) << comment;
}

}  // namespace
}  // namespace musha
