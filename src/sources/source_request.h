// One source's request of a fetch cycle, built from its definition (source_definition.h): the address
// template of the cycle kind with {site}, {host}, {keyword}, {page} and {placeholder} filled in.
//
//   SourceRequest r = sourceRequest(definition, id, CycleKind::NewSearch, "1", escapedKeyword, host, "");
//   r.address;   // what is fetched; "" when the address needs the host and the host is empty
#pragma once

#include <string>

#include "sources/source_definition.h"
#include "sources/source_id.h"
#include "text/gbk_text.h"

namespace musha {

enum class CycleKind { NewSearch, PageTurn };

struct SourceRequest {
    SourceId id;
    std::string address;  // what is fetched; "" for no request at all
    Text body;            // the form body of a POST (ResourceSea); "" for a GET

    bool operator==(const SourceRequest&) const = default;
};

// One source's request by its definition; `keyword` already escaped, `page` written out, `scheme` the
// configured one ("": the definition's).
SourceRequest sourceRequest(const SourceDefinition& source, SourceId id, CycleKind kind, const std::string& page,
                            const Text& keyword, const std::string& host, const std::string& placeholder,
                            const std::string& scheme = "");

}  // namespace musha
