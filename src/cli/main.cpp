// musha-cli [--config FILE] [--demo] search [--page N] [--json] KEYWORD
//
// Exit status: 0 when the search ran (whatever the sites answered), 2 for bad usage or a bad
// configuration (one line on stderr), 1 when the demo's simulator could not start.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "cli/search_command.h"
#include "core/config_file.h"

namespace {

constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"musha-cli: search six BitTorrent sites at once and list their hits"};
    app.require_subcommand(1);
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

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "musha-cli: " << e.what() << " (usage: musha-cli [--config FILE] [--demo] search [--page N] "
                                                 "[--json] KEYWORD)\n";
        return kUsageError;
    }
    if (!config.empty()) command.configPath = config;

    try {
        return musha::cli::runSearch(command, std::cout, std::cerr);
    } catch (const musha::ConfigError& e) {
        std::cerr << "musha-cli: " << e.what() << "\n";
        return kUsageError;
    }
}
