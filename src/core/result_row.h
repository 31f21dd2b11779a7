// One row of the collated result list: the four cells, all GBK.
#pragma once

#include "text/gbk_text.h"

namespace musha {

struct ResultRow {
    Text title;    // column 0
    Text size;     // column 1: a size text, "未知", or what the size cut answered
    Text address;  // column 2: magnet address, the site's link, or the ResourceSea seed identifier
    Text source;   // column 3: the source's display name

    bool operator==(const ResultRow&) const = default;
};

}  // namespace musha
