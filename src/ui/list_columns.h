// SPDX-License-Identifier: GPL-3.0-or-later
// ListColumns: which of the result list's swarm columns (做种, 下载, 日期, 站点) are shown, chosen from the
// header's context menu, and kept between runs in a small file in musha's state folder.
//
//   auto* columns = new ListColumns(list, headerPicture, columnsStatePath(environmentVariable), window);
//   columns->setShown(kSeedersColumn, true);   // the title column gives up the room; the file is written
//   connect(columns, &ListColumns::changed, ...);  // repaint the header picture's captions
//
// At first start (no file) every swarm column is hidden, and not even in the list's model: the list looks
// and counts its columns as it always did. A shown
// column takes its width from the title column, so the list keeps its width and needs no sideways scroll;
// dragging its left edge on the header picture makes it wider or narrower (the title column gives or
// takes the difference). When the list grows wider, the title column takes the room.
// The file ("columns", beside the search history) holds one line per swarm column, "seeders 1 50": its
// name, 1 when shown, its width in pixels; unknown lines are skipped, widths are bounded, at most
// kColumnsFileBytes are read. A file that cannot be read or written is said once as a one-line warning
// (warned), never more.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QString>

#include "config/config_file.h"
#include "results/sort_order.h"
#include "ui/result_list.h"

namespace musha {

inline constexpr std::size_t kColumnsFileBytes = 4096;
inline constexpr int kSwarmColumnMinWidth = 30;
inline constexpr int kSwarmColumnMaxWidth = 200;

// $XDG_STATE_HOME/musha/columns, else $HOME/.local/state/musha/columns; nullopt when neither is set.
std::optional<std::filesystem::path> columnsStatePath(const EnvironmentLookup& env);

// The order a header click on list column `column` sorts by; None for the hidden address and source.
SortColumn sortColumnOf(int column);
// The list column that shows what `column` sorts by; -1 for None.
int listColumnOf(SortColumn column);

// What the file says, and what is written back: per swarm column, in the list's order.
struct SwarmColumnsState {
    struct Column {
        bool shown = false;
        int width = 0;
    };
    std::array<Column, 4> columns;  // 做种, 下载, 日期, 站点
};
SwarmColumnsState defaultSwarmColumns();
// The state `text` describes over `defaults`; lines it does not know are skipped.
SwarmColumnsState parseSwarmColumns(const std::string& text, SwarmColumnsState defaults);
std::string formatSwarmColumns(const SwarmColumnsState& state);

class ListColumns : public QObject {
    Q_OBJECT
public:
    // A right click on `headerPicture` (the picture over the list's header) or on the list's header opens
    // the column menu. Without `file` nothing is kept.
    ListColumns(ResultList& list, QWidget& headerPicture, std::optional<std::filesystem::path> file,
                QObject* parent);

    static constexpr std::array<int, 4> kSwarmColumns{kSeedersColumn, kLeechersColumn, kDateColumn, kSiteColumn};

    bool isShown(int column) const;
    void setShown(int column, bool shown);  // a swarm column; any other is left alone
    QMenu* menu() const { return menu_; }   // 做种, 下载, 日期, 站点: checkable
    QAction* action(int column) const;       // null for a column that is not a swarm column

    // Where list column `column` stands on the header picture: its left edge and width (0 when hidden).
    std::pair<int, int> spanOnPicture(int column) const;
    // The list column under picture x `x`; -1 past the last.
    int columnAtPicture(int x) const;

    // The list is now `width` pixels wide: the title column takes what it grew by (or gives back what it
    // shrank by), the other columns keep their widths.
    void setListWidth(int width);

signals:
    void changed();  // a column was shown, hidden or resized
    void warned(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void save();
    SwarmColumnsState state() const;
    void warnOnce(const QString& line);
    int swarmEdgeAt(int x) const;  // the swarm column whose left edge is at picture x `x`; -1 for none
    void resizeTo(int x);

    ResultList& list_;
    QWidget& headerPicture_;
    std::optional<std::filesystem::path> file_;
    QMenu* menu_ = nullptr;
    std::array<QAction*, 4> actions_{};
    std::array<int, 4> widths_{};
    int titleWidth_ = 0;  // the title column's width with every swarm column hidden
    int listWidth_ = 0;   // the list's width that titleWidth_ is for
    bool warned_ = false;
    int resizing_ = -1;  // the swarm column whose left edge is being dragged
};

}  // namespace musha
