// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_geometry.h"

#include <sstream>
#include <utility>
#include <system_error>

#include <QSaveFile>
#include <QString>

#include "files/bounded_file.h"

namespace musha {

namespace {

// The two numbers after the name on a line, when both are within the bounds.
std::optional<std::pair<int, int>> twoNumbers(std::istringstream& fields) {
    // Reading into long long lets an oversized number fail the bounds check instead of overflowing
    // an int; the check comes before the narrowing cast, so the cast is exact.
    long long first = 0;
    long long second = 0;
    if (!(fields >> first >> second)) return std::nullopt;
    const auto inBounds = [](long long n) { return n >= -kWindowCoordinateLimit && n <= kWindowCoordinateLimit; };
    if (!inBounds(first) || !inBounds(second)) return std::nullopt;
    return std::pair{static_cast<int>(first), static_cast<int>(second)};
}

}  // namespace

std::optional<std::filesystem::path> windowStatePath(const EnvironmentLookup& env) { return stateFilePath(env, "window"); }

// Lines are taken in order and a later valid line overwrites an earlier one of the same name;
// unknown names, blank lines and lines whose numbers fail are skipped.
WindowGeometry parseWindowGeometry(std::string_view text) {
    WindowGeometry geometry;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        const auto numbers = twoNumbers(fields);
        if (!numbers) continue;
        const auto [first, second] = *numbers;
        // A size needs both sides at least 1, while a position may be negative, as on a screen
        // left of the primary one.
        if (name == "size" && first >= 1 && second >= 1)
            geometry.size = QSize(first, second);
        else if (name == "position")
            geometry.position = QPoint(first, second);
    }
    return geometry;
}

std::string formatWindowGeometry(const WindowGeometry& geometry) {
    // The leading comment line reads back as the name "#" followed by non-numbers, so parsing
    // skips it.
    std::string text = "# musha: the main window as it was left: its size, and where it stood on the desktop\n";
    if (geometry.size)
        text += "size " + std::to_string(geometry.size->width()) + " " + std::to_string(geometry.size->height()) + "\n";
    if (geometry.position)
        text += "position " + std::to_string(geometry.position->x()) + " " + std::to_string(geometry.position->y()) +
                "\n";
    return text;
}

WindowGeometryRead readWindowGeometry(const std::filesystem::path& file) {
    const FileRead read = readBoundedFile(file.string(), kWindowFileBytes, "the window's state");
    // A missing file gives an empty problem and so stays silent; any other refusal passes its
    // reason on, and the geometry is empty in both cases.
    if (!read.text) return {{}, read.missing ? std::string() : read.problem};
    return {parseWindowGeometry(*read.text), {}};
}

std::string writeWindowGeometry(const std::filesystem::path& file, const WindowGeometry& geometry) {
    std::error_code folderProblem;
    // A failure to create the folder is not reported here; opening the file then fails and its
    // error string is returned.
    std::filesystem::create_directories(file.parent_path(), folderProblem);
    QSaveFile out(QString::fromStdString(file.string()));
    const std::string text = formatWindowGeometry(geometry);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves the old file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !out.commit())
        return out.errorString().toStdString();
    return {};
}

WindowGeometry fitWindowGeometry(const WindowGeometry& kept, QSize minimum, const std::vector<QRect>& screens) {
    if (screens.empty()) return {};
    const QRect* screen = &screens.front();
    if (kept.position)
        for (const QRect& area : screens)
            if (area.contains(*kept.position)) {
                screen = &area;
                break;
            }
    WindowGeometry fitted;
    // The upper bound comes first, so minimum wins: kept 3000x2000 on a 1920x1080 screen with
    // minimum 690x485 gives 1920x1080.
    if (kept.size) fitted.size = kept.size->boundedTo(screen->size()).expandedTo(minimum);
    // The position is tested with the fitted size, or minimum when none was kept: at (1800, 0) a
    // 690-wide window passes 1920 and loses its position.
    if (kept.position && screen->contains(QRect(*kept.position, fitted.size.value_or(minimum))))
        fitted.position = kept.position;
    return fitted;
}

}  // namespace musha
