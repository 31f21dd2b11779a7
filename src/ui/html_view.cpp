#include "ui/html_view.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>
#include <QTextBrowser>

namespace musha {

namespace {

// Without the plugin: rich text, no scripts, no remote pictures.
class TextHtmlView : public QTextBrowser, public HtmlView {
public:
    explicit TextHtmlView(QWidget* parent) : QTextBrowser(parent) { setOpenLinks(false); }

    QWidget* widget() override { return this; }
    void showFragment(const QString& html) override { setHtml(html); }
    void readHtml(std::function<void(const QString&)> done) override { done(toHtml()); }
};

// Where the plugin may be: named by MUSHA_WEBVIEW_PLUGIN, installed beside the program, or in the build tree.
QStringList pluginCandidates() {
    QStringList candidates;
    if (const QString named = qEnvironmentVariable("MUSHA_WEBVIEW_PLUGIN"); !named.isEmpty()) candidates << named;
    const QString programDir = QCoreApplication::applicationDirPath();
    candidates << programDir + "/../lib/musha/libmusha-webview.so";
#ifdef MUSHA_WEBVIEW_BUILD_PATH
    candidates << QStringLiteral(MUSHA_WEBVIEW_BUILD_PATH);
#endif
    return candidates;
}

HtmlViewFactory* loadFactory() {
    // The engine refuses to start as root unless its sandbox is off.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    for (const QString& candidate : pluginCandidates()) {
        if (!QFileInfo::exists(candidate)) continue;
        QPluginLoader loader(candidate);  // the plugin stays loaded for the rest of the process
        if (auto* factory = qobject_cast<HtmlViewFactory*>(loader.instance())) return factory;
    }
    return nullptr;
}

HtmlViewFactory* factory() {
    static HtmlViewFactory* const loaded = loadFactory();
    return loaded;
}

}  // namespace

HtmlView* createHtmlView(QWidget* parent) {
    if (HtmlViewFactory* plugin = factory()) return plugin->createView(parent);
    return new TextHtmlView(parent);
}

}  // namespace musha
