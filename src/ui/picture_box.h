// SPDX-License-Identifier: GPL-3.0-or-later
// A box that shows one picture, painted the first time the box is painted: pictures of hidden controls
// (the status panel and its logos) cost nothing until they are shown. A box resized paints its picture
// anew at its new size.
#pragma once

#include <functional>

#include <QPixmap>
#include <QWidget>

namespace musha {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(std::function<QPixmap()> paintPicture, QWidget* parent);

    // The picture, painted now if it has not been yet.
    const QPixmap& picture();
    // Paints the picture anew when next shown: what it shows has changed.
    void repaintPicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<QPixmap()> paintPicture_;
    QPixmap picture_;
};

}  // namespace musha
