// SPDX-License-Identifier: GPL-3.0-or-later
// What the Torznab endpoint dialog's fields mean: the [torznab.<name>] table they describe, checked by the
// configuration reader itself, the one-source configuration a test asks, and the edits a save writes.
//
//   TorznabEndpointFields fields{.tableName = "jackett", .url = url, .apiKey = key};
//   const TorznabFieldProblems problems = checkEndpointFields(fields, config, nullptr);
//   if (!problems.any()) {
//       std::optional<SiteConfig> probed = endpointProbeConfig(fields, config, nullptr);  // one source, place 0
//       writeConfigEdits(path, endpointEdits(fields, nullptr), folder);
//   }
//
// Every check runs the reader (parseSiteConfig) on the table the fields make, so the dialog accepts what
// the programs accept; its words are kept beside a short Chinese line for the person at the window. Texts
// are UTF-8. The API key is in no problem, line or edit but the apikey value itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_edit.h"
#include "config/site_config.h"

namespace musha {

// The fields as typed.
struct TorznabEndpointFields {
    std::string tableName;    // <name> of [torznab.<name>]; the source's id is "torznab-<name>"
    std::string url;
    std::string apiKey;       // "" while editing: the saved key stays
    std::string displayName;  // "" for none: the reader's default (the name with a capital)
    std::string categories;   // "2000, 5000": numbers apart by commas or blanks; "" for none

    bool operator==(const TorznabEndpointFields&) const = default;
};

// An endpoint as the configuration holds it: its fields (the key left out) and its key.
struct SavedEndpoint {
    TorznabEndpointFields fields;
    std::string apiKey;
};

// The endpoint [torznab.<tableName>] of `config` with what it reads as; nullopt when it has none.
std::optional<SavedEndpoint> savedEndpoint(const SiteConfig& config, std::string_view tableName);

// A table name made of a display name: its ASCII letters (lower-cased) and digits, any run of other
// characters one "-", at most 32 characters: "My Jackett" gives "my-jackett"; "" when nothing is left.
std::string tableNameFrom(std::string_view displayNameUtf8);

// The numbers of a categories field; nullopt when some item is no whole number.
std::optional<std::vector<std::int64_t>> categoryNumbers(std::string_view text);

struct TorznabFieldProblem {
    std::string text;        // Chinese, one line; "" when the field is fine
    bool missing = false;    // the field is empty and must not be
    std::string readerLine;  // the reader's own words ("url: \"x\" is not ..."), "" when none
    bool holds() const { return !text.empty(); }
};

struct TorznabFieldProblems {
    TorznabFieldProblem tableName, url, apiKey, displayName, categories;
    bool any() const;
    // What a test needs: an address, a key and categories it can send.
    bool anyForTest() const;
};

// The problems of `fields` as a new endpoint of `config` (`saved` null), or as the saved endpoint `saved`
// of it changed: the reader's refusal of each field, a table name or a display name some other source of
// `config` has, a 65th source.
TorznabFieldProblems checkEndpointFields(const TorznabEndpointFields& fields, const SiteConfig& config,
                                         const SavedEndpoint* saved);

// A configuration of the endpoint alone (place 0), with the proxy of `config`: what a test asks. The key
// is the field's, else the saved one's; a table name the reader refuses is replaced. nullopt when the
// reader refuses the address, key or categories.
std::optional<SiteConfig> endpointProbeConfig(const TorznabEndpointFields& fields, const SiteConfig& config,
                                              const SavedEndpoint* saved);

// The edits that write `fields`: every key of a new endpoint (`saved` null), else the keys that changed; an
// emptied display name or categories field removes its key, an empty key field leaves the key alone.
std::vector<ConfigEdit> endpointEdits(const TorznabEndpointFields& fields, const SavedEndpoint* saved);

}  // namespace musha
