// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's screenshot: MainWindow over the built-in site simulator, after a search for a
// keyword, saved as PNG. Run by scripts/screenshot (under Xvfb), or directly with QT_QPA_PLATFORM=offscreen.
//
//   window-screenshot OUT.png [KEYWORD] [--during | --arranged | --tooltip | --first-run | --sources | --torznab]
//
// With --during the picture is taken while the sites are still answering: the status panel shows the
// sources that have reported and those still fetching. With --arranged the sites share info-hashes and
// the list is shown merged (合并相同资源), sorted by size, largest first, and filtered by the keyword.
// With --tooltip the list is merged and the pointer rests on the row that names the most sources: the picture is taken of the screen (on a real display: xcb under Xvfb), tooltip included.
// --first-run, --sources and --torznab picture the ways to set sources up (configuration_screenshots.h).
#include <chrono>
#include <iostream>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include "config/config_file.h"
#include "configuration_screenshots.h"
#include "search/session_settings.h"
#include "sim/site_simulator.h"
#include "ui/desktop_engine.h"
#include "ui/main_window.h"

namespace {

// Merges the list, rests the pointer on the row that names the most sources, and saves the
// screen around the window and its tooltip.
int showTooltipAndGrabScreen(musha::MainWindow& window, const QString& out) {
    window.listControls()->setMerging(true);
    musha::ResultList* list = window.超级列表框1;
    // The row with the longest source cell: a merged row names each of its sources there.
    QModelIndex row = list->model()->index(0, 0);
    qsizetype longest = 0;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        const qsizetype length = list->model()->index(r, musha::kSourceColumn).data().toString().size();
        if (length > longest) {
            longest = length;
            row = list->model()->index(r, 0);
        }
    }
    list->setCurrentIndex(row);
    const QPoint at = list->visualRect(row).center();
    QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &hover);
    QElapsedTimer clock;
    clock.start();
    while (!QToolTip::isVisible() && clock.elapsed() < 5000) QTest::qWait(20);
    QTest::qWait(300);  // drawn
    QRect area = window.frameGeometry();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->inherits("QTipLabel")) area = area.united(top->frameGeometry());
    const QPixmap screen = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (!QToolTip::isVisible() || !screen.save(out)) {
        std::cerr << "window-screenshot: no tooltip shown, or cannot write " << out.toStdString() << '\n';
        return 1;
    }
    std::cout << "wrote " << out.toStdString() << " (tooltip: " << QToolTip::text().toStdString() << ")\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: window-screenshot OUT.png [KEYWORD] [MODE]\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString keyword = QString::fromUtf8(argc > 2 ? argv[2] : "星际穿越");
    const QString mode = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (mode == "--first-run") return musha::screenshots::takeFirstRunScreenshot(out);
    if (mode == "--sources") return musha::screenshots::takeSourcesScreenshot(out, keyword);
    if (mode == "--torznab") return musha::screenshots::takeTorznabScreenshot(out);
    const bool during = mode == "--during";
    const bool arranged = mode == "--arranged";
    const bool tooltip = mode == "--tooltip";

    musha::sim::SiteSimulator sites;
    for (musha::sim::Site id : musha::sim::kSites) {
        const bool slow = during && (id == musha::sim::Site::Lesou || id == musha::sim::Site::Cili);
        sites.setBehaviour(id, {.hits = arranged || tooltip ? 10 : 6,
                                .delay = std::chrono::milliseconds(slow ? 5000 : 0),
                                .sharedHashes = arranged || tooltip});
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
    if (tooltip) return showTooltipAndGrabScreen(window, out);

    if (!window.grab().save(out)) {
        std::cerr << "window-screenshot: cannot write " << argv[1] << '\n';
        return 1;
    }
    std::cout << "wrote " << argv[1] << " (" << window.超级列表框1->rowCount() << " rows)\n";
    return 0;
}
