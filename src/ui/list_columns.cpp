// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/list_columns.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSaveFile>

namespace musha {

namespace {

// These three arrays run in parallel and are indexed by a column's place in kSwarmColumns;
// kFileNames holds each column's name in the state file.
constexpr std::array<const char*, 4> kFileNames{"seeders", "leechers", "date", "site"};
constexpr std::array<const char*, 4> kMenuCaptions{"做种", "下载", "日期", "站点"};
constexpr std::array<const char*, 4> kActionNames{"showSeedersColumn", "showLeechersColumn", "showDateColumn",
                                                  "showSiteColumn"};
constexpr int kTitleMinWidth = 160;  // what the title column keeps however many columns are shown

// Gives a column's index in kSwarmColumns, or -1 for a column that is not a swarm column (for
// example the title column).
int swarmPlace(int column) {
    const auto& columns = ListColumns::kSwarmColumns;
    const auto at = std::find(columns.begin(), columns.end(), column);
    return at == columns.end() ? -1 : static_cast<int>(at - columns.begin());
}

}  // namespace

std::optional<std::filesystem::path> columnsStatePath(const EnvironmentLookup& env) { return stateFilePath(env, "columns"); }

// Any column number with no matching case gives SortColumn::None.
SortColumn sortColumnOf(int column) {
    switch (column) {
    case kTitleColumn: return SortColumn::Title;
    case kSizeColumn: return SortColumn::Size;
    case kSeedersColumn: return SortColumn::Seeders;
    case kLeechersColumn: return SortColumn::Leechers;
    case kDateColumn: return SortColumn::Date;
    case kSiteColumn: return SortColumn::Site;
    default: return SortColumn::None;
    }
}

// This inverts sortColumnOf by scanning every list column; None, or a value that no column maps
// to, gives -1.
int listColumnOf(SortColumn column) {
    for (int listColumn = 0; listColumn < kResultColumnCount; ++listColumn)
        if (column != SortColumn::None && sortColumnOf(listColumn) == column) return listColumn;
    return -1;
}

// Every column starts hidden, with widths of 50, 50, 110 and 80 for seeders, leechers, date and
// site.
SwarmColumnsState defaultSwarmColumns() {
    SwarmColumnsState state;
    const std::array<int, 4> widths{50, 50, 110, 80};
    for (std::size_t i = 0; i < widths.size(); ++i) state.columns[i] = {false, widths[i]};
    return state;
}

// Each line is read as "name shown width". A line that does not parse, has shown other than 0 or
// 1, or names an unknown column is skipped. The file's leading "#" line fails to parse and is
// skipped too. A later line for the same name overrides an earlier one, and any column the text
// does not mention keeps its value from `state`. For example, "date 1 9999" shows the date column
// with width kSwarmColumnMaxWidth.
SwarmColumnsState parseSwarmColumns(const std::string& text, SwarmColumnsState state) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        int shown = 0;
        long width = 0;
        if (!(fields >> name >> shown >> width) || (shown != 0 && shown != 1)) continue;
        const auto at = std::find_if(kFileNames.begin(), kFileNames.end(), [&](const char* n) { return name == n; });
        if (at == kFileNames.end()) continue;
        auto& column = state.columns[static_cast<std::size_t>(at - kFileNames.begin())];
        column.shown = shown == 1;
        column.width = static_cast<int>(std::clamp<long>(width, kSwarmColumnMinWidth, kSwarmColumnMaxWidth));
    }
    return state;
}

// One line per column, in kFileNames order, in the form parseSwarmColumns reads back.
std::string formatSwarmColumns(const SwarmColumnsState& state) {
    std::string text = "# musha: the result list's swarm columns: name, shown (1) or hidden (0), width\n";
    for (std::size_t i = 0; i < kFileNames.size(); ++i)
        text += std::string(kFileNames[i]) + (state.columns[i].shown ? " 1 " : " 0 ") +
                std::to_string(state.columns[i].width) + "\n";
    return text;
}

ListColumns::ListColumns(ResultList& list, QWidget& headerPicture, std::optional<std::filesystem::path> file,
                         QObject* parent)
    : QObject(parent), list_(list), headerPicture_(headerPicture), file_(std::move(file)) {
    setObjectName("ListColumns");
    // This is the title's width with no swarm columns shown; apply subtracts the shown columns'
    // widths from it.
    titleWidth_ = list.header()->sectionSize(kTitleColumn);
    listWidth_ = list.width();
    SwarmColumnsState state = defaultSwarmColumns();
    if (file_) {
        std::error_code missing;
        if (std::filesystem::exists(*file_, missing)) {
            std::ifstream in(*file_, std::ios::binary);
            // At most kColumnsFileBytes bytes are read, so anything beyond that is ignored.
            std::string text(kColumnsFileBytes, '\0');
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            if (in.bad() || (!in && in.gcount() == 0)) {
                // At start the window keeps its look: the problem goes to stderr only.
                std::cerr << "musha: warning: " << file_->string() << ": cannot be read; the list shows its own columns\n";
            } else {
                // A short read sets the stream's fail bit but still counts its bytes, so a file
                // smaller than the buffer is parsed here.
                text.resize(static_cast<std::size_t>(in.gcount()));
                state = parseSwarmColumns(text, state);
            }
        }
    }

    // The menu is a child of the list, so the list deletes it.
    menu_ = new QMenu(QString::fromUtf8("列"), &list);
    menu_->setObjectName("ColumnMenu");
    for (std::size_t i = 0; i < kSwarmColumns.size(); ++i) {
        widths_[i] = state.columns[i].width;
        QAction* action = menu_->addAction(QString::fromUtf8(kMenuCaptions[i]));
        action->setObjectName(kActionNames[i]);
        action->setCheckable(true);
        action->setChecked(state.columns[i].shown);
        const int column = kSwarmColumns[i];
        connect(action, &QAction::toggled, this, [this, column](bool shown) { setShown(column, shown); });
        actions_[i] = action;
    }
    // The loaded state is applied but not written back; saving happens only after a change.
    apply();

    headerPicture.installEventFilter(this);
    headerPicture.setMouseTracking(true);  // the resize cursor over a column's edge
    // Right-clicks on the list's own header open the same column menu.
    list.header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list.header(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(list_.header()->mapToGlobal(at)); });
}

// The answer comes from the menu's check mark, not from the list.
bool ListColumns::isShown(int column) const {
    const int place = swarmPlace(column);
    return place >= 0 && actions_[static_cast<std::size_t>(place)]->isChecked();
}

QAction* ListColumns::action(int column) const {
    const int place = swarmPlace(column);
    return place < 0 ? nullptr : actions_[static_cast<std::size_t>(place)];
}

// When the action's check differs from `shown`, checking it fires toggled, which comes back here
// with the states in agreement and does the work, so it runs only once.
void ListColumns::setShown(int column, bool shown) {
    QAction* item = action(column);
    if (item == nullptr) return;
    if (item->isChecked() != shown) {
        item->setChecked(shown);  // comes back here through toggled
        return;
    }
    if (list_.isColumnShown(column) == shown) return;  // as it is already
    apply();
    save();
    emit changed();
}

// Shows the checked columns at their widths; the title column gives up what they take.
void ListColumns::apply() {
    const bool any = std::any_of(actions_.begin(), actions_.end(), [](const QAction* a) { return a->isChecked(); });
    // With no swarm column checked, the list gets its title column back at titleWidth_, and
    // nothing else changes.
    list_.setSwarmColumns(any);  // none shown: the list has its four columns only
    if (!any) {
        list_.header()->resizeSection(kTitleColumn, titleWidth_);
        return;
    }
    int taken = 0;
    for (std::size_t i = 0; i < kSwarmColumns.size(); ++i) {
        const bool shown = actions_[i]->isChecked();
        list_.setColumnHidden(kSwarmColumns[i], !shown);
        if (!shown) continue;
        list_.header()->resizeSection(kSwarmColumns[i], widths_[i]);
        taken += widths_[i];
    }
    // For example, with titleWidth_ 500 and seeders (50) and date (110) shown, the title gets 340;
    // with titleWidth_ 250 it stops at kTitleMinWidth, 160.
    list_.header()->resizeSection(kTitleColumn, std::max(kTitleMinWidth, titleWidth_ - taken));
}

SwarmColumnsState ListColumns::state() const {
    SwarmColumnsState state;
    for (std::size_t i = 0; i < kSwarmColumns.size(); ++i) state.columns[i] = {actions_[i]->isChecked(), widths_[i]};
    return state;
}

void ListColumns::save() {
    if (!file_) return;
    const QString path = QString::fromStdString(file_->string());
    std::error_code folderProblem;
    // An error creating the folder is not reported here; it shows up when the file is opened.
    std::filesystem::create_directories(file_->parent_path(), folderProblem);
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the previous state in place.
    QSaveFile out(path);
    const std::string text = formatSwarmColumns(state());
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !out.commit())
        warnOnce(QString::fromUtf8("列的设置未能保存：") + path + QStringLiteral(": ") + out.errorString());
}

void ListColumns::warnOnce(const QString& line) {
    // Only the first failure for this object reaches stderr and the warned signal.
    if (warned_) return;
    warned_ = true;
    std::cerr << "musha: warning: " << line.toStdString() << "\n";
    emit warned(line);
}

std::pair<int, int> ListColumns::spanOnPicture(int column) const {
    // A hidden column gives a width of 0, which callers use to skip it.
    if (!list_.isColumnShown(column)) return {0, 0};
    // The list stands one pixel right of the picture; its header starts at the list's left edge.
    const int offset = list_.x() - headerPicture_.x();
    return {offset + list_.header()->sectionPosition(column), list_.header()->sectionSize(column)};
}

int ListColumns::columnAtPicture(int x) const {
    // A press left of the list's edge on the picture is counted as being in the title column.
    x = std::max(x, list_.x() - headerPicture_.x());  // the picture's first pixel is the title's
    for (int column = 0; column < kResultColumnCount; ++column) {
        const auto [left, width] = spanOnPicture(column);
        if (width > 0 && x >= left && x < left + width) return column;
    }
    return -1;
}

int ListColumns::swarmEdgeAt(int x) const {
    constexpr int kGrip = 3;  // pixels either side of the edge
    for (int column : kSwarmColumns) {
        const auto [left, width] = spanOnPicture(column);
        // A column's grip is its left edge plus or minus kGrip pixels; with left = 400 that is x
        // from 397 to 403. When grips overlap, the first column in kSwarmColumns order wins.
        if (width > 0 && x >= left - kGrip && x <= left + kGrip) return column;
    }
    return -1;
}

void ListColumns::setListWidth(int width) {
    if (width == listWidth_) return;
    // The title column takes up all of a change in the list's width. For example, a list going
    // from 700 to 800 adds 100 to titleWidth_, which never drops below 160.
    titleWidth_ = std::max(kTitleMinWidth, titleWidth_ + width - listWidth_);
    listWidth_ = width;
    apply();
    emit changed();
}

// The dragged column's right edge stays; its left edge follows the mouse, and the title column gives or
// takes the difference.
void ListColumns::resizeTo(int x) {
    const auto [left, width] = spanOnPicture(resizing_);
    // For example, with left = 400 and width = 50 the right edge is 450, so a mouse at x 380 asks
    // for 70, clamped to the column width limits.
    const int wanted = std::clamp(left + width - x, kSwarmColumnMinWidth, kSwarmColumnMaxWidth);
    int& kept = widths_[static_cast<std::size_t>(swarmPlace(resizing_))];
    const int room = list_.header()->sectionSize(kTitleColumn) - kTitleMinWidth;  // what the title can give
    // Growth is capped by what the title section can give above kTitleMinWidth. With a 200-pixel
    // title the room is 40, so a kept width of 50 can reach 70 but no more than 90. Shrinking a
    // column gives its width back to the title through apply.
    const int next = std::min(wanted, kept + room);
    if (next == kept) return;
    kept = next;
    apply();
    emit changed();
}

bool ListColumns::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &headerPicture_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos()); return true;
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) break;
        resizing_ = swarmEdgeAt(static_cast<int>(press->position().x()));
        // resizing_ stays -1 off an edge, so the press is not consumed.
        return resizing_ >= 0;  // a press on an edge resizes; elsewhere it sorts (ListControls)
    }
    case QEvent::MouseMove: {
        const int x = static_cast<int>(static_cast<QMouseEvent*>(event)->position().x());
        if (resizing_ >= 0) {
            resizeTo(x);
            return true;
        }
        // When no drag is under way, the cursor shows the split shape only over a grip.
        if (swarmEdgeAt(x) >= 0)
            headerPicture_.setCursor(Qt::SplitHCursor);
        else
            headerPicture_.unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease:
        // The drag ends on release, and the widths are saved once here rather than on every move.
        if (resizing_ < 0) break;
        resizing_ = -1;
        save();
        return true;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace musha
