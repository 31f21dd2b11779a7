// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the borderless main window, "沐砂系列". Its controls carry the names of the window layout as
// their objectName (and member names), sit at the layout's places, and are stacked as the layout lists them
// (earlier listed on top).
//
//   DesktopEngine engine(settings);
//   auto* window = new MainWindow(engine, place);  // deletes itself when closed
//   window->show();                         // 690 x 485: the layout is 690 x 571, cut off below y = 485
//   window->startVersionCheck();
//   window->openSourcesDialog = [](const std::string& sourceId) { ... };  // 来源与设置…, Ctrl+, a status click
//   window->reloadConfiguration();          // after config.toml was written: the next search reads it
//
// The window opens at the size and place it was left at (window_geometry.h), at 690 x 485 the first time,
// and can be made larger by its bottom-right corner, never smaller: the list takes the room, the title
// column first, and the controls below and right of it follow the edges (main_window_resize.cpp).
//
// The window runs the three actions of the session (搜索, 下一页, 上一页 and Enter), shows every source's
// progress in the status panel (the six built-in ones at the layout's places, the others in rows below),
// polls the session every 500 ms and collates when all have reported (or at once on 获取结果), and offers
// the item menus of the result list: copy, preview, and the thunder address for the rows of a source whose
// definition binds that action. Every network request runs on a worker of the engine; its result comes
// back on the GUI thread.
//
// A new configuration (applyConfiguration, reloadConfiguration) is searched from the next action on, without
// a restart: a search under way ends with the sources it began with, and its status panel is rebuilt for the
// new catalog once it has ended. While the configuration reaches no site, the first-run screen
// (first_run_panel.h) stands where the list is.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "config/config_place.h"
#include "config/site_config.h"
#include "search/search_session.h"
#include "ui/desktop_engine.h"
#include "ui/enter_hotkey.h"
#include "ui/first_run_panel.h"
#include "ui/keyword_history.h"
#include "ui/client_sender.h"
#include "ui/list_controls.h"
#include "ui/loading_animation.h"
#include "ui/picture_box.h"
#include "ui/picture_button.h"
#include "ui/preview_window.h"
#include "ui/result_list.h"
#include "ui/session_bridge.h"
#include "ui/size_grip.h"
#include "ui/window_anchors.h"

namespace musha {

class ConfigurationDialogs;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kDesignedSize{690, 571};
    static constexpr QSize kShownSize{690, 485};
    static constexpr int kDragBandHeight = 95;  // the blue band: where the borderless window can be dragged

    // `place`: where the configuration the engine searches was read from, and is read again.
    explicit MainWindow(DesktopEngine& engine, ConfigPlace place = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Controls, named as the layout names them.
    QTimer 时钟2;
    QLabel* 快捷 = nullptr;
    PictureBox* 结果框 = nullptr;
    QTimer 时钟1;
    PictureButton* 获取结果 = nullptr;
    QLabel* 页数标签 = nullptr;
    QLabel* 结果1 = nullptr;
    QLabel* 结果2 = nullptr;
    QLabel* 结果3 = nullptr;
    QLabel* 结果4 = nullptr;
    QLabel* 结果5 = nullptr;
    QLabel* 结果6 = nullptr;
    PictureBox* 图片框10 = nullptr;
    PictureBox* 图片框12 = nullptr;
    PictureBox* 图片框11 = nullptr;
    PictureBox* 图片框8 = nullptr;
    PictureBox* 图片框7 = nullptr;
    PictureBox* 图片框9 = nullptr;
    QLabel* 标签4 = nullptr;
    QLabel* 标签2 = nullptr;
    QLabel* 标签6 = nullptr;
    QLabel* 透明标签2 = nullptr;
    QLabel* 透明标签1 = nullptr;
    QMenu* 菜单 = nullptr;        // ItemMenu
    QMenu* 资源海菜单 = nullptr;  // ResourceSeaMenu: for the rows of a source that binds the thunder action
    PictureBox* 图片框4 = nullptr;
    LoadingAnimation* 加载 = nullptr;
    PictureBox* 图片框1 = nullptr;
    PictureButton* 图形按钮1 = nullptr;
    PictureButton* 图形按钮2 = nullptr;
    QLabel* 标签3 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    ResultList* 超级列表框1 = nullptr;
    QLabel* 标签1 = nullptr;
    PictureButton* 下一页 = nullptr;
    PictureButton* 上一页 = nullptr;
    PictureBox* 图片框3 = nullptr;
    QLabel* 标签5 = nullptr;
    PictureButton* 搜索 = nullptr;

    // The status label of the source with definition id `sourceId`: 结果1..结果6 for the six built-in ids
    // (also when a user's definition replaces one), then 结果7... below them for the other sources of the
    // catalog, in its order. Throws std::out_of_range for an id no source searched has.
    QLabel* statusLabel(std::string_view sourceId) const;

    // What opens the note page and an announced download address; tests replace it so no browser starts.
    std::function<void(const QString& address)> openAddress;
    // What ends the program after a new version was announced; tests replace it.
    std::function<void()> endProgram;

    // The ways to the dialogs that set sources and settings up; unset, their items and buttons do nothing.
    // 来源与设置… in the list's menus, Ctrl+, and a click on a source's status open the sources dialog, at
    // the source with id `sourceId` ("" for none chosen).
    std::function<void(const std::string& sourceId)> openSourcesDialog;
    // The first-run screen's 添加 Torznab 端点（Jackett / Prowlarr） and 添加来源定义文件….
    std::function<void()> addTorznabEndpoint;
    std::function<void()> addDefinitionFile;

    // The configuration searched from the next action on (under the simulator, pointed at it).
    const SiteConfig& configuration() const { return config_; }
    // Where it is read from; `demo` once the window searches the simulator (nothing shown is saved).
    const ConfigPlace& configPlace() const { return place_; }
    // Searches `config` (as the place holds it; under demo it is pointed at the simulator here) from the next
    // action on, and shows it: the status panel's rows, the row menu's clients, the Enter key, the keyword
    // history, the note page, its warnings on the bottom line, the first-run screen. Preview pictures follow
    // from the next preview window opened: an open one keeps what its helper was started with.
    void applyConfiguration(SiteConfig config);
    // Reads the configuration from the place again and applies it. When it cannot be used, the bottom line
    // says why and the configuration stays as it was; returns whether it was applied.
    bool reloadConfiguration();
    // 试用内置模拟站点: starts the built-in simulator and searches it from now on, as --demo does; the place
    // becomes demo. A simulator that cannot start is said on the bottom line.
    void trySimulator();
    // The first-run screen while it is shown; null otherwise.
    FirstRunPanel* firstRunPanel() const { return firstRun_; }
    // What opens the sources dialog, its settings page and the Torznab endpoint dialog (which it makes
    // when first asked); it set the three hooks above.
    ConfigurationDialogs* dialogs() const { return dialogs_; }

    // The actions and handlers of the window, each what its control runs.
    void startSearch();
    void nextPage();
    void previousPage();
    void pollSources();
    void collectResults();
    void showItemMenu(const QPoint& globalPosition);
    void copyDownloadAddress();
    void previewResource();
    void loadPreviewWindow();
    // What 时钟2 runs when a preview's fetch has ended: loadPreviewWindow, unless the window that showed
    // that preview's loading note went meanwhile (the user closed or destroyed it: the preview is over).
    void loadFetchedPreview();
    // Opens the preview window, or brings the open one back, with its loading note.
    void showPreviewLoading();
    // A new preview window: its fragment at once, or (`fragmentFollows`) its note until the fetch ends.
    void openPreviewWindow(bool fragmentFollows);
    void copyThunderAddress();
    // Escape: while a search runs, what 获取结果 does. Ctrl+L: to the keyword box, its text selected.
    void collectWhileSearching();
    void focusKeyword();
    // Reads the version announcement on a worker: a new version hides the window, says so and ends the
    // program; otherwise the check-in is sent. Started once, when the window is first shown by the program.
    void startVersionCheck();

    // Sorting, filtering, merging and the download tool of the result list; the keyword box's history.
    ListControls* listControls() const { return listControls_; }
    // The page and the row count of the list, shown on the header picture once a search has been collated.
    QLabel* resultsSummary() const { return resultsSummary_; }
    KeywordHistory* keywordHistory() const { return keywordHistory_; }

    // The corner the window is resized by.
    QWidget* sizeGrip() const { return sizeGrip_; }

    PreviewWindow* previewWindow() const { return preview_; }
    const Text& previewHtml() const { return *previewHtml_; }
    const Text& lastCopiedAddress() const { return lastCopiedAddress_; }
    bool enterIsSystemWide() const;

signals:
    // A configuration was applied: open dialogs take it (setConfiguration).
    void configurationApplied(const musha::SiteConfig& config);
    // A search (or page) was collected: what each source gave is in the session's outcomes.
    void searchCollected();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;  // the size and place are kept for the next start

private:
    void buildLayout();
    // The edges each control follows as the window grows, and the size grip.
    void anchorControls();
    // The size and place the window was left at, as far as the screens allow; read once, at construction.
    void openAsLeft();
    void keepGeometry();
    void buildStatusPanel();
    void addStatusRows(const std::vector<std::size_t>& places);
    // The panel made again for the configuration's catalog; the old one goes once nothing of it is in use.
    void rebuildStatusPanel();
    // The first-run screen shows while the configuration reaches no site, and goes when it does.
    void showFirstRunWhenNothingIsReached();
    // 来源与设置… (Ctrl+,) in both row menus, and a key of the window.
    void addSourcesItem();
    void openSourcesAt(const std::string& sourceId);
    QString noteLine() const;  // what the bottom line says at start: the note page
    void buildMenus();
    void applyFrameColour();
    QPixmap listHeaderPicture() const;  // 图片框1: the captions over the list's shown columns
    void openNotePage();
    void connectActions();
    void addKeys();  // Alt+Left/Right pages, Escape collects, Ctrl+L keyword box, double click on a row
    Text keyword() const;
    // What the bottom line said of the last search or action goes when the user searches or turns a page.
    void putBackBottomLine();
    void beginCycle(const CycleStart& start);
    void applyReport(quint64 cycle, int source, int count);
    // The tooltip of a source's status: its name (StatusPlace::name), and, when it gave no rows, how its
    // part ended (source_outcome.h).
    QString statusTip(std::size_t source, const std::optional<SourceOutcome>& outcome) const;
    // After a search whose every source asked was out of reach, the bottom line says so.
    void sayWhenNoSiteWasReached();
    // What the configuration read warns of (a key others may read) goes to the bottom line at start, too.
    void sayConfigurationWarnings();
    // The header's "第N页 · M 条" of the collated list as it now shows, with the sources that failed in
    // that search; its tooltip keeps every source's last outcome once the status panel has gone.
    void showResultsSummary();
    void keepOutcomesOfCollatedSearch();
    void applyListEmptied(quint64 cycle);
    void announceNewVersion(const Text& downloadAddress);
    void showCopied(const Text& text);
    // The source of the selected row, found by the row's source id (a merged row's is its first row's);
    // null for none (no row selected, a source no longer in the catalog).
    const Source* selectedRowSource() const;
    // The count ListControls gives while filtering or merging replaces the bottom line; "" puts back what
    // the line said before the first count.
    void showListCount(const QString& count);

    DesktopEngine& engine_;
    SearchSession& session_;
    std::uint64_t shownCycle_ = 0;  // the cycle whose progress the panel shows
    Text lastCopiedAddress_;
    std::unique_ptr<EnterHotkey> enter_;
    std::shared_ptr<Text> previewHtml_ = std::make_shared<Text>();  // shared with the preview window
    QPointer<PreviewWindow> preview_;
    QPointer<PreviewWindow> previewAwaiting_;  // the window whose loading note waits for the fetch
    std::uint64_t previewBuild_ = 0;  // the newest preview request; older results are dropped
    std::uint64_t clipboardRequest_ = 0;  // the newest copy or thunder request; older answers are dropped

    ConfigPlace place_;
    SiteConfig config_;
    // Per source, by its place in the catalog the panel was built for (that of the cycle it shows): its status
    // label and its picture in 结果框, the tip that names it ("" for the six, which have no tip of their own;
    // any other is named by its tip, as its picture is), and its id.
    struct StatusPlace {
        QLabel* label = nullptr;
        QWidget* logo = nullptr;
        QString name;
        QColor ink;  // the label's colour; a source that failed is shown in kFailedInk until the next search
        std::string sourceId;
    };
    std::vector<StatusPlace> statuses_;
    bool panelStale_ = false;         // a configuration came while a search ran: the panel is rebuilt after it
    bool searchReachesNoSite_ = false;  // the shown search's configuration reached no site
    QPointer<FirstRunPanel> firstRun_;
    ConfigurationDialogs* dialogs_ = nullptr;  // a child of the window
    QString startLine_;   // what 透明标签1 says at start, and again when a new search starts
    QString bottomLine_;  // what 透明标签1 said before a list count replaced it
    bool countShown_ = false;
    bool collated_ = false;  // the list holds a collated search, which the header sums up
    int failedSources_ = 0;  // of the collated search
    QString outcomesTip_;    // every source's outcome in the collated search, a line each
    ListControls* listControls_ = nullptr;      // a child of the window
    ClientSender* clientSender_ = nullptr;      // a child of the window: 发送到 <client> in the row menu
    QLabel* resultsSummary_ = nullptr;          // "第N页 · M 条" on the header picture after a search
    int shownPage_ = 0;                         // the page of the cycle the panel shows
    KeywordHistory* keywordHistory_ = nullptr;  // a child of the keyword box
    QPoint dragOffset_;
    bool dragging_ = false;
    WindowAnchors anchors_{kShownSize};
    SizeGrip* sizeGrip_ = nullptr;                     // a child of the window
    std::optional<std::filesystem::path> windowFile_;  // where the size and place are kept; none: not kept
};

}  // namespace musha
