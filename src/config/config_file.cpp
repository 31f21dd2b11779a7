#include "config/config_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <toml++/toml.h>

#include "files/bounded_file.h"
#include "files/toml_bounds.h"
#include "files/toml_errors.h"
#include "net/address_rules.h"
#include "sources/definition_reader.h"

namespace musha {

namespace {

[[noreturn]] void fail(std::string_view file, const toml::source_region& where, std::string_view key,
                       std::string_view problem) {
    failAt<ConfigError>(file, where, key, problem);
}

std::string readString(std::string_view file, const std::string& key, const toml::node& node) {
    if (!node.is_string()) fail(file, node.source(), key, "must be a string");
    return *node.value<std::string>();
}

void readSites(std::string_view file, const toml::table& sites, SiteConfig& config) {
    for (auto&& [name, node] : sites) {
        const std::string key = "sites." + std::string(name.str());
        const auto place = sourceWithId(config.sources, name.str());
        if (!place) fail(file, name.source(), key, "unknown key");
        Source& source = config.sources[*place];
        std::string host = readString(file, key, node);
        // "https://" (any letter case) names the scheme; a plain host keeps the definition's (http for the
        // six).
        if (const auto bare = withoutHttpsScheme(host)) {
            source.scheme = "https";
            host = std::string(*bare);
        }
        if (!isPlainHost(host))
            fail(file, node.source(), key,
                 "\"" + readString(file, key, node) + "\" is not a plain host[:port] or https://host[:port]");
        source.host = std::move(host);
    }
}

void readSources(std::string_view file, const toml::table& sources, SiteConfig& config) {
    for (auto&& [name, node] : sources) {
        const std::string key = "sources." + std::string(name.str());
        if (name.str() != "disabled") fail(file, name.source(), key, "unknown key");
        if (!node.is_array()) fail(file, node.source(), key, "must be a list of source ids");
        for (const toml::node& item : *node.as_array()) {
            if (!item.is_string()) fail(file, item.source(), key, "must be a list of source ids");
            const std::string id = *item.value<std::string>();
            const auto place = sourceWithId(config.sources, id);
            if (!place) fail(file, item.source(), key, "\"" + id + "\" is no source");
            config.sources[*place].enabled = false;
        }
    }
}

bool readBoolean(std::string_view file, const std::string& key, const toml::node& node) {
    if (!node.is_boolean()) fail(file, node.source(), key, "must be true or false");
    return *node.value<bool>();
}

void readApp(std::string_view file, const toml::table& app, SiteConfig& config) {
    for (auto&& [name, node] : app) {
        const std::string key = "app." + std::string(name.str());
        if (name.str() == "cili_page_turn_placeholder") {
            // 磁力's page turn fetches this address as it stands.
            if (const auto cili = sourceWithId(config.sources, "cili"))
                config.sources[*cili].placeholder = readString(file, key, node);
        } else if (name.str() == "announcement_url") {
            config.announcementUrl = readString(file, key, node);
        } else if (name.str() == "note_page_url") {
            config.notePageUrl = readString(file, key, node);
        } else if (name.str() == "sources_dir") {
            config.sourcesDir = readString(file, key, node);
        } else if (name.str() == "proxy") {
            config.proxy = readString(file, key, node);
            if (!config.proxy.empty() && !isPlainHost(config.proxy))
                fail(file, node.source(), key, "\"" + config.proxy + "\" is not a plain host:port");
        } else if (name.str() == "check_in") {
            config.checkIn = readBoolean(file, key, node);
        } else if (name.str() == "check_in_source") {
            config.checkInSource = readString(file, key, node);
        } else if (name.str() == "global_enter_hotkey") {
            config.globalEnterHotkey = readBoolean(file, key, node);
        } else if (name.str() == "history") {
            config.keepHistory = readBoolean(file, key, node);
        } else if (name.str() == "preview_images") {
            config.previewImages = readBoolean(file, key, node);
        } else {
            fail(file, name.source(), key, "unknown key");
        }
    }
}

// The folder of the user's definitions: sources_dir (relative to the configuration file's folder), else
// `defaultFolder`.
std::string sourcesFolder(const SiteConfig& config, std::string_view fileName, const std::string& defaultFolder) {
    if (config.sourcesDir.empty()) return defaultFolder;
    const std::filesystem::path named(config.sourcesDir);
    if (named.is_absolute()) return named.string();
    return (std::filesystem::path(fileName).parent_path() / named).string();
}

}  // namespace

void useUserSources(SiteConfig& config, const std::string& folder) {
    if (folder.empty()) return;
    try {
        std::vector<SourceDefinition> user = readDefinitionFolder(folder);
        if (user.empty()) return;
        SourceCatalog catalog = withUserDefinitions(std::move(config.sources), std::move(user));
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
    const toml::table root = parseTomlOrThrow<ConfigError>(content, fileName);
    SiteConfig config = defaultSiteConfig();
    for (auto&& [name, node] : root) {
        const std::string key(name.str());
        if (key != "sites" && key != "app" && key != "sources") fail(fileName, name.source(), key, "unknown table");
        if (!node.is_table()) fail(fileName, node.source(), key, "must be a table");
    }
    // [app] first: it may name the folder of the definitions that [sites] and [sources] refer to.
    if (const toml::table* app = root["app"].as_table()) readApp(fileName, *app, config);
    useUserSources(config, sourcesFolder(config, fileName, defaultSourcesFolder));
    if (const toml::table* sites = root["sites"].as_table()) readSites(fileName, *sites, config);
    if (const toml::table* sources = root["sources"].as_table()) readSources(fileName, *sources, config);
    // The check-in goes to a source of this configuration, which may be one the user added.
    if (const toml::node* target = root["app"]["check_in_source"].node();
        target != nullptr && !sourceWithId(config.sources, config.checkInSource))
        fail(fileName, target->source(), "app.check_in_source", "\"" + config.checkInSource + "\" is no source");
    return config;
}

namespace {

// The configuration file's text; nullopt for a missing file that may be missing.
std::optional<std::string> readConfigText(const std::string& path, bool mayBeMissing) {
    FileRead read = readBoundedFile(path, TomlBounds{}.maxBytes, "the configuration file");
    if (read.text) return std::move(read.text);
    if (read.missing && mayBeMissing) return std::nullopt;
    throw ConfigError(oneLine(path + ": " + read.problem));
}

}  // namespace

SiteConfig readSiteConfigFile(const std::string& path, const std::string& defaultSourcesFolder) {
    return parseSiteConfig(*readConfigText(path, false), path, defaultSourcesFolder);
}

std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

namespace {

// musha's folder among the user's configuration: $XDG_CONFIG_HOME/musha, else ~/.config/musha.
std::optional<std::string> userConfigFolder(const EnvironmentLookup& env) {
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty()) return *xdg + "/musha";
    if (auto home = env("HOME"); home && !home->empty()) return *home + "/.config/musha";
    return std::nullopt;
}

}  // namespace

std::optional<ConfigLocation> locateSiteConfig(const std::optional<std::string>& explicitPath,
                                               const EnvironmentLookup& env) {
    if (explicitPath) return ConfigLocation{*explicitPath, true};
    if (auto named = env("MUSHA_CONFIG"); named && !named->empty()) return ConfigLocation{*named, true};
    if (auto folder = userConfigFolder(env)) return ConfigLocation{*folder + "/config.toml", false};
    return std::nullopt;
}

std::string defaultSourcesFolder(const EnvironmentLookup& env) {
    if (auto folder = userConfigFolder(env)) return *folder + "/sources";
    return {};
}

SiteConfig loadSiteConfig(const std::optional<std::string>& explicitPath, const EnvironmentLookup& env) {
    const std::string folder = defaultSourcesFolder(env);
    const auto location = locateSiteConfig(explicitPath, env);
    // A default file that is not there means the defaults; one that is there but cannot be read is an error.
    if (location) {
        if (auto text = readConfigText(location->path, !location->named))
            return parseSiteConfig(*text, location->path, folder);
    }
    SiteConfig defaults = defaultSiteConfig();
    useUserSources(defaults, folder);
    return defaults;
}

}  // namespace musha
