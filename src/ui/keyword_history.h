// SPDX-License-Identifier: GPL-3.0-or-later
// KeywordHistory: the keyword box's memory of the keywords searched (see results/search_history.h for the
// file). The Down key in the keyword box offers them, newest first, and Return or a click on one puts it in
// the box and asks for its search (keywordChosen); the box's context menu has
// 清除搜索历史, which forgets them all. Without a file (history = false) nothing is kept or written.
// Every change is made to what the file holds at that moment, so windows that share the file keep each
// other's keywords. A save that fails is said once (saveFailed); the keywords are then kept in memory.
//
//   auto* history = new KeywordHistory(keywordBox, searchHistoryPath(environmentVariable));
//   history->remember(keywordBox->text());   // on every search
#pragma once

#include <filesystem>
#include <functional>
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
    // Keeps the history in `file` from now on (nullopt: none is kept); the keywords offered become the
    // file's, or none.
    void setFile(std::optional<std::filesystem::path> file);
    void clear();
    const std::vector<std::string>& keywords() const { return keywords_; }  // UTF-8, newest first
    QCompleter* completer() const { return completer_; }

signals:
    // A keyword picked from the history (Return on it, or a click): it is in the box; search it.
    void keywordChosen(const QString& keyword);
    // The first save that failed, in one line ("搜索历史未能保存：<file>: <reason>"); later ones are not said.
    void saveFailed(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();  // the keywords of file_, or none
    void offer();
    void choose(const QString& keyword);
    // Applies `change` to the file's keywords (or, when the file cannot be written, to the ones in memory).
    void store(const std::function<std::vector<std::string>(std::vector<std::string>)>& change);

    QLineEdit* box_;
    std::optional<std::filesystem::path> file_;
    std::vector<std::string> keywords_;
    QStringListModel model_;
    QCompleter* completer_ = nullptr;
    bool failureSaid_ = false;
};

}  // namespace musha
