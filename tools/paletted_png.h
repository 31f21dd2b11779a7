// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a screenshot as a PNG of 256 colours: a third of the bytes of a full-colour one, and no difference
// to the eye, as a window's pixels are mostly a few flat colours and the shades of its text's edges.
//
//   if (!savePaletted(widget.grab().toImage(), "docs/screenshot.png")) ...
#pragma once

#include <QImage>
#include <QString>

namespace musha::screenshots {

// The palette is made of the picture's own colours, the most used first, passing over those close to one
// already taken (so that a small button's colour finds a place beside the many greys of text); every pixel
// becomes the nearest of them. Whether the file was written.
bool savePaletted(const QImage& picture, const QString& path);

}  // namespace musha::screenshots
