// musha-cli [--config FILE] [--demo] search [--page N] [--json] KEYWORD
// musha-cli [--config FILE] [--demo] preview SOURCE_NAME ADDRESS
// musha-cli [--config FILE] [--demo] thunder SEED_ID
//
// Exit status: 0 when the command ran (whatever the sites answered), 2 for bad usage or a bad
// configuration (one line on stderr), 1 when the demo's simulator could not start.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "cli/item_commands.h"
#include "cli/search_command.h"
#include "core/allocator_tuning.h"
#include "core/config_file.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: musha-cli [--config FILE] [--demo] search [--page N] [--json] KEYWORD | preview SOURCE_NAME ADDRESS | "
    "thunder SEED_ID";

// A source that has a preview, named as sourceOfCommandLineName accepts it.
CLI::Validator previewSource() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            const auto id = musha::cli::sourceOfCommandLineName(value);
            if (!id) return "unknown source \"" + value + "\" (章鱼, h31bt, 磁力, 乐搜, bt工厂 or Octopus, H31bt, ...)";
            if (*id == musha::SourceId::ResourceSea) return "资源海 hits have no preview: ask for their thunder address";
            return {};
        },
        "SOURCE_NAME");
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
    search->add_flag("--json", command.json, "print one JSON object instead of a table");
    search->add_option("KEYWORD", command.keywordUtf8, "the keyword (UTF-8)")->required();

    CLI::App* preview = app.add_subcommand("preview", "print the preview fragment of a hit (HTML)");
    std::string sourceName;
    musha::cli::PreviewCommand previewCommand;
    preview->add_option("SOURCE_NAME", sourceName, "the hit's source: 章鱼, h31bt, 磁力, 乐搜, bt工厂 (or Octopus, ...)")
        ->required()
        ->check(previewSource());
    preview->add_option("ADDRESS", previewCommand.addressUtf8, "the hit's address, as copied from the list")
        ->required();

    CLI::App* thunder = app.add_subcommand("thunder", "print the thunder address of a 资源海 hit");
    musha::cli::ThunderCommand thunderCommand;
    thunder->add_option("SEED_ID", thunderCommand.seedUtf8, "the hit's seed identifier")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "musha-cli: " << e.what() << " (" << kUsage << ")\n";
        return kUsageError;
    }
    if (!config.empty()) command.configPath = config;

    try {
        if (preview->parsed()) {
            previewCommand.configPath = command.configPath;
            previewCommand.demo = command.demo;
            previewCommand.source = *musha::cli::sourceOfCommandLineName(sourceName);
            return musha::cli::runPreview(previewCommand, std::cout, std::cerr);
        }
        if (thunder->parsed()) {
            thunderCommand.configPath = command.configPath;
            thunderCommand.demo = command.demo;
            return musha::cli::runThunder(thunderCommand, std::cout, std::cerr);
        }
        return musha::cli::runSearch(command, std::cout, std::cerr);
    } catch (const musha::ConfigError& e) {
        std::cerr << "musha-cli: " << e.what() << "\n";
        return kUsageError;
    }
}
