// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gbk_qstring.h"

#include <QMessageBox>

#include "text/encoding.h"

namespace musha {

QString fromGbk(std::string_view text) { return QString::fromStdString(gbkAsUtf8(text)); }

Text toGbk(const QString& text) { return utf8ToGbk(text.toStdString()); }

void showInformation(const QString& text) {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8("信息："), text, QMessageBox::Ok);
    box.exec();
}

}  // namespace musha
