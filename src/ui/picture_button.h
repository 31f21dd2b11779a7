// A button drawn entirely by its pictures: normal, hovered and pressed.
#pragma once

#include <QAbstractButton>

#include "ui/artwork.h"

namespace musha {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(artwork::ButtonFaces faces, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    artwork::ButtonFaces faces_;
    bool hovered_ = false;
};

}  // namespace musha
