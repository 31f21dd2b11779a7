// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gbk_qstring.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "text/encoding.h"

namespace musha {

QString fromGbk(std::string_view text) { return QString::fromStdString(gbkAsUtf8(text)); }

Text toGbk(const QString& text) { return utf8ToGbk(text.toStdString()); }

namespace {

// What a window manager's title bar needs beside the title: the window icon and the close, minimise and
// maximise buttons, with their margins.
constexpr int kTitleBarButtonsRoom = 160;

// A message box sizes itself to its text alone; a short text leaves its title bar too narrow for the
// title, which the window manager then cuts ("信…"). A spacer across the box's grid keeps it wider.
void makeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    const int titleWidth = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) * 3 / 2;
    grid->addItem(new QSpacerItem(titleWidth + kTitleBarButtonsRoom, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());  // the grid owns it
}

}  // namespace

void showInformation(const QString& text) {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8("信息："), text, QMessageBox::Ok);
    makeRoomForTitle(box);
    box.exec();
}

void showConfigurationError(const QString& problem) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8("沐砂：配置有误"),
                    QString::fromUtf8("配置文件有误，沐砂未能启动。"), QMessageBox::Ok);
    box.setInformativeText(problem + QString::fromUtf8("\n\n请改正这一处后再启动沐砂。"));
    makeRoomForTitle(box);
    box.exec();
}

}  // namespace musha
