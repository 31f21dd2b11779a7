// The six search sources, in their fixed order: the order in which their hits are listed.
//
//   for (SourceId id : kAllSources) show(displayName(id), statusLabelName(id));
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace musha {

enum class SourceId { Octopus, H31bt, Cili, Lesou, BtFactory, ResourceSea };

inline constexpr std::size_t kSourceCount = 6;
inline constexpr std::array<SourceId, kSourceCount> kAllSources = {
    SourceId::Octopus, SourceId::H31bt,     SourceId::Cili,
    SourceId::Lesou,   SourceId::BtFactory, SourceId::ResourceSea};

constexpr std::size_t indexOf(SourceId id) { return static_cast<std::size_t>(id); }

// The English identifier, as used in JSON output and configuration ("Octopus", "H31bt", ...).
std::string_view sourceIdName(SourceId id);

// The configuration key of the source's host: "octopus", "h31bt", "cili", "lesou", "btfactory",
// "resourcesea".
std::string_view sourceConfigKey(SourceId id);

// The name a result row gives its source, in GBK: "章鱼", "h31bt", "磁力", "乐搜", "bt工厂", "资源海".
std::string_view displayName(SourceId id);

// The layout name of the source's status label, in UTF-8: "结果1" (Octopus) ... "结果6" (BtFactory).
std::string_view statusLabelName(SourceId id);

}  // namespace musha
