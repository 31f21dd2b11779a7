// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/preview_frame.h"

#include <QEvent>
#include <QWindow>

namespace musha {

PreviewFrame::PreviewFrame() : QWidget(nullptr, Qt::Window) {
    setObjectName("PreviewWindow");
    setWindowTitle(QString::fromUtf8("预览"));
    move(kDesignedPlace);
    resize(kOuterSize);  // made the outer size once the window manager has framed the window
    加载提示 = new QLabel(QString::fromUtf8("正在读取预览……"), this);
    加载提示->setObjectName(QString::fromUtf8("加载提示"));
    加载提示->setAlignment(Qt::AlignCenter);
    加载提示->setGeometry(kViewGeometry);
    designedClient_ = kOuterSize;  // until a window manager frames it
}

bool PreviewFrame::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) fitOuterFrame();
    return handled;
}

void PreviewFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At the designed size the view has the layout's size; beyond it, it takes every pixel the window gains.
    const QSize grown = size() - designedClient_;
    加载提示->setGeometry(QRect(kViewGeometry.topLeft(), (kViewGeometry.size() + grown).expandedTo(QSize(1, 1))));
    viewAreaChanged(加载提示->geometry());
}

void PreviewFrame::fitOuterFrame() {
    // The layout gives the outer size, frame included; the frame is known only once the window manager
    // has framed the window, after the first show.
    if (fitted_ || windowHandle() == nullptr) return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) return;
    fitted_ = true;
    designedClient_ = kOuterSize.shrunkBy(frame);
    resize(designedClient_);
    move(kDesignedPlace);
}

}  // namespace musha
