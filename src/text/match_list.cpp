// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/match_list.h"

namespace musha {

// Every row yields exactly `groups` cells, so cellEnds_ always holds rows.size() × groups ends for
// group() to index: a row's missing groups become empty cells and its extra ones are dropped. With
// groups 2 and rows {{"a"}, {"b", "c", "d"}}, text_ is "abc" and cellEnds_ is {1, 1, 2, 3}.
MatchList::MatchList(int groups, const std::vector<std::vector<Text>>& rows)
    : groups_(groups), count_(static_cast<int>(rows.size())) {
    cellEnds_.reserve(rows.size() * static_cast<std::size_t>(groups));
    for (const auto& row : rows) {
        for (int g = 0; g < groups; ++g) {
            if (g < static_cast<int>(row.size())) text_ += row[static_cast<std::size_t>(g)];
            endCell();
        }
    }
}

MatchList MatchList::fromMatcher(const RegexMatcher& matcher, int groups) {
    MatchList list;
    list.groups_ = groups;
    list.count_ = matcher.matchCount();
    list.cellEnds_.reserve(static_cast<std::size_t>(list.count_) * static_cast<std::size_t>(groups));
    // One allocation: growing the buffer would copy it again and again, and fresh pages cost.
    std::size_t bound = 0;
    for (int i = 1; i <= list.count_; ++i)
        for (int g = 1; g <= groups; ++g) bound += matcher.groupTextBound(i, g);
    list.text_.reserve(bound);
    for (int i = 1; i <= list.count_; ++i) {
        for (int g = 1; g <= groups; ++g) {
            matcher.appendGroupText(i, g, list.text_);
            list.endCell();
        }
    }
    return list;
}

std::string_view MatchList::group(int match, int group) const {
    if (match < 1 || match > count_ || group < 1 || group > groups_) return {};
    // Cells are numbered match-major from 0, so with two groups match 2, group 1 is cell 2, which
    // begins where cell 1 ends; with the rows above that is "b". The view points into text_ and
    // lasts only as long as this list.
    const std::size_t cell =
        static_cast<std::size_t>(match - 1) * static_cast<std::size_t>(groups_) + static_cast<std::size_t>(group - 1);
    const std::size_t begin = cell == 0 ? 0 : cellEnds_[cell - 1];
    return std::string_view(text_).substr(begin, cellEnds_[cell] - begin);
}

}  // namespace musha
