// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's screenshot: MainWindow over the built-in site simulator, after a search for a
// keyword, saved as PNG. Run by scripts/screenshot (under Xvfb), or directly with QT_QPA_PLATFORM=offscreen.
//
//   window-screenshot OUT.png [KEYWORD] [--during | --arranged]
//
// With --during the picture is taken while the sites are still answering: the status panel shows the
// sources that have reported and those still fetching. With --arranged the sites share info-hashes and
// the list is shown merged (合并相同资源), sorted by size, largest first, and filtered by the keyword.
#include <chrono>
#include <iostream>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "config/config_file.h"
#include "search/session_settings.h"
#include "sim/site_simulator.h"
#include "ui/desktop_engine.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: window-screenshot OUT.png [KEYWORD]\n";
        return 2;
    }
    const QString keyword = QString::fromUtf8(argc > 2 ? argv[2] : "星际穿越");
    const bool during = argc > 3 && QString::fromLocal8Bit(argv[3]) == "--during";
    const bool arranged = argc > 3 && QString::fromLocal8Bit(argv[3]) == "--arranged";

    musha::sim::SiteSimulator sites;
    for (musha::sim::Site id : musha::sim::kSites) {
        const bool slow = during && (id == musha::sim::Site::Lesou || id == musha::sim::Site::Cili);
        sites.setBehaviour(id, {.hits = arranged ? 10 : 6,
                                .delay = std::chrono::milliseconds(slow ? 5000 : 0),
                                .sharedHashes = arranged});
    }
    musha::SiteConfig config = musha::parseSiteConfig(sites.configToml(), "simulator");
    config.keepHistory = false;  // a screenshot's search is nobody's history
    musha::DesktopEngine engine(musha::pipelineSessionSettings(config));
    musha::MainWindow window(engine);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) std::cerr << "window-screenshot: the window was not exposed\n";

    window.编辑框1->setText(keyword);
    window.startSearch();
    QElapsedTimer clock;
    clock.start();
    if (during) {
        QTest::qWait(1500);
    } else {
        while (window.结果框->isVisible() && clock.elapsed() < 20000) QTest::qWait(50);
        if (arranged) {
            musha::ListControls& controls = *window.listControls();
            controls.setMerging(true);
            controls.sortBy(musha::SortColumn::Size);
            controls.sortBy(musha::SortColumn::Size);
            controls.showFilter();
            controls.filterField()->setText(QString::fromUtf8("合集"));
        }
        window.超级列表框1->setCurrentIndex(window.超级列表框1->model()->index(arranged ? 0 : 2, 0));
        QTest::qWait(200);
    }

    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "window-screenshot: cannot write " << argv[1] << '\n';
        return 1;
    }
    std::cout << "wrote " << argv[1] << " (" << window.超级列表框1->rowCount() << " rows)\n";
    return 0;
}
