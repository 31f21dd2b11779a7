// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/source_catalog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/bounded_file.h"
#include "files/toml_bounds.h"
#include "files/toml_errors.h"
#include "sources/builtin_sources.h"
#include "sources/definition_reader.h"
#include "text/ascii_words.h"

namespace musha {

// The host is copied before the pointer is moved out of `definition`; scheme, placeholder and
// secret stay empty, so siteScheme falls back to the definition's own.
Source sourceOf(std::shared_ptr<const SourceDefinition> definition) {
    Source source;
    source.host = definition->host;
    source.definition = std::move(definition);
    return source;
}

SourceCatalog builtinCatalog() {
    SourceCatalog catalog;
    // The catalog keeps builtinDefinitions' order, and that order is the order in which rows are
    // listed.
    for (const auto& definition : builtinDefinitions()) catalog.push_back(sourceOf(definition));
    return catalog;
}

std::vector<SourceDefinition> readDefinitionFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // A folder that is not there holds nothing; one that is there but cannot be listed is an error.
    const fs::file_status status = fs::status(folder, error);
    // The not_found type is tested before the error code, so a missing folder gives an empty list
    // and never reaches the throw below.
    if (status.type() == fs::file_type::not_found) return {};
    const auto cannotList = [&](const std::string& reason) {
        return DefinitionError(oneLine(folder + ": cannot read the source definitions: " + reason));
    };
    if (error) throw cannotList(error.message());
    if (status.type() != fs::file_type::directory) throw cannotList("it is not a folder");
    std::vector<fs::path> files;
    // Listing stops at the first error. The extension comparison is exact, so a file named
    // "x.TOML" is skipped rather than read.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".toml") files.push_back(it->path());
    if (error) throw cannotList(error.message());
    // Sorting the paths gives the file-name order promised for added sources, whatever order the
    // directory yields.
    std::sort(files.begin(), files.end());

    std::vector<SourceDefinition> definitions;
    for (const fs::path& file : files) {
        // Every *.toml is read or refused with its reason: a folder, a FIFO or a device is no definition.
        FileRead read = readBoundedFile(file.string(), TomlBounds{}.maxBytes, "the source definition");
        if (!read.text) throw DefinitionError(oneLine(file.string() + ": " + read.problem));
        definitions.push_back(parseSourceDefinition(*read.text, file.string(), file.string()));
    }
    // Ids are compared only after every file has parsed, so a parse error in any file is thrown
    // before a duplicate id.
    checkDistinctIds(definitions);
    return definitions;
}

SourceCatalog withUserDefinitions(SourceCatalog catalog, std::vector<SourceDefinition> user) {
    for (SourceDefinition& definition : user) {
        // Each user definition gets its own shared pointer. A source with the same exact id keeps
        // its place and its configured fields and takes only the new definition. If a later entry
        // in `user` repeats an id, it replaces the earlier one.
        auto shared = std::make_shared<const SourceDefinition>(std::move(definition));
        if (const auto same = sourceWithId(catalog, shared->id))
            catalog[*same].definition = std::move(shared);
        else
            catalog.push_back(sourceOf(std::move(shared)));
    }
    return catalog;
}

std::vector<SourceDefinition> definitionsOf(const SourceCatalog& catalog) {
    std::vector<SourceDefinition> definitions;
    // Each definition is copied out of its shared pointer, so the returned vector shares nothing
    // with the catalog.
    for (const Source& source : catalog) definitions.push_back(*source.definition);
    return definitions;
}

std::optional<std::size_t> findSource(const SourceCatalog& catalog, std::string_view name) {
    for (std::size_t i = 0; i < catalog.size(); ++i)
        if (catalog[i].name() == name || equalIgnoringAsciiCase(catalog[i].id(), name)) return i;
    return std::nullopt;
}

std::optional<std::size_t> sourceWithIdInAnyCase(const SourceCatalog& catalog, std::string_view id) {
    for (std::size_t i = 0; i < catalog.size(); ++i)
        if (equalIgnoringAsciiCase(catalog[i].id(), id)) return i;
    return std::nullopt;
}

std::optional<std::size_t> sourceWithId(const SourceCatalog& catalog, std::string_view id) {
    // This is an exact byte comparison, as withUserDefinitions uses to decide between replacing
    // and adding.
    for (std::size_t i = 0; i < catalog.size(); ++i)
        if (catalog[i].id() == id) return i;
    return std::nullopt;
}

}  // namespace musha
