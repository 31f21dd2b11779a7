/*
 * Folds result rows that carry the same info-hash into one row. A first pass assigns each row to a
 * group and tracks, for each group, its first row, its row count and the row with the largest
 * parsed size. Rows without a hash, or with an unseen hash, open a new group. A second pass makes
 * a Merge for each group of two or more rows, copies its first row and gathers the distinct source
 * names in row order. A last pass lists one pointer per group: into `rows` for a lone group, into
 * merges_ for a merged one, so `rows` must outlive the result.
 */
#include "core/same_torrent.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "core/info_hash.h"
#include "core/size_bytes.h"

namespace musha {

namespace {

constexpr std::string_view kSourceSeparator = ", ";
constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

struct InfoHashHasher {
    std::size_t operator()(const InfoHash& hash) const {
        std::size_t head = 0;  // the hash is already uniformly spread: its first bytes will do
        std::memcpy(&head, hash.bytes.data(), sizeof head);
        return head;
    }
};

// A merged row while its rows are gathered.
struct Group {
    std::size_t first = 0;    // its first row
    std::size_t largest = 0;  // the row of its largest known size
    std::optional<std::uint64_t> largestBytes;
    std::size_t rows = 0;
};

Text joined(const std::vector<Text>& names) {
    Text text;
    for (const Text& name : names) {
        if (!text.empty()) text += kSourceSeparator;
        text += name;
    }
    return text;
}

}  // namespace

const std::vector<Text>& MergedRows::sourcesOf(std::size_t index) const {
    static const std::vector<Text> kNone;
    // `index` is a position in merged.rows, which follows group order. Positions past mergeOf_ are
    // treated as standing alone.
    const std::size_t merge = index < mergeOf_.size() ? mergeOf_[index] : kStandsAlone;
    return merge == kStandsAlone ? kNone : merges_[merge].sources;
}

MergedRows mergeSameTorrent(const std::vector<ResultRow>& rows) {
    std::vector<Group> groups;
    groups.reserve(rows.size());
    std::vector<std::size_t> groupOfRow(rows.size(), kNoGroup);
    std::unordered_map<InfoHash, std::size_t, InfoHashHasher> groupOfHash;
    groupOfHash.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::size_t index = groups.size();
        if (const std::optional<InfoHash> hash = infoHashOf(rows[row].address))
            index = groupOfHash.try_emplace(*hash, index).first->second;
        // The group starts with its first row as the largest and that row's parsed size, so when
        // no size is ever known, the first row's size text is used.
        if (index == groups.size()) groups.push_back({row, row, parseSizeBytes(rows[row].size), 0});
        Group& group = groups[index];
        groupOfRow[row] = index;
        // The first row is already fully accounted for by the group's creation.
        if (++group.rows == 1) continue;
        const auto bytes = parseSizeBytes(rows[row].size);
        // Only a strictly larger size replaces the current one. With sizes "1 GB", unknown and "1
        // GB", the first row stays the largest.
        if (bytes && (!group.largestBytes || *bytes > *group.largestBytes)) {
            group.largestBytes = bytes;
            group.largest = row;
        }
    }

    MergedRows merged;
    // The rows that stand for several first, all of them, so that pointers to them stay valid.
    std::vector<std::size_t> mergeOfGroup(groups.size(), MergedRows::kStandsAlone);
    for (std::size_t index = 0; index < groups.size(); ++index) {
        if (groups[index].rows < 2) continue;
        mergeOfGroup[index] = merged.merges_.size();
        merged.merges_.push_back({rows[groups[index].first], {}});
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::size_t merge = mergeOfGroup[groupOfRow[row]];
        if (merge == MergedRows::kStandsAlone) continue;
        std::vector<Text>& names = merged.merges_[merge].sources;
        if (std::find(names.begin(), names.end(), rows[row].source) == names.end()) names.push_back(rows[row].source);
    }
    merged.rows.reserve(groups.size());
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const std::size_t merge = mergeOfGroup[index];
        if (merge == MergedRows::kStandsAlone) {
            merged.rows.push_back(&rows[groups[index].first]);
            continue;
        }
        MergedRows::Merge& many = merged.merges_[merge];
        many.row.size = rows[groups[index].largest].size;
        // When every row came from the same source, the merged row keeps that row's own source
        // text unchanged.
        if (many.sources.size() > 1) many.row.source = joined(many.sources);
        merged.rows.push_back(&many.row);
    }
    merged.mergeOf_ = std::move(mergeOfGroup);
    // For example, 5 rows in which two pairs share hashes give 3 shown rows, and mergedAway is 2.
    merged.mergedAway = rows.size() - merged.rows.size();
    return merged;
}

}  // namespace musha
