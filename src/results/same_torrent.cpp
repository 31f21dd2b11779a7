// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/same_torrent.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "results/info_hash.h"

namespace musha {

namespace {

constexpr std::string_view kSourceSeparator = ", ";
constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

// The groups of the hashes seen so far, by open addressing in one flat table: no allocation per row.
class GroupsByHash {
public:
    explicit GroupsByHash(std::size_t rows) {
        std::size_t size = 16;
        while (size < 2 * rows) size *= 2;
        slots_.assign(size, kEmpty);
    }

    // The group of `hash`, or `next` (then remembered as its group) when the hash is new.
    std::size_t groupOf(const InfoHash& hash, std::size_t next, std::vector<InfoHash>& hashOfGroup) {
        std::uint64_t head = 0;  // an info-hash is uniformly spread: its first bytes make a good index
        std::memcpy(&head, hash.bytes.data(), sizeof head);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = head & mask;; at = (at + 1) & mask) {
            if (slots_[at] == kEmpty) {
                slots_[at] = next;
                if (hashOfGroup.size() <= next) hashOfGroup.resize(next + 1);
                hashOfGroup[next] = hash;
                return next;
            }
            if (hashOfGroup[slots_[at]] == hash) return slots_[at];
        }
    }

private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    std::vector<std::size_t> slots_;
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

// What `row` adds to the merged row `into`: each source counts the peers its own trackers see, so the
// merged row shows the most seeders and leechers any of them gave, the earliest date any gave, and the
// first detail page.
void takeCounts(ResultRow& into, const ResultRow& row) {
    const auto most = [](std::optional<std::int64_t>& kept, const std::optional<std::int64_t>& given) {
        if (given && (!kept || *given > *kept)) kept = given;
    };
    most(into.seeders, row.seeders);
    most(into.leechers, row.leechers);
    if (row.published && (!into.published || *row.published < *into.published)) into.published = row.published;
    if (into.detail.empty()) into.detail = row.detail;
}

}  // namespace

const std::vector<Text>& MergedRows::sourcesOf(std::size_t index) const {
    static const std::vector<Text> kNone;
    const std::size_t merge = index < mergeOf_.size() ? mergeOf_[index] : kStandsAlone;
    return merge == kStandsAlone ? kNone : merges_[merge].sources;
}

MergedRows mergeSameTorrent(const std::vector<ResultRow>& rows) {
    std::vector<Group> groups;
    groups.reserve(rows.size());
    std::vector<std::size_t> groupOfRow(rows.size(), kNoGroup);
    GroupsByHash groupsByHash(rows.size());
    std::vector<InfoHash> hashOfGroup;  // by group; only groups with a hash are ever looked at
    hashOfGroup.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::size_t index = groups.size();
        if (const std::optional<InfoHash> hash = infoHashOfRow(rows[row]))
            index = groupsByHash.groupOf(*hash, index, hashOfGroup);
        if (index == groups.size()) groups.push_back({row, row, std::nullopt, 0});
        Group& group = groups[index];
        groupOfRow[row] = index;
        if (++group.rows == 1) continue;
        // Sizes matter only where rows merge: the first row's is taken when the second one comes.
        if (group.rows == 2) group.largestBytes = rows[group.first].bytes;
        const std::optional<std::uint64_t>& bytes = rows[row].bytes;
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
        merged.merges_.push_back({rows[groups[index].first], {}, {}});
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::size_t merge = mergeOfGroup[groupOfRow[row]];
        if (merge == MergedRows::kStandsAlone) continue;
        MergedRows::Merge& many = merged.merges_[merge];
        // A source is told apart by its id, and by its cell within one id (an endpoint's indexers): two
        // sources that share a display name stay two.
        bool seen = false;
        for (std::size_t i = 0; i < many.sources.size() && !seen; ++i)
            seen = many.sourceIds[i] == rows[row].sourceId && many.sources[i] == rows[row].source;
        if (!seen) {
            many.sources.push_back(rows[row].source);
            many.sourceIds.push_back(rows[row].sourceId);
        }
        takeCounts(many.row, rows[row]);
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
        many.row.bytes = rows[groups[index].largest].bytes;
        if (many.sources.size() > 1) many.row.source = joined(many.sources);
        merged.rows.push_back(&many.row);
    }
    merged.mergeOf_ = std::move(mergeOfGroup);
    merged.mergedAway = rows.size() - merged.rows.size();
    return merged;
}

}  // namespace musha
