/*
 * Maps each SourceId to four fixed names: an identifier, a config key, a GBK display name and a
 * UTF-8 status label. The names are kept as one table row per id in enum order, so each accessor
 * indexes kNames with indexOf.
 */
#include "sources/source_id.h"

namespace musha {

namespace {

struct SourceNames {
    std::string_view id;
    std::string_view configKey;
    std::string_view display;  // GBK
    std::string_view label;    // UTF-8
};

// The rows must stay in SourceId order. The label numbers do not follow that order: Octopus
// carries 1 and ResourceSea 2.
constexpr std::array<SourceNames, kSourceCount> kNames = {{
    {"Octopus", "octopus", "\xD5\xC2\xD3\xE3", "\xE7\xBB\x93\xE6\x9E\x9C" "1"},              // 章鱼, 结果1
    {"H31bt", "h31bt", "h31bt", "\xE7\xBB\x93\xE6\x9E\x9C" "5"},                             // 结果5
    {"Cili", "cili", "\xB4\xC5\xC1\xA6", "\xE7\xBB\x93\xE6\x9E\x9C" "3"},                    // 磁力, 结果3
    {"Lesou", "lesou", "\xC0\xD6\xCB\xD1", "\xE7\xBB\x93\xE6\x9E\x9C" "4"},                  // 乐搜, 结果4
    {"BtFactory", "btfactory", "bt\xB9\xA4\xB3\xA7", "\xE7\xBB\x93\xE6\x9E\x9C" "6"},        // bt工厂, 结果6
    {"ResourceSea", "resourcesea", "\xD7\xCA\xD4\xB4\xBA\xA3", "\xE7\xBB\x93\xE6\x9E\x9C" "2"},  // 资源海, 结果2
}};

}  // namespace

std::string_view sourceIdName(SourceId id) { return kNames[indexOf(id)].id; }
std::string_view sourceConfigKey(SourceId id) { return kNames[indexOf(id)].configKey; }
std::string_view displayName(SourceId id) { return kNames[indexOf(id)].display; }
std::string_view statusLabelName(SourceId id) { return kNames[indexOf(id)].label; }

}  // namespace musha
