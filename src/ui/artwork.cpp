// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/artwork.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace musha::artwork {

namespace {

// The band's gradient stops; kBandBottom also colours the lens handle and the loading dots, and
// kAccent the lens dot and the search button.
const QColor kBandTop(0x3B, 0x8E, 0xE0);
const QColor kBandBottom(0x1F, 0x5F, 0xAE);
const QColor kBody(0xF2, 0xF4, 0xF7);
const QColor kRule(0xC5, 0xCB, 0xD3);
const QColor kAccent(0xF5, 0x9E, 0x0B);

// A transparent pixmap of `size` logical pixels at the screen's pixel ratio, and a painter on it.
QPixmap canvas(QSize size) {
    // Without a GUI application the ratio falls back to 1; at ratio 2 a 64x64 request gives a
    // 128x128 pixmap that paints as 64x64 logical pixels.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QString fromUtf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

QFont uiFont(int pixelSize, bool bold) {
    QFont font;
    // The families are tried in order, so a system without the first falls back to the next one it
    // has.
    font.setFamilies({"Microsoft YaHei", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "DejaVu Sans"});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont listFont() {
    QFont font;
    font.setFamilies({"NSimSun", fromUtf8("新宋体"), "WenQuanYi Micro Hei", "Noto Sans CJK SC"});
    font.setPixelSize(14);
    return font;
}

void paintBackground(QPainter& painter, QSize size) {
    prepare(painter);
    painter.fillRect(QRect(QPoint(0, 0), size), kBody);

    // The band is a fixed 95 logical pixels high, whatever the height of the window.
    QLinearGradient band(0, 0, 0, 95);
    band.setColorAt(0, kBandTop);
    band.setColorAt(1, kBandBottom);
    painter.fillRect(QRect(0, 0, size.width(), 95), band);
    // A faint wave across the band, for depth.
    QPainterPath wave;
    wave.moveTo(0, 70);
    // The wave's edge runs from y 70 at the left to y 60 at the right; the white at alpha 22 only
    // lightens the band below that edge.
    wave.cubicTo(size.width() * 0.3, 40, size.width() * 0.6, 100, size.width(), 60);
    wave.lineTo(size.width(), 95);
    wave.lineTo(0, 95);
    wave.closeSubpath();
    painter.fillPath(wave, QColor(255, 255, 255, 22));

    painter.setPen(QPen(kRule, 1));
    // The .5 puts the 1-pixel rule on a pixel's centre so it stays sharp; at a height of 400 it
    // lies at 376.5, 6 pixels in from each side.
    const qreal rule = size.height() - 23.5;
    painter.drawLine(QPointF(6, rule), QPointF(size.width() - 6, rule));
}

QPixmap logo(QSize size) {
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    prepare(painter);
    // The tile keeps 16 pixels free: for 64x64 the side is 48 and the tile spans x 8-56 and y
    // 2-50, leaving the foot for the caption drawn in the last 15 pixels.
    const qreal side = qMin<qreal>(size.width() - 16, size.height() - 16);
    const QRectF tile(QPointF((size.width() - side) / 2, 2), QSizeF(side, side));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 240));
    painter.drawRoundedRect(tile, side * 0.24, side * 0.24);
    // Dunes of sand at the foot of the tile...
    QPainterPath dune;
    // The dune's lower corners are drawn with quadTo over the same 0.24 of the side as the tile's
    // rounding, so the sand follows the tile's rounded foot.
    dune.moveTo(tile.left(), tile.bottom() - side * 0.22);
    dune.cubicTo(tile.left() + side * 0.35, tile.bottom() - side * 0.42, tile.left() + side * 0.6,
                 tile.bottom() - side * 0.05, tile.right(), tile.bottom() - side * 0.3);
    dune.lineTo(tile.right(), tile.bottom() - side * 0.24);
    dune.quadTo(tile.right(), tile.bottom(), tile.right() - side * 0.24, tile.bottom());
    dune.lineTo(tile.left() + side * 0.24, tile.bottom());
    dune.quadTo(tile.left(), tile.bottom(), tile.left(), tile.bottom() - side * 0.24);
    dune.closeSubpath();
    painter.setBrush(QColor(0xF8, 0xD2, 0x8C));
    painter.drawPath(dune);
    // ...under a magnifying glass.
    const QPointF lens(tile.left() + side * 0.44, tile.top() + side * 0.42);
    const qreal radius = side * 0.2;
    painter.setPen(QPen(kBandBottom, side * 0.08, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens, so the lens covers its inner end; it runs diagonally
    // from 0.72 to 1.75 radii out from the lens centre.
    painter.drawLine(lens + QPointF(radius * 0.72, radius * 0.72), lens + QPointF(radius * 1.75, radius * 1.75));
    painter.setBrush(QColor(0xDC, 0xEB, 0xFB));
    painter.drawEllipse(lens, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccent);
    painter.drawEllipse(lens + QPointF(-radius * 0.25, radius * 0.2), radius * 0.22, radius * 0.22);
    painter.setPen(Qt::white);
    painter.setFont(uiFont(12, true));
    painter.drawText(QRectF(0, size.height() - 15, size.width(), 15), Qt::AlignCenter, fromUtf8("沐砂"));
    return pixmap;
}

QPixmap titlePicture(QSize size) {
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    prepare(painter);
    painter.setFont(uiFont(18, true));
    // A translucent black copy one pixel down and to the right is drawn first, so the white text
    // drawn over it gets a drop shadow.
    painter.setPen(QColor(0, 0, 0, 60));
    const QRectF area(QPointF(0, 0), size);
    painter.drawText(area.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, fromUtf8("沐砂资源搜索"));
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fromUtf8("沐砂资源搜索"));
    return pixmap;
}

namespace {

// A rounded tile of `colour` with `glyph` in white.
QPixmap logoTile(const QColor& colour, const QString& glyph, QSize size) {
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    prepare(painter);
    // Inset by one pixel so the antialiased edge of the rounded tile is not cut off at the
    // pixmap's border.
    const QRectF tile = QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, colour.lighter(118));
    fill.setColorAt(1, colour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, 7, 7);
    painter.setPen(Qt::white);
    // A single character beyond Latin-1, such as a CJK glyph, gets 15 pixels; Latin letters and
    // two-letter glyphs such as "bt" get 13.
    painter.setFont(uiFont(glyph.size() == 1 && glyph[0].unicode() > 0xFF ? 15 : 13, true));
    painter.drawText(tile, Qt::AlignCenter, glyph);
    return pixmap;
}

}  // namespace

QPixmap sourceLogo(std::string_view sourceId, QSize size) {
    struct Face {
        std::string_view id;
        QColor colour;
        const char* glyph;
    };
    static const Face kFaces[] = {
        {"octopus", QColor(0xE8, 0x6A, 0x2B), "章"}, {"h31bt", QColor(0x33, 0x99, 0x66), "h"},
        {"cili", QColor(0x7B, 0x4F, 0xC9), "磁"},    {"lesou", QColor(0xD9, 0x3F, 0x5C), "乐"},
        {"btfactory", QColor(0x2F, 0x7E, 0xC7), "bt"}, {"resourcesea", QColor(0x14, 0x9C, 0xA8), "海"},
    };
    // A linear search over the six known ids; any other id, an empty one included, gets the grey
    // plain tile.
    for (const Face& face : kFaces)
        if (face.id == sourceId) return logoTile(face.colour, fromUtf8(face.glyph), size);
    return plainSourceLogo(QString::fromUtf8(sourceId.data(), static_cast<qsizetype>(sourceId.size())), size);
}

QPixmap plainSourceLogo(const QString& name, QSize size) {
    // The first character of the name, upper-cased, on a grey tile; an empty name leaves the tile
    // without a glyph.
    return logoTile(QColor(0x7A, 0x84, 0x90), name.left(1).toUpper(), size);
}

QPixmap listHeader(QSize size, int sizeColumnCentre, const std::vector<HeaderCaption>& more) {
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    prepare(painter);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(0xFA, 0xFB, 0xFC));
    fill.setColorAt(1, QColor(0xE3, 0xE7, 0xEC));
    painter.fillRect(QRect(QPoint(0, 0), size), fill);
    painter.setPen(kRule);
    painter.drawLine(QPointF(0, size.height() - 0.5), QPointF(size.width(), size.height() - 0.5));
    // The separator lies half a pixel left of the 100-pixel size caption centred at
    // sizeColumnCentre: with a centre of 500 the caption spans 450-550 and the line lies at 449.5,
    // 3 pixels short of top and bottom.
    painter.drawLine(QPointF(sizeColumnCentre - 50.5, 3), QPointF(sizeColumnCentre - 50.5, size.height() - 3));
    painter.setPen(QColor(0x33, 0x3A, 0x44));
    painter.setFont(uiFont(12, true));
    painter.drawText(QRectF(10, 0, 200, size.height()), Qt::AlignLeft | Qt::AlignVCenter, fromUtf8("电影区"));
    painter.drawText(QRectF(sizeColumnCentre - 50, 0, 100, size.height()), Qt::AlignCenter, fromUtf8("大 小"));
    // Each extra caption gets its own separator just left of its left edge; the pen is switched
    // back and forth because line and text use different colours.
    for (const HeaderCaption& caption : more) {
        painter.setPen(kRule);
        painter.drawLine(QPointF(caption.left - 0.5, 3), QPointF(caption.left - 0.5, size.height() - 3));
        painter.setPen(QColor(0x33, 0x3A, 0x44));
        painter.drawText(QRectF(caption.left, 0, caption.width, size.height()), Qt::AlignCenter, caption.text);
    }
    return pixmap;
}

QPixmap statusPanel(QSize size) {
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    prepare(painter);
    // The box is inset more at the right and bottom so the shadow, shifted by 1 and 1.5 pixels,
    // still fits in the pixmap; the half pixels keep the 1-pixel border sharp.
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(1.5, 1.5, -2.5, -2.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 28));
    painter.drawRoundedRect(box.translated(1, 1.5), 12, 12);  // soft shadow
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0xB8, 0xC4, 0xD2), 1));
    painter.drawRoundedRect(box, 12, 12);
    return pixmap;
}

namespace {

using Face = ButtonFace;

void paintCaptionButton(QPainter& painter, QSizeF size, const QString& caption, QColor colour, Face face) {
    const QRectF body = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor top = colour.lighter(125);
    QColor bottom = colour;
    // Hovered lightens both stops; pressed darkens from the base colour instead, and the caption
    // then moves down one pixel.
    if (face == Face::Hovered) {
        top = top.lighter(110);
        bottom = bottom.lighter(112);
    } else if (face == Face::Pressed) {
        top = colour.darker(115);
        bottom = colour.darker(105);
    }
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setBrush(fill);
    painter.setPen(QPen(colour.darker(130), 1));
    painter.drawRoundedRect(body, 4, 4);
    painter.setPen(Qt::white);
    painter.setFont(uiFont(12, true));
    painter.drawText(body.translated(0, face == Face::Pressed ? 1 : 0), Qt::AlignCenter, caption);
}

void paintWindowButton(QPainter& painter, QSizeF size, bool close, Face face) {
    const QRectF body(QPointF(0, 0), size);
    // A Normal face paints no background, only the white glyph; close hovers red and minimise a
    // translucent white, both darker when pressed.
    if (face != Face::Normal) {
        const QColor hover = close ? QColor(0xE8, 0x4A, 0x4A) : QColor(255, 255, 255, 60);
        painter.fillRect(body, face == Face::Pressed ? hover.darker(120) : hover);
    }
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = body.center();
    if (close) {
        // The cross spans 10 by 10 pixels around the centre; the minimise bar is 12 pixels wide,
        // one pixel below the centre.
        painter.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
        painter.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
    } else {
        painter.drawLine(c + QPointF(-6, 1), c + QPointF(6, 1));
    }
}

}  // namespace

QPixmap buttonFace(Button button, ButtonFace face, QSize size) {
    QPixmap pixmap = canvas(size);
    {
        // The painter lives in its own scope so it has finished with the pixmap before the pixmap
        // is returned.
        QPainter painter(&pixmap);
        prepare(painter);
        switch (button) {
        case Button::Search:
            paintCaptionButton(painter, size, fromUtf8("搜索"), kAccent.darker(105), face);
            break;
        case Button::PreviousPage:
            paintCaptionButton(painter, size, fromUtf8("上一页"), QColor(0x2F, 0x7E, 0xC7), face);
            break;
        case Button::NextPage:
            paintCaptionButton(painter, size, fromUtf8("下一页"), QColor(0x2F, 0x7E, 0xC7), face);
            break;
        case Button::CancelAndCollect:
            paintCaptionButton(painter, size, fromUtf8("取消并获取"), QColor(0x5B, 0x6B, 0x7F), face);
            break;
        case Button::Close:
            paintWindowButton(painter, size, true, face);
            break;
        case Button::Minimise:
            paintWindowButton(painter, size, false, face);
            break;
        }
    }
    return pixmap;
}

std::vector<QPixmap> loadingFrames(QSize size) {
    std::vector<QPixmap> frames;
    constexpr int kFrames = 8;
    for (int frame = 0; frame < kFrames; ++frame) {
        QPixmap pixmap = canvas(size);
        QPainter painter(&pixmap);
        prepare(painter);
        const QPointF centre(size.width() / 2.0, size.height() / 2.0);
        // 2.5 pixels are kept from the edge so the largest dot, of radius 1.8, stays inside the
        // pixmap.
        const qreal radius = size.width() / 2.0 - 2.5;
        for (int dot = 0; dot < kFrames; ++dot) {
            // The dot at the frame's position is the brightest; the ones behind it fade out.
            const int age = (frame - dot + kFrames) % kFrames;
            // Dot 0 sits at the top (angle -π/2) and, with y pointing down, the following dots go
            // round clockwise.
            const qreal angle = dot * 2 * M_PI / kFrames - M_PI / 2;
            QColor colour = kBandBottom;
            colour.setAlphaF(1.0 - age * 0.11);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(centre + QPointF(qCos(angle), qSin(angle)) * radius, 1.8 - age * 0.12,
                                1.8 - age * 0.12);
        }
        frames.push_back(pixmap);
    }
    return frames;
}

}  // namespace musha::artwork
