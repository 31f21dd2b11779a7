#include "ui/app.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include "config/config_file.h"
#include "musha_version.h"
#include "search/allocator_tuning.h"
#include "search/session_settings.h"
#include "sim/demo_sites.h"
#include "ui/artwork.h"
#include "ui/desktop_engine.h"
#include "ui/main_window.h"

namespace musha {

namespace {

struct Options {
    std::optional<std::string> configPath;
    bool demo = false;
};

// -v or --version among the options: answered before QApplication exists, which would need a display.
bool asksForVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return false;
        if (argument == "--version" || argument == "-v") return true;
    }
    return false;
}

Options readCommandLine(const QApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription("musha: one keyword, six search sites, one list of hits.");
    parser.addHelpOption();
    parser.addVersionOption();  // listed by --help; answered by asksForVersion before any window
    const QCommandLineOption config("config", "Read the configuration from FILE.", "FILE");
    const QCommandLineOption demo("demo", "Search the built-in simulator of the six sites.");
    parser.addOption(config);
    parser.addOption(demo);
    parser.process(app);  // --help, and unknown options, end the program here with a message
    Options options;
    if (parser.isSet(config)) options.configPath = parser.value(config).toStdString();
    options.demo = parser.isSet(demo);
    return options;
}

// The user's settings with the six sources pointed at the simulator (host, scheme and 磁力's page-turn
// placeholder); sources a user added keep their own hosts.
SiteConfig pointAtSimulator(SiteConfig config, const sim::DemoSites& sites) {
    const SiteConfig simulated = parseSiteConfig(sites.configToml(), "demo");
    for (const Source& site : simulated.sources) {
        const std::optional<std::size_t> place = sourceWithId(config.sources, site.id());
        if (!place) continue;
        Source& source = config.sources[*place];
        source.host = site.host;
        source.scheme = site.scheme;
        source.placeholder = site.placeholder;
    }
    config.announcementUrl.clear();
    config.proxy.clear();
    return config;
}

}  // namespace

void shutDown() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Close what is still open so the Enter grab is released before the process goes.
        if (qApp != nullptr) QApplication::closeAllWindows();
    });
}

int startUp(int argc, char** argv, const std::function<void(QWidget&)>& windowShown) {
    if (asksForVersion(argc, argv)) {
        std::cout << "musha " << kVersion << '\n';
        return 0;
    }
    tuneAllocatorForLargePages();
    // No OpenGL attribute here: the preview's web view, which needs one, runs in a program of its own.
    QApplication app(argc, argv);
    QApplication::setApplicationName("musha");
    QApplication::setApplicationVersion(kVersion);
    // No application display name: the window system would append it to every window's title.
    QApplication::setWindowIcon(QIcon(artwork::logo(QSize(64, 64))));
    const Options options = readCommandLine(app);

    SiteConfig config;
    std::unique_ptr<sim::DemoSites> simulator;
    try {
        config = loadSiteConfig(options.configPath, environmentVariable);
        if (options.demo) {
            simulator = std::make_unique<sim::DemoSites>();
            config = pointAtSimulator(config, *simulator);
        }
    } catch (const std::exception& error) {
        // One line for a terminal, and a box for a program started from the desktop, which has none.
        std::cerr << "musha: " << error.what() << '\n';
        QMessageBox::critical(nullptr, "musha", QString::fromUtf8(error.what()));
        return 2;
    }

    DesktopEngine engine(pipelineSessionSettings(config));
    auto* window = new MainWindow(engine);  // deletes itself when closed
    window->show();
    if (windowShown) windowShown(*window);
    window->startVersionCheck();
    const int code = QApplication::exec();
    shutDown();
    // Workers still waiting on a site must not hold the program: end without joining them.
    std::cout.flush();
    std::_Exit(code);
}

}  // namespace musha
