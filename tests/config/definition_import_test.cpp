// SPDX-License-Identifier: GPL-3.0-or-later
// Adding a definition file to the user's sources folder: what the programs would refuse is refused with
// the file, line and key and nothing is written; what they would accept is copied byte for byte and read
// back as the configuration reads it. And what config.toml loses when a source goes.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config_edit.h"
#include "config/config_file.h"
#include "config/definition_import.h"
#include "config/source_removal.h"

namespace musha {
namespace {

namespace fs = std::filesystem;

const std::string kTabula = MUSHA_SOURCE_DIR "/tests/fixtures/sources/added/tabula.toml";

std::string importFolder(const std::string& name) {
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string definition(const std::string& id, const std::string& name) {
    return "id = \"" + id + "\"\nname = \"" + name + "\"\nhost = \"h.musha.invalid\"\n[new_search]\naddress = \"{site}/s?q={keyword}\"\n"
           "[pattern]\nregex = \"(a)(b)\"\n[cells]\ntitle = 1\naddress = 2\n";
}

// A file of `text` in `folder` (the chooser's side), for importing.
std::string fileWith(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const std::string kEndpoint = "[torznab.jackett]\nurl = \"http://127.0.0.1:9/api\"\napikey = \"k\"\nname = \"Jack\"\n";

TEST(DefinitionImport, RefusesWhatTheProgramsWouldRefuseAndWritesNothing) {
    const std::string chosen = importFolder("import-chosen");
    struct Case {
        std::string what;
        std::string file;     // the chosen file's name
        std::string text;     // its bytes
        std::string config;   // config.toml's text
        std::string problem;  // after the chosen file's path
    };
    const Case cases[] = {
        {"a fault of the definition", "bad.toml", "id = \"bad\"\nname = \"Bad\"\nhost = 7\n", "",
         ":3: host: must be a string"},
        {"an id a user's definition has", "again.toml", definition("mine", "Again"), "",
         ":1: id: \"mine\" is already defined by FOLDER/mine.toml"},
        {"an endpoint's id", "t.toml", definition("torznab-jackett", "T"), kEndpoint,
         ":1: id: \"torznab-jackett\" is already a source (config.toml [torznab.jackett])"},
        {"a built-in's name", "name.toml", definition("other", "乐搜"), "",
         ":2: name: \"乐搜\" is already the name of lesou (built in)"},
        {"an endpoint's name", "jack.toml", definition("other", "Jack"), kEndpoint,
         ":2: name: \"Jack\" is already the name of torznab-jackett (config.toml [torznab.jackett])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = importFolder("import-folder");
        std::ofstream(folder + "/mine.toml") << definition("mine", "Mine");
        const SiteConfig config = parseSiteConfig(c.config, "config.toml", folder);
        const std::string path = fileWith(chosen, c.file, c.text);
        const DefinitionImport added = importDefinitionFile(path, folder, config);
        std::string expected = path + c.problem;
        if (const auto at = expected.find("FOLDER"); at != std::string::npos) expected.replace(at, 6, folder);
        EXPECT_EQ(added.problem, expected);
        EXPECT_EQ(added.copiedTo, "");
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
        EXPECT_EQ(files, 1u);  // mine.toml alone: no copy, no temporary file left
    }
}

TEST(DefinitionImport, RefusesAFileTooLargeOrMissingAndATakenFileName) {
    const std::string chosen = importFolder("import-bounds");
    const std::string folder = importFolder("import-bounds-folder");
    const SiteConfig config = parseSiteConfig("", "config.toml", folder);
    const std::string large = fileWith(chosen, "large.toml", "# " + std::string(2u << 20, 'x') + "\n");
    EXPECT_EQ(importDefinitionFile(large, folder, config).problem, large + ": is larger than 1 MiB");
    EXPECT_EQ(importDefinitionFile(chosen + "/none.toml", folder, config).problem,
              chosen + "/none.toml: cannot read the definition: No such file or directory");

    // The most sources a configuration searches, the six built-in ones among them.
    const std::string full = importFolder("import-bounds-full");
    for (std::size_t i = 6; i < kMaxSources; ++i)
        std::ofstream(full + "/s" + std::to_string(i) + ".toml") << definition("s" + std::to_string(i), "S" + std::to_string(i));
    EXPECT_EQ(importDefinitionFile(kTabula, full, parseSiteConfig("", "config.toml", full)).problem,
              kTabula + ": it would make 65 sources; musha searches at most 64");

    // A file of the same name with another id is not replaced.
    const std::string other = importFolder("import-bounds-named");
    std::ofstream(other + "/tabula.toml") << definition("unrelated", "Unrelated");
    const SiteConfig withOther = parseSiteConfig("", "config.toml", other);
    EXPECT_EQ(importDefinitionFile(kTabula, other, withOther).problem, other + "/tabula.toml: a file of that name is already there");
}

TEST(DefinitionImport, CopiesTheCheckedBytesIntoAFolderItMakesAndTheConfigurationReadsThem) {
    const std::string base = importFolder("import-good");
    const std::string folder = base + "/musha/sources";  // not there yet
    const SiteConfig before = parseSiteConfig(kEndpoint, "config.toml", folder);
    const DefinitionImport added = importDefinitionFile(kTabula, folder, before);
    ASSERT_EQ(added.problem, "");
    EXPECT_EQ(added.id, "tabula");
    EXPECT_FALSE(added.replacesBuiltIn);
    EXPECT_EQ(added.copiedTo, folder + "/tabula.toml");
    EXPECT_EQ(fileBytes(added.copiedTo), fileBytes(kTabula));
    const SiteConfig after = parseSiteConfig(kEndpoint, "config.toml", folder);
    EXPECT_EQ(after.source("tabula").definition->origin, folder + "/tabula.toml");

    // A file whose name does not end in .toml is stored under its id, which the folder's reader takes.
    const std::string plain = fileWith(base, "lesou-fixed.txt", definition("lesou", "乐搜"));
    const DefinitionImport replacing = importDefinitionFile(plain, folder, after);
    ASSERT_EQ(replacing.problem, "");
    EXPECT_TRUE(replacing.replacesBuiltIn);
    EXPECT_EQ(replacing.copiedTo, folder + "/lesou.toml");
    EXPECT_EQ(parseSiteConfig("", "config.toml", folder).source("lesou").definition->origin, folder + "/lesou.toml");
}

TEST(SourceRemoval, TakesTheSourceOutOfEveryKeyThatNamesIt) {
    const std::string folder = importFolder("removal");
    std::ofstream(folder + "/mine.toml") << definition("mine", "Mine");
    const std::string text = "[sites]\nmine = \"m.example\"\nlesou = \"l.example\"\ntorznab-jackett = \"j.example:9\"\n"
                             "[sources]\ndisabled = [\"mine\", \"cili\", \"torznab-jackett\"]\n"
                             "[app]\ncheck_in_source = \"mine\"\n" + kEndpoint;
    const SiteConfig config = parseSiteConfig(text, "config.toml", folder);

    const EditedConfigText withoutMine = applyConfigEdits(text, sourceRemovalEdits(config, "mine"), "config.toml");
    ASSERT_TRUE(withoutMine.text) << withoutMine.problem;
    EXPECT_EQ(*withoutMine.text, "[sites]\nlesou = \"l.example\"\ntorznab-jackett = \"j.example:9\"\n"
                                 "[sources]\ndisabled = [\"cili\", \"torznab-jackett\"]\n[app]\n" + kEndpoint);

    const EditedConfigText withoutEndpoint = applyConfigEdits(text, endpointRemovalEdits(config, "jackett"), "config.toml");
    ASSERT_TRUE(withoutEndpoint.text) << withoutEndpoint.problem;
    EXPECT_EQ(*withoutEndpoint.text, "[sites]\nmine = \"m.example\"\nlesou = \"l.example\"\n"
                                     "[sources]\ndisabled = [\"mine\", \"cili\"]\n[app]\ncheck_in_source = \"mine\"\n");
    // The file's source still reads without the endpoint.
    EXPECT_NO_THROW(parseSiteConfig(*withoutEndpoint.text, "config.toml", folder));

    // A user's file that replaces a built-in goes without touching the keys: the built-in stays.
    EXPECT_TRUE(sourceRemovalEdits(config, "lesou").empty());
}

}  // namespace
}  // namespace musha
