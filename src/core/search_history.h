// The keywords searched in the window, newest first, kept in a file between runs.
//
//   const auto path = searchHistoryPath(environmentVariable);   // $XDG_STATE_HOME/musha/history
//   std::vector<std::string> history = readSearchHistory(*path);
//   history = rememberKeyword(std::move(history), "中文");
//   writeSearchHistory(*path, history);                         // false when it could not be written
//
// The file holds one keyword per line, UTF-8, newest first. It is written to a temporary file beside it
// and renamed over it, so a reader sees the old list or the new one, never half of one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/config_file.h"

namespace musha {

inline constexpr std::size_t kHistoryLength = 50;

// $XDG_STATE_HOME/musha/history, else $HOME/.local/state/musha/history; nullopt when neither is set.
std::optional<std::filesystem::path> searchHistoryPath(const EnvironmentLookup& env);

// `history` with `keywordUtf8` first and nowhere else, at most kHistoryLength keywords. Line breaks in the
// keyword become blanks; a keyword of blanks only leaves the history as it was.
std::vector<std::string> rememberKeyword(std::vector<std::string> history, std::string keywordUtf8);

// The keywords in the file, at most kHistoryLength; none when the file is missing or unreadable.
std::vector<std::string> readSearchHistory(const std::filesystem::path& path);

// Writes `history` atomically, making the folder when needed; false when that failed (the old file stays).
bool writeSearchHistory(const std::filesystem::path& path, const std::vector<std::string>& history);

}  // namespace musha
