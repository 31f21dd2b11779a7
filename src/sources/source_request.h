// SPDX-License-Identifier: GPL-3.0-or-later
// One source's request of a fetch cycle, built from its definition (source_definition.h): the address
// template of the cycle kind with {site}, {host}, {keyword}, {page}, {offset}, {limit} and {placeholder}
// filled in; {apikey} stays as written (the fetch alone fills it: source_pipeline.h).
//
//   SourceRequest r = sourceRequest(config.sources[2], 2, CycleKind::NewSearch, "1", escapedKeyword);
//   r.address;   // what is fetched; "" when the address needs the host and the host is empty
//
// A source whose endpoint says how many rows a request may ask for (its definition has a caps address)
// writes {limit} and {offset} by the number given, else by its pageRows; its request also keeps the
// address with those two places open, so that the fetch can write them again once the endpoint has said
// (withRowsPerRequest): page p then asks offset (p - 1) x rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "sources/source_catalog.h"
#include "text/gbk_text.h"

namespace musha {

enum class CycleKind { NewSearch, PageTurn };

struct SourceRequest {
    std::size_t source = 0;  // the source's place in the catalog searched
    std::string address;     // what is fetched; "" for no request at all
    Text body;               // the form body of a POST; "" for a GET
    // For a source with a caps address: `address` with {limit} and {offset} still open, and the page it
    // asks for; "" for every other source.
    std::string openAddress{};
    std::string page{};

    bool operator==(const SourceRequest&) const = default;
};

// The request of `source` (at place `place` of its catalog) for a cycle of `kind`; `keyword` already
// escaped, `page` written out; `rowsPerRequest` what its endpoint said, when it has. A source turned off
// asks nothing.
SourceRequest sourceRequest(const Source& source, std::size_t place, CycleKind kind, const std::string& page,
                            const Text& keyword, std::optional<int> rowsPerRequest = std::nullopt);

// `request` asking `rows` rows: {limit} and {offset} of its open address written for them. A request
// without an open address comes back as it is.
SourceRequest withRowsPerRequest(SourceRequest request, int rows);

// The recipe `source` follows in a cycle of `kind`.
const RequestRecipe& requestRecipe(const SourceDefinition& source, CycleKind kind);

}  // namespace musha
