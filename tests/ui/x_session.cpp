// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_session.h"

#include <QRegularExpression>

#include "window_fixture.h"

namespace musha::testing {

// Waits at most 10 s; a timeout, a failed start or a nonzero exit yields an empty string, so a
// caller's contains or endsWith check simply fails.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(10'000) || tool.exitCode() != 0) return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

WindowManager::WindowManager() {
    // The window manager's error output goes straight to the test's own error stream.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start("openbox", {"--sm-disable"});
    // Managing once the root window names the window manager's check window.
    managing_ = process_.waitForStarted() && waitFor([] {
        return runTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
    });
}

WindowManager::~WindowManager() {
    // Asks openbox to end first, and kills it only if it has not ended within 5 s.
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
}

QStringList windowsOf(qint64 pid) {
    QStringList windows;
    const QString found = runTool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "."});
    for (const QString& line : found.split('\n', Qt::SkipEmptyParts)) {
        // xdotool prints decimal ids, while xprop takes the hex form, e.g. 4194313 becomes
        // 0x400009.
        const QString window = "0x" + QString::number(line.toULongLong(), 16);
        // xdotool's own filter lets windows of other processes through: read the property itself.
        if (runTool("xprop", {"-id", window, "_NET_WM_PID"}).trimmed().endsWith("= " + QString::number(pid)))
            windows << window;
    }
    return windows;
}

QString titleOf(const QString& window) {
    const QString line = runTool("xprop", {"-id", window, "_NET_WM_NAME"}).trimmed();
    const qsizetype quote = line.indexOf('"');
    // Takes the text after the first quote and drops the closing one: for X = "ab" the quote is at
    // 4, giving mid(5, 2) = "ab".
    return quote < 0 ? QString() : line.mid(quote + 1, line.size() - quote - 2);
}

QRect clientArea(const QString& window) {
    const QString info = runTool("xwininfo", {"-id", window});
    auto number = [&](const char* label) {
        const auto match = QRegularExpression(QString(label) + R"(:\s*(-?\d+))").match(info);
        // A label that xwininfo did not print gives -1 for that side.
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

QMargins frameExtents(const QString& window) {
    const QString line = runTool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
    // xprop lists left, right, top, bottom, but QMargins wants left, top, right, bottom, hence
    // captures 1, 3, 2, 4.
    const auto match = QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))").match(line);
    if (!match.hasMatch()) return {};
    // left, right, top, bottom
    return {match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(), match.captured(4).toInt()};
}

// With no extents the margins are null, so the outer frame equals the client area.
QRect outerFrame(const QString& window) { return clientArea(window).marginsAdded(frameExtents(window)); }

bool isIconic(const QString& window) {
    // Normal state, or no WM_STATE at all, counts as not iconic.
    return runTool("xprop", {"-id", window, "WM_STATE"}).contains("window state: Iconic");
}

}  // namespace musha::testing
