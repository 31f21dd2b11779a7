// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_anchors.h"

#include <algorithm>

namespace musha {

namespace {

// Shares count halves (kNone 0, kHalf 1, kAll 2), so integer division gives the amount: growth 101
// with kHalf gives 50, the odd pixel dropped.
int shareOf(Anchoring::Share share, int growth) { return share * growth / 2; }

}  // namespace

// Left and width take the width growth, top and height the height growth; e.g. kCentred on (100,
// 50, 80, 20) with growth (40, 30) gives (120, 65, 80, 20).
QRect anchoredPlace(const QRect& designed, Anchoring anchoring, QSize growth) {
    return {designed.x() + shareOf(anchoring.left, growth.width()), designed.y() + shareOf(anchoring.top, growth.height()),
            designed.width() + shareOf(anchoring.width, growth.width()),
            designed.height() + shareOf(anchoring.height, growth.height())};
}

void WindowAnchors::add(QWidget& control, Anchoring anchoring) {
    // The control's geometry at this moment becomes its designed place, and the lambda holds a
    // reference to it.
    add(control.geometry(), anchoring, [&control](const QRect& place) { control.setGeometry(place); });
}

void WindowAnchors::add(const QRect& designed, Anchoring anchoring, std::function<void(const QRect&)> place) {
    anchored_.push_back({designed, anchoring, std::move(place)});
}

void WindowAnchors::relayout(QSize windowSize) const {
    // Clamping to zero keeps controls at their designed places when the window is smaller, rather
    // than pulling them left or shrinking them.
    const QSize growth(std::max(0, windowSize.width() - designedSize_.width()),
                       std::max(0, windowSize.height() - designedSize_.height()));
    for (const Anchored& control : anchored_) control.place(anchoredPlace(control.designed, control.anchoring, growth));
}

}  // namespace musha
