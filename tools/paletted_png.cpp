// SPDX-License-Identifier: GPL-3.0-or-later
#include "paletted_png.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <QHash>
#include <QList>

namespace musha::screenshots {

namespace {

constexpr qsizetype kPaletteSize = 256;

// Whether two colours differ enough that both deserve a place in the palette.
bool distinct(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24;
}

// The picture's colours, the most used first.
std::vector<QRgb> coloursByUse(const QImage& pixels) {
    QHash<QRgb, int> uses;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) ++uses[pixels.pixel(x, y)];
    std::vector<std::pair<int, QRgb>> byUse;
    for (auto colour = uses.cbegin(); colour != uses.cend(); ++colour) byUse.emplace_back(colour.value(), colour.key());
    std::sort(byUse.begin(), byUse.end(), std::greater<>());
    std::vector<QRgb> colours;
    for (const auto& [count, colour] : byUse) colours.push_back(colour);
    return colours;
}

QList<QRgb> paletteOf(const QImage& pixels) {
    const std::vector<QRgb> colours = coloursByUse(pixels);
    QList<QRgb> palette;
    // First the colours unlike every one taken; then, while room is left, the most used of the others.
    for (const bool onlyDistinct : {true, false})
        for (const QRgb colour : colours) {
            if (palette.size() == kPaletteSize) return palette;
            const bool taken = std::any_of(palette.cbegin(), palette.cend(), [&](QRgb chosen) {
                return onlyDistinct ? !distinct(chosen, colour) : chosen == colour;
            });
            if (!taken) palette.append(colour);
        }
    return palette;
}

}  // namespace

bool savePaletted(const QImage& picture, const QString& path) {
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const QImage paletted = pixels.convertToFormat(QImage::Format_Indexed8, paletteOf(pixels), Qt::ThresholdDither);
    return !paletted.isNull() && paletted.save(path, "PNG", 0);  // 0: the smallest file
}

}  // namespace musha::screenshots
