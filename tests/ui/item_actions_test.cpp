// SPDX-License-Identifier: GPL-3.0-or-later
// The item menu's preview and thunder actions and the version check, from the window, against the site
// simulator over real HTTP. The preview's web view is the real plugin.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <QClipboard>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "actions/preview.h"
#include "actions/thunder.h"
#include "raw_http_server.h"
#include "text/encoding.h"
#include "silent_preview_helper.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::SimulatedSites;
using testing::u8;
using testing::waitFor;
using testing::WindowFixture;

bool webEngineLoaded(qint64 pid = 0) {
    std::ifstream maps(pid == 0 ? std::string("/proc/self/maps") : "/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libQt6WebEngineCore") != std::string::npos) return true;
    return false;
}

// The info hash of a magnet address.
QString hashOf(const std::string& address) { return QString::fromStdString(address).section("btih:", 1).left(40); }

// The preview window's state as its helper program has it, waited for.
PreviewState stateOf(PreviewWindow* preview) {
    PreviewState state;
    bool done = false;
    preview->readState([&](const PreviewState& s) {
        state = s;
        done = true;
    });
    EXPECT_TRUE(waitFor([&] { return done; }, std::chrono::seconds(30)));
    return state;
}

// The view's document as HTML, waited for.
QString viewHtml(PreviewWindow* preview) { return stateOf(preview).html; }

class ItemActions : public ::testing::Test {
protected:
    ItemActions() : f(sites.config()) {
        for (sim::Site id : sim::kSites) sites.sites.setBehaviour(id, {.hits = 3});
        f.window->show();
    }

    ~ItemActions() override {
        if (f.window->previewWindow() != nullptr) delete f.window->previewWindow();
    }

    // A row of `id` as the collation makes it, selected.
    std::string selectHitOf(sim::Site id) {
        const auto hit = sim::SiteSimulator::expectedHits(id, "abc", 1, 3).front();
        ResultList* list = f.window->超级列表框1;
        list->clear();
        list->appendRows({{utf8ToGbk(hit.title), utf8ToGbk(hit.size), utf8ToGbk(hit.link), Text(displayName(id)), std::string(sim::sourceId(id))}});
        list->setCurrentIndex(list->model()->index(0, 0));
        return hit.link;
    }

    // Closes the next modal message box and tells its text and title.
    void answerNextMessageBox(QString* text, QString* title) {
        QTimer::singleShot(50, [text, title] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            *text = box->text();
            *title = box->windowTitle();
            box->accept();
        });
    }

    SimulatedSites sites;
    WindowFixture f;
};

TEST_F(ItemActions, PreviewOfEverySourceShowsItsFragment) {
    EXPECT_FALSE(webEngineLoaded());  // not at start: only with the first preview
    // The search pages list the hits, so the detail pages show them.
    f.window->编辑框1->setText("abc");
    f.window->startSearch();
    ASSERT_TRUE(waitFor([&] { return !f.window->结果框->isVisible(); }));

    for (sim::Site id : {sim::Site::Octopus, sim::Site::H31bt, sim::Site::Cili, sim::Site::Lesou, sim::Site::BtFactory}) {
        SCOPED_TRACE(std::string(sim::siteName(id)));
        const std::string address = selectHitOf(id);
        const SiteConfig& config = f.engine.settings().sites;
        const Text expected = makePreview(config.source(sim::sourceId(id)), utf8ToGbk(address), config.proxyOrNone(),
                                          testing::quickLimits())
                                  .html;
        f.window->previewResource();
        ASSERT_TRUE(waitFor([&] { return f.window->previewWindow() != nullptr; }));
        PreviewWindow* preview = f.window->previewWindow();
        waitFor([&] { return f.window->previewHtml() == expected; });  // the window came first, at the click
        EXPECT_EQ(f.window->previewHtml(), expected);
        const PreviewState state = stateOf(preview);
        EXPECT_EQ(state.title, u8("预览"));
        EXPECT_EQ(state.view, QRect(0, 8, 512, 440));
        EXPECT_EQ(state.outerFrame, QRect(50, 50, 516, 517));  // no window manager here: no frame
        // The fragment becomes the document once the blank page has loaded and 时钟1 has ticked.
        const QString hash = hashOf(address);
        ASSERT_TRUE(waitFor([&] { return viewHtml(preview).contains("<body>") && !preview->时钟1.isActive(); }));
        if (gbkAsUtf8(expected).find(hash.toStdString()) != std::string::npos) {
            EXPECT_TRUE(waitFor([&] { return viewHtml(preview).contains(hash); })) << viewHtml(preview).toStdString();
        }
        EXPECT_TRUE(webEngineLoaded(preview->processId()));  // in the preview's own program
        delete preview;
    }
    EXPECT_FALSE(webEngineLoaded());
}

// With the preview window open, a preview shows the row it was asked for in that same window: a row of
// another source, and a merged row, which previews as its first row.
TEST_F(ItemActions, APreviewInTheOpenWindowShowsItsOwnRow) {
    const QString firstHash = hashOf(selectHitOf(sim::Site::Cili));
    f.window->previewResource();
    ASSERT_TRUE(waitFor([&] { return f.window->previewWindow() != nullptr; }));
    PreviewWindow* window = f.window->previewWindow();
    ASSERT_TRUE(waitFor([&] { return viewHtml(window).contains(firstHash); }));

    const auto lesouHit = sim::SiteSimulator::expectedHits(sim::Site::Lesou, "abc", 1, 3)[1];
    const Text lesouAddress = utf8ToGbk(lesouHit.link);
    const struct {
        const char* name;
        std::vector<ResultRow> rows;
        bool merge;
    } cases[] = {
        {"another source's row", {{"t", "1 GB", lesouAddress, Text(displayName(sim::Site::Lesou)), "lesou"}}, false},
        {"a merged row",
         {{"t", "1 GB", lesouAddress, Text(displayName(sim::Site::Lesou)), "lesou"},
          {"t", "1 GB", lesouAddress, Text(displayName(sim::Site::BtFactory)), "btfactory"}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResultList* list = f.window->超级列表框1;
        list->clear();
        list->appendRows(c.rows);
        f.window->listControls()->setMerging(c.merge);
        ASSERT_EQ(list->rowCount(), 1);
        list->setCurrentIndex(list->model()->index(0, 0));
        const SiteConfig& config = f.engine.settings().sites;
        const Text expected = makePreview(config.source(sim::sourceId(sim::Site::Lesou)), lesouAddress,
                                          config.proxyOrNone(), testing::quickLimits())
                                  .html;
        ASSERT_NE(gbkAsUtf8(expected).find(hashOf(lesouHit.link).toStdString()), std::string::npos);
        f.window->previewResource();
        ASSERT_TRUE(waitFor([&] { return f.window->previewHtml() == expected; }));
        EXPECT_TRUE(waitFor([&] { return viewHtml(window).contains(hashOf(lesouHit.link)); }));
        EXPECT_FALSE(viewHtml(window).contains(firstHash));
        EXPECT_EQ(f.window->previewWindow(), window);  // the same window, brought to the front
        // Back to the first row for the next case.
        selectHitOf(sim::Site::Cili);
        f.window->previewResource();
        ASSERT_TRUE(waitFor([&] { return viewHtml(window).contains(firstHash); }));
    }
}

// A newer preview or thunder request ends the older one's transfer, whose result is dropped. The sites
// keep silent and the limits would let a request wait an hour: only the newer request can end it.
TEST(ItemRequests, ANewerRequestEndsTheOlderOne) {
    SimulatedSites sites;
    for (sim::Site id : {sim::Site::Cili, sim::Site::ResourceSea})
        sites.sites.setBehaviour(id, {.hostility = sim::Hostility::Silent});
    HttpLimits patient;
    patient.stallTimeout = std::chrono::hours(1);
    patient.totalTimeout = std::chrono::hours(2);
    WindowFixture f(sites.config(), patient);
    const QString linkLine = f.window->透明标签1->text();
    ResultList* list = f.window->超级列表框1;
    struct Action {
        sim::Site site;
        std::string address;
        void (MainWindow::*start)();
        bool opensWindow;  // the preview window shows at the click, with its loading note
    };
    const Action actions[] = {
        {sim::Site::Cili, "magnet:?xt=urn:btih:" + std::string(40, 'a'), &MainWindow::previewResource, true},
        {sim::Site::ResourceSea, "12345678", &MainWindow::copyThunderAddress, false}};
    for (const Action& action : actions) {
        SCOPED_TRACE(std::string(sim::siteName(action.site)));
        list->clear();
        list->appendRows({{Text("t"), Text("1 GB"), Text(action.address), Text(displayName(action.site)), std::string(sim::sourceId(action.site))}});
        list->setCurrentIndex(list->model()->index(0, 0));
        const std::size_t before = sites.sites.requestTargets(action.site).size();
        const int pending = f.engine.tasks.pending();
        (f.window.get()->*action.start)();
        ASSERT_TRUE(waitFor([&] { return sites.sites.requestTargets(action.site).size() == before + 1; }));
        (f.window.get()->*action.start)();
        ASSERT_TRUE(waitFor([&] { return sites.sites.requestTargets(action.site).size() == before + 2; }));
        EXPECT_TRUE(waitFor([&] { return f.engine.tasks.pending() == pending + 1; }));  // the older one ended
        EXPECT_EQ(f.window->透明标签1->text(), linkLine);  // and said nothing
        EXPECT_EQ(f.window->previewWindow() != nullptr, action.opensWindow);
        delete f.window->previewWindow();
    }
}

// The preview window shows at the click with its loading note, before the detail page has come (Cili keeps
// silent); the fragment then takes the note's place (Lesou answers); and a later preview in the open window
// puts the note back at once, in place of the previous row's fragment.
TEST(ItemRequests, ThePreviewWindowShowsTheNoteAtOnceAndTheFragmentFollows) {
    SimulatedSites sites;
    sites.sites.setBehaviour(sim::Site::Cili, {.hostility = sim::Hostility::Silent});
    WindowFixture f(sites.config());
    f.window->show();
    ResultList* list = f.window->超级列表框1;
    const auto select = [&](sim::Site id, const std::string& address) {
        list->clear();
        list->appendRows({{Text("t"), Text("1 GB"), Text(address), Text(displayName(id)), std::string(sim::sourceId(id))}});
        list->setCurrentIndex(list->model()->index(0, 0));
    };
    const QString note = u8("正在读取预览……");
    const std::string silentAddress = "magnet:?xt=urn:btih:" + std::string(40, 'a');

    select(sim::Site::Cili, silentAddress);
    f.window->previewResource();
    ASSERT_NE(f.window->previewWindow(), nullptr);  // at the click
    PreviewWindow* window = f.window->previewWindow();
    bool shown = false;
    QObject::connect(window, &PreviewWindow::windowShown, [&] { shown = true; });
    EXPECT_TRUE(waitFor([&] { return shown; })) << "no window showed the note";
    EXPECT_EQ(stateOf(window).note, note);
    EXPECT_EQ(f.window->previewHtml(), Text());

    const auto hit = sim::SiteSimulator::expectedHits(sim::Site::Lesou, "abc", 1, 3)[1];
    select(sim::Site::Lesou, hit.link);
    f.window->previewResource();
    // The bound leaves room for a cold engine's first page on a loaded machine.
    PreviewState last;
    EXPECT_TRUE(waitFor(
        [&] {
            last = stateOf(window);
            return last.note.isEmpty() && last.html.contains(hashOf(hit.link));
        },
        std::chrono::seconds(60)))
        << "the fragment did not replace the note; the window shows the note \"" << last.note.toStdString()
        << "\" over " << last.html.left(300).toStdString();

    select(sim::Site::Cili, silentAddress);
    f.window->previewResource();
    EXPECT_EQ(f.window->previewWindow(), window);
    EXPECT_EQ(stateOf(window).note, note);
    delete window;
}

// A window that goes after a new preview was asked of it but before it showed it (its helper busy, then
// gone: here stopped, then killed, once the fragment had been sent to it) hands that preview to a new window.
TEST(ItemRequests, APreviewAskedOfAWindowThatGoesBeforeShowingItOpensANewWindow) {
    SimulatedSites sites;
    WindowFixture f(sites.config());
    ResultList* list = f.window->超级列表框1;
    const auto hits = sim::SiteSimulator::expectedHits(sim::Site::Lesou, "abc", 1, 3);
    const auto select = [&](const std::string& address) {
        list->clear();
        list->appendRows({{Text("t"), Text("1 GB"), Text(address), Text(displayName(sim::Site::Lesou)), "lesou"}});
        list->setCurrentIndex(list->model()->index(0, 0));
    };
    select(hits[0].link);
    f.window->previewResource();
    const QPointer<PreviewWindow> first = f.window->previewWindow();
    ASSERT_NE(first, nullptr);
    bool shown = false;
    QObject::connect(first, &PreviewWindow::fragmentShown, [&] { shown = true; });
    ASSERT_TRUE(waitFor([&] { return shown; }));

    const pid_t helper = static_cast<pid_t>(first->processId());
    ASSERT_EQ(::kill(helper, SIGSTOP), 0);
    select(hits[1].link);
    f.window->previewResource();  // the note, then the fragment, are sent to the stopped helper
    const std::string secondHash = hashOf(hits[1].link).toStdString();
    ASSERT_TRUE(waitFor([&] { return gbkAsUtf8(f.window->previewHtml()).find(secondHash) != std::string::npos; }));
    ASSERT_TRUE(waitFor([&] { return !f.window->时钟2.isActive(); }));
    EXPECT_EQ(f.window->previewWindow(), first);
    ASSERT_EQ(::kill(helper, SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return f.window->previewWindow() != first && f.window->previewWindow() != nullptr; }));
    const QPointer<PreviewWindow> second = f.window->previewWindow();
    EXPECT_TRUE(waitFor([&] { return stateOf(second).html.contains(hashOf(hits[1].link)); }));
    delete second.data();
}

// The stand-in closed while the preview's page is still being fetched ends that preview: when the fetch
// ends, no window opens again. The helper here never shows a window, so the stand-in stays until closed.
TEST(ItemRequests, AStandInClosedBeforeTheFetchEndsStaysClosed) {
    const testing::SilentPreviewHelper silent;
    ASSERT_TRUE(silent.ready());
    SimulatedSites sites;
    WindowFixture f(sites.config());
    ResultList* list = f.window->超级列表框1;
    const auto hits = sim::SiteSimulator::expectedHits(sim::Site::Lesou, "abc", 1, 1);
    list->appendRows({{Text("t"), Text("1 GB"), Text(hits[0].link), Text(displayName(sim::Site::Lesou)), "lesou"}});
    list->setCurrentIndex(list->model()->index(0, 0));

    f.window->previewResource();  // the stand-in shows at once; the page is fetched on a worker
    const QPointer<PreviewWindow> first = f.window->previewWindow();
    ASSERT_NE(first, nullptr);
    QWidget* standIn = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == u8("预览")) standIn = widget;
    ASSERT_NE(standIn, nullptr);
    standIn->close();  // before the fetch can have ended: its answer comes through this thread's events

    // The fetch ended (its fragment is kept as the last preview) and the timer that would load it has run.
    const std::string hash = hashOf(hits[0].link).toStdString();
    ASSERT_TRUE(waitFor([&] { return gbkAsUtf8(f.window->previewHtml()).find(hash) != std::string::npos; }));
    ASSERT_TRUE(waitFor([&] { return !f.window->时钟2.isActive() && first.isNull(); }));
    const PreviewWindow* now = f.window->previewWindow();
    EXPECT_TRUE(now == nullptr || !now->isOpen());
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && widget->windowTitle() == u8("预览"));
    delete f.window->previewWindow();  // one opened again, if any, and its helper
}

TEST_F(ItemActions, ThunderAddressGoesToTheClipboard) {
    const std::string seed = selectHitOf(sim::Site::ResourceSea);
    const SiteConfig& config = f.engine.settings().sites;
    const Text expected =
        fetchThunderAddress(seed, config.source("resourcesea"), config.proxyOrNone(), testing::quickLimits());
    ASSERT_EQ(gbkAsUtf8(expected).rfind("thunder://", 0), 0u);
    QGuiApplication::clipboard()->clear();
    f.window->copyThunderAddress();
    EXPECT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text() == QString::fromStdString(gbkAsUtf8(expected)); }));
    EXPECT_EQ(f.window->透明标签1->text(), u8("复制成功"));
    EXPECT_EQ(sites.sites.requestBodies(sim::Site::ResourceSea).back(), "id=" + seed + "&access=2");
}

TEST_F(ItemActions, NoThunderAddressIsReportedAndTheClipboardKept) {
    selectHitOf(sim::Site::ResourceSea);
    f.window->超级列表框1->appendRows({{"t", "1 GB", "not-a-seed", utf8ToGbk("资源海"), "resourcesea"}});
    f.window->超级列表框1->setCurrentIndex(f.window->超级列表框1->model()->index(1, 0));
    QGuiApplication::clipboard()->setText("before");
    f.window->copyThunderAddress();
    EXPECT_TRUE(waitFor([&] { return f.window->透明标签1->text() == u8("没有取到迅雷下载地址"); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

// A thunder answer whose address holds a line break ("thunder://…\nrm -rf ~ #") is never copied: the
// window says it got no address, and the clipboard keeps what it held.
TEST(ItemRequests, AThunderAddressWithALineBreakIsNotCopied) {
    const testing::RawHttpServer server(
        {{"/download/", testing::Reply{.body = "ThunderDown('thunder://QUFo\nrm -rf ~ #','',location.href)"}}});
    SimulatedSites sites;
    SiteConfig config = sites.config();
    config.source("resourcesea").host = "127.0.0.1:" + std::to_string(server.port());
    WindowFixture f(config);
    ResultList* list = f.window->超级列表框1;
    list->appendRows({{Text("t"), Text("1 GB"), Text("12345678"), Text(displayName(sim::Site::ResourceSea)), "resourcesea"}});
    list->setCurrentIndex(list->model()->index(0, 0));
    QGuiApplication::clipboard()->setText("before");
    f.window->copyThunderAddress();
    EXPECT_TRUE(waitFor([&] { return f.window->透明标签1->text() == u8("没有取到迅雷下载地址"); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(server.requests().size(), 1u);
}

// Counts the results that the task runner hands back: each arrives as a queued call to the runner.
class DeliveredResults : public QObject {
public:
    explicit DeliveredResults(QObject* runner) { runner->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall) ++count;
        return false;
    }
};

TEST_F(ItemActions, ALateThunderAnswerLeavesTheClipboardToTheNewerCopy) {
    for (const bool newerIsThunder : {true, false}) {
        SCOPED_TRACE(newerIsThunder ? "after a newer thunder request" : "after a later copy");
        DeliveredResults delivered(&f.engine.tasks);
        selectHitOf(sim::Site::ResourceSea);
        const std::size_t requestsBefore = sites.sites.requestBodies(sim::Site::ResourceSea).size();
        sites.sites.setBehaviour(sim::Site::ResourceSea, {.hits = 3, .delay = std::chrono::milliseconds(800)});
        f.window->copyThunderAddress();
        ASSERT_TRUE(waitFor([&] { return sites.sites.requestBodies(sim::Site::ResourceSea).size() > requestsBefore; }));
        sites.sites.setBehaviour(sim::Site::ResourceSea, {.hits = 3});

        ResultList* list = f.window->超级列表框1;
        QString expected;
        if (newerIsThunder) {
            const std::string seed = sim::SiteSimulator::expectedHits(sim::Site::ResourceSea, "abc", 1, 3)[1].link;
            list->appendRows({{"t", "1 GB", seed, utf8ToGbk("资源海"), "resourcesea"}});
            const SiteConfig& config = f.engine.settings().sites;
            expected = QString::fromStdString(gbkAsUtf8(
                fetchThunderAddress(seed, config.source("resourcesea"), config.proxyOrNone(), testing::quickLimits())));
            ASSERT_TRUE(expected.startsWith("thunder://") && !expected.contains(u8("找不到")));
        } else {
            list->appendRows({{"t", "1 GB", "magnet:?xt=urn:btih:later", utf8ToGbk("乐搜"), "lesou"}});
            expected = "magnet:?xt=urn:btih:later";
        }
        list->setCurrentIndex(list->model()->index(list->rowCount() - 1, 0));
        if (newerIsThunder)
            f.window->copyThunderAddress();
        else
            f.window->copyDownloadAddress();
        // Every answer has come back, the slow one last.
        ASSERT_TRUE(waitFor([&] { return delivered.count == (newerIsThunder ? 2 : 1); }));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    }
}

class VersionCheck : public ::testing::Test {
protected:
    std::unique_ptr<WindowFixture> windowFor(const std::string& version) {
        sites.sites.setAnnouncedVersion(version);
        SiteConfig config = sites.config();
        config.announcementUrl = sites.sites.announcementUrl();
        auto fixture = std::make_unique<WindowFixture>(config);
        fixture->window->openAddress = [this](const QString& address) { opened << address; };
        fixture->window->endProgram = [this] { ++ended; };
        fixture->window->show();
        return fixture;
    }

    SimulatedSites sites;
    QStringList opened;
    int ended = 0;
};

TEST_F(VersionCheck, ANewVersionHidesTheWindowSaysSoOpensTheAddressAndEnds) {
    auto f = windowFor("4.5");
    QString text, title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            title = box->windowTitle();
            EXPECT_FALSE(f->window->isVisible());
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            box->accept();
        }
    });
    poll.start(20);
    f->window->startVersionCheck();
    ASSERT_TRUE(waitFor([&] { return ended == 1; }));
    EXPECT_EQ(text, u8("检测到有沐砂新版本,点击确定后将打开自动打开下载地址"));
    EXPECT_EQ(title, u8("信息："));
    EXPECT_EQ(opened, QStringList{QString::fromStdString(sites.sites.announcedDownloadAddress())});
    EXPECT_TRUE(sites.sites.checkIns().empty());
}

TEST_F(VersionCheck, TheSameVersionSendsTheCheckInOnly) {
    auto f = windowFor("4.4");
    f->window->startVersionCheck();
    ASSERT_TRUE(waitFor([&] { return f->engine.tasks.pending() == 0; }));  // the decision was delivered
    EXPECT_TRUE(f->window->isVisible());
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(sites.sites.checkIns(), std::vector<std::string>{"/client?v=130805&c=718364927146&so=0&t="});
}

TEST_F(VersionCheck, AnAnnouncedAddressThatIsNoWebAddressIsNotOpened) {
    sites.sites.setAnnouncementBody(utf8ToGbk("x★4.5★file:///etc/passwd★a★b"));
    SiteConfig config = sites.config();
    config.announcementUrl = sites.sites.announcementUrl();
    WindowFixture f(config);
    f.window->openAddress = [this](const QString& address) { opened << address; };
    f.window->endProgram = [this] { ++ended; };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    poll.start(20);
    f.window->startVersionCheck();
    ASSERT_TRUE(waitFor([&] { return ended == 1; }));
    EXPECT_TRUE(opened.isEmpty());
}

}  // namespace
}  // namespace musha
