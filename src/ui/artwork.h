// The pictures of the desktop program, painted with QPainter at the screen's pixel ratio, so they stay
// sharp at 1x and 2x. Nothing here is loaded from files.
//
//   label->setPixmap(artwork::background(QSize(690, 571)));
//   auto faces = artwork::buttonFaces(artwork::Button::Search, QSize(72, 24));
#pragma once

#include <array>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QSize>

#include "core/source_id.h"

namespace musha::artwork {

inline const QColor kFrameColour(115, 115, 115);

// The fonts of the window: CJK first, with installed fallbacks.
QFont uiFont(int pixelSize, bool bold = false);
QFont listFont();

QPixmap background(QSize size);  // blue band over a light grey body, a thin rule near the bottom
QPixmap logo(QSize size);
QPixmap titlePicture(QSize size);
QPixmap sourceLogo(SourceId id, QSize size);
QPixmap listHeader(QSize size, int sizeColumnCentre);  // "电影区" at the left, "大 小" over the size column
QPixmap statusPanel(QSize size);                       // white box with curved corners

enum class Button { Search, PreviousPage, NextPage, CancelAndCollect, Close, Minimise };

// Normal, hovered and pressed faces of a picture button.
struct ButtonFaces {
    QPixmap normal, hovered, pressed;
};
ButtonFaces buttonFaces(Button button, QSize size);

// The eight frames of the small loading animation.
std::vector<QPixmap> loadingFrames(QSize size);

}  // namespace musha::artwork
