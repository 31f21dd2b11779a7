// SPDX-License-Identifier: GPL-3.0-or-later
// A button drawn entirely by its pictures: normal, hovered and pressed, each painted when first needed.
#pragma once

#include <QAbstractButton>

#include "ui/artwork.h"

namespace musha {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(artwork::Button kind, QSize size, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const QPixmap& face(artwork::ButtonFace which);

    artwork::Button kind_;
    QSize size_;
    QPixmap faces_[3];
    bool hovered_ = false;
};

}  // namespace musha
