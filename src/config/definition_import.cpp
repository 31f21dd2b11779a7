// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/definition_import.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "files/owned_fd.h"
#include "files/toml_errors.h"
#include "sources/definition_file.h"
#include "sources/definition_reader.h"
#include "text/ascii_words.h"

namespace musha {

namespace {

namespace fs = std::filesystem;

std::string importFailure(int error) { return std::generic_category().message(error); }

// Throws DefinitionError, as reading the configuration would, when the sources the programs would read
// with `added` among the user's definitions of `folder` are not all distinct or too many. `added` is put
// last, so that a clash names its file rather than the source it clashes with.
void checkAgainstSources(const SourceDefinition& added, const std::string& folder, const SiteConfig& config) {
    std::vector<SourceDefinition> user = readDefinitionFolder(folder);
    user.push_back(added);
    checkDistinctIds(user);
    user.pop_back();
    SourceCatalog catalog = withUserDefinitions(builtinCatalog(), std::move(user));
    for (const Source& source : config.sources) {
        if (source.definition->answer != AnswerKind::Torznab) continue;
        if (equalIgnoringAsciiCase(source.id(), added.id))
            throw DefinitionError(oneLine(added.file + ":" + std::to_string(added.idLine) + ": id: \"" + added.id +
                                          "\" is already a source (" + source.definition->origin + ")"));
        catalog.push_back(source);
    }
    catalog = withUserDefinitions(std::move(catalog), {added});
    if (catalog.size() > kMaxSources)
        throw DefinitionError(oneLine(added.file + ": it would make " + std::to_string(catalog.size()) +
                                      " sources; musha searches at most " + std::to_string(kMaxSources)));
    checkDistinctNames(definitionsOf(catalog));
}

// Writes `text` as `target`, which must not be there yet: into a temporary file of the folder that no
// reader takes for a definition, then linked to its name. "" when done; else why not.
std::string writeNewFile(const fs::path& target, std::string_view text) {
    std::string temporary = (target.parent_path() / ".import-XXXXXX").string();
    OwnedFd out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out.valid()) return target.parent_path().string() + ": " + importFailure(errno);
    std::string problem;
    if (!writeAll(out.get(), text) || ::fsync(out.get()) != 0)
        problem = target.string() + ": " + importFailure(errno);
    out.reset();
    if (problem.empty() && ::link(temporary.c_str(), target.c_str()) != 0)
        problem = target.string() + ": " + (errno == EEXIST ? std::string("a file of that name is already there") : importFailure(errno));
    ::unlink(temporary.c_str());
    return problem;
}

}  // namespace

DefinitionImport importDefinitionFile(const std::string& file, const std::string& folder, const SiteConfig& config) {
    DefinitionImport added;
    DefinitionFile read = readDefinitionFile(file);
    if (!read.definition) {
        added.problem = read.problem;
        return added;
    }
    const SourceDefinition& definition = *read.definition;
    added.id = definition.id;
    added.replacesBuiltIn = sourceWithId(builtinCatalog(), definition.id).has_value();
    if (folder.empty()) {
        added.problem = "no folder for the user's source definitions (neither XDG_CONFIG_HOME nor HOME is set)";
        return added;
    }
    try {
        checkAgainstSources(definition, folder, config);
    } catch (const DefinitionError& e) {
        added.problem = e.what();
        return added;
    }
    const fs::path name = fs::path(file).filename();
    const fs::path target = fs::path(folder) / (name.extension() == ".toml" ? name : fs::path(definition.id + ".toml"));
    std::error_code error;
    if (fs::exists(fs::symlink_status(target, error))) {
        added.problem = target.string() + ": a file of that name is already there";
        return added;
    }
    fs::create_directories(folder, error);
    if (error) {
        added.problem = folder + ": " + error.message();
        return added;
    }
    added.problem = writeNewFile(target, read.text);
    if (added.problem.empty()) added.copiedTo = target.string();
    return added;
}

}  // namespace musha
