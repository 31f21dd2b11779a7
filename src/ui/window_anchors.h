// SPDX-License-Identifier: GPL-3.0-or-later
// WindowAnchors: where the controls of a window that may grow stand. Each control has its place at the
// window's designed size; when the window is larger, the control takes a share of what the window grew
// by: it moves with the right or bottom edge, stretches with them, or stays centred between them.
//
//   WindowAnchors anchors(QSize(690, 485));
//   anchors.add(*closeButton, anchoring::kTopRight);  // its geometry now is its designed place
//   anchors.add(list->geometry(), anchoring::kFill, [&](const QRect& room) { placeList(room); });
//   anchors.relayout(window.size());                 // from resizeEvent
//
// The window never lays out smaller than its designed size: a smaller size counts as no growth.
#pragma once

#include <functional>
#include <vector>

#include <QRect>
#include <QSize>
#include <QWidget>

namespace musha {

// What a control's left, top, width and height take of the window's growth: none, half, or all of it
// (the growth in width for left and width, in height for top and height).
struct Anchoring {
    enum Share : int { kNone = 0, kHalf = 1, kAll = 2 };
    Share left = kNone;
    Share top = kNone;
    Share width = kNone;
    Share height = kNone;
};

namespace anchoring {
inline constexpr auto kNone = Anchoring::kNone;
inline constexpr auto kHalf = Anchoring::kHalf;
inline constexpr auto kAll = Anchoring::kAll;
inline constexpr Anchoring kTopLeft{};                           // stays where it is
inline constexpr Anchoring kTopRight{kAll, kNone, kNone, kNone};  // moves with the right edge
inline constexpr Anchoring kBottomRight{kAll, kAll, kNone, kNone};
inline constexpr Anchoring kAlongTop{kNone, kNone, kAll, kNone};  // as much wider as the window
inline constexpr Anchoring kAlongBottom{kNone, kAll, kAll, kNone};
inline constexpr Anchoring kDownLeft{kNone, kNone, kNone, kAll};  // as much higher as the window
inline constexpr Anchoring kDownRight{kAll, kNone, kNone, kAll};
inline constexpr Anchoring kFill{kNone, kNone, kAll, kAll};
inline constexpr Anchoring kCentred{kHalf, kHalf, kNone, kNone};
}  // namespace anchoring

// `designed` with the shares `anchoring` gives it of `growth`.
QRect anchoredPlace(const QRect& designed, Anchoring anchoring, QSize growth);

class WindowAnchors {
public:
    explicit WindowAnchors(QSize designedSize) : designedSize_(designedSize) {}

    // `control` (a child of the window, living as long as it) stands where it is now at the designed size.
    void add(QWidget& control, Anchoring anchoring);
    // A place that something other than a plain setGeometry fills: `place` is called with its rectangle.
    void add(const QRect& designed, Anchoring anchoring, std::function<void(const QRect&)> place);

    // Puts every control where `windowSize` puts it, in the order they were added.
    void relayout(QSize windowSize) const;

private:
    struct Anchored {
        QRect designed;
        Anchoring anchoring;
        std::function<void(const QRect&)> place;
    };
    QSize designedSize_;
    std::vector<Anchored> anchored_;
};

}  // namespace musha
