// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop_opener.h"

#include <QProcess>
#include <QStandardPaths>

namespace musha {

void openWithDesktopHandler(const QUrl& address, QObject* context, std::function<void(const QString& why)> failed) {
    // A missing xdg-open is reported through a queued call, so failed never runs inside this call,
    // and never runs if context is gone.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        QMetaObject::invokeMethod(
            context, [failed] { failed(QString::fromUtf8("没有 xdg-open，无法交给下载工具：请安装 xdg-utils")); },
            Qt::QueuedConnection);
        return;
    }
    // The process is parented to context, and each outcome below schedules its deletion.
    auto* process = new QProcess(context);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const QString noHandler = QString::fromUtf8("没有找到能打开 %1: 地址的下载工具").arg(address.scheme());
    QObject::connect(process, &QProcess::finished, context,
                     [process, failed, noHandler](int status, QProcess::ExitStatus how) {
                         process->deleteLater();
                         // A crash or any non-zero exit status is taken to mean no handler was
                         // found.
                         if (how != QProcess::NormalExit || status != 0) failed(noHandler);
                     });
    QObject::connect(process, &QProcess::errorOccurred, context, [process, failed, opener](QProcess::ProcessError error) {
        // Only a failed start is handled here: a process that starts and later fails reaches the
        // finished handler instead.
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        failed(QString::fromUtf8("%1 无法启动").arg(opener));
    });
    // The address begins with its scheme, never with "-": xdg-open takes it as an address, not an option.
    process->start(opener, {address.toString(QUrl::FullyEncoded)});
}

}  // namespace musha
