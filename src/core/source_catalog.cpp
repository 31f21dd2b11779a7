/*
 * Assembles the catalog of source definitions and answers lookups in it: built-in definitions,
 * definitions read from a folder of .toml files, and a merge where a user definition replaces the
 * one with the same id or is appended. A SourceId is made from a position in the catalog, so
 * catalogIds, findSource and sourceIdName all index it directly, and replacing in place keeps the
 * ids of earlier entries valid.
 */
#include "core/source_catalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/builtin_sources.h"
#include "core/definition_reader.h"

namespace musha {

std::shared_ptr<const SourceCatalog> builtinCatalog() {
    // Built once on first call; every caller shares the same immutable catalog.
    static const auto catalog = std::make_shared<const SourceCatalog>(builtinDefinitions());
    return catalog;
}

std::vector<SourceDefinition> readDefinitionFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // A missing folder, or one whose status cannot be read, gives no definitions rather than an
    // error.
    if (!fs::exists(folder, error)) return {};
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".toml") files.push_back(it->path());
    if (error) throw DefinitionError(folder + ": cannot read the source definitions: " + error.message());
    // Directory order is unspecified; sorting by path makes the parse order, and so the catalog
    // order, the same on every run.
    std::sort(files.begin(), files.end());

    std::vector<SourceDefinition> definitions;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw DefinitionError(file.string() + ": cannot read the source definition");
        std::ostringstream text;
        text << in.rdbuf();
        definitions.push_back(parseSourceDefinition(text.str(), file.string(), file.string()));
    }
    checkDistinctIds(definitions);
    return definitions;
}

SourceCatalog withUserDefinitions(SourceCatalog catalog, std::vector<SourceDefinition> user) {
    for (SourceDefinition& definition : user) {
        const auto same = std::find_if(catalog.begin(), catalog.end(),
                                       [&](const SourceDefinition& d) { return d.id == definition.id; });
        // Replacing in place keeps the entry's position and so its SourceId; if `user` holds one
        // id twice, the later one replaces the earlier.
        if (same != catalog.end())
            *same = std::move(definition);
        else
            catalog.push_back(std::move(definition));
    }
    return catalog;
}

std::vector<SourceId> catalogIds(const SourceCatalog& catalog) {
    std::vector<SourceId> ids;
    // A catalog of three definitions gives the ids 0, 1 and 2.
    for (std::size_t i = 0; i < catalog.size(); ++i) ids.push_back(static_cast<SourceId>(i));
    return ids;
}

namespace {

// Lengths must match, and only A to Z are folded, so other bytes, including non-ASCII ones, must
// be equal.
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
        // The display name must match exactly; the id and the id name match in any ASCII case, and
        // the first match in catalog order wins.
        if (source.name == name || equalIgnoringAsciiCase(source.id, name) ||
            equalIgnoringAsciiCase(sourceIdName(catalog, id), name))
            return id;
    }
    return std::nullopt;
}

std::string sourceIdName(const SourceCatalog& catalog, SourceId id) {
    // Positions below kSourceCount take their name from the id alone; later ones use the
    // definition's own id.
    if (indexOf(id) < kSourceCount) return std::string(sourceIdName(id));
    return catalog[indexOf(id)].id;
}

}  // namespace musha
