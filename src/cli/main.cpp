// musha-cli [--config FILE] [--demo] search [--page N] [--json] [--format table|json|tsv]
//           [--sort title|size|-title|-size] [--unique] [--filter WORDS] [--sources ID,ID] KEYWORD
// musha-cli [--config FILE] [--demo] preview SOURCE_NAME ADDRESS
// musha-cli [--config FILE] [--demo] thunder SEED_ID
// musha-cli --version
//
// Exit status: 0 when the command ran (whatever the sites answered), 2 for bad usage or a bad
// configuration (one line on stderr), 1 when the demo's simulator could not start, a file could not be
// read, a definition failed on a saved page, or the program ran out of memory (one line on stderr).
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <new>
#include <map>
#include <string>
#include <vector>

#include "cli/item_commands.h"
#include "cli/search_command.h"
#include "cli/sources_command.h"
#include "config/config_file.h"
#include "musha_version.h"
#include "results/sort_order.h"
#include "search/allocator_tuning.h"
#include "sources/builtin_sources.h"
#include "text/encoding.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: musha-cli [--config FILE] [--demo] search [--page N] [--json] [--format table|json|tsv] "
    "[--sort title|size|-title|-size] [--unique] [--filter WORDS] [--sources ID,ID] KEYWORD | preview SOURCE_NAME ADDRESS | "
    "thunder SEED_ID | sources [check FILE [--page SAVED_PAGE] [--keyword K]]";

// --format, --sort, --unique, --filter and --sources of the search command.
void addArrangementOptions(CLI::App& search, musha::cli::SearchCommand& command) {
    using musha::cli::OutputFormat;
    search.add_option("--format", command.format, "table (the default), json or tsv")
        ->transform(CLI::CheckedTransformer(
            std::map<std::string, OutputFormat>{
                {"table", OutputFormat::Table}, {"json", OutputFormat::Json}, {"tsv", OutputFormat::Tsv}},
            CLI::ignore_case))
        ->type_name("FORMAT");
    search.add_option_function<std::string>(
              "--sort", [&command](const std::string& value) { command.sort = *musha::parseSortOrder(value); },
              "sort by title or size; a leading - sorts descending (unknown sizes stay last)")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                if (musha::parseSortOrder(value)) return {};
                return "must be title, size, -title or -size, not \"" + value + "\"";
            },
            "title|size|-title|-size"))
        ->type_name("ORDER");
    search.add_flag("--unique", command.unique, "one row per torrent: merge rows of the same info-hash");
    search.add_option("--filter", command.filterUtf8,
                      "keep rows whose title holds every word; a word written -word must not stand in it")
        ->type_name("WORDS");
    // The names are checked once the configuration is read: it may add sources to the six.
    search.add_option("--sources", command.sourcesUtf8,
                      "ask only these sources (comma-separated: octopus,lesou or 章鱼,乐搜 ...)")
        ->delimiter(',')
        ->type_name("ID,ID");
}

}  // namespace

int main(int argc, char** argv) {
    musha::tuneAllocatorForLargePages();
    CLI::App app{"musha-cli: search six BitTorrent sites at once and list their hits"};
    app.require_subcommand(1);
    app.fallthrough();  // --config and --demo may also follow the subcommand
    musha::cli::SearchCommand command;
    std::string config;
    app.add_option("--config", config, "configuration file (TOML)");
    app.add_flag("--demo", command.demo, "search the built-in site simulator instead of real sites");
    app.set_version_flag("--version", std::string("musha-cli ") + musha::kVersion, "print the version and end");

    CLI::App* search = app.add_subcommand("search", "search for KEYWORD");
    search->add_option("--page", command.page, "page of the results (1: a new search)")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                const bool whole = !value.empty() && value.size() <= 9 &&
                                   value.find_first_not_of("0123456789") == std::string::npos;
                if (whole && std::stoi(value) >= 1) return {};
                return "must be a whole number of at least 1, not \"" + value + "\"";
            },
            "N"))
        ->type_name("N");
    bool json = false;
    search->add_flag("--json", json, "print one JSON object instead of a table (as --format json)");
    addArrangementOptions(*search, command);
    search->add_option("KEYWORD", command.keywordUtf8, "the keyword (UTF-8)")->required();

    CLI::App* preview = app.add_subcommand("preview", "print the preview fragment of a hit (HTML)");
    musha::cli::PreviewCommand previewCommand;
    preview->add_option("SOURCE_NAME", previewCommand.sourceUtf8, "the hit's source: 章鱼, h31bt, 磁力, 乐搜, bt工厂 (or octopus, ...)")
        ->required();
    preview->add_option("ADDRESS", previewCommand.addressUtf8, "the hit's address, as copied from the list")
        ->required();

    CLI::App* thunder = app.add_subcommand("thunder", "print the thunder address of a 资源海 hit");
    musha::cli::ThunderCommand thunderCommand;
    thunder->add_option("SEED_ID", thunderCommand.seedUtf8, "the hit's seed identifier")->required();

    CLI::App* sources = app.add_subcommand("sources", "list the search sources, or check a definition file");
    CLI::App* check = sources->add_subcommand("check", "validate a source definition, and run it over a saved page");
    musha::cli::SourcesCheck sourcesCheck;
    check->add_option("FILE", sourcesCheck.definitionPath, "the definition (TOML)")->required();
    std::string savedPage;
    check->add_option("--page", savedPage, "a page saved from the site, to run the definition over offline");
    check->add_option("--keyword", sourcesCheck.keywordUtf8, "the keyword the requests shown are written with");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "musha-cli: " << e.what() << " (" << kUsage << ")\n";
        return kUsageError;
    }
    if (!config.empty()) command.configPath = config;
    if (json) command.format = musha::cli::OutputFormat::Json;

    try {
        if (preview->parsed()) {
            previewCommand.configPath = command.configPath;
            previewCommand.demo = command.demo;
            return musha::cli::runPreview(previewCommand, std::cout, std::cerr);
        }
        if (check->parsed()) {
            if (!savedPage.empty()) sourcesCheck.pagePath = savedPage;
            return musha::cli::runSourcesCheck(sourcesCheck, std::cout, std::cerr);
        }
        if (sources->parsed())
            return musha::cli::runSourcesList(musha::loadSiteConfig(command.configPath, musha::environmentVariable), std::cout);
        if (thunder->parsed()) {
            thunderCommand.configPath = command.configPath;
            thunderCommand.demo = command.demo;
            return musha::cli::runThunder(thunderCommand, std::cout, std::cerr);
        }
        const musha::cli::SearchRun run = musha::cli::runSearch(command, std::cout, std::cerr);
        if (run.workersLeft) {
            // A worker past every bound may still be using what static destructors would tear down.
            std::cout.flush();
            std::cerr.flush();
            std::_Exit(run.status);
        }
        return run.status;
    } catch (const musha::ConfigError& e) {
        std::cerr << "musha-cli: " << e.what() << "\n";
        return kUsageError;
    } catch (const musha::cli::UsageError& e) {
        std::cerr << "musha-cli: " << e.what() << " (" << kUsage << ")\n";
        return kUsageError;
    } catch (const std::bad_alloc&) {
        std::cerr << "musha-cli: out of memory\n";
        return 1;
    } catch (const std::exception& e) {
        // Whatever else gave up (a thread that could not start, say): one line, never an abort.
        std::cerr << "musha-cli: " << e.what() << "\n";
        return 1;
    }
}
