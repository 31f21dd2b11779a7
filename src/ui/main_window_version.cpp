// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow's version check: the announcement is read and the check-in sent on a worker; what the window
// must do about a new version happens here, on the GUI thread.
#include <QUrl>

#include "actions/version_check.h"
#include "ui/gbk_qstring.h"
#include "ui/main_window.h"

namespace musha {

void MainWindow::startVersionCheck() {
    搜索->setEnabled(true);
    engine_.tasks.run(
        this,
        [config = config_, limits = engine_.settings().limits](std::stop_token stop) {
            return runVersionCheck(config, withStop(limits, stop));  // ends with the program, too
        },
        [this](const VersionDecision& decision) {
            if (decision.newVersion) announceNewVersion(decision.downloadAddress);
        });
}

void MainWindow::announceNewVersion(const Text& downloadAddress) {
    hide();
    showInformation(fromGbk(kNewVersionNotice));
    // The address comes from a web page: only a web address is handed to the browser.
    const QUrl address(fromGbk(downloadAddress));
    if (address.isValid() && (address.scheme() == "http" || address.scheme() == "https"))
        openAddress(address.toString());
    endProgram();
}

}  // namespace musha
