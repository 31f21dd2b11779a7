// SPDX-License-Identifier: GPL-3.0-or-later
// musha-sites: the six simulated search sites in the foreground, until SIGINT or SIGTERM.
//
//   musha-sites --hits 50 --delay-ms 200 > sites.toml &
//   musha-cli --config sites.toml search 中文
//   musha-sites --announce 4.5 > sites.toml &      # musha --config sites.toml then sees a new version
//   musha-sites --shared-hashes > sites.toml &     # the same torrents on several sites, to merge
//   musha-sites --redesigned-lesou > sites.toml &  # 乐搜 in a markup its built-in definition cannot read
//   musha-sites --sources-dir DIR --added-site tabula > DIR/sites.toml &   # your definitions, the seventh site
//   musha-sites --sources-dir DIR --added-site bay --added-site feed > DIR/sites.toml &   # its JSON, RSS answers
//   musha-sites --torznab > sites.toml &           # and two Torznab endpoints, [torznab.*] in the configuration
//
// Prints a musha config.toml that points at the sites on stdout and closes it, and one line per site on
// stderr. --version prints "musha-sites VERSION" and ends, as musha and musha-cli do.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "musha_version.h"
#include "sim/site_simulator.h"
#include "sim/torznab_sites.h"
#include "text/encoding.h"

int main(int argc, char** argv) {
    CLI::App app{"Runs the six simulated search sites on 127.0.0.1 until interrupted."};
    app.set_version_flag("--version", std::string("musha-sites ") + musha::kVersion, "print the version and end");
    app.footer(musha::kLicence);
    int hits = 20;
    int delayMs = 0;
    app.add_option("--hits", hits, "hits per page of every site")->check(CLI::NonNegativeNumber)->type_name("N");
    app.add_option("--delay-ms", delayMs, "wait before every answer, in milliseconds")
        ->check(CLI::NonNegativeNumber)
        ->type_name("MS");
    bool sharedHashes = false;
    app.add_flag("--shared-hashes", sharedHashes,
                 "every fifth hit of h31bt, 磁力, 乐搜 and bt工厂 is the same torrent as a 章鱼 hit (for --unique)");
    bool redesigned = false;
    app.add_flag("--redesigned-lesou", redesigned,
                 "乐搜 answers in a new markup that its built-in definition finds nothing in (to try a user's own "
                 "definition)");
    std::string announced;
    app.add_option("--announce", announced,
                   "announce this version and point the printed configuration at the announcement (4.4: no new "
                   "version, so musha checks in)")
        ->type_name("VERSION");
    std::string sourcesDir;
    app.add_option("--sources-dir", sourcesDir,
                   "write sources_dir = DIR into the printed configuration: the folder of your own definitions")
        ->type_name("DIR");
    std::vector<std::string> addedSiteIds;
    app.add_option("--added-site", addedSiteIds,
                   "point the source with this id (one of your definitions) at the seventh site in the printed "
                   "configuration; may be given once per source")
        ->type_name("ID");
    bool torznab = false;
    app.add_flag("--torznab", torznab,
                 "also run two Torznab endpoints (one shaped like Jackett's, one like Prowlarr's) and add them to the "
                 "printed configuration with the simulator's API key");
    CLI11_PARSE(app, argc, argv);

    // Blocked before the servers start their threads, which inherit the mask: sigwait alone takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    musha::sim::SiteSimulator sites;
    for (musha::sim::Site id : musha::sim::kSites) {
        sites.setBehaviour(id, {.hits = hits,
                                .delay = std::chrono::milliseconds(delayMs),
                                .sharedHashes = sharedHashes,
                                .redesigned = redesigned && id == musha::sim::Site::Lesou});
    }
    if (!announced.empty()) sites.setAnnouncedVersion(announced);
    const std::optional<std::string> config = sites.configToml({.announcementUrl = announced.empty() ? "" : sites.announcementUrl(),
                                                                 .sourcesDir = sourcesDir,
                                                                 .addedSiteIds = addedSiteIds});
    if (!config) {
        std::cerr << "musha-sites: --sources-dir and --added-site may hold no quote, backslash or control character\n";
        return 2;
    }
    std::unique_ptr<musha::sim::TorznabSites> endpoints;
    if (torznab) {
        endpoints = std::make_unique<musha::sim::TorznabSites>();
        endpoints->setBehaviour({.items = hits, .delay = std::chrono::milliseconds(delayMs)});
    }
    std::cout << *config << (endpoints ? "\n" + endpoints->configToml() : "") << std::flush;
    std::fclose(stdout);  // the configuration is whole: a program reading it (musha --demo) stops reading
    for (musha::sim::Site id : musha::sim::kSites) {
        std::cerr << musha::sim::siteName(id) << " (" << musha::gbkAsUtf8(musha::sim::displayName(id))
                  << "): http://" << sites.host(id) << "\n";
    }
    if (!announced.empty())
        std::cerr << "announcement (version " << announced << "): " << sites.announcementUrl() << "\n";
    std::cerr << "portal (Cili page-turn placeholder): http://" << sites.portalHost() << "\n"
              << "a seventh site, for a source of your own (GET /find?q=K&page=N): http://" << sites.addedSiteHost()
              << "\n"
              << "  the same server answers JSON (GET /q.php?q=K&page=N, a bare array) and RSS (GET /rss?q=K&page=N, "
                 "its own namespace)\n"
              << (endpoints ? "Torznab endpoints: " + endpoints->jackettUrl() + " and " + endpoints->prowlarrUrl(1) + "\n"
                            : "")
              << hits << " hits per page, " << delayMs << " ms delay; Ctrl+C stops the sites.\n";

    int received = 0;
    sigwait(&signals, &received);
    std::cerr << "stopping\n";
    return 0;
}
