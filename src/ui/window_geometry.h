// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's size and place as the user left it, kept between runs in a small file in musha's state
// folder ("window", beside the list's "columns").
//
//   const auto file = windowStatePath(environmentVariable);
//   const WindowGeometryRead read = readWindowGeometry(*file);      // read.problem: a line for stderr
//   const WindowGeometry kept = fitWindowGeometry(read.geometry, minimumSize, screenAreas);
//   if (kept.size) window.resize(*kept.size);
//   if (kept.position) window.move(*kept.position);
//   ...
//   writeWindowGeometry(*file, {window.size(), window.pos()});     // when the window closes
//
// The file holds the lines "size W H" and "position X Y"; lines it does not know are skipped, and so is a
// line whose numbers are out of bounds. At most kWindowFileBytes are read, and only from a regular file.
// Whatever the file says, the geometry fitWindowGeometry gives is no smaller than the window's design and no
// larger than the screen it opens on: a broken or hostile file gives the designed size.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "config/config_file.h"

namespace musha {

inline constexpr std::size_t kWindowFileBytes = 1024;
inline constexpr int kWindowCoordinateLimit = 100'000;  // pixels, either way: past it a line is skipped

// $XDG_STATE_HOME/musha/window, else $HOME/.local/state/musha/window; nullopt when neither is set.
std::optional<std::filesystem::path> windowStatePath(const EnvironmentLookup& env);

struct WindowGeometry {
    std::optional<QSize> size;
    std::optional<QPoint> position;  // the window's top-left corner on the desktop; none where it cannot be set
};

// What `text` says; a size is at least 1 x 1, every number within kWindowCoordinateLimit.
WindowGeometry parseWindowGeometry(std::string_view text);
std::string formatWindowGeometry(const WindowGeometry& geometry);

struct WindowGeometryRead {
    WindowGeometry geometry;  // empty when the file is missing or was refused
    std::string problem;      // "" when read or missing; else why not ("is a FIFO, not a regular file")
};
WindowGeometryRead readWindowGeometry(const std::filesystem::path& file);
// Replaces the file as a whole (its folder made when missing); "" on success, else why not.
std::string writeWindowGeometry(const std::filesystem::path& file, const WindowGeometry& geometry);

// What of `kept` a window may take on screens whose available areas are `screens`: the screen is the one that
// holds the kept position, else the first. Its size is bounded by that screen's and raised to `minimum`; its
// position kept only when the whole window then lies on that screen. No screens: nothing is kept.
WindowGeometry fitWindowGeometry(const WindowGeometry& kept, QSize minimum, const std::vector<QRect>& screens);

}  // namespace musha
