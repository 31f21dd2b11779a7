// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the desktop program, painted with QPainter at the screen's pixel ratio, so they stay
// sharp at 1x and 2x. Nothing here is loaded from files.
//
//   artwork::paintBackground(painter, QSize(690, 485));
//   QPixmap face = artwork::buttonFace(artwork::Button::Search, artwork::ButtonFace::Hovered, QSize(72, 24));
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace musha::artwork {

inline const QColor kFrameColour(115, 115, 115);

// The fonts of the window: CJK first, with installed fallbacks.
QFont uiFont(int pixelSize, bool bold = false);
QFont listFont();

// Blue band over a light grey body, a thin rule above the bottom line (23.5 pixels up from the bottom
// edge: 461.5 at the designed height); painted straight onto the window.
void paintBackground(QPainter& painter, QSize size);
QPixmap logo(QSize size);
QPixmap titlePicture(QSize size);
// The tile of a built-in source, by its definition id ("lesou"); any other id gets plainSourceLogo of it.
QPixmap sourceLogo(std::string_view sourceId, QSize size);
QPixmap plainSourceLogo(const QString& name, QSize size);  // a grey tile with the name's first character
// "电影区" at the left, "大 小" over the size column, and any further captions over their columns, each
// with a rule at its left.
struct HeaderCaption {
    QString text;
    int left = 0;
    int width = 0;
};
QPixmap listHeader(QSize size, int sizeColumnCentre, const std::vector<HeaderCaption>& more = {});
QPixmap statusPanel(QSize size);                       // white box with curved corners

enum class Button { Search, PreviousPage, NextPage, CancelAndCollect, Close, Minimise };

enum class ButtonFace { Normal, Hovered, Pressed };
QPixmap buttonFace(Button button, ButtonFace face, QSize size);

// The eight frames of the small loading animation.
std::vector<QPixmap> loadingFrames(QSize size);

}  // namespace musha::artwork
