// SPDX-License-Identifier: GPL-3.0-or-later
// The capture groups of every match of one pattern run, copied out of the matcher as plain values, so a
// worker's result can be handed to the session and collated later on any thread.
//
//   RegexMatcher m;
//   m.search(pattern, page);
//   MatchList hits = MatchList::fromMatcher(m, 2);
//   Text title = hits.group(1, 2);          // 1-based match and group numbers; "" out of range
#pragma once

#include <string_view>
#include <vector>

#include "text/gbk_text.h"
#include "text/regex_matcher.h"

namespace musha {

class MatchList {
public:
    MatchList() = default;
    // `rows` holds one vector of group texts per match (group 1 first).
    MatchList(int groups, const std::vector<std::vector<Text>>& rows);

    // Every match of `matcher`'s last search, groups 1 to `groups`.
    static MatchList fromMatcher(const RegexMatcher& matcher, int groups);

    int count() const { return count_; }
    int groups() const { return groups_; }
    // Group `group` of match `match`, both 1-based; "" out of range or for a group that took no part.
    std::string_view group(int match, int group) const;

private:
    void endCell() { cellEnds_.push_back(text_.size()); }

    int groups_ = 0;
    int count_ = 0;
    // Every cell's text one after another, match-major; cell k ends at cellEnds_[k] and begins where cell
    // k - 1 ends. One buffer instead of a string per cell: a page's matches hold tens of thousands.
    Text text_;
    std::vector<std::size_t> cellEnds_;
};

}  // namespace musha
