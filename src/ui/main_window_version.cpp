// MainWindow's version check: the announcement is read and the check-in sent on a worker; what the window
// must do about a new version happens here, on the GUI thread.
#include <QMessageBox>
#include <QUrl>

#include "core/version_check.h"
#include "text/encoding.h"
#include "ui/main_window.h"

namespace musha {

void MainWindow::startVersionCheck() {
    搜索->setEnabled(true);
    engine_.tasks.run(
        this, [config = config_, limits = engine_.settings.limits] { return runVersionCheck(config, limits); },
        [this](const VersionDecision& decision) {
            if (decision.newVersion) announceNewVersion(decision.downloadAddress);
        });
}

void MainWindow::announceNewVersion(const Text& downloadAddress) {
    hide();
    QMessageBox box(QMessageBox::Information, QString::fromUtf8("信息："),
                    QString::fromStdString(gbkAsUtf8(kNewVersionNotice)), QMessageBox::Ok);
    box.exec();
    // The address comes from a web page: only a web address is handed to the browser.
    const QUrl address(QString::fromStdString(gbkAsUtf8(downloadAddress)));
    if (address.isValid() && (address.scheme() == "http" || address.scheme() == "https"))
        openAddress(address.toString());
    endProgram();
}

}  // namespace musha
