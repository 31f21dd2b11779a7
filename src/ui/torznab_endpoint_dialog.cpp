// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/torznab_endpoint_dialog.h"

#include <utility>
#include <vector>

#include <QCheckBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/config_writer.h"
#include "search/source_probe.h"
#include "sources/torznab_source.h"
#include "ui/torznab_test_verdict.h"

namespace musha {

namespace {

// Wide enough for an endpoint's address as Jackett gives it.
constexpr int kEndpointDialogWidth = 560;

// Sets the WindowText role because a QLabel draws its text in that role; the label's own palette
// is copied first so its other roles stay as they were.
void setEndpointLabelColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

const QColor kEndpointProblemColour(0xC0, 0x00, 0x00);
const QColor kEndpointPassedColour(0x00, 0x70, 0x00);

// A label of a problem, or of a line the user must not miss: red, wrapped, hidden while empty.
QLabel* endpointWarningLabel(const QString& name, QWidget* parent) {
    // The label is made hidden, so it takes no room in the layout until showEndpointLine gives it
    // text.
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    setEndpointLabelColour(label, kEndpointProblemColour);
    label->hide();
    return label;
}

// Text and tool tip are always set together, so a tool tip left from an earlier problem never
// stays on a newer one; empty text hides the label.
void showEndpointLine(QLabel* label, const QString& text, const QString& toolTip = {}) {
    label->setText(text);
    label->setToolTip(toolTip);
    label->setVisible(!text.isEmpty());
}

// `text` with every occurrence of `secret` written as "…": nothing the dialog shows repeats a key, even
// should an endpoint quote it back.
std::string withoutEndpointKey(std::string text, const std::string& secret) {
    // An empty secret returns the text unchanged, since find("") would match at every position.
    // With secret "abc", "k=abc&x=abc" becomes "k=…&x=…".
    if (secret.empty()) return text;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        text.replace(at, secret.size(), "…");
    return text;
}

// Used both to prefill the keyword field and as the keyword when that field is left blank.
constexpr std::string_view kDefaultTestKeyword = "test";

}  // namespace

TorznabEndpointDialog::TorznabEndpointDialog(const SiteConfig& config, ConfigPlace place,
                                             std::optional<std::string> endpointName, QWidget* parent)
    : QDialog(parent), config_(config), place_(std::move(place)) {
    // When no endpoint of that name is saved, saved_ stays empty and the dialog works as if adding
    // one.
    if (endpointName) saved_ = savedEndpoint(config_, *endpointName);
    setWindowTitle(saved_ ? QStringLiteral("编辑 Torznab 端点") : QStringLiteral("添加 Torznab 端点"));
    setMinimumWidth(kEndpointDialogWidth);
    buildForm();
    buildButtons();
    if (saved_) {
        url_.edit->setText(QString::fromStdString(saved_->fields.url));
        // Moving the cursor to the start keeps the scheme and host in view when the address is
        // longer than the field.
        url_.edit->setCursorPosition(0);  // the host shows, rather than the end of the path
        displayName_.edit->setText(QString::fromStdString(saved_->fields.displayName));
        tableName_.edit->setText(QString::fromStdString(saved_->fields.tableName));
        categories_.edit->setText(QString::fromStdString(saved_->fields.categories));
        // setConfiguration finds the saved endpoint again by this table name, so it cannot change
        // while editing.
        tableName_.edit->setReadOnly(true);
        // The saved key is never put into the field: left empty, the key stays as it is.
        apiKey_.edit->setPlaceholderText(QStringLiteral("（已保存，留空则不变）"));
    } else if (endpointName) {
        // A name given for an endpoint not yet saved counts as typed by hand, so display-name
        // edits do not replace it.
        tableName_.edit->setText(QString::fromStdString(*endpointName));
        tableNameTyped_ = true;
    }
    // Only the save button depends on this; testing still works in a place that cannot be written.
    if (!place_.writable())
        showEndpointLine(notSaved_, place_.demo ? QStringLiteral("演示模式：这里的更改不会保存，只能测试。")
                                        : QStringLiteral("找不到配置文件的位置：这里的更改不会保存，只能测试。"));
    // Runs once before the user has asked for anything, so problems of fields that are merely
    // empty stay hidden.
    fieldsChanged();
    url_.edit->setFocus();
}

// Destroying the jthread asks the running probe to stop and waits for it, so its thread never
// outlives the dialog it captured; a result it has already queued is dropped by Qt along with the
// dialog.
TorznabEndpointDialog::~TorznabEndpointDialog() = default;  // probe_ stops and joins its test

void TorznabEndpointDialog::buildForm() {
    auto* layout = new QVBoxLayout(this);
    notSaved_ = endpointWarningLabel(QStringLiteral("notSavedLine"), this);
    layout->addWidget(notSaved_);
    auto* intro = new QLabel(QStringLiteral("Torznab 地址和 API 密钥可以从 Jackett 或 Prowlarr 的网页里复制。"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    layout->addLayout(form);
    url_ = addField(form, QStringLiteral("地址(&U)："), QStringLiteral("url"));
    url_.edit->setPlaceholderText(QStringLiteral("http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api"));

    showKey_ = new QCheckBox(QStringLiteral("显示(&H)"), this);
    showKey_->setObjectName(QStringLiteral("showKeyBox"));
    apiKey_ = addField(form, QStringLiteral("API 密钥(&K)："), QStringLiteral("apiKey"), showKey_);
    apiKey_.edit->setEchoMode(QLineEdit::Password);
    connect(showKey_, &QCheckBox::toggled, this, [this](bool shown) {
        apiKey_.edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });

    displayName_ = addField(form, QStringLiteral("显示名(&N)："), QStringLiteral("displayName"));
    displayName_.edit->setPlaceholderText(QStringLiteral("可留空，如 Jackett"));
    tableName_ = addField(form, QStringLiteral("表名(&T)："), QStringLiteral("tableName"));
    tableName_.edit->setPlaceholderText(QStringLiteral("小写字母、数字、_ 和 -"));
    sourceId_ = new QLabel(this);
    sourceId_->setObjectName(QStringLiteral("sourceIdLabel"));
    form->addRow(QString(), sourceId_);
    categories_ = addField(form, QStringLiteral("分类(&C)："), QStringLiteral("categories"));
    categories_.edit->setPlaceholderText(QStringLiteral("可留空，如 2000, 5000"));

    // string_view's data() need not end in a null, so its size is passed along with it.
    keyword_ = new QLineEdit(QString::fromUtf8(kDefaultTestKeyword.data(), kDefaultTestKeyword.size()), this);
    keyword_->setObjectName(QStringLiteral("keywordEdit"));
    auto* keywordLabel = new QLabel(QStringLiteral("测试关键词(&W)："), this);
    keywordLabel->setBuddy(keyword_);
    form->addRow(keywordLabel, keyword_);

    connect(displayName_.edit, &QLineEdit::textEdited, this, [this] {
        // The table name follows the display name only while adding and while the user has not
        // typed a table name of their own.
        if (!saved_ && !tableNameTyped_)
            tableName_.edit->setText(QString::fromStdString(tableNameFrom(displayName_.edit->text().toStdString())));
    });
    // A table name typed by hand is kept; emptied, it follows the display name again.
    connect(tableName_.edit, &QLineEdit::textEdited, this,
            [this](const QString& text) { tableNameTyped_ = !text.isEmpty(); });
    // textChanged also fires on setText, so prefilled fields and the table name filled in from the
    // display name are checked too. The keyword field is left out: it is not part of fields(), so
    // changing it keeps a passed test valid.
    for (QLineEdit* edit : {url_.edit, apiKey_.edit, displayName_.edit, tableName_.edit, categories_.edit})
        connect(edit, &QLineEdit::textChanged, this, &TorznabEndpointDialog::fieldsChanged);

    verdict_ = new QLabel(this);
    verdict_->setObjectName(QStringLiteral("verdictLabel"));
    verdict_->setWordWrap(true);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(verdict_);
    saveProblem_ = endpointWarningLabel(QStringLiteral("saveProblem"), this);
    saveProblem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(saveProblem_);
}

TorznabEndpointDialog::FieldRow TorznabEndpointDialog::addField(QFormLayout* form, const QString& labelText,
                                                                const QString& name, QWidget* beside) {
    FieldRow row;
    row.edit = new QLineEdit(this);
    row.edit->setObjectName(name + QStringLiteral("Edit"));
    // Every field gets its own problem label under it, named after the field so that each one can
    // be found by name.
    row.problem = endpointWarningLabel(name + QStringLiteral("Problem"), this);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    // A widget beside the field, such as the show-key check box, shares the field's line and gets
    // only its natural width, because the edit has stretch 1.
    if (beside != nullptr) {
        auto* line = new QHBoxLayout;
        line->addWidget(row.edit, 1);
        line->addWidget(beside);
        column->addLayout(line);
    } else {
        column->addWidget(row.edit);
    }
    column->addWidget(row.problem);
    auto* label = new QLabel(labelText, this);
    label->setBuddy(row.edit);
    // The label is the edit's buddy, so the mnemonic in labelText moves focus to the field.
    form->addRow(label, column);
    return row;
}

void TorznabEndpointDialog::buildButtons() {
    auto* buttons = new QDialogButtonBox(this);
    test_ = buttons->addButton(QStringLiteral("测试(&E)"), QDialogButtonBox::ActionRole);
    stop_ = buttons->addButton(QStringLiteral("停止(&P)"), QDialogButtonBox::ActionRole);
    save_ = buttons->addButton(QStringLiteral("保存(&S)"), QDialogButtonBox::AcceptRole);
    close_ = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    test_->setObjectName(QStringLiteral("testButton"));
    stop_->setObjectName(QStringLiteral("stopButton"));
    save_->setObjectName(QStringLiteral("saveButton"));
    close_->setObjectName(QStringLiteral("closeButton"));
    // The buttons act by their own signals: the box's accepted() would close before the save is known.
    connect(test_, &QPushButton::clicked, this, &TorznabEndpointDialog::startTest);
    connect(stop_, &QPushButton::clicked, this, &TorznabEndpointDialog::stopTest);
    connect(save_, &QPushButton::clicked, this, &TorznabEndpointDialog::save);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    layout()->addWidget(buttons);
}

TorznabEndpointFields TorznabEndpointDialog::fields() const {
    // The fields are listed in TorznabEndpointFields' own order. The API key is taken as typed,
    // while the other fields are trimmed, so stray spaces around them do not count as a change.
    return {tableName_.edit->text().trimmed().toStdString(), url_.edit->text().trimmed().toStdString(),
            apiKey_.edit->text().toStdString(), displayName_.edit->text().trimmed().toStdString(),
            categories_.edit->text().trimmed().toStdString()};
}

void TorznabEndpointDialog::setConfiguration(const SiteConfig& config) {
    config_ = config;
    // When the endpoint is no longer in the new configuration, the saved endpoint from before is
    // kept.
    if (saved_)
        if (std::optional<SavedEndpoint> now = savedEndpoint(config_, saved_->fields.tableName)) saved_ = std::move(now);
    fieldsChanged();
}

void TorznabEndpointDialog::fieldsChanged() {
    const std::string id = torznabSourceId(fields().tableName);
    sourceId_->setText(fields().tableName.empty() ? QString() : QStringLiteral("来源 id：") + QString::fromStdString(id));
    // An edit clears the last save failure, since it described fields that are now changed.
    showEndpointLine(saveProblem_, {});
    showProblems();
    updateButtons();
}

TorznabFieldProblems TorznabEndpointDialog::showProblems() {
    const TorznabFieldProblems problems = checkEndpointFields(fields(), config_, saved());
    const std::pair<const FieldRow*, const TorznabFieldProblem*> rows[] = {
        {&url_, &problems.url}, {&apiKey_, &problems.apiKey}, {&displayName_, &problems.displayName},
        {&tableName_, &problems.tableName}, {&categories_, &problems.categories}};
    for (const auto& [row, problem] : rows) {
        // A problem that is only a missing value shows only after a test or save was asked for;
        // any other problem shows as soon as it is typed.
        const bool shown = problem->holds() && (asked_ || !problem->missing);
        showEndpointLine(row->problem, shown ? QString::fromStdString(problem->text) : QString(), QString::fromStdString(problem->readerLine));
    }
    return problems;
}

void TorznabEndpointDialog::focusFirstProblem(const TorznabFieldProblems& problems, bool forTest) {
    // The fields are in the order they appear in the form. A test does not need the two name
    // fields, so their problems do not take the focus then.
    const std::pair<QLineEdit*, bool> order[] = {{url_.edit, problems.url.holds()},
                                                 {apiKey_.edit, problems.apiKey.holds()},
                                                 {displayName_.edit, !forTest && problems.displayName.holds()},
                                                 {tableName_.edit, !forTest && problems.tableName.holds()},
                                                 {categories_.edit, problems.categories.holds()}};
    for (const auto& [edit, bad] : order)
        if (bad) {
            edit->setFocus();
            return;
        }
}

void TorznabEndpointDialog::updateButtons() {
    // While a test runs, only Stop is enabled; Save also needs a writable place.
    test_->setEnabled(!testing_);
    stop_->setEnabled(testing_);
    save_->setEnabled(place_.writable() && !testing_);
    // Enter tests the fields, and saves them once a test of them as they stand has passed.
    const bool tested = passed_ && *passed_ == fields();
    QPushButton* enter = tested && place_.writable() ? save_ : test_;
    enter->setDefault(true);
    (enter == save_ ? test_ : save_)->setDefault(false);
}

void TorznabEndpointDialog::startTest() {
    if (testing_) return;
    asked_ = true;
    const TorznabFieldProblems problems = showProblems();
    const TorznabEndpointFields tested = fields();
    // No probe configuration is built while a field blocks a test, and a failed build is handled
    // the same way.
    std::optional<SiteConfig> probed = problems.anyForTest() ? std::nullopt : endpointProbeConfig(tested, config_, saved());
    if (!probed) {
        focusFirstProblem(problems, true);
        return;
    }
    std::string keyword = keyword_->text().trimmed().toStdString();
    if (keyword.empty()) keyword = kDefaultTestKeyword;
    // Kept from the configuration the test reads, for torznabTestVerdict to use when the
    // endpoint's caps give no row count.
    const int fallbackRows = probed->sources.front().definition->pageRows;
    // Each test gets a new number; showProbe drops any result whose number is no longer run_.
    const int run = ++run_;
    testing_ = true;
    const bool testHadFocus = test_->hasFocus();
    updateButtons();
    // Test becomes disabled, so keyboard focus moves to Stop rather than being lost.
    if (testHadFocus) stop_->setFocus();
    showEndpointLine(saveProblem_, {});
    verdict_->setToolTip({});
    // Resets the verdict to the dialog's colours, so the red or green of the last verdict does not
    // colour the "testing" line.
    verdict_->setPalette(palette());
    verdict_->setText(QStringLiteral("正在测试：先读端点的 t=caps，再搜索一次“%1”……").arg(QString::fromStdString(keyword)));
    // Assigning a new thread to probe_ waits for the earlier one to end; asking it to stop first
    // lets it end sooner.
    probe_.request_stop();
    probe_ = std::jthread([this, run, tested, keyword, fallbackRows, config = std::move(*probed)](std::stop_token stop) {
        // Only the first source of the probe configuration is tested, and its single probe is what
        // gets handed on.
        std::vector<SourceProbe> probes = probeSources(config, {0}, keyword, stop);
        // Handed to the GUI thread; dropped there when the dialog is gone or a newer test runs.
        QMetaObject::invokeMethod(
            this, [this, run, tested, keyword, fallbackRows, probe = std::move(probes.front())] {
                showProbe(run, probe, tested, keyword, fallbackRows);
            },
            Qt::QueuedConnection);
    });
}

void TorznabEndpointDialog::stopTest() {
    if (!testing_) return;
    probe_.request_stop();
    // Bumping run_ drops the result of the stopped test even when it has already been queued.
    ++run_;
    testing_ = false;
    verdict_->setPalette(palette());
    verdict_->setText(QStringLiteral("测试已停止。"));
    updateButtons();
    test_->setFocus();
}

void TorznabEndpointDialog::showProbe(int run, const SourceProbe& probe, const TorznabEndpointFields& tested,
                                      const std::string& keyword, int fallbackRows) {
    // A result from a stopped or superseded test is ignored and leaves the dialog as it is.
    if (run != run_) return;
    testing_ = false;
    const TorznabTestVerdict verdict = torznabTestVerdict(probe.outcome, probe.caps, fallbackRows, keyword);
    // A test with the key field left empty used the saved key, so that is the key to hide;
    // otherwise the typed one.
    const std::string key = tested.apiKey.empty() && saved_ ? saved_->apiKey : tested.apiKey;
    verdict_->setText(QString::fromStdString(withoutEndpointKey(verdict.text, key)));
    setEndpointLabelColour(verdict_, verdict.passed ? kEndpointPassedColour : kEndpointProblemColour);
    // The details for whoever wants them: the request as sent (its key already written "…") and the outcome.
    verdict_->setToolTip(QString::fromStdString(withoutEndpointKey(probe.request + "\n" + describeOutcome(probe.outcome), key)));
    // Only a passing test is recorded; a failing one leaves the last passed fields in place, and
    // updateButtons compares them with the current ones.
    if (verdict.passed) passed_ = tested;
    const bool stopHadFocus = stop_->hasFocus();
    updateButtons();
    // Focus moves on only if it was on Stop, which is now disabled: to Save after a pass that can
    // be saved, or else to Test.
    if (stopHadFocus) (verdict.passed && place_.writable() ? save_ : test_)->setFocus();
}

bool TorznabEndpointDialog::confirmUntested() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("保存 Torznab 端点"),
                    QStringLiteral("这些设置还没有测试通过。未测试，仍然保存？"), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("untestedQuestion"));
    QPushButton* yes = box.addButton(QStringLiteral("仍然保存(&Y)"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.exec();
    // Any way of closing the box other than the "yes" button, Escape included, counts as no.
    return box.clickedButton() == yes;
}

void TorznabEndpointDialog::save() {
    // Returns before doing anything while the place is read-only or a test runs, the same cases in
    // which updateButtons disables Save.
    if (!place_.writable() || testing_) return;
    asked_ = true;
    const TorznabFieldProblems problems = showProblems();
    if (problems.any()) {
        focusFirstProblem(problems, false);
        return;
    }
    const TorznabEndpointFields now = fields();
    // Saving without a passed test of these exact fields asks the user first.
    if (!(passed_ && *passed_ == now) && !confirmUntested()) return;
    // When the edits are empty, nothing is written and no signal is sent, but the dialog still
    // closes as accepted.
    const std::vector<ConfigEdit> edits = endpointEdits(now, saved());
    if (!edits.empty()) {
        const ConfigWrite written = writeConfigEdits(place_.path(), edits, place_.defaultSourcesFolder);
        // A non-empty problem means the write failed: the dialog stays open with the reason, with
        // any key in it hidden.
        if (!written.problem.empty()) {
            const std::string key = now.apiKey.empty() && saved_ ? saved_->apiKey : now.apiKey;
            showEndpointLine(saveProblem_, QStringLiteral("没有保存：") + QString::fromStdString(withoutEndpointKey(written.problem, key)));
            return;
        }
        // Sent before accept(), so whoever listens can read the new configuration back while the
        // dialog is still open.
        emit configurationWritten();
    }
    accept();
}

// Every way the dialog closes passes through done, whether Save, Close or Escape, so a running
// test is stopped and its result is never shown.
void TorznabEndpointDialog::done(int result) {
    stopTest();
    QDialog::done(result);
}

}  // namespace musha
