// SPDX-License-Identifier: GPL-3.0-or-later
// One source's request of a fetch cycle, built from its definition (source_definition.h): the address
// template of the cycle kind with {site}, {host}, {keyword}, {page}, {offset} and {placeholder} filled in;
// {apikey} stays as written (the fetch alone fills it: source_pipeline.h).
//
//   SourceRequest r = sourceRequest(config.sources[2], 2, CycleKind::NewSearch, "1", escapedKeyword);
//   r.address;   // what is fetched; "" when the address needs the host and the host is empty
#pragma once

#include <cstddef>
#include <string>

#include "sources/source_catalog.h"
#include "text/gbk_text.h"

namespace musha {

enum class CycleKind { NewSearch, PageTurn };

struct SourceRequest {
    std::size_t source = 0;  // the source's place in the catalog searched
    std::string address;     // what is fetched; "" for no request at all
    Text body;               // the form body of a POST; "" for a GET

    bool operator==(const SourceRequest&) const = default;
};

// The request of `source` (at place `place` of its catalog) for a cycle of `kind`; `keyword` already
// escaped, `page` written out. A source turned off asks nothing.
SourceRequest sourceRequest(const Source& source, std::size_t place, CycleKind kind, const std::string& page,
                            const Text& keyword);

// The recipe `source` follows in a cycle of `kind`.
const RequestRecipe& requestRecipe(const SourceDefinition& source, CycleKind kind);

}  // namespace musha
