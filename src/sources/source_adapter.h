// A source's pattern as the matcher runs it: the definition's pattern (source_definition.h) with the host
// written in unchanged (its dots included) where the pattern holds "{host}".
//
//   Text pattern = sourcePattern(SourceId::BtFactory, "bt.example.invalid");
#pragma once

#include <string_view>

#include "sources/source_definition.h"
#include "sources/source_id.h"
#include "text/gbk_text.h"

namespace musha {

Text sourcePattern(const SourceDefinition& source, std::string_view host);
Text sourcePattern(SourceId id, std::string_view host);

}  // namespace musha
