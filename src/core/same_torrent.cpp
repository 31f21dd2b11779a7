#include "core/same_torrent.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/info_hash.h"
#include "core/size_bytes.h"

namespace musha {

namespace {

constexpr std::string_view kSourceSeparator = ", ";

// A merged row while its rows are gathered.
struct Group {
    std::size_t first = 0;            // its first row
    std::size_t largest = 0;          // the row of its largest known size
    std::optional<std::uint64_t> largestBytes;
    std::vector<Text> sources;
};

void addRow(Group& group, std::size_t row, const ResultRow& cells) {
    const auto bytes = parseSizeBytes(cells.size);
    if (bytes && (!group.largestBytes || *bytes > *group.largestBytes)) {
        group.largestBytes = bytes;
        group.largest = row;
    }
    if (std::find(group.sources.begin(), group.sources.end(), cells.source) == group.sources.end())
        group.sources.push_back(cells.source);
}

Text joined(const std::vector<Text>& names) {
    Text text;
    for (const Text& name : names) {
        if (!text.empty()) text += kSourceSeparator;
        text += name;
    }
    return text;
}

}  // namespace

MergedRows mergeSameTorrent(const std::vector<ResultRow>& rows) {
    std::vector<Group> groups;
    groups.reserve(rows.size());
    std::unordered_map<std::string, std::size_t> groupOfHash;  // info-hash -> index into groups
    groupOfHash.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::optional<std::string> hash = infoHashOf(rows[row].address);
        std::size_t index = groups.size();
        if (hash) {
            const auto [it, added] = groupOfHash.try_emplace(std::move(*hash), index);
            index = it->second;
        }
        if (index == groups.size()) groups.push_back({row, row, std::nullopt, {}});
        addRow(groups[index], row, rows[row]);
    }

    MergedRows merged;
    merged.rows.reserve(groups.size());
    merged.sources.reserve(groups.size());
    for (Group& group : groups) {
        ResultRow row = rows[group.first];
        if (group.sources.size() > 1) row.source = joined(group.sources);
        if (group.largest != group.first) row.size = rows[group.largest].size;
        merged.rows.push_back(std::move(row));
        merged.sources.push_back(std::move(group.sources));
    }
    merged.mergedAway = rows.size() - merged.rows.size();
    return merged;
}

}  // namespace musha
