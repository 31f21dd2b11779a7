// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/site_id.h"

namespace musha::sim {

namespace {

// One row of names per site; only display holds GBK bytes, and the other two are plain ASCII.
struct SiteNames {
    std::string_view name;
    std::string_view source;
    std::string_view display;  // GBK
};

// Indexed by indexOf(site), so the rows must follow the enum's order; an extra row fails to
// compile against kSiteCount.
constexpr std::array<SiteNames, kSiteCount> kNames = {{
    {"Octopus", "octopus", "\xD5\xC2\xD3\xE3"},                // 章鱼
    {"H31bt", "h31bt", "h31bt"},
    {"Cili", "cili", "\xB4\xC5\xC1\xA6"},                      // 磁力
    {"Lesou", "lesou", "\xC0\xD6\xCB\xD1"},                    // 乐搜
    {"BtFactory", "btfactory", "bt\xB9\xA4\xB3\xA7"},          // bt工厂
    {"ResourceSea", "resourcesea", "\xD7\xCA\xD4\xB4\xBA\xA3"},  // 资源海
}};

}  // namespace

// The site must be one of the six in kSites; kAddedSite has no row in kNames.
std::string_view siteName(Site site) { return kNames[indexOf(site)].name; }
std::string_view sourceId(Site site) { return kNames[indexOf(site)].source; }
std::string_view displayName(Site site) { return kNames[indexOf(site)].display; }

}  // namespace musha::sim
