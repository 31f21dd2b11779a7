// SPDX-License-Identifier: GPL-3.0-or-later
// How MainWindow grows: the edges its controls follow, the corner it is resized by, and the size and place
// it opens at, as the user left it.
#include <iostream>
#include <utility>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include "ui/main_window.h"
#include "ui/window_geometry.h"

namespace musha {

namespace {

// Wayland lets no program place its own window: there the size is kept, the place is not.
bool programPlacesWindows() { return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

}  // namespace

// At the designed size every control stands at its place in the layout. As the window grows, the list and
// its header picture take the room; the bottom line and the bottom frame follow the bottom edge, the close
// and minimise buttons and the right frame the right edge; the top and left frames stretch along; the
// status panel stays centred over the list. The top band's controls stay where they are.
void MainWindow::anchorControls() {
    using namespace anchoring;
    sizeGrip_ = new SizeGrip(this);
    const QSize grip = sizeGrip_->sizeHint();
    // In the corner below the list, inside the right and bottom frame lines.
    sizeGrip_->setGeometry(QRect(QPoint(标签2->x() - grip.width(), 标签4->y() - grip.height()), grip));
    sizeGrip_->raise();

    // The status panel is made again for another configuration (rebuildStatusPanel): the anchor moves the
    // panel of the moment, whose designed corner is always this one.
    anchors_.add(结果框->geometry(), kCentred, [this](const QRect& place) { 结果框->move(place.topLeft()); });
    const std::pair<QWidget*, Anchoring> controls[] = {
        {标签4, kAlongBottom},  {标签2, kDownRight},    {透明标签1, kAlongBottom}, {图片框1, kAlongTop},
        {图形按钮1, kTopRight}, {图形按钮2, kTopRight}, {标签3, kAlongTop},        {标签1, kDownLeft},
        {sizeGrip_, kBottomRight},
    };
    for (const auto& [control, anchoring] : controls) anchors_.add(*control, anchoring);
    // The list goes through its controls, which give its last rows to the filter field while that is shown.
    anchors_.add(超级列表框1->geometry(), kFill, [this](const QRect& room) { listControls_->setListRoom(room); });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    anchors_.relayout(event->size());
    QWidget::resizeEvent(event);
}

void MainWindow::openAsLeft() {
    windowFile_ = windowStatePath(environmentVariable);
    if (!windowFile_) return;
    const WindowGeometryRead read = readWindowGeometry(*windowFile_);
    if (!read.problem.empty())
        std::cerr << "musha: warning: " << windowFile_->string() << ": " << read.problem
                  << "; the window opens at its own size\n";
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
    const WindowGeometry kept = fitWindowGeometry(read.geometry, kShownSize, screens);
    if (kept.size) resize(*kept.size);
    if (kept.position && programPlacesWindows()) move(*kept.position);
    anchors_.relayout(size());  // now, not only when first shown: the window may be read before
}

void MainWindow::closeEvent(QCloseEvent* event) {
    keepGeometry();
    QWidget::closeEvent(event);
}

void MainWindow::keepGeometry() {
    if (!windowFile_ || !isVisible()) return;  // a window never shown has nothing to keep
    const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect left = normal ? geometry() : normalGeometry();
    WindowGeometry kept{left.size(), std::nullopt};
    if (programPlacesWindows()) kept.position = left.topLeft();
    if (const std::string problem = writeWindowGeometry(*windowFile_, kept); !problem.empty())
        std::cerr << "musha: warning: " << windowFile_->string() << ": the window's size was not kept: " << problem
                  << "\n";
}

}  // namespace musha
