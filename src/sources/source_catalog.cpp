#include "sources/source_catalog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/bounded_file.h"
#include "files/toml_bounds.h"
#include "files/toml_errors.h"
#include "sources/builtin_sources.h"
#include "sources/definition_reader.h"

namespace musha {

std::shared_ptr<const SourceCatalog> builtinCatalog() {
    static const auto catalog = std::make_shared<const SourceCatalog>(builtinDefinitions());
    return catalog;
}

std::vector<SourceDefinition> readDefinitionFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // A folder that is not there holds nothing; one that is there but cannot be listed is an error.
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found) return {};
    const auto cannotList = [&](const std::string& reason) {
        return DefinitionError(oneLine(folder + ": cannot read the source definitions: " + reason));
    };
    if (error) throw cannotList(error.message());
    if (status.type() != fs::file_type::directory) throw cannotList("it is not a folder");
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".toml") files.push_back(it->path());
    if (error) throw cannotList(error.message());
    std::sort(files.begin(), files.end());

    std::vector<SourceDefinition> definitions;
    for (const fs::path& file : files) {
        // Every *.toml is read or refused with its reason: a folder, a FIFO or a device is no definition.
        FileRead read = readBoundedFile(file.string(), TomlBounds{}.maxBytes, "the source definition");
        if (!read.text) throw DefinitionError(oneLine(file.string() + ": " + read.problem));
        definitions.push_back(parseSourceDefinition(*read.text, file.string(), file.string()));
    }
    checkDistinctIds(definitions);
    return definitions;
}

SourceCatalog withUserDefinitions(SourceCatalog catalog, std::vector<SourceDefinition> user) {
    for (SourceDefinition& definition : user) {
        const auto same = std::find_if(catalog.begin(), catalog.end(),
                                       [&](const SourceDefinition& d) { return d.id == definition.id; });
        if (same != catalog.end())
            *same = std::move(definition);
        else
            catalog.push_back(std::move(definition));
    }
    return catalog;
}

std::vector<SourceId> catalogIds(const SourceCatalog& catalog) {
    std::vector<SourceId> ids;
    for (std::size_t i = 0; i < catalog.size(); ++i) ids.push_back(static_cast<SourceId>(i));
    return ids;
}

namespace {

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

std::optional<SourceId> findSource(const SourceCatalog& catalog, std::string_view name) {
    for (SourceId id : catalogIds(catalog)) {
        const SourceDefinition& source = catalog[indexOf(id)];
        if (source.name == name || equalIgnoringAsciiCase(source.id, name) ||
            equalIgnoringAsciiCase(sourceIdName(catalog, id), name))
            return id;
    }
    return std::nullopt;
}

std::string sourceIdName(const SourceCatalog& catalog, SourceId id) {
    if (indexOf(id) < kSourceCount) return std::string(sourceIdName(id));
    return catalog[indexOf(id)].id;
}

}  // namespace musha
