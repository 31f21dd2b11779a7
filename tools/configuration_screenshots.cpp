// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration_screenshots.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "config/config_place.h"
#include "paletted_png.h"
#include "search/session_settings.h"
#include "sim/site_simulator.h"
#include "sim/torznab_sites.h"
#include "ui/configuration_dialogs.h"
#include "ui/desktop_engine.h"
#include "ui/main_window.h"
#include "ui/sources_dialog.h"
#include "ui/torznab_endpoint_dialog.h"

namespace musha::screenshots {

namespace {

// The shipped example of a definition that reads RSS: the simulator's seventh site answers it.
const char* const kFeedExample = MUSHA_SOURCE_DIR "/data/sources/examples/feed.toml";

// The screen behind the window and the sources dialog: a quiet desktop colour.
const QColor kBackdrop(0xE4, 0xE8, 0xEE);

// A temporary folder standing in for the user's configuration and state folders while the picture is taken.
class PrivateFolders {
public:
    PrivateFolders() {
        qputenv("XDG_CONFIG_HOME", folder_.path().toLocal8Bit());
        qputenv("XDG_STATE_HOME", folder_.filePath("state").toLocal8Bit());
    }

    // config.toml in the folder, not there yet: what a first start finds.
    ConfigPlace place() const { return {ConfigLocation{path("config.toml"), false}, sourcesFolder(), false}; }
    std::string sourcesFolder() const { return path("sources"); }
    void writeConfig(const std::string& text) const { std::ofstream(path("config.toml"), std::ios::binary) << text; }

private:
    std::string path(const char* name) const { return folder_.filePath(name).toStdString(); }

    QTemporaryDir folder_;
};

// The window over `config`, shown as the program shows it, its ways out of the process stubbed.
struct ShownWindow {
    ShownWindow(SiteConfig config, ConfigPlace place)
        : engine(pipelineSessionSettings(std::move(config))), window(engine, std::move(place)) {
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.openAddress = [](const QString&) {};
        window.endProgram = [] {};
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) std::cerr << "window-screenshot: the window was not exposed\n";
    }

    DesktopEngine engine;
    MainWindow window;
};

// Processes events until `done` holds, for at most `limit`; whether it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) return false;
        QTest::qWait(20);
    }
    return true;
}

template <typename Widget>
Widget* childNamed(const QWidget& parent, const char* name) {
    return parent.findChild<Widget*>(QString::fromLatin1(name));
}

int savePicture(const QPixmap& picture, const QString& out, const std::string& what) {
    if (picture.isNull() || !savePaletted(picture.toImage(), out)) {
        std::cerr << "window-screenshot: cannot write " << out.toStdString() << '\n';
        return 1;
    }
    std::cout << "wrote " << out.toStdString() << " (" << what << ")\n";
    return 0;
}

int sayFailure(const std::string& why) {
    std::cerr << "window-screenshot: " << why << '\n';
    return 1;
}

// The configuration as the window reads it from `place`; a problem is said and ends the picture.
std::optional<SiteConfig> readConfiguration(const ConfigPlace& place) {
    try {
        return reloadSiteConfig(place);
    } catch (const std::exception& error) {
        std::cerr << "window-screenshot: " << error.what() << '\n';
        return std::nullopt;
    }
}

}  // namespace

int takeFirstRunScreenshot(const QString& out) {
    const PrivateFolders folders;
    const std::optional<SiteConfig> config = readConfiguration(folders.place());
    if (!config) return 1;
    ShownWindow shown(*config, folders.place());
    if (shown.window.firstRunPanel() == nullptr) return sayFailure("the defaults reach a site: no first-run screen");
    QTest::qWait(200);  // drawn
    return savePicture(shown.window.grab(), out, "first-run screen");
}

int takeSourcesScreenshot(const QString& out, const QString& keyword) {
    const PrivateFolders folders;
    sim::SiteSimulator sites;
    for (sim::Site id : sim::kSites) sites.setBehaviour(id, {.hits = 6});
    const sim::TorznabSites torznab;
    std::error_code error;
    std::filesystem::create_directories(folders.sourcesFolder(), error);
    if (!std::filesystem::copy_file(kFeedExample, folders.sourcesFolder() + "/feed.toml", error))
        return sayFailure(std::string("cannot copy ") + kFeedExample + ": " + error.message());
    const sim::SiteSimulator::ConfigExtras feedAtTheSeventhSite{.addedSiteIds = {"feed"}};
    folders.writeConfig(*sites.configToml(feedAtTheSeventhSite) + "\n" + torznab.configToml());
    const std::optional<SiteConfig> config = readConfiguration(folders.place());
    if (!config) return 1;

    // What shows around the window and the dialog, where no window manager draws a desktop.
    QWidget backdrop(nullptr, Qt::FramelessWindowHint);
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.setPalette(QPalette(kBackdrop));
    backdrop.show();
    ShownWindow shown(*config, folders.place());
    MainWindow& window = shown.window;
    window.move(0, 0);
    window.编辑框1->setText(keyword);
    window.startSearch();
    if (!waitUntil([&] { return !window.结果框->isVisible(); })) return sayFailure("the search did not end");
    window.openSourcesDialog("torznab-jackett");
    SourcesDialog* dialog = window.dialogs()->sourcesDialog();
    if (dialog == nullptr || !QTest::qWaitForWindowExposed(dialog)) return sayFailure("the sources dialog did not show");
    // Down and right of the window's corner, as a user moves it aside: the keyword, the list's header and
    // its first rows show above it. Within a screen of 1024 x 768.
    dialog->move(window.pos() + QPoint(100, 170));
    QTest::qWait(300);  // drawn

    const QRect area = window.frameGeometry().united(dialog->frameGeometry());
    const QPixmap screen = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return savePicture(screen, out, "sources dialog, " + std::to_string(window.超级列表框1->rowCount()) + " rows in the list");
}

int takeTorznabScreenshot(const QString& out) {
    const PrivateFolders folders;
    const sim::TorznabSites torznab;
    const std::optional<SiteConfig> config = readConfiguration(folders.place());
    if (!config) return 1;
    ShownWindow shown(*config, folders.place());
    if (shown.window.firstRunPanel() == nullptr) return sayFailure("the defaults reach a site: no first-run screen");
    QTest::mouseClick(shown.window.firstRunPanel()->addEndpointButton(), Qt::LeftButton);
    TorznabEndpointDialog* dialog = shown.window.dialogs()->endpointDialog();
    if (dialog == nullptr || !QTest::qWaitForWindowExposed(dialog)) return sayFailure("the endpoint dialog did not show");

    // Typed as a user types, so that the table name follows the display name.
    const auto type = [&](const char* field, const std::string& text) {
        auto* edit = childNamed<QLineEdit>(*dialog, field);
        if (edit != nullptr) QTest::keyClicks(edit, QString::fromStdString(text));
        return edit;
    };
    QLineEdit* url = type("urlEdit", torznab.jackettUrl());
    type("apiKeyEdit", std::string(sim::kTorznabSimKey));
    type("displayNameEdit", "Jackett");
    auto* test = childNamed<QPushButton>(*dialog, "testButton");
    auto* verdict = childNamed<QLabel>(*dialog, "verdictLabel");
    if (url == nullptr || test == nullptr || verdict == nullptr) return sayFailure("the endpoint dialog lacks a control");
    url->setCursorPosition(0);  // the host shows, rather than the end of the path
    QTest::mouseClick(test, Qt::LeftButton);
    if (!waitUntil([&] { return verdict->text().startsWith(QString::fromUtf8("测试通过")); }, std::chrono::seconds(40)))
        return sayFailure("the test did not pass: " + verdict->text().toStdString());
    QTest::qWait(200);  // drawn
    return savePicture(dialog->grab(), out, verdict->text().toStdString());
}

}  // namespace musha::screenshots
