// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/config_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <toml++/toml.h>

#include "config/client_config.h"
#include "config/torznab_config.h"
#include "files/bounded_file.h"
#include "files/toml_bounds.h"
#include "files/toml_errors.h"
#include "files/toml_table.h"
#include "net/address_rules.h"
#include "net/secret_free_address.h"
#include "sources/definition_reader.h"

namespace musha {

namespace {

using ConfigTable = TomlTable<ConfigError>;

// [sites]: a host for any source of the configuration, by its id.
void readSites(ConfigTable& sites, SiteConfig& config) {
    // Each [sites] key is looked up in config.sources with sourceWithIdInAnyCase, and the host
    // goes to whichever catalog entry it matches, so "Lesou" and "lesou" set the same source.
    for (auto&& [name, node] : sites.table()) {
        const auto place = sourceWithIdInAnyCase(config.sources, name.str());
        if (!place) sites.problemAt(name.source(), name.str(), "unknown key");
        const std::string written = *sites.string(name.str());
        Source& source = config.sources[*place];
        if (const auto problem = siteHostProblem(written)) sites.problem(name.str(), *problem);
        // "https://" (any letter case) names the scheme; a plain host keeps the definition's (http for the
        // six).
        if (const auto bare = withoutHttpsScheme(written)) {
            source.scheme = "https";
            source.host = std::string(*bare);
        } else {
            source.host = written;
        }
    }
}

void readSources(ConfigTable& sources, SiteConfig& config) {
    // "disabled" is the one key [sources] is told to expect; finish() runs once it has been read.
    sources.expectKeys({"disabled"});
    if (const auto disabled = sources.strings("disabled", "source ids")) {
        // An id listed twice only sets enabled to false again, and an id in another letter case
        // still finds its source.
        for (const auto& [id, where] : *disabled) {
            const auto place = sourceWithIdInAnyCase(config.sources, id);
            if (!place) sources.problemAt(where, "disabled", "\"" + id + "\" is no source");
            config.sources[*place].enabled = false;
        }
    }
    sources.finish();
}

// readApp runs before the definitions folder is read, so "cili" here is looked up among the
// catalog as it stands then, with the exact-case sourceWithId.
void readApp(ConfigTable& app, SiteConfig& config) {
    app.expectKeys({"cili_page_turn_placeholder", "announcement_url", "note_page_url", "sources_dir", "proxy",
                    "check_in", "check_in_source", "global_enter_hotkey", "history", "preview_images", "back_off"});
    // 磁力's page turn fetches this address as it stands.
    if (const auto placeholder = app.string("cili_page_turn_placeholder"))
        if (const auto cili = sourceWithId(config.sources, "cili")) config.sources[*cili].placeholder = *placeholder;
    // A missing string key leaves "". The boolean defaults are on for check_in and history and off
    // for the other three, and check_in_source falls back to "octopus".
    config.announcementUrl = app.string("announcement_url").value_or("");
    config.notePageUrl = app.string("note_page_url").value_or("");
    config.sourcesDir = app.string("sources_dir").value_or("");
    config.proxy = app.string("proxy").value_or("");
    // An empty proxy means none and is not checked. The message shows secretFreeAddress of the
    // proxy, not the text as written.
    if (!config.proxy.empty() && !isPlainHost(config.proxy))
        app.problem("proxy", "\"" + secretFreeAddress(config.proxy) + "\" is not a plain host:port");
    config.checkIn = app.boolean("check_in").value_or(true);
    config.checkInSource = app.string("check_in_source").value_or("octopus");
    config.globalEnterHotkey = app.boolean("global_enter_hotkey").value_or(false);
    config.keepHistory = app.boolean("history").value_or(true);
    config.previewImages = app.boolean("preview_images").value_or(false);
    config.backOff = app.boolean("back_off").value_or(false);
    app.finish();
}

// The folder of the user's definitions: sources_dir (relative to the configuration file's folder), else
// `defaultFolder`.
std::string sourcesFolder(const SiteConfig& config, std::string_view fileName, const std::string& defaultFolder) {
    // For example, sources_dir "defs" in "/home/u/.config/musha/config.toml" gives
    // "/home/u/.config/musha/defs", and "/srv/defs" stays as written. With no sources_dir,
    // defaultFolder is returned even when it is "".
    if (config.sourcesDir.empty()) return defaultFolder;
    const std::filesystem::path named(config.sourcesDir);
    if (named.is_absolute()) return named.string();
    // A fileName without a folder, such as "config.toml", has an empty parent_path, so the result
    // stays relative to the working directory.
    return (std::filesystem::path(fileName).parent_path() / named).string();
}

}  // namespace

void useUserSources(SiteConfig& config, const std::string& folder) {
    // Both an empty folder name and a folder that yields no definitions leave config untouched.
    if (folder.empty()) return;
    // Only a DefinitionError is turned into a ConfigError here; the ConfigError from the size
    // check passes through as it is.
    try {
        std::vector<SourceDefinition> user = readDefinitionFolder(folder);
        if (user.empty()) return;
        SourceCatalog catalog = withUserDefinitions(std::move(config.sources), std::move(user));
        // The size checked is that of the merged catalog, built-in sources included, against
        // kMaxSources.
        if (catalog.size() > kMaxSources)
            throw ConfigError(folder + ": " + std::to_string(catalog.size()) +
                              " sources with the six built-in ones; musha searches at most " +
                              std::to_string(kMaxSources));
        checkDistinctNames(definitionsOf(catalog));
        config.sources = std::move(catalog);
    } catch (const DefinitionError& error) {
        throw ConfigError(error.what());  // refused like any other fault of the configuration
    }
}

SiteConfig parseSiteConfig(std::string_view content, std::string_view fileName, const std::string& defaultSourcesFolder) {
    // A syntax error becomes a ConfigError that names fileName.
    const toml::table root = parseTomlOrThrow<ConfigError>(content, fileName);
    ConfigTable top(fileName, root, "");
    // This loop checks only the names and kinds of the top-level entries; the tables' contents are
    // read below in a fixed order.
    for (auto&& [name, node] : root) {
        const std::string key(name.str());
        if (key != "sites" && key != "app" && key != "sources" && key != "torznab" && key != "client")
            top.problemAt(name.source(), key, "unknown table");
        top.subtable(key);  // a table, or "must be a table"
    }
    // Every key the file leaves out keeps the value defaultSiteConfig() gives it.
    SiteConfig config = defaultSiteConfig();
    // [app] first: it may name the folder of the definitions that [sites] and [sources] refer to.
    std::optional<ConfigTable> app;
    // The [app] reader is kept in `app`, not dropped after readApp, so check_in_source can still
    // be reported against [app] once the catalog is complete.
    if (const toml::table* table = root["app"].as_table()) readApp(app.emplace(fileName, *table, "app."), config);
    // This runs even without [app]: sourcesDir is then empty and the default folder is read.
    useUserSources(config, sourcesFolder(config, fileName, defaultSourcesFolder));
    // The endpoints come after the definitions, so that [sites] and [sources] may name them too.
    if (const toml::table* torznab = root["torznab"].as_table()) readTorznabEndpoints(*torznab, fileName, config);
    if (const toml::table* clients = root["client"].as_table()) readClients(*clients, fileName, config);
    if (const toml::table* sites = root["sites"].as_table()) {
        ConfigTable table(fileName, *sites, "sites.");
        readSites(table, config);
    }
    if (const toml::table* sources = root["sources"].as_table()) {
        ConfigTable table(fileName, *sources, "sources.");
        readSources(table, config);
    }
    // The check-in goes to a source of this configuration, which may be one the user added.
    if (app) {
        // Without an [app] table this check is skipped, and checkInSource keeps
        // defaultSiteConfig's value unchecked.
        const auto target = sourceWithIdInAnyCase(config.sources, config.checkInSource);
        if (!target) app->problem("check_in_source", "\"" + config.checkInSource + "\" is no source");
        // For example, check_in_source = "Octopus" is stored with the catalog's spelling of that
        // id.
        config.checkInSource = config.sources[*target].id();  // as the catalog spells it
    }
    return config;
}

namespace {

// The configuration file's text; nullopt for a missing file that may be missing.
std::optional<std::string> readConfigText(const std::string& path, bool mayBeMissing) {
    // The read is bounded by TomlBounds{}.maxBytes, the same size bound the TOML text is held to.
    FileRead read = readBoundedFile(path, TomlBounds{}.maxBytes, "the configuration file");
    if (read.text) return std::move(read.text);
    // nullopt comes back only for a missing file that may be missing; any other failure, including
    // a missing named file, throws with the path in front.
    if (read.missing && mayBeMissing) return std::nullopt;
    throw ConfigError(oneLine(path + ": " + read.problem));
}

}  // namespace

SiteConfig readSiteConfigFile(const std::string& path, const std::string& defaultSourcesFolder) {
    // With mayBeMissing false, readConfigText either returns text or throws, so the dereference
    // always has a value.
    SiteConfig config = parseSiteConfig(*readConfigText(path, false), path, defaultSourcesFolder);
    // The warning is added only after a successful parse; a file that fails to parse gives just
    // the ConfigError.
    if (std::string warning = readableSecretsWarning(config, path); !warning.empty())
        config.warnings.push_back(std::move(warning));
    return config;
}

std::optional<std::string> environmentVariable(const char* name) {
    // getenv tells unset (nullptr) apart from empty; the callers below treat an empty value as
    // unset.
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

namespace {

// musha's folder among the user's configuration: $XDG_CONFIG_HOME/musha, else ~/.config/musha.
std::optional<std::string> userConfigFolder(const EnvironmentLookup& env) {
    // For example, XDG_CONFIG_HOME=/x gives "/x/musha". With it empty or unset and HOME=/home/u,
    // the result is "/home/u/.config/musha".
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty()) return *xdg + "/musha";
    if (auto home = env("HOME"); home && !home->empty()) return *home + "/.config/musha";
    return std::nullopt;
}

}  // namespace

std::optional<ConfigLocation> locateSiteConfig(const std::optional<std::string>& explicitPath,
                                               const EnvironmentLookup& env) {
    // An explicit path is taken as given, while an empty MUSHA_CONFIG is skipped like an unset
    // one.
    if (explicitPath) return ConfigLocation{*explicitPath, true};
    if (auto named = env("MUSHA_CONFIG"); named && !named->empty()) return ConfigLocation{*named, true};
    // Only this default location has named false, so only it may be missing without an error.
    if (auto folder = userConfigFolder(env)) return ConfigLocation{*folder + "/config.toml", false};
    return std::nullopt;
}

// For example, XDG_STATE_HOME=/s with name "history" gives /s/musha/history; otherwise
// HOME=/home/u gives /home/u/.local/state/musha/history.
std::optional<std::filesystem::path> stateFilePath(const EnvironmentLookup& env, std::string_view name) {
    if (auto state = env("XDG_STATE_HOME"); state && !state->empty())
        return std::filesystem::path(*state) / "musha" / name;
    if (auto home = env("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / ".local" / "state" / "musha" / name;
    return std::nullopt;
}

// The result is "" when no folder can be formed, and useUserSources then reads nothing.
std::string defaultSourcesFolder(const EnvironmentLookup& env) {
    if (auto folder = userConfigFolder(env)) return *folder + "/sources";
    return {};
}

SiteConfig loadSiteConfigAt(const std::optional<ConfigLocation>& location, const std::string& defaultSourcesFolder) {
    // A default file that is not there means the defaults; one that is there but cannot be read is an error.
    if (location) {
        // A named file is read with mayBeMissing false, so only a missing default file, or no
        // location at all, reaches the defaults below.
        if (auto text = readConfigText(location->path, !location->named)) {
            SiteConfig config = parseSiteConfig(*text, location->path, defaultSourcesFolder);
            if (std::string warning = readableSecretsWarning(config, location->path); !warning.empty())
                config.warnings.push_back(std::move(warning));
            return config;
        }
    }
    SiteConfig defaults = defaultSiteConfig();
    // Without a file there is no sources_dir, so the defaults take the user's definitions from the
    // default folder.
    useUserSources(defaults, defaultSourcesFolder);
    return defaults;
}

SiteConfig loadSiteConfig(const std::optional<std::string>& explicitPath, const EnvironmentLookup& env) {
    // Finding the file and the default folder both go through the same env lookup.
    return loadSiteConfigAt(locateSiteConfig(explicitPath, env), defaultSourcesFolder(env));
}

// This is the public form of the file-local sourcesFolder.
std::string userSourcesFolder(const SiteConfig& config, std::string_view fileName, const std::string& defaultFolder) {
    return sourcesFolder(config, fileName, defaultFolder);
}

}  // namespace musha
