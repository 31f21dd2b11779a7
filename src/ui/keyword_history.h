// KeywordHistory: the keyword box's memory of the keywords searched (see core/search_history.h for the
// file). The Down key in the keyword box offers them, newest first; the box's context menu has
// 清除搜索历史, which forgets them all. Without a file (history = false) nothing is kept or written.
//
//   auto* history = new KeywordHistory(keywordBox, searchHistoryPath(environmentVariable));
//   history->remember(keywordBox->text());   // on every search
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QCompleter>
#include <QLineEdit>
#include <QObject>
#include <QStringListModel>

namespace musha {

class KeywordHistory : public QObject {
    Q_OBJECT
public:
    // `file`: where the history is kept; nullopt keeps none.
    KeywordHistory(QLineEdit* box, std::optional<std::filesystem::path> file);

    void remember(const QString& keyword);
    void clear();
    const std::vector<std::string>& keywords() const { return keywords_; }  // UTF-8, newest first
    QCompleter* completer() const { return completer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offer();
    void store();

    QLineEdit* box_;
    std::optional<std::filesystem::path> file_;
    std::vector<std::string> keywords_;
    QStringListModel model_;
    QCompleter* completer_ = nullptr;
};

}  // namespace musha
