// SPDX-License-Identifier: GPL-3.0-or-later
// The small loading picture: cycles its eight frames while it is shown, and costs nothing while hidden.
#pragma once

#include <vector>

#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace musha {

class LoadingAnimation : public QLabel {
    Q_OBJECT
public:
    explicit LoadingAnimation(QWidget* parent);

    int currentFrame() const { return frame_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();

    std::vector<QPixmap> frames_;
    QTimer timer_;
    int frame_ = 0;
};

}  // namespace musha
