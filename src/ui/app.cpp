// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include "config/config_file.h"
#include "config/config_place.h"
#include "musha_version.h"
#include "search/allocator_tuning.h"
#include "sim/demo_sites.h"
#include "ui/artwork.h"
#include "ui/desktop_engine.h"
#include "ui/desktop_settings.h"
#include "ui/gbk_qstring.h"
#include "ui/main_window.h"
#include "ui/preview_window.h"
#include "ui/qt_translations.h"

namespace musha {

namespace {

struct Options {
    std::optional<std::string> configPath;
    bool demo = false;
};

// Whether one of these options stands among the arguments (before a "--").
bool hasOption(int argc, char** argv, std::initializer_list<std::string_view> options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return false;
        if (std::find(options.begin(), options.end(), argument) != options.end()) return true;
    }
    return false;
}

// -v or --version among the options: answered before QApplication exists, which would need a display.
bool asksForVersion(int argc, char** argv) { return hasOption(argc, argv, {"--version", "-v"}); }

// -h, --help or -? among the options: the help needs no display either. --help-all is left to QApplication:
// it lists the window system's options too, which only QApplication knows.
bool asksForHelp(int argc, char** argv) { return hasOption(argc, argv, {"--help", "-h", "-?"}); }

// The options musha takes, with the description and licence that --help prints.
struct CommandLine {
    QCommandLineParser parser;
    const QCommandLineOption config{"config", "Read the configuration from FILE.", "FILE"};
    const QCommandLineOption demo{"demo", "Search the built-in simulator of the six sites."};

    CommandLine() {
        parser.setApplicationDescription(QString("musha: one keyword, six search sites, one list of hits.\n\n") +
                                         kLicence);
        parser.addHelpOption();
        parser.addVersionOption();  // listed by --help; answered by asksForVersion before any window
        parser.addOption(config);
        parser.addOption(demo);
    }
};

// Prints the help and ends the program, with a core application only, which needs no display. The other
// arguments are not read: whoever asks for help gets it, beside an option of QApplication's (-platform ...)
// that a core application would not know.
[[noreturn]] void showHelpWithoutDisplay(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName("musha");
    QCoreApplication::setApplicationVersion(kVersion);
    CommandLine commandLine;
    commandLine.parser.showHelp(0);
}

Options readCommandLine(const QApplication& app) {
    CommandLine commandLine;
    commandLine.parser.process(app);  // --help-all, and unknown options, end the program here with a message
    Options options;
    if (commandLine.parser.isSet(commandLine.config))
        options.configPath = commandLine.parser.value(commandLine.config).toStdString();
    options.demo = commandLine.parser.isSet(commandLine.demo);
    return options;
}

// The window draws without OpenGL. On Wayland Qt would still map an EGL client buffer integration (Mesa and
// LLVM, tens of megabytes) for every window; none is asked for unless the user chose one. The preview's
// helper, which needs GL, is started without this setting (preview_window.cpp).
void drawWithoutGlOnWayland() {
    // In a Wayland session without Qt's Wayland platform installed, X (XWayland) rather than an abort.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    if (qEnvironmentVariableIsSet(kWaylandBufferIntegration)) return;
    qputenv(kWaylandBufferIntegration, "none");
    qputenv(kWaylandBufferIntegrationOurs, "1");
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
    if (asksForHelp(argc, argv)) showHelpWithoutDisplay(argc, argv);
    tuneAllocatorForLargePages();
    drawWithoutGlOnWayland();
    // No OpenGL attribute here: the preview's web view, which needs one, runs in a program of its own.
    QApplication app(argc, argv);
    QApplication::setApplicationName("musha");
    QApplication::setApplicationVersion(kVersion);
    // No application display name: the window system would append it to every window's title.
    QApplication::setWindowIcon(QIcon(artwork::logo(QSize(64, 64))));
    const std::unique_ptr<QTranslator> qtTexts = qtChineseTranslations();
    if (qtTexts) QApplication::installTranslator(qtTexts.get());
    const Options options = readCommandLine(app);

    const ConfigPlace place = findConfigPlace(options.configPath, options.demo, environmentVariable);
    SiteConfig config;
    std::unique_ptr<sim::DemoSites> simulator;
    try {
        config = reloadSiteConfig(place);
        for (const std::string& warning : config.warnings) std::cerr << "musha: " << warning << '\n';
        if (options.demo) {
            simulator = std::make_unique<sim::DemoSites>();
            config = pointAtSimulator(config, *simulator);
        }
    } catch (const std::exception& error) {
        // One line for a terminal, and a box for a program started from the desktop, which has none.
        std::cerr << "musha: " << error.what() << '\n';
        showConfigurationError(QString::fromUtf8(error.what()));
        return 2;
    }

    DesktopEngine engine(desktopSessionSettings(config), std::move(simulator));
    auto* window = new MainWindow(engine, place);  // deletes itself when closed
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
