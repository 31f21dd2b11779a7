// SPDX-License-Identifier: GPL-3.0-or-later
// The preview window in its helper program: what it shows, and what its end does to the main window.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include "../net/raw_http_server.h"
#include "sources/source_catalog.h"
#include "text/encoding.h"
#include "silent_preview_helper.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::waitFor;

// The view's document once it holds `marker`; the test fails when it never does (the last document read is
// then returned). The bound is generous: each look reads the whole document from the helper, and a page of
// megabytes takes the engine a while on a machine busy with other tests.
QString waitForDocumentWith(PreviewWindow* preview, const QString& marker) {
    QString html;
    const auto shown = [&] {
        bool read = false;
        preview->readState([&](const PreviewState& state) {
            html = state.html;
            read = true;
        });
        return waitFor([&] { return read; }, std::chrono::seconds(30)) && html.contains(marker);
    };
    EXPECT_TRUE(waitFor(shown, std::chrono::seconds(120))) << "the document never held " << marker.toStdString();
    return html;
}

TEST(PreviewWindow, ShowsFragmentsLargerThanTwoMegabytes) {
    std::string fragment = "<p>first</p>";
    while (fragment.size() < 3'000'000) fragment += "<p>a line of the file list, 0123456789 abcdefghij</p>";
    fragment += "<p id=\"last\">the end</p>";
    auto preview = std::make_unique<PreviewWindow>(std::make_shared<const Text>(utf8ToGbk(fragment)));
    const QString html = waitForDocumentWith(preview.get(), "the end");
    EXPECT_TRUE(html.contains("the end"));
    EXPECT_TRUE(html.contains("<p>first</p>"));
}

// A fragment past what the channel to the helper carries shows why, not the loading note for ever.
TEST(PreviewWindow, AFragmentTooLargeToSendSaysSo) {
    std::string fragment;
    while (fragment.size() <= (17u << 20)) fragment += "<p>a line of the file list, 0123456789 abcdefghij</p>";
    auto preview = std::make_unique<PreviewWindow>(std::make_shared<const Text>(utf8ToGbk(fragment)));
    const QString html = waitForDocumentWith(preview.get(), testing::u8("无法显示"));
    EXPECT_TRUE(html.contains(testing::u8("预览内容超过 16 MiB")));
}

TEST(PreviewWindow, ScriptsOfTheFragmentNeverRun) {
    const std::string fragment = "<p id=\"x\">as sent</p><script>document.getElementById('x').textContent = 'ran'"
                                 "</script><p>after the script</p>";
    auto preview = std::make_unique<PreviewWindow>(std::make_shared<const Text>(utf8ToGbk(fragment)));
    const QString html = waitForDocumentWith(preview.get(), "after the script");
    EXPECT_TRUE(html.contains("as sent"));
    EXPECT_FALSE(html.contains(">ran<"));
}

// The view's state once its document holds `marker` and its page has finished loading (every frame and
// picture of the fragment had its turn), read twice so that whatever the finished page set off (a refresh)
// has had its turn as well; `counted` is the text whose matches the state counts. The last state read
// when that never comes.
PreviewState settledStateWith(PreviewWindow* preview, const QString& marker, const QString& counted) {
    PreviewState state;
    const auto read = [&] {
        bool done = false;
        preview->readState(counted, [&](const PreviewState& s) {
            state = s;
            done = true;
        });
        return waitFor([&] { return done; }, std::chrono::seconds(30)) && state.html.contains(marker) && !state.loading;
    };
    if (waitFor(read, std::chrono::seconds(120))) waitFor(read, std::chrono::seconds(60));
    return state;
}

// A fragment that asks for a file of this machine in every way a page can without scripts: a refresh to
// it, a frame of it, an object of it. Before the view was kept to its fragment the refresh replaced the
// document with the file.
TEST(PreviewWindow, ShowsNothingOfAFileTheFragmentAsksFor) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string secret = "secret-of-this-machine-" + std::to_string(::getpid());
    const QString page = folder.filePath("secret.html");
    const QString text = folder.filePath("secret.txt");
    for (const QString& name : {page, text}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString("<p>" + secret + "</p>"));
    }
    const std::string pageUrl = QUrl::fromLocalFile(page).toString().toStdString();
    const std::string textUrl = QUrl::fromLocalFile(text).toString().toStdString();
    const std::string fragment = "<p>the fragment begins</p><meta http-equiv=\"refresh\" content=\"0;url=" + pageUrl +
                                 "\"><iframe src=\"" + textUrl + "\"></iframe><iframe src=\"" + pageUrl +
                                 "\"></iframe><object data=\"" + pageUrl + "\" type=\"text/html\"></object>"
                                 "<p>the fragment ends</p>";
    auto preview = std::make_unique<PreviewWindow>(std::make_shared<const Text>(utf8ToGbk(fragment)));

    const PreviewState state = settledStateWith(preview.get(), "the fragment ends", QString::fromStdString(secret));
    EXPECT_TRUE(state.html.contains("the fragment begins"));
    EXPECT_FALSE(state.html.contains(QString::fromStdString(secret)));
    EXPECT_EQ(state.matches, 0);  // nor in any frame
}

// A frame whose document is written into the fragment itself (srcdoc) fetches nothing that a check of
// addresses could refuse: the view shows no frame of it at all.
TEST(PreviewWindow, ShowsNoFrameWrittenIntoTheFragment) {
    const std::string marker = "written-into-a-frame-" + std::to_string(::getpid());
    const std::string fragment = "<p>the fragment begins</p><iframe srcdoc=\"<p>" + marker + "</p>\"></iframe>"
                                 "<IFRAME SRCDOC='<p>" + marker + "</p>'></IFRAME><p>the fragment ends</p>";
    auto preview = std::make_unique<PreviewWindow>(std::make_shared<const Text>(utf8ToGbk(fragment)));

    const PreviewState state = settledStateWith(preview.get(), "the fragment ends", QString::fromStdString(marker));
    EXPECT_TRUE(state.html.contains("the fragment begins"));
    EXPECT_EQ(state.matches, 0);  // in no frame, nor anywhere else shown
}

// The seven kinds of sub-resource a fragment can name, each at its own path of `server`.
std::string remoteResources(const testing::RawHttpServer& server) {
    const auto at = [&](const char* path) { return server.address(path); };
    return "<p>remote things follow</p><img src=\"" + at("/picture.png") + "\"><link rel=\"stylesheet\" href=\"" +
           at("/style.css") + "\"><iframe src=\"" + at("/frame.html") + "\"></iframe><video src=\"" + at("/video.mp4") +
           "\"></video><div style=\"width:20px;height:20px;background-image:url(" + at("/background.png") +
           ")\">x</div><embed src=\"" + at("/embed.html") + "\" type=\"text/html\"><object data=\"" + at("/object.html") +
           "\" type=\"text/html\"></object><p>remote things end</p>";
}

// The paths of the requests `server` received.
std::vector<std::string> pathsAsked(const testing::RawHttpServer& server) {
    std::vector<std::string> paths;
    for (const std::string& request : server.requests()) {
        const std::size_t from = request.find(' ') + 1;
        paths.push_back(request.substr(from, request.find(' ', from) - from));
    }
    return paths;
}

const std::map<std::string, testing::Reply> kRemoteRoutes = {
    {"/picture.png", testing::Reply{.head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n", .body = "not really"}},
    {"/style.css", testing::Reply{.head = "HTTP/1.1 200 OK\r\nContent-Type: text/css\r\n", .body = "p{color:red}"}},
    {"/frame.html", testing::Reply{.body = "<p>a frame</p>"}},
};

TEST(PreviewWindow, FetchesNothingRemoteByDefault) {
    const testing::RawHttpServer server(kRemoteRoutes);
    auto preview = std::make_unique<PreviewWindow>(std::make_shared<const Text>(utf8ToGbk(remoteResources(server))));
    const PreviewState state = settledStateWith(preview.get(), "remote things end", {});
    ASSERT_TRUE(state.html.contains("remote things end"));
    EXPECT_EQ(pathsAsked(server), std::vector<std::string>{});
}

// A host name of the web that the helper's engine takes to the loopback test server, for as long as it
// lives: pictures of this machine are never loaded, so the allowed ones come from a name of the web.
class WebNameOfTheServer {
public:
    static constexpr const char* kName = "pictures.test";
    WebNameOfTheServer() : saved_(qgetenv(kFlags)) {
        qputenv(kFlags, saved_ + " --host-resolver-rules=\"MAP " + kName + " 127.0.0.1\"");
    }
    ~WebNameOfTheServer() { qputenv(kFlags, saved_); }

private:
    static constexpr const char* kFlags = "QTWEBENGINE_CHROMIUM_FLAGS";
    QByteArray saved_;
};

std::string onHost(std::string fragment, const std::string& host) {
    for (std::size_t at = fragment.find("127.0.0.1"); at != std::string::npos; at = fragment.find("127.0.0.1", at))
        fragment.replace(at, 9, host);
    return fragment;
}

// With pictures allowed, the picture arrives (so the fragment above had its chance too), and only pictures,
// and never from this machine or its network (here the same server, named by its loopback address and
// as localhost).
TEST(PreviewWindow, FetchesOnlyPicturesOfTheWebWhenAllowed) {
    const WebNameOfTheServer webName;
    const testing::RawHttpServer server(kRemoteRoutes);
    const std::string local = "<img src=\"" + server.address("/loopback.png") + "\"><img src=\"" +
                              onHost(server.address("/localhost.png"), "localhost") + "\"><img src=\"" +
                              onHost(server.address("/zero.png"), "0.0.0.0") + "\">";
    auto preview = std::make_unique<PreviewWindow>(
        std::make_shared<const Text>(utf8ToGbk(local + onHost(remoteResources(server), WebNameOfTheServer::kName))),
        PreviewOptions{.allowImages = true});
    const PreviewState state = settledStateWith(preview.get(), "remote things end", {});
    ASSERT_TRUE(state.html.contains("remote things end"));
    ASSERT_TRUE(waitFor([&] { return std::ranges::count(pathsAsked(server), "/picture.png") > 0; }));
    for (const std::string& path : pathsAsked(server))
        EXPECT_TRUE(path == "/picture.png" || path == "/background.png") << path;
}

// The helper's command line, its arguments as separate strings.
std::vector<std::string> commandLineOf(qint64 pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(file, argument, '\0');) arguments.push_back(argument);
    return arguments;
}

// From the main window: a 乐搜 whose preview steps double a value 30 times fails, and the preview window
// shows the line that says why; preview_images reaches the helper as --allow-images.
TEST(PreviewWindow, AFailedPreviewShowsWhyWhereTheFragmentWouldBe) {
    testing::SimulatedSites sites;
    SiteConfig config = sites.config();
    SourceDefinition lesou = *config.source("lesou").definition;
    PreviewStep start;
    start.kind = PreviewStep::Kind::Text;
    start.text = "0123456789abcdef";
    PreviewStep doubling = start;
    doubling.text = "{out}{out}";
    lesou.preview.steps = {start};
    lesou.preview.steps.insert(lesou.preview.steps.end(), 30, doubling);
    config.sources = withUserDefinitions(std::move(config.sources), {lesou});
    config.previewImages = true;
    testing::WindowFixture f(config);
    f.window->show();
    ResultList* list = f.window->超级列表框1;
    list->appendRows({{"x", "1 GB", "magnet:?xt=urn:btih:" + std::string(40, 'a'), Text(displayName(sim::Site::Lesou)), "lesou"}});
    list->setCurrentIndex(list->model()->index(0, 0));

    f.window->previewResource();
    ASSERT_TRUE(waitFor([&] { return f.window->previewWindow() != nullptr; }, std::chrono::seconds(30)));
    PreviewWindow* preview = f.window->previewWindow();
    const QString why = "preview.step[21]: the values would grow past 16 MiB plus twice the detail page";
    EXPECT_TRUE(waitForDocumentWith(preview, why).contains(why));
    EXPECT_EQ(gbkAsUtf8(f.window->previewHtml()), why.toStdString());
    const std::vector<std::string> arguments = commandLineOf(preview->processId());
    EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "--allow-images"), 1);
    delete preview;
}

TEST(PreviewWindow, AnEndedPreviewProgramTakesOnlyThePreviewWithIt) {
    testing::WindowFixture f;
    f.window->show();
    f.window->loadPreviewWindow();
    QPointer<PreviewWindow> preview = f.window->previewWindow();
    ASSERT_FALSE(preview.isNull());
    ASSERT_TRUE(waitFor([&] { return preview->processId() > 0; }));
    ASSERT_EQ(::kill(static_cast<pid_t>(preview->processId()), SIGKILL), 0);  // as a crashing engine would
    EXPECT_TRUE(waitFor([&] { return preview.isNull() && f.window->previewWindow() == nullptr; }));
    EXPECT_TRUE(f.window->isVisible());
}

// While the helper starts, musha shows a stand-in with the note at once; closing it ends the preview and
// the helper with it. The helper here is a program that never shows a window.
TEST(PreviewWindow, TheStandInShowsTheNoteAtOnceAndClosingItEndsThePreview) {
    const testing::SilentPreviewHelper silent;
    ASSERT_TRUE(silent.ready());
    QPointer<PreviewWindow> preview = new PreviewWindow(std::make_shared<const Text>(utf8ToGbk("<p>x</p>")));
    bool shown = false;
    QObject::connect(preview, &PreviewWindow::windowShown, [&] { shown = true; });
    ASSERT_TRUE(waitFor([&] { return shown && preview->processId() > 0; }));
    const pid_t helper = static_cast<pid_t>(preview->processId());
    QWidget* standIn = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == testing::u8("预览")) standIn = widget;
    ASSERT_NE(standIn, nullptr);
    const auto* note = standIn->findChild<QLabel*>(testing::u8("加载提示"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), testing::u8("正在读取预览……"));

    standIn->close();
    EXPECT_TRUE(waitFor([&] { return preview.isNull(); }));
    EXPECT_NE(::kill(helper, 0), 0);  // ended and reaped
    delete preview.data();
}

#ifdef MUSHA_PREVIEW_PROGRAM
// The web engine's log lines stay off stderr unless MUSHA_PREVIEW_LOG asks for them. The helper runs
// through a script that keeps its stderr in a file.
TEST(PreviewWindow, TheEnginesLogLinesGoToStderrOnlyWhenAskedFor) {
    QTemporaryDir folder;
    const QString log = folder.filePath("stderr");
    const QString wrapper = folder.filePath("musha-preview");
    {
        QFile script(wrapper);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\nexec '" + QString(MUSHA_PREVIEW_PROGRAM) + "' \"$@\" 2>>'" + log + "'\n").toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    qputenv("MUSHA_PREVIEW_HELPER", wrapper.toUtf8());
    const struct {
        const char* name;
        bool asked;
    } cases[] = {{"not asked", false}, {"MUSHA_PREVIEW_LOG=1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(log);
        if (c.asked)
            qputenv("MUSHA_PREVIEW_LOG", "1");
        else
            qunsetenv("MUSHA_PREVIEW_LOG");
        auto preview = std::make_unique<PreviewWindow>(std::make_shared<const Text>(utf8ToGbk("<p>quiet</p>")));
        waitForDocumentWith(preview.get(), "quiet");
        preview.reset();  // the helper has ended
        QFile written(log);
        const QByteArray said = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        if (c.asked)
            EXPECT_FALSE(said.isEmpty());
        else
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    }
    qunsetenv("MUSHA_PREVIEW_LOG");
    qunsetenv("MUSHA_PREVIEW_HELPER");
}
#endif

}  // namespace
}  // namespace musha
