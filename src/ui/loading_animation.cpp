// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/loading_animation.h"

#include "ui/artwork.h"

namespace musha {

// Shows the loading frames one after another every 90 ms, but only while the label is shown:
// showEvent loads the frames on first show and starts the timer, hideEvent stops it, and advance
// steps to the next frame.
LoadingAnimation::LoadingAnimation(QWidget* parent) : QLabel(parent) {
    timer_.setInterval(90);
    connect(&timer_, &QTimer::timeout, this, &LoadingAnimation::advance);
    setCursor(Qt::PointingHandCursor);
}

void LoadingAnimation::showEvent(QShowEvent* event) {
    if (frames_.empty()) {
        frames_ = artwork::loadingFrames(QSize(16, 16));
        setPixmap(frames_.front());
    }
    timer_.start();
    QLabel::showEvent(event);
}

void LoadingAnimation::hideEvent(QHideEvent* event) {
    timer_.stop();
    QLabel::hideEvent(event);
}

// After the last frame, frame_ wraps back to 0; the timer only runs after showEvent has loaded the
// frames.
void LoadingAnimation::advance() {
    frame_ = (frame_ + 1) % static_cast<int>(frames_.size());
    setPixmap(frames_[static_cast<std::size_t>(frame_)]);
}

}  // namespace musha
