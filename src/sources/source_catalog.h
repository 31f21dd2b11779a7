// SPDX-License-Identifier: GPL-3.0-or-later
// The sources a program searches, as one list: the six built-in ones (each the built-in definition, or a
// user's file with the same id that replaces it), then the sources a user added, in the order of their
// file names. A source is identified by its definition's id everywhere; its place in the list is the
// order in which its rows are listed and the index of everything kept per source.
//
//   SourceCatalog sources = builtinCatalog();
//   sources = withUserDefinitions(std::move(sources), readDefinitionFolder(dir));
//   for (const Source& s : sources) ask(s.site(), s.definition->newSearch);
//   std::optional<std::size_t> lesou = findSource(sources, "乐搜");   // by GBK name or by id
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/source_definition.h"

namespace musha {

// One entry of the catalog: a definition and where and how this configuration asks it.
struct Source {
    std::shared_ptr<const SourceDefinition> definition;  // never null
    std::string host;         // host[:port]; "" leaves the source out: an address that needs it sends nothing
    std::string scheme;       // "https" when the configuration said so; "": the definition's
    bool enabled = true;      // false: turned off, it sends no request and the window does not show it
    std::string placeholder;  // what {placeholder} stands for in its requests; "": such a request is not sent
    // What {apikey} stands for, written into the address only by the fetch: a secret, never printed,
    // logged or shown (source_pipeline.h).
    std::string secret;

    const std::string& id() const { return definition->id; }
    const Text& name() const { return definition->name; }    // GBK
    const std::string& action() const { return definition->action; }
    // "http" or "https": the configured scheme, else the definition's.
    const std::string& siteScheme() const { return scheme.empty() ? definition->scheme : scheme; }
    // scheme://host, what {site} stands for.
    std::string site() const { return siteScheme() + "://" + host; }
};

// A source asked at its definition's own host.
Source sourceOf(std::shared_ptr<const SourceDefinition> definition);

using SourceCatalog = std::vector<Source>;

// The most sources one configuration searches, the six included: every source has a worker thread per
// search and a status in the window, so a folder of thousands of copied files is refused, not run.
inline constexpr std::size_t kMaxSources = 64;

// The six built-in sources, each at its definition's host.
SourceCatalog builtinCatalog();

// Every *.toml of `folder`, in file-name order, parsed with the file's path as its origin. A folder that
// does not exist holds none. Throws DefinitionError naming file, line and key for a bad definition or two
// files with one id; naming the file and why for one that is no regular file or past the bounds of
// toml_bounds.h (bounded_file.h reads it); and naming the folder and why for one that is there but cannot
// be listed, or whose state cannot be read.
std::vector<SourceDefinition> readDefinitionFolder(const std::string& folder);

// `catalog` with the definition of each source whose id is in `user` replaced (the source keeps its host,
// scheme, switch and placeholder), and the others added at the end at their own hosts.
SourceCatalog withUserDefinitions(SourceCatalog catalog, std::vector<SourceDefinition> user);

// The definitions of `catalog`, in its order.
std::vector<SourceDefinition> definitionsOf(const SourceCatalog& catalog);

// The place of the source whose rows carry `gbkName`, or whose id is `name` (ASCII case ignored).
std::optional<std::size_t> findSource(const SourceCatalog& catalog, std::string_view name);

// The place of the source whose id is exactly `id`.
std::optional<std::size_t> sourceWithId(const SourceCatalog& catalog, std::string_view id);

// The place of the source whose id is `id` in any ASCII letter case ("Lesou" finds lesou): what a user
// writes where an id is taken.
std::optional<std::size_t> sourceWithIdInAnyCase(const SourceCatalog& catalog, std::string_view id);

}  // namespace musha
