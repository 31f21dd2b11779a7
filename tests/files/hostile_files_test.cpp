// SPDX-License-Identifier: GPL-3.0-or-later
// Files in the places musha reads that are no text to read: each in the sources folder, or as config.toml,
// refuses the configuration at once with the one line that says why. A FIFO blocked the start and a link to
// /dev/zero read without end before every file was opened without waiting and checked to be a regular one.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "config/config_file.h"
#include "source_hosts.h"

namespace musha {
namespace {

namespace fs = std::filesystem;

struct HostileFile {
    const char* name;
    std::function<void(const fs::path& musha)> make;  // lays the file out in the folder $XDG_CONFIG_HOME/musha
    std::string error;                                 // the whole message, after "$XDG_CONFIG_HOME/"
};

void PrintTo(const HostileFile& c, std::ostream* os) { *os << c.name; }

void makeFifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }

void writeBytes(const fs::path& path, std::size_t bytes) { std::ofstream(path) << std::string(bytes, '#'); }

class HostileFiles : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileFiles, AreRefusedAtOnceSayingWhy) {
    const fs::path xdg = fs::path(::testing::TempDir()) / (std::to_string(getpid()) + "-hostile-" + GetParam().name);
    fs::remove_all(xdg);
    fs::create_directories(xdg / "musha" / "sources");
    GetParam().make(xdg / "musha");
    const auto env = [&](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "XDG_CONFIG_HOME") return xdg.string();
        return std::nullopt;
    };
    try {
        loadSiteConfig(std::nullopt, env);
        ADD_FAILURE() << "accepted";
    } catch (const ConfigError& error) {
        EXPECT_EQ(std::string(error.what()), xdg.string() + "/" + GetParam().error);
    }
    fs::remove_all(xdg);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileFiles,
    ::testing::Values(
        HostileFile{"FifoDefinition", [](const fs::path& m) { makeFifo(m / "sources/f.toml"); },
                    "musha/sources/f.toml: is a FIFO, not a regular file"},
        HostileFile{"LinkToDevZero", [](const fs::path& m) { fs::create_symlink("/dev/zero", m / "sources/z.toml"); },
                    "musha/sources/z.toml: is a character device, not a regular file"},
        HostileFile{"FolderNamedToml", [](const fs::path& m) { fs::create_directory(m / "sources/x.toml"); },
                    "musha/sources/x.toml: is a directory"},
        HostileFile{"LinkLoop",
                    [](const fs::path& m) {
                        fs::create_symlink("b.toml", m / "sources/a.toml");
                        fs::create_symlink("a.toml", m / "sources/b.toml");
                    },
                    "musha/sources/a.toml: cannot read the source definition: Too many levels of symbolic links"},
        HostileFile{"DefinitionOverOneMiB", [](const fs::path& m) { writeBytes(m / "sources/big.toml", (1u << 20) + 1); },
                    "musha/sources/big.toml: is larger than 1 MiB"},
        HostileFile{"SourcesFolderLinkedToItself",
                    [](const fs::path& m) {
                        fs::remove(m / "sources");
                        fs::create_symlink("sources", m / "sources");
                    },
                    "musha/sources: cannot read the source definitions: Too many levels of symbolic links"},
        HostileFile{"SourcesFolderIsAFile",
                    [](const fs::path& m) {
                        fs::remove(m / "sources");
                        writeBytes(m / "sources", 10);
                    },
                    "musha/sources: cannot read the source definitions: it is not a folder"},
        HostileFile{"ConfigIsAFolder", [](const fs::path& m) { fs::create_directory(m / "config.toml"); },
                    "musha/config.toml: is a directory"},
        HostileFile{"ConfigIsAFifo", [](const fs::path& m) { makeFifo(m / "config.toml"); },
                    "musha/config.toml: is a FIFO, not a regular file"},
        HostileFile{"ConfigLinkedToItself", [](const fs::path& m) { fs::create_symlink("config.toml", m / "config.toml"); },
                    "musha/config.toml: cannot read the configuration file: Too many levels of symbolic links"},
        HostileFile{"ConfigOverOneMiB", [](const fs::path& m) { writeBytes(m / "config.toml", (1u << 20) + 1); },
                    "musha/config.toml: is larger than 1 MiB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Right at the cap a file is read; an empty one is an empty configuration.
TEST(HostileFiles, AFileOfExactlyOneMiBIsRead) {
    const fs::path path = fs::path(::testing::TempDir()) / (std::to_string(getpid()) + "-one-mib.toml");
    writeBytes(path, 1u << 20);
    EXPECT_EQ(test::hostsOf(readSiteConfigFile(path.string())), test::hostsOf(defaultSiteConfig()));
    writeBytes(path, 0);
    EXPECT_EQ(test::hostsOf(readSiteConfigFile(path.string())), test::hostsOf(defaultSiteConfig()));
    fs::remove(path);
    // The null device is the one device read: as an empty file.
    EXPECT_EQ(test::hostsOf(readSiteConfigFile("/dev/null")), test::hostsOf(defaultSiteConfig()));
}

}  // namespace
}  // namespace musha
