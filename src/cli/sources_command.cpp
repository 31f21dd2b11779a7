#include "cli/sources_command.h"

#include "files/bounded_file.h"
#include "files/toml_bounds.h"
#include "net/http_limits.h"
#include "search/collation.h"
#include "search/cycle_requests.h"
#include "sources/builtin_sources.h"
#include "sources/definition_reader.h"
#include "sources/source_pipeline.h"
#include "text/encoding.h"
#include "text/keyword_escape.h"

namespace musha::cli {

namespace {

void printRequest(const char* kind, const RequestRecipe& recipe, const SourceRequest& request, std::ostream& out) {
    out << kind << "\t" << recipe.method << " " << (request.address.empty() ? "(no request)" : request.address);
    if (!request.body.empty()) out << "\tbody " << gbkAsUtf8(request.body);
    out << "\n";
}

}  // namespace

int runSourcesList(const SiteConfig& config, std::ostream& out) {
    out << "id\tname\thost\torigin\tenabled\n";
    for (SourceId id : config.sourceIds()) {
        const SourceDefinition& source = config.source(id);
        const std::string scheme = config.scheme(id, source.scheme);
        out << source.id << "\t" << gbkAsUtf8(source.name) << "\t" << (scheme == "http" ? "" : scheme + "://")
            << config.host(id) << "\t" << source.origin << "\t" << (config.enabled(id) ? "yes" : "no") << "\n";
    }
    return 0;
}

int runSourcesCheck(const SourcesCheck& check, std::ostream& out, std::ostream& err) {
    const FileRead text = readBoundedFile(check.definitionPath, TomlBounds{}.maxBytes, "the definition");
    if (!text.text) {
        err << "musha-cli: " << check.definitionPath << ": " << text.problem << "\n";
        return 1;
    }
    SourceDefinition source;
    try {
        source = parseSourceDefinition(*text.text, check.definitionPath);
    } catch (const DefinitionError& e) {
        err << "musha-cli: " << e.what() << "\n";
        return 2;
    }
    out << source.id << "\t" << gbkAsUtf8(source.name) << "\t" << source.groups << " groups\n";
    const Text keyword = escapeKeyword(utf8ToGbk(check.keywordUtf8));
    const std::string placeholder = "(placeholder)";
    printRequest("new search", source.newSearch,
                 sourceRequest(source, SourceId::Octopus, CycleKind::NewSearch, "1", keyword, source.host, placeholder), out);
    printRequest("page turn", source.pageTurn,
                 sourceRequest(source, SourceId::Octopus, CycleKind::PageTurn, "2", keyword, source.host, placeholder), out);
    if (!check.pagePath) return 0;

    // A saved page is bounded as a fetched one is.
    FileRead page = readBoundedFile(*check.pagePath, HttpLimits{}.maxBodyBytes, "the page");
    if (!page.text) {
        err << "musha-cli: " << *check.pagePath << ": " << page.problem << "\n";
        return 1;
    }
    SourceResult result = processSourcePage(source, *page.text, source.host);
    if (!result.failure.empty()) {
        err << "musha-cli: " << check.definitionPath << ": " << result.failure << "\n";
        return 1;
    }
    std::vector<ResultRow> rows;
    appendSourceRows(source, SourceSlot{std::move(result.page), std::move(result.matches)}, rows);
    out << rows.size() << " rows\n";
    for (const ResultRow& row : rows)
        out << gbkAsUtf8(row.title) << "\t" << gbkAsUtf8(row.size) << "\t" << gbkAsUtf8(row.address) << "\n";
    return 0;
}

}  // namespace musha::cli
