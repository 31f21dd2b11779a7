// What a source leaves for the collation: its cleaned page text and the matches of its pattern.
#pragma once

#include <array>

#include "sources/source_id.h"
#include "text/gbk_text.h"
#include "text/match_list.h"

namespace musha {

struct SourceSlot {
    Text text;          // the cleaned page text; "" when the page failed to arrive or was never fetched
    MatchList matches;  // the matches of the source's pattern over `text`
};

using SourceSlots = std::array<SourceSlot, kSourceCount>;  // the six built-in sources, indexed by SourceId

}  // namespace musha
