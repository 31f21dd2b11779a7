// SPDX-License-Identifier: GPL-3.0-or-later
// The six simulated search sites, in a fixed order (that of the built-in sources that read them).
//
//   for (Site site : kSites) serve(site, siteName(site), sourceId(site));
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace musha::sim {

enum class Site { Octopus, H31bt, Cili, Lesou, BtFactory, ResourceSea };

inline constexpr std::size_t kSiteCount = 6;
inline constexpr std::array<Site, kSiteCount> kSites = {Site::Octopus, Site::H31bt,     Site::Cili,
                                                         Site::Lesou,   Site::BtFactory, Site::ResourceSea};

constexpr std::size_t indexOf(Site site) { return static_cast<std::size_t>(site); }

// The site's English name, as file names and logs give it: "Octopus", "H31bt", ...
std::string_view siteName(Site site);

// The id of the built-in source definition that reads the site: "octopus", "h31bt", "cili", "lesou",
// "btfactory", "resourcesea".
std::string_view sourceId(Site site);

// The name the site's rows carry, in GBK: "章鱼", "h31bt", "磁力", "乐搜", "bt工厂", "资源海".
std::string_view displayName(Site site);

}  // namespace musha::sim
