// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/consuming_cut.h"

#include <algorithm>

#include "text/text_helpers.h"

namespace musha {

namespace {

// The first occurrence at or after `from`, at a cost in proportion to how far it lies: the search runs in
// windows that double in size, since a search over the whole rest of the text may cost that whole rest
// (a case-insensitive search looks for both spellings of the first letter to the end), and the cut
// searches many times.
std::size_t findIn(std::string_view haystack, std::string_view needle, bool ignoreCase, std::size_t from) {
    if (from > haystack.size()) return npos;
    for (std::size_t window = 4096;; window *= 2) {
        const bool whole = window >= haystack.size() - from;
        const std::string_view part = whole ? haystack : haystack.substr(0, from + window);
        const std::size_t at = ignoreCase ? findGbkIgnoringCase(part, needle, from) : findGbk(part, needle, from);
        if (at != npos || whole) return at;
    }
}

}  // namespace

ConsumingCut::ConsumingCut(std::string_view text, std::string_view left, std::string_view right,
                           std::string_view consumed, std::size_t maxCellBytes)
    : original_(text), left_(left), right_(right), consumed_(consumed), maxCellBytes_(maxCellBytes) {}

Text ConsumingCut::slice(std::size_t begin, std::size_t end) const {
    Text out;
    out.reserve(end - begin);
    const std::size_t h = head_.size();
    if (begin < h) out.append(head_, begin, std::min(end, h) - begin);
    if (end > h) {
        const std::size_t from = std::max(begin, h) - h;
        out.append(original_.substr(tailAt_ + from, end - h - from));
    }
    return out;
}

// The first occurrence at or after `from` (a character start) in the current text. Occurrences wholly in
// the head, then those that straddle head and tail, then those in the tail (remembered, since the tail is
// the untouched original and its searches only move forward).
std::size_t ConsumingCut::find(std::string_view needle, bool ignoreCase, std::size_t from, Remembered& inTail) {
    const std::size_t h = head_.size();
    if (from < h) {
        if (const std::size_t at = findIn(head_, needle, ignoreCase, from); at != npos) return at;
        if (needle.size() > 1) {
            const std::size_t start = charStartAtOrAfter(std::max(from, h >= needle.size() - 1 ? h - (needle.size() - 1) : 0));
            if (start < h) {
                std::string window = head_.substr(start);
                window.append(original_.substr(tailAt_, needle.size() - 1));
                const std::size_t at = findIn(window, needle, ignoreCase, 0);
                if (at != npos && start + at < h) return start + at;
            }
        }
        from = h;
    }
    const std::size_t o = tailAt_ + (from - h);
    if (!(inTail.from != npos && inTail.from <= o && (inTail.pos == npos || o <= inTail.pos))) {
        inTail.from = o;
        inTail.pos = findIn(original_, needle, ignoreCase, o);
    }
    return inTail.pos == npos ? npos : h + (inTail.pos - tailAt_);
}

// The first occurrence that contains the blank at the end of the head (it starts at or after `lowest`),
// or npos: the only kind a replacement can create.
std::size_t ConsumingCut::findAcrossBlank(std::string_view needle, bool ignoreCase, std::size_t lowest) const {
    const std::size_t blank = head_.size() - 1;
    const std::size_t reach = needle.size() - 1;
    const std::size_t start = charStartAtOrAfter(std::max(lowest, blank >= reach ? blank - reach : 0));
    if (start > blank) return npos;
    const Text window = slice(start, std::min(size(), blank + needle.size()));
    const std::size_t at = findIn(window, needle, ignoreCase, 0);
    return at != npos && start + at <= blank ? start + at : npos;
}

// The byte after one that cannot lead a pair always begins a character, so `pos` begins one when the run
// of lead-range bytes just before it (back to such a byte, or to the last anchor) has even length.
// Callers ask near the head's end: the run is at most the text since the blank before last.
std::size_t ConsumingCut::charStartAtOrAfter(std::size_t pos) const {
    if (pos >= head_.size()) return pos;
    const std::size_t anchor = *std::prev(std::upper_bound(headAnchors_.begin(), headAnchors_.end(), pos));
    std::size_t run = 0;
    for (std::size_t i = pos; i > anchor && isLeadByte(head_[i - 1]); --i) ++run;
    return run % 2 == 0 ? pos : pos + 1;
}

// Replaces the `consumed` occurrence at `at` by one blank; afterwards the blank is the head's last byte.
// No occurrence lies wholly inside the head (everything before the last blank was free of one), so the
// occurrence either begins in the tail or runs from the head's end into the tail.
void ConsumingCut::consumeAt(std::size_t at) {
    const std::size_t h = head_.size();
    if (h == 0) {
        head_.reserve(original_.size());  // every blank replaces at least one byte: the head never outgrows it
        headAnchors_.push_back(0);
    }
    if (at >= h) {
        // Move the untouched original up to the occurrence into the head. It starts at a character start
        // of the original and ends at one (the occurrence's), so it is whole characters.
        const std::size_t end = tailAt_ + (at - h);
        head_.append(original_.substr(tailAt_, end - tailAt_));
        tailAt_ = end + consumed_.size();
    } else {
        tailAt_ += consumed_.size() - (h - at);
        head_.resize(at);
        while (headAnchors_.back() > at) headAnchors_.pop_back();
    }
    if (headAnchors_.back() != head_.size()) headAnchors_.push_back(head_.size());  // the blank
    head_.push_back(' ');
    headAnchors_.push_back(head_.size());  // the character after it
}

// Brings the remembered positions up to date after the occurrence at `at` became one blank. Positions
// before it stay; positions after it move back by the length lost; an occurrence that overlapped it is
// gone, and a new one can only be one that contains the blank.
void ConsumingCut::updateAfterConsuming(std::size_t at) {
    const std::size_t removedEnd = at + consumed_.size();  // in the old text
    const std::size_t shift = consumed_.size() - 1;

    // The first `consumed`: none before `at`; one containing the blank, or the next one after it.
    consumedAt_ = findAcrossBlank(consumed_, false, 0);
    if (consumedAt_ == npos) consumedAt_ = find(consumed_, false, at + 1, consumedTail_);

    // The first left marker.
    if (leftAt_ == npos || leftAt_ + left_.size() > at) {
        const bool overlapped = leftAt_ != npos && leftAt_ < removedEnd;
        std::size_t next = findAcrossBlank(left_, true, 0);
        if (next == npos) {
            if (overlapped)
                next = find(left_, true, at + 1, leftTail_);
            else if (leftAt_ != npos)
                next = leftAt_ - shift;
        }
        leftAt_ = next;
    }

    // The remembered right marker search.
    Remembered& r = rightAt_;
    if (r.from == npos) return;
    if (r.pos != npos && r.pos + right_.size() <= at) return;
    if (r.from >= removedEnd) {
        r.from -= shift;
        if (r.pos != npos) r.pos -= shift;
        return;
    }
    if (r.from > at || (r.pos != npos && r.pos < removedEnd)) {
        r = Remembered{};
        return;
    }
    if (const std::size_t across = findAcrossBlank(right_, true, r.from); across != npos)
        r.pos = across;
    else if (r.pos != npos)
        r.pos -= shift;
}

// slice(from, end), ended before the first character that would take it past maxCellBytes_.
Text ConsumingCut::boundedCell(std::size_t from, std::size_t end) const {
    if (end - from <= maxCellBytes_) return slice(from, end);
    Text cell = slice(from, from + maxCellBytes_ + 1);
    std::size_t kept = 0;
    while (kept < maxCellBytes_) {
        const std::size_t width = isLeadByte(cell[kept]) ? 2 : 1;
        if (kept + width > maxCellBytes_) break;
        kept += width;
    }
    cell.resize(kept);
    return cell;
}

Text ConsumingCut::next() {
    if (!started_) {
        started_ = true;
        leftAt_ = find(left_, true, 0, leftTail_);
        consumedAt_ = find(consumed_, false, 0, consumedTail_);
    }
    Text cell;
    if (leftAt_ == npos) {
        cell = Text(kLeftMarkerMissing);
    } else {
        const std::size_t from = leftAt_ + left_.size();
        Remembered& r = rightAt_;
        if (!(r.from != npos && r.from <= from && (r.pos == npos || from <= r.pos))) {
            r.from = from;
            r.pos = find(right_, true, from, rightTail_);
        }
        if (r.pos != npos) cell = boundedCell(from, r.pos);
    }
    if (consumedAt_ != npos) {
        const std::size_t at = consumedAt_;
        consumeAt(at);
        updateAfterConsuming(at);
    }
    return cell;
}

}  // namespace musha
