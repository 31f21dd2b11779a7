// SPDX-License-Identifier: GPL-3.0-or-later
// A Torznab endpoint (an indexer manager's search API) as one more source of the catalog: its definition
// is made from the endpoint's address rather than read from a file, and its API key is the source's
// secret, which only the fetch writes into the address (source_pipeline.h).
//
//   const auto address = endpointAddress("http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api");
//   Source jackett = torznabSource({.key = "jackett", .apiKey = "k"}, *address, "config.toml");
//   jackett.id();                          // "torznab-jackett"
//   jackett.definition->newSearch.address; // "{site}/api/v2.0/…/api?t=search&q={keyword}&limit={limit}&offset=0&apikey={apikey}"
//   jackett.definition->capsAddress;       // "{site}/api/v2.0/…/api?t=caps&apikey={apikey}"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/source_catalog.h"

namespace musha {

// The rows one request asks for ("limit"), and so what the offset of a page turn counts by, until the
// endpoint's capabilities say otherwise (torznab_caps.h), or when they cannot be read.
inline constexpr int kTorznabPageRows = 100;

// The most categories one endpoint's requests name.
inline constexpr std::size_t kMaxTorznabCategories = 64;

struct TorznabEndpoint {
    std::string key;       // its name in the configuration; the source's id is "torznab-" + key
    std::string apiKey;    // the secret
    std::string nameUtf8;  // what its rows and status show; "": the key with its first letter upper-cased
    std::vector<std::int64_t> categories;  // "cat=" of every search; none: no "cat="
    int line = 0;          // where the configuration gives it, for the errors that name it
};

// An endpoint's address taken apart: http or https, host[:port], and the path of its API.
struct EndpointAddress {
    std::string scheme;
    std::string host;
    std::string path;  // starts with "/"; "" for none
};

// `url` as scheme://host[:port][/path]; nullopt for another scheme, a host that is no plain host[:port],
// or a path holding a query, a fragment, a blank, a brace or a control character (the requests add the
// query themselves).
std::optional<EndpointAddress> endpointAddress(std::string_view url);

// The id of the source of the endpoint with configuration key `key`.
std::string torznabSourceId(std::string_view key);

// The endpoint as a source at its address, read by the Torznab reader (torznab_reader.h). `file` names
// the configuration in the errors about its definition (two sources of one name, say).
Source torznabSource(const TorznabEndpoint& endpoint, const EndpointAddress& address, const std::string& file);

}  // namespace musha
