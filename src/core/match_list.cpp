/*
 * Holds regex matches as one flat row-major table of group texts, count_ matches of groups_ cells
 * each. It is filled either from ready-made rows or from a RegexMatcher, and group() reads a cell
 * by 1-based match and group numbers.
 */
#include "core/match_list.h"

namespace musha {

MatchList::MatchList(int groups, const std::vector<std::vector<Text>>& rows)
    : groups_(groups), count_(static_cast<int>(rows.size())) {
    cells_.reserve(rows.size() * static_cast<std::size_t>(groups));
    // A row with fewer texts than groups is padded with empty Text, and any texts beyond groups
    // are dropped, so every match has exactly groups_ cells.
    for (const auto& row : rows)
        for (int g = 0; g < groups; ++g) cells_.push_back(g < static_cast<int>(row.size()) ? row[g] : Text());
}

MatchList MatchList::fromMatcher(const RegexMatcher& matcher, int groups) {
    MatchList list;
    list.groups_ = groups;
    list.count_ = matcher.matchCount();
    list.cells_.reserve(static_cast<std::size_t>(list.count_) * static_cast<std::size_t>(groups));
    for (int i = 1; i <= list.count_; ++i)
        for (int g = 1; g <= groups; ++g) list.cells_.push_back(matcher.groupText(i, g));
    return list;
}

std::string_view MatchList::group(int match, int group) const {
    // Any out-of-range number gives an empty view rather than failing. The cell index is
    // (match-1)*groups_ + (group-1), so with 4 groups, match 2 group 3 is cell 6.
    if (match < 1 || match > count_ || group < 1 || group > groups_) return {};
    return cells_[static_cast<std::size_t>(match - 1) * static_cast<std::size_t>(groups_) +
                  static_cast<std::size_t>(group - 1)];
}

}  // namespace musha
