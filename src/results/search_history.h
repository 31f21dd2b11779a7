// SPDX-License-Identifier: GPL-3.0-or-later
// The keywords searched in the window, newest first, kept in a file between runs.
//
//   const auto path = searchHistoryPath(environmentVariable);   // $XDG_STATE_HOME/musha/history
//   std::vector<std::string> history = readSearchHistory(*path);
//   HistorySave saved = updateSearchHistory(*path, [](std::vector<std::string> onFile) {
//       return rememberKeyword(std::move(onFile), "中文");       // applied to what the file holds now
//   });
//   if (!saved.error.empty()) say(saved.error);                 // "/…/history: Read-only file system"
//
// The file holds one keyword per line, UTF-8, newest first, and is readable by its owner only. It is
// written to a temporary file beside it and renamed over it, so a reader sees the old list or the new one,
// never half of one. Several windows may share it: an update takes a lock beside the file
// ("history.lock") and re-reads the file under it, so a keyword another window saved meanwhile stays.
// The file may be anything (huge, one endless line, a directory): reading costs at most kHistoryReadBytes.
// A symbolic link in the file's place is neither followed nor replaced: it could lead anywhere (another
// file of the user's read into the list, and written over), so the history is then not kept, and
// loadSearchHistory and updateSearchHistory say why.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/config_file.h"

namespace musha {

inline constexpr std::size_t kHistoryLength = 50;
inline constexpr std::size_t kHistoryReadBytes = 64 * 1024;  // what is read of the file at most
inline constexpr std::size_t kHistoryLineBytes = 1024;       // a longer line is no keyword: it is left out

// $XDG_STATE_HOME/musha/history, else $HOME/.local/state/musha/history; nullopt when neither is set.
std::optional<std::filesystem::path> searchHistoryPath(const EnvironmentLookup& env);

// `history` with `keywordUtf8` first and nowhere else, at most kHistoryLength keywords. Line breaks in the
// keyword become blanks; a keyword of blanks only leaves the history as it was.
std::vector<std::string> rememberKeyword(std::vector<std::string> history, std::string keywordUtf8);

struct HistoryRead {
    std::vector<std::string> keywords;
    std::string problem;  // "" unless the file cannot be kept ("/…/history: is a symbolic link; ...")
};

// The keywords in the file, at most kHistoryLength, from its first kHistoryReadBytes (a line cut there is
// left out, as is a line longer than kHistoryLineBytes); none when the file is missing, unreadable or not
// a regular file, and none with a problem when it is a symbolic link.
HistoryRead loadSearchHistory(const std::filesystem::path& path);

// loadSearchHistory's keywords.
std::vector<std::string> readSearchHistory(const std::filesystem::path& path);

// Writes `history` atomically (mode 0600), making the folder when needed; false when that failed (the
// old file stays) or the file is a symbolic link.
bool writeSearchHistory(const std::filesystem::path& path, const std::vector<std::string>& history);

struct HistorySave {
    std::vector<std::string> keywords;  // the list now kept (what `change` gave)
    std::string error;                  // "" when it was saved; else one line saying why not
};

// Under the lock beside the file: reads the file, applies `change` to its keywords and writes the
// result. When the lock cannot be had within a short while (a stuck holder), the update goes ahead
// without it. `change` gets the file's keywords, or none when there is no file yet (or it is a symbolic
// link: then nothing is written and the error says so).
HistorySave updateSearchHistory(const std::filesystem::path& path,
                                const std::function<std::vector<std::string>(std::vector<std::string>)>& change);

}  // namespace musha
