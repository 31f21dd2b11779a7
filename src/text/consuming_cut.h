// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting size fields out of a page one row at a time, the way the collation pairs sizes with rows: row i
// takes textBetween(text, left, right, 0) of the current text, then the first exact occurrence of
// `consumed` in the current text is replaced by one blank, so that the next row's cut finds the next field.
//
//   ConsumingCut sizes(page, "文件大小：", "&", "文件大小：");   // (in GBK) 文件大小： ... &
//   for (int i = 1; i <= rows; ++i) row[i].size = sizes.next();
//
// The answers are exactly those of that rule, including its odd corners: the left marker is found
// ignoring ASCII letter case while `consumed` is replaced only where it matches exactly, so a field whose
// marker is written in another case is cut again and again; a replacement may join the text around it
// into a new occurrence. But the text is never rescanned from its start: the cut keeps the part before the
// last replacement materialised, the rest as a view of the original, and remembers where each marker was
// last found, so a page is walked once in all (linear in the page size for any number of rows).
//
// A cell longer than `maxCellBytes` is cut to its first characters within that many bytes: a page that
// floods the left marker with no right marker after it would otherwise make every row copy the whole rest
// of the page, memory growing with rows × page size.
//
// `text` must outlive the cut. Markers must be non-empty GBK text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace musha {

class ConsumingCut {
public:
    ConsumingCut(std::string_view text, std::string_view left, std::string_view right, std::string_view consumed,
                 std::size_t maxCellBytes = npos);

    // The next row's cut: the text between the markers, kLeftMarkerMissing, or "".
    Text next();

private:
    struct Remembered {  // the first occurrence at or after `from` (0-based), or npos
        std::size_t from = npos;
        std::size_t pos = npos;
    };

    std::size_t size() const { return head_.size() + (original_.size() - tailAt_); }
    Text slice(std::size_t begin, std::size_t end) const;
    Text boundedCell(std::size_t from, std::size_t end) const;
    std::size_t find(std::string_view needle, bool ignoreCase, std::size_t from, Remembered& inTail);
    std::size_t findAcrossBlank(std::string_view needle, bool ignoreCase, std::size_t lowest) const;
    std::size_t charStartAtOrAfter(std::size_t pos) const;
    void consumeAt(std::size_t at);
    void updateAfterConsuming(std::size_t blank);

    std::string_view original_;
    std::string_view left_, right_, consumed_;
    std::size_t maxCellBytes_;

    // The current text is head_ followed by original_[tailAt_...].
    std::string head_;
    // Character starts in head_, ascending, beginning with 0: each blank and the byte after it. Between
    // two of them lie whole characters.
    std::vector<std::size_t> headAnchors_;
    std::size_t tailAt_ = 0;

    bool started_ = false;
    std::size_t leftAt_ = npos;      // first left marker in the current text
    std::size_t consumedAt_ = npos;  // first exact `consumed` in the current text
    Remembered rightAt_;             // the right marker after the current left marker
    Remembered leftTail_, rightTail_, consumedTail_;  // searches in original_'s tail
};

}  // namespace musha
