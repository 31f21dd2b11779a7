// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli [--config FILE] [--demo] search [--page N] [--json] [--format table|json|tsv]
//           [--sort title|size|seeders|date|-title|-size|-seeders|-date] [--columns NAME,NAME] [--unique]
//           [--filter WORDS] [--sources ID,ID] KEYWORD
// musha-cli [--config FILE] [--demo] preview SOURCE_NAME ADDRESS
// musha-cli [--config FILE] [--demo] thunder SEED_ID
// musha-cli [--config FILE] sources [check FILE [--page SAVED_PAGE] [--keyword K] | test [ID...] [--keyword K]]
// musha-cli [--config FILE] send CLIENT ADDRESS...     ("-" for addresses from standard input)
// musha-cli [--config FILE] clients [test [NAME...]]
// musha-cli --version
// musha-cli --help        (the options, then the licence)
//
// Exit status: 0 when the command ran (a search, whatever the sites answered) or printed its help or
// version; 2 for bad usage, a bad configuration or a bad definition (one line on stderr, with the
// command's usage when the command line had the wrong shape); 1 when the demo's simulator could not
// start, a file could not be read, a definition failed on a saved page, an item command found nothing or
// failed, a client did not take an address sent or refused a login, or the program ran out of memory (one
// line on stderr).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/clients_command.h"
#include "cli/command_line.h"
#include "cli/item_commands.h"
#include "cli/search_command.h"
#include "cli/source_test_command.h"
#include "cli/sources_command.h"
#include "cli/standard_output.h"
#include "config/config_file.h"
#include "musha_version.h"
#include "results/sort_order.h"
#include "search/allocator_tuning.h"
#include "sources/builtin_sources.h"
#include "text/encoding.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kSearchUsage =
    "musha-cli [--config FILE] [--demo] search [--page N] [--json] [--format table|json|tsv] "
    "[--sort title|size|seeders|date|-title|-size|-seeders|-date] [--columns NAME,NAME] [--unique] [--filter WORDS] "
    "[--sources ID,ID] KEYWORD";
constexpr const char* kPreviewUsage = "musha-cli [--config FILE] [--demo] preview SOURCE_NAME ADDRESS";
constexpr const char* kThunderUsage = "musha-cli [--config FILE] [--demo] thunder SEED_ID";
constexpr const char* kSourcesUsage =
    "musha-cli [--config FILE] sources [check FILE [--page SAVED_PAGE] [--keyword K] | test [ID...] [--keyword K]]";
constexpr const char* kSendUsage = "musha-cli [--config FILE] send CLIENT ADDRESS... (- reads addresses from standard input)";
constexpr const char* kClientsUsage = "musha-cli [--config FILE] clients [test [NAME...]]";

// The usage of `command` ("" when none was recognised: every command's).
std::string usageOf(const std::string& command) {
    if (command == "search") return kSearchUsage;
    if (command == "preview") return kPreviewUsage;
    if (command == "thunder") return kThunderUsage;
    if (command == "sources") return kSourcesUsage;
    if (command == "send") return kSendUsage;
    if (command == "clients") return kClientsUsage;
    return std::string(kSearchUsage) + " | preview SOURCE_NAME ADDRESS | thunder SEED_ID | sources [check FILE "
           "[--page SAVED_PAGE] [--keyword K] | test [ID...] [--keyword K]] | send CLIENT ADDRESS... | "
           "clients [test [NAME...]]";
}

// A validator that says what the value must be; no description, so that help shows the bare value name.
CLI::Validator mustBe(std::function<bool(const std::string&)> accepts, std::string what) {
    return CLI::Validator(
        [accepts = std::move(accepts), what = std::move(what)](std::string& value) -> std::string {
            if (accepts(value)) return {};
            return "must be " + what + ", not \"" + value + "\"";
        },
        "");
}

// --format, --sort, --columns, --unique, --filter and --sources of the search command.
// The format's and the sources' words are kept as written: main reads them once the whole line is parsed.
void addArrangementOptions(CLI::App& search, musha::cli::SearchCommand& command, std::string& formatName,
                           std::vector<std::string>& sourceLists) {
    search.add_option("--format", formatName, "table (the default), json or tsv")
        ->check(mustBe([](const std::string& name) { return musha::cli::outputFormatNamed(name).has_value(); },
                       "table, json or tsv"))
        ->type_name("FORMAT");
    search.add_option_function<std::string>(
              "--sort", [&command](const std::string& value) { command.sort = *musha::parseSortOrder(value); },
              "sort by title, size, seeders or date: a leading - sorts descending (-size; unknown sizes, "
              "seeders and dates stay last)")
        ->check(mustBe([](const std::string& value) { return musha::parseSortOrder(value).has_value(); },
                       "title, size, seeders or date, or one of them after -"))
        ->type_name("ORDER");
    search.add_option_function<std::string>(
              "--columns",
              [&command](const std::string& value) { command.columns = *musha::cli::outputColumnsNamed(value); },
              "the columns of the table or tsv, comma-separated, from " + musha::cli::outputColumnNames())
        ->check(mustBe([](const std::string& value) { return musha::cli::outputColumnsNamed(value).has_value(); },
                       "column names from " + musha::cli::outputColumnNames()))
        ->type_name("NAME,NAME");
    search.add_flag("--unique", command.unique, "one row per torrent: merge rows of the same info-hash");
    search.add_option("--filter", command.filterUtf8,
                      "keep rows whose title holds every word; a word written -word must not stand in it")
        ->type_name("WORDS");
    // Exactly one value each time, split at its commas by main and not by CLI11: CLI11 drops the empty
    // pieces of "," and would then take the keyword after it as the value. Given again, the lists join.
    // The names are checked once the configuration is read: it may add sources to the six.
    search.add_option("--sources", sourceLists,
                      "ask only these sources (comma-separated ids or names: octopus,lesou or 章鱼,乐搜 ...)")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("ID,ID");
}

// The names of the subcommands of `app`.
std::vector<std::string> subcommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) names.push_back(sub->get_name());
    return names;
}

// "unknown command 'serch' (did you mean search?)", or with the commands there are when none is near;
// `prefix` is the command that holds them ("sources " for its check and test). Status 2.
int reportUnknownCommand(const std::string& word, const std::vector<std::string>& commands, const std::string& prefix) {
    const std::string nearest = musha::cli::nearestCommand(word, commands);
    std::string known;
    for (const std::string& command : commands) known += (known.empty() ? "" : ", ") + prefix + command;
    std::cerr << "musha-cli: unknown command '" << prefix << word << "' ("
              << (nearest.empty() ? "the commands: " + known : "did you mean " + prefix + nearest + "?") << ")\n";
    return kUsageError;
}

// One line on stderr for a command line CLI11 refused; status 2.
int reportParseError(const CLI::App& app, const CLI::ParseError& error, const std::vector<std::string>& arguments) {
    const std::vector<std::string> commands = subcommandNames(app);
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    const std::vector<std::string> words = musha::cli::commandWords(arguments);
    if (parsed.empty()) {
        if (!words.empty() && std::find(commands.begin(), commands.end(), words.front()) == commands.end())
            return reportUnknownCommand(words.front(), commands, "");
        if (words.empty() && dynamic_cast<const CLI::RequiredError*>(&error)) {
            std::cerr << "musha-cli: a command is required (usage: " << usageOf("") << ")\n";
            return kUsageError;
        }
    } else if (const std::vector<std::string> inner = subcommandNames(*parsed.front());
               !inner.empty() && parsed.front()->get_subcommands().empty() && words.size() >= 2 &&
               dynamic_cast<const CLI::ExtrasError*>(&error)) {
        // A command with commands of its own was given a word that is none of them: "sources chek".
        return reportUnknownCommand(words[1], inner, parsed.front()->get_name() + " ");
    }
    const musha::cli::CommandLineError readable = musha::cli::readableParseError(error);
    std::cerr << "musha-cli: " << readable.message;
    if (readable.showUsage) std::cerr << " (usage: " << usageOf(parsed.empty() ? "" : parsed.front()->get_name()) << ")";
    std::cerr << "\n";
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    musha::cli::holdClosedStandardOutput();
    musha::tuneAllocatorForLargePages();
    CLI::App app{"musha-cli: search six BitTorrent sites at once and list their hits"};
    app.require_subcommand(1);
    app.fallthrough();  // --config and --demo may also follow the subcommand
    musha::cli::SearchCommand command;
    std::string config;
    app.add_option("--config", config, "configuration file (TOML)")->type_name("FILE");
    app.add_flag("--demo", command.demo, "search the built-in site simulator instead of real sites");
    app.set_version_flag("--version", std::string("musha-cli ") + musha::kVersion, "print the version and end");
    app.footer(musha::kLicence);

    CLI::App* search = app.add_subcommand("search", "search for KEYWORD");
    // Read here in decimal: CLI11 would read "010" as octal.
    search->add_option_function<std::string>(
              "--page", [&command](const std::string& value) { command.page = musha::cli::pageNumberOf(value).page; },
              "page of the results (1: a new search)")
        ->check(CLI::Validator(
            [](std::string& value) { return musha::cli::pageNumberOf(value).problem; }, ""))
        ->type_name("N");
    bool json = false;
    search->add_flag("--json", json, "print one JSON object instead of a table (as --format json)");
    std::string formatName;
    std::vector<std::string> sourceLists;
    addArrangementOptions(*search, command, formatName, sourceLists);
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

    CLI::App* sources = app.add_subcommand("sources", "list the search sources; sources check: check a definition file; "
                                                    "sources test: send each source one search");
    CLI::App* check = sources->add_subcommand("check", "validate a source definition, and run it over a saved page");
    musha::cli::SourcesCheck sourcesCheck;
    check->add_option("FILE", sourcesCheck.definitionPath, "the definition (TOML)")->required();
    std::string savedPage;
    check->add_option("--page", savedPage, "a page saved from the site, to run the definition over offline")
        ->type_name("SAVED_PAGE");
    check->add_option("--keyword", sourcesCheck.keywordUtf8, "the keyword the requests shown are written with")
        ->type_name("K");

    CLI::App* test = sources->add_subcommand("test", "send one real search to each source and say how it ended");
    musha::cli::SourcesTest sourcesTest;
    test->add_option("ID", sourcesTest.idsUtf8, "the sources to test (ids or names); none: every enabled source");
    test->add_option("--keyword", sourcesTest.keywordUtf8, "the keyword searched (ubuntu when left out)")
        ->type_name("K");

    CLI::App* send = app.add_subcommand("send", "send addresses to a download client of config.toml");
    musha::cli::SendCommand sendCommand;
    send->add_option("CLIENT", sendCommand.clientName, "the client's name, as in [client.NAME]")->required();
    send->add_option("ADDRESS", sendCommand.addresses,
                     "magnet: or http(s):// addresses; - reads them from standard input, one a line")
        ->required();

    CLI::App* clients = app.add_subcommand("clients", "list the download clients of config.toml, or test their logins");
    CLI::App* clientsTest = clients->add_subcommand("test", "log in to each client and say what answered");
    std::vector<std::string> clientNames;
    clientsTest->add_option("NAME", clientNames, "the clients to test; none: every one");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return reportParseError(app, e, std::vector<std::string>(argv + 1, argv + argc));
    }
    if (!config.empty()) command.configPath = config;
    if (!formatName.empty()) command.format = *musha::cli::outputFormatNamed(formatName);
    if (json && !formatName.empty() && command.format != musha::cli::OutputFormat::Json) {
        std::cerr << "musha-cli: --json and --format " << formatName << " conflict: --json is --format json\n";
        return kUsageError;
    }
    if (json) command.format = musha::cli::OutputFormat::Json;
    for (const std::string& list : sourceLists)
        for (std::string& name : musha::cli::sourceNamesOfList(list)) command.sourcesUtf8.push_back(std::move(name));

    // Every command's output is checked once it is written: one lost (a closed or full standard output)
    // fails the command with a line saying so.
    const auto output = [](int status) { return musha::cli::checkedOutput(status, std::cout, std::cerr); };
    try {
        if (preview->parsed()) {
            previewCommand.configPath = command.configPath;
            previewCommand.demo = command.demo;
            return output(musha::cli::runPreview(previewCommand, std::cout, std::cerr));
        }
        if (check->parsed()) {
            if (!savedPage.empty()) sourcesCheck.pagePath = savedPage;
            return output(musha::cli::runSourcesCheck(sourcesCheck, std::cout, std::cerr));
        }
        if (test->parsed()) {
            sourcesTest.configPath = command.configPath;
            sourcesTest.demo = command.demo;
            return output(musha::cli::runSourcesTest(sourcesTest, std::cout, std::cerr));
        }
        if (sources->parsed()) {
            const musha::SiteConfig config = musha::loadSiteConfig(command.configPath, musha::environmentVariable);
            for (const std::string& warning : config.warnings) std::cerr << "musha-cli: " << warning << "\n";
            return output(musha::cli::runSourcesList(config, std::cout));
        }
        if (send->parsed() || clients->parsed()) {
            const musha::SiteConfig config = musha::loadSiteConfig(command.configPath, musha::environmentVariable);
            for (const std::string& warning : config.warnings) std::cerr << "musha-cli: " << warning << "\n";
            if (send->parsed()) return output(musha::cli::runSend(config, sendCommand, std::cin, std::cout, std::cerr));
            if (clientsTest->parsed()) return output(musha::cli::runClientsTest(config, clientNames, std::cout, std::cerr));
            return output(musha::cli::runClientsList(config, std::cout));
        }
        if (thunder->parsed()) {
            thunderCommand.configPath = command.configPath;
            thunderCommand.demo = command.demo;
            return output(musha::cli::runThunder(thunderCommand, std::cout, std::cerr));
        }
        const musha::cli::SearchRun run = musha::cli::runSearch(command, std::cout, std::cerr);
        if (run.workersLeft) {
            // A worker past every bound may still be using what static destructors would tear down.
            const int status = output(run.status);
            std::cerr.flush();
            std::_Exit(status);
        }
        return output(run.status);
    } catch (const musha::ConfigError& e) {
        std::cerr << "musha-cli: " << e.what() << "\n";
        return kUsageError;
    } catch (const musha::cli::UsageError& e) {
        std::cerr << "musha-cli: " << e.what() << "\n";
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
