// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sources_dialog.h"

#include <algorithm>

#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "config/config_file.h"
#include "config/config_writer.h"
#include "ui/source_probe_run.h"
#include "ui/sources_model.h"

namespace musha {

namespace {

QPushButton* sourcesButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);  // Enter in the keyword box or the table presses none of them
    return button;
}

// The colour of a line that says a change was not made.
const QString kSourcesProblemStyle = QStringLiteral("color: #c03030;");

}  // namespace

// Builds the notices, the 来源 page and the close row before any signal is connected, so the widgets
// that setConfiguration touches already exist when it runs last. The model has the dialog as its
// Qt parent. probeRun_ has no Qt parent and is owned by the unique_ptr. Members are destroyed
// before the QDialog base, so the probe run is stopped and its thread joined before the base
// deletes the table and the model.
SourcesDialog::SourcesDialog(const SiteConfig& config, ConfigPlace place, QWidget* parent)
    : QDialog(parent), config_(config), place_(std::move(place)), model_(new SourcesModel(this)),
      probeRun_(std::make_unique<SourceProbeRun>()) {
    setWindowTitle(QString::fromUtf8("来源与设置"));
    // Defaults for the real window; tests assign their own functions after construction.
    openLocation = [](const QUrl& location) { QDesktopServices::openUrl(location); };
    chooseDefinitionFile = [this] {
        return QFileDialog::getOpenFileName(this, QString::fromUtf8("添加来源定义文件"), QString(),
                                            QString::fromUtf8("来源定义 (*.toml);;所有文件 (*)"));
    };

    // The notices sit above the tabs, so they stay visible on either page.
    auto* layout = new QVBoxLayout(this);
    buildNotices(layout);
    tabs_ = new QTabWidget(this);
    auto* page = new QWidget(tabs_);
    buildPage(page);
    tabs_->addTab(page, QString::fromUtf8("来源(&Y)"));
    layout->addWidget(tabs_, 1);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    auto* closeButton = sourcesButton(QString::fromUtf8("关闭(&C)"), "closeButton", this);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    closeRow->addWidget(closeButton);
    layout->addLayout(closeRow);

    // Ticking a check box in the table writes the switch to the file through switchSource; the
    // row's state changes only when the configuration is read back.
    connect(model_, &SourcesModel::switchWanted, this, &SourcesDialog::switchSource);
    // SourceProbeRun delivers each result and the finish on the GUI thread, so these slots can
    // touch widgets directly.
    connect(probeRun_.get(), &SourceProbeRun::probed, this, &SourcesDialog::probed);
    connect(probeRun_.get(), &SourceProbeRun::finished, this, &SourcesDialog::testFinished);
    // Runs with an empty table, so no selection is carried over; it fills the model and sets every
    // button's enabled state.
    setConfiguration(config_);
    resize(920, 560);
}

// Defaulted here rather than in the header because the unique_ptr needs SourceProbeRun to be a
// complete type when it is destroyed.
SourcesDialog::~SourcesDialog() = default;

// The lines above the tabs: that nothing is saved (demo, no place), and why the file cannot be read.
void SourcesDialog::buildNotices(QVBoxLayout* layout) {
    modeLine_ = new QLabel(this);
    modeLine_->setObjectName(QStringLiteral("modeLine"));
    modeLine_->setWordWrap(true);
    if (place_.demo)
        modeLine_->setText(QString::fromUtf8("演示模式：这里显示模拟站点的来源，这里的更改不会保存。"));
    else if (!place_.writable())
        modeLine_->setText(QString::fromUtf8("找不到配置文件的位置（HOME 与 XDG_CONFIG_HOME 都未设置）：这里的更改不会保存。"));
    // The line is shown only when the place cannot be written, so the text chosen above matters
    // only in that case.
    modeLine_->setVisible(!place_.writable());
    layout->addWidget(modeLine_);

    auto* problemRow = new QHBoxLayout;
    configProblemLine_ = new QLabel(this);
    configProblemLine_->setObjectName(QStringLiteral("configProblemLine"));
    configProblemLine_->setWordWrap(true);
    configProblemLine_->setStyleSheet(kSourcesProblemStyle);
    configProblemLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    openConfigButton_ = sourcesButton(QString::fromUtf8("打开配置文件(&F)"), "openConfigButton", this);
    // Opens place_.path() through openLocation; showConfigurationProblem decides whether the
    // button is visible.
    connect(openConfigButton_, &QPushButton::clicked, this,
            [this] { openLocation(QUrl::fromLocalFile(QString::fromStdString(place_.path()))); });
    problemRow->addWidget(configProblemLine_, 1);
    problemRow->addWidget(openConfigButton_);
    // Both stay hidden until showConfigurationProblem shows them, and setConfiguration hides them
    // again.
    configProblemLine_->hide();
    openConfigButton_->hide();
    layout->addLayout(problemRow);
}

void SourcesDialog::buildPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    table_ = new QTableView(page);
    table_->setObjectName(QStringLiteral("sourcesTable"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected for a test, but edit, remove and host act only when exactly one
    // row is selected (see updateActions).
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells never open an editor; the Enabled check box still reaches SourcesModel::setData
    // through the item's checkable flag.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);  // Tab leaves the table for the buttons
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->horizontalHeader()->setStretchLastSection(false);
    // Only the result column takes spare width; the back-off column after it keeps its content
    // width.
    table_->horizontalHeader()->setSectionResizeMode(SourcesModel::LastResult, QHeaderView::Stretch);
    layout->addWidget(table_, 1);
    // A new selection changes which buttons apply, so both the buttons and the detail line are
    // refreshed.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateActions();
        showDetail();
    });
    // Moving the current row without changing the selection still has to update the detail line.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SourcesDialog::showDetail);

    detailLine_ = new QLabel(page);
    detailLine_->setObjectName(QStringLiteral("detailLine"));
    detailLine_->setWordWrap(true);
    detailLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Keeps at least three lines of room, enough for an outcome's description, hint and request,
    // so the layout does not jump while results arrive.
    detailLine_->setMinimumHeight(detailLine_->fontMetrics().lineSpacing() * 3);
    detailLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(detailLine_);

    layout->addWidget(buildActions());

    messageLine_ = new QLabel(page);
    messageLine_->setObjectName(QStringLiteral("messageLine"));
    messageLine_->setWordWrap(true);
    messageLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(messageLine_);
}

QWidget* SourcesDialog::buildActions() {
    // Created without a parent; adding it to the page layout in buildPage reparents it.
    auto* actions = new QWidget;
    auto* rows = new QVBoxLayout(actions);
    rows->setContentsMargins(0, 0, 0, 0);

    auto* testRow = new QHBoxLayout;
    auto* keywordLabel = new QLabel(QString::fromUtf8("测试关键词(&K)："), actions);
    // The same word that testSelected falls back to when the box is left empty.
    keywordBox_ = new QLineEdit(QStringLiteral("ubuntu"), actions);
    keywordBox_->setObjectName(QStringLiteral("keywordBox"));
    keywordBox_->setMaximumWidth(200);
    // Makes the &K mnemonic of the label move focus into the keyword box.
    keywordLabel->setBuddy(keywordBox_);
    testButton_ = sourcesButton(QString::fromUtf8("测试(&T)"), "testButton", actions);
    testButton_->setToolTip(QString::fromUtf8("用测试关键词把选中的来源各搜索一次，结果写在各行里"));
    stopButton_ = sourcesButton(QString::fromUtf8("停止(&S)"), "stopButton", actions);
    testProgress_ = new QProgressBar(actions);
    testProgress_->setObjectName(QStringLiteral("testProgress"));
    // Displays results received against sources asked, e.g. "3 / 5".
    testProgress_->setFormat(QString::fromUtf8("%v / %m"));
    testProgress_->setMaximumWidth(160);
    // Hidden until the first test, which sets its range from the number of selected rows.
    testProgress_->hide();
    testRow->addWidget(keywordLabel);
    testRow->addWidget(keywordBox_);
    testRow->addWidget(testButton_);
    testRow->addWidget(stopButton_);
    testRow->addWidget(testProgress_);
    testRow->addStretch(1);
    rows->addLayout(testRow);

    auto* changeRow = new QHBoxLayout;
    addEndpointButton_ = sourcesButton(QString::fromUtf8("添加 Torznab 端点(&A)…"), "addEndpointButton", actions);
    editEndpointButton_ = sourcesButton(QString::fromUtf8("编辑(&E)…"), "editEndpointButton", actions);
    addDefinitionButton_ = sourcesButton(QString::fromUtf8("添加定义文件(&D)…"), "addDefinitionButton", actions);
    removeButton_ = sourcesButton(QString::fromUtf8("删除(&R)"), "removeButton", actions);
    hostButton_ = sourcesButton(QString::fromUtf8("主机(&H)…"), "hostButton", actions);
    openFolderButton_ = sourcesButton(QString::fromUtf8("打开来源文件夹(&O)"), "openFolderButton", actions);
    editEndpointButton_->setToolTip(QString::fromUtf8("编辑选中的 Torznab 端点"));
    removeButton_->setToolTip(QString::fromUtf8("删除选中的定义文件或 Torznab 端点（先询问）"));
    hostButton_->setToolTip(QString::fromUtf8("设置选中来源的主机（写入 [sites]）"));
    for (QPushButton* button : {addEndpointButton_, editEndpointButton_, addDefinitionButton_, removeButton_, hostButton_,
                                openFolderButton_})
        changeRow->addWidget(button);
    changeRow->addStretch(1);
    rows->addLayout(changeRow);

    connect(testButton_, &QPushButton::clicked, this, &SourcesDialog::testSelected);
    // Enter in the keyword box starts a test just as the button does.
    connect(keywordBox_, &QLineEdit::returnPressed, this, &SourcesDialog::testSelected);
    connect(stopButton_, &QPushButton::clicked, this, &SourcesDialog::stopTest);
    connect(addEndpointButton_, &QPushButton::clicked, this, &SourcesDialog::addEndpoint);
    connect(editEndpointButton_, &QPushButton::clicked, this, &SourcesDialog::editEndpoint);
    connect(addDefinitionButton_, &QPushButton::clicked, this, &SourcesDialog::addDefinitionFile);
    connect(removeButton_, &QPushButton::clicked, this, &SourcesDialog::removeSelected);
    connect(hostButton_, &QPushButton::clicked, this, &SourcesDialog::setHostOfSelected);
    connect(openFolderButton_, &QPushButton::clicked, this, &SourcesDialog::openSourcesFolder);
    return actions;
}

// Becomes the tab after 来源, which showSource selects as index 0.
void SourcesDialog::addSettingsPage(QWidget* page) { tabs_->addTab(page, QString::fromUtf8("设置(&G)")); }

void SourcesDialog::setConfiguration(const SiteConfig& config) {
    // The selection is kept by source id: rows move when sources come and go.
    std::vector<std::string> selected;
    // Ids are read before the model reset below clears the selection and shifts the rows.
    for (int row : selectedRows()) selected.push_back(model_->idAt(row));
    const QModelIndex current = table_->currentIndex();
    const std::string currentId = current.isValid() ? model_->idAt(current.row()) : std::string();

    // A new configuration clears any earlier read problem, so writable() once again depends only
    // on the place.
    config_ = config;
    configProblem_.clear();
    configProblemLine_->hide();
    openConfigButton_->hide();
    // The model is rebuilt with check boxes switchable only when changes can be saved.
    model_->setConfiguration(config_, writable());
    table_->resizeColumnsToContents();
    // A long address is cut (its tooltip has it whole), leaving the room to the results.
    constexpr int kWidestAddress = 320;
    if (table_->columnWidth(SourcesModel::Host) > kWidestAddress) table_->setColumnWidth(SourcesModel::Host, kWidestAddress);

    // Each saved id that still has a row is selected across every column; ids of removed sources
    // drop out.
    QItemSelection selection;
    for (const std::string& id : selected)
        if (const auto row = model_->rowOf(id))
            selection.select(model_->index(*row, 0), model_->index(*row, SourcesModel::ColumnCount - 1));
    // ClearAndSelect replaces whatever the reset left selected. This emits selectionChanged, but
    // updateActions and showDetail are also called below for the case where nothing changed.
    table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (const auto row = model_->rowOf(currentId))
        table_->selectionModel()->setCurrentIndex(model_->index(*row, 0), QItemSelectionModel::NoUpdate);
    updateActions();
    showDetail();
}

// Rows stay as last read; only saving is blocked. A non-empty problem makes writable() false until
// the next setConfiguration.
void SourcesDialog::showConfigurationProblem(const QString& problem) {
    configProblem_ = problem;
    configProblemLine_->setText(QString::fromUtf8("配置文件无法读取，修正之前这里不能保存更改：\n") + problem);
    configProblemLine_->show();
    // Without a configuration path there is no file to open, so the button stays hidden.
    openConfigButton_->setVisible(!place_.path().empty());
    // Turns off the table's check boxes, then disables every writing button.
    model_->setSwitchable(writable());
    updateActions();
}

void SourcesDialog::setOutcomes(const SourceCatalog& searched, const std::vector<std::optional<SourceOutcome>>& outcomes,
                                std::shared_ptr<const BackOff> backOff) {
    // The back-off goes in first so that setOutcomes, which reads it again, lists the new state in
    // the same refresh.
    model_->setBackOff(std::move(backOff));
    model_->setOutcomes(searched, outcomes);
    showDetail();
}

void SourcesDialog::showSource(std::string_view id) {
    // The page is switched even when no row has this id.
    tabs_->setCurrentIndex(0);
    const auto row = model_->rowOf(id);
    if (!row) return;
    const QModelIndex index = model_->index(*row, SourcesModel::Name);
    // Selecting the whole row triggers selectionChanged, which updates the buttons.
    table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(index);
    table_->setFocus();
    showDetail();
}

// False for the demo, for a place without a path, or while the file cannot be read.
bool SourcesDialog::writable() const { return place_.writable() && configProblem_.isEmpty(); }

std::vector<int> SourcesDialog::selectedRows() const {
    std::vector<int> rows;
    // Qt returns the rows in the order they were selected; sorting makes a test run the sources in
    // configuration order.
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::optional<int> SourcesDialog::singleSelectedRow() const {
    const std::vector<int> rows = selectedRows();
    // Zero rows or several rows both give nullopt.
    if (rows.size() != 1) return std::nullopt;
    return rows.front();
}

QString SourcesDialog::rowName(int row) const {
    return model_->data(model_->index(row, SourcesModel::Name), Qt::DisplayRole).toString();
}

void SourcesDialog::updateActions() {
    const bool canWrite = writable();
    const bool testing = probeRun_->running();
    const std::vector<int> rows = selectedRows();
    const std::optional<int> single = singleSelectedRow();
    // With no single row, the BuiltIn fallback does not matter, because every check that reads
    // kind also needs single.
    const SourceKind kind = single ? model_->kindAt(*single) : SourceKind::BuiltIn;
    // A running test blocks only a new test; the writing buttons stay as they are.
    testButton_->setEnabled(!rows.empty() && !testing);
    stopButton_->setEnabled(testing);
    addEndpointButton_->setEnabled(canWrite);
    editEndpointButton_->setEnabled(canWrite && single && kind == SourceKind::Torznab);
    addDefinitionButton_->setEnabled(canWrite);
    removeButton_->setEnabled(canWrite && single && kind != SourceKind::BuiltIn);
    hostButton_->setEnabled(canWrite && single && kind != SourceKind::Torznab);
}

void SourcesDialog::showDetail() {
    const QModelIndex current = table_->currentIndex();
    detailLine_->setText(current.isValid() ? model_->detailOf(current.row()) : QString());
}

void SourcesDialog::say(const QString& text) {
    // Clears any red style left by an earlier problem.
    messageLine_->setStyleSheet(QString());
    messageLine_->setText(text);
}

void SourcesDialog::sayProblem(const QString& text) {
    messageLine_->setStyleSheet(kSourcesProblemStyle);
    messageLine_->setText(text);
}

std::optional<bool> SourcesDialog::write(const std::vector<ConfigEdit>& edits, const QString& what) {
    // Refused without a word: every caller first checks writable() or acts through a disabled
    // control.
    if (!writable()) return std::nullopt;
    const ConfigWrite written = writeConfigEdits(place_.path(), edits, place_.defaultSourcesFolder);
    // With no problem, gives whether the file actually changed; callers reload only on true.
    if (written.problem.empty()) return written.written;
    sayProblem(QString::fromUtf8("没有保存（%1）：").arg(what) + QString::fromStdString(written.problem));
    // A file that no longer reads is said above the table until it reads again.
    try {
        // Reads the file again only to learn whether the failed write left it unreadable; a file
        // that still reads changes nothing shown.
        reloadSiteConfig(place_);
    } catch (const ConfigError& e) {
        showConfigurationProblem(QString::fromStdString(e.what()));
    }
    return std::nullopt;
}

void SourcesDialog::configurationChanged() {
    try {
        // setConfiguration clears any earlier problem, while a failed read shows the new one and
        // leaves the rows as they were.
        setConfiguration(reloadSiteConfig(place_));
    } catch (const ConfigError& e) {
        showConfigurationProblem(QString::fromStdString(e.what()));
    }
    // Emitted even when the read fails, so the window learns of the write either way.
    emit configurationWritten();
}

}  // namespace musha
