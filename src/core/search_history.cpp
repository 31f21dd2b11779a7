/*
 * Keeps the keyword history. The file's place comes from environment variables, and a keyword is
 * moved to the front of the list with its copies removed. The list is read line by line and
 * written back through a per-process temporary file that is then renamed over the old file.
 */
#include "core/search_history.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace musha {

std::optional<std::filesystem::path> searchHistoryPath(const EnvironmentLookup& env) {
    if (auto state = env("XDG_STATE_HOME"); state && !state->empty())
        return std::filesystem::path(*state) / "musha" / "history";
    if (auto home = env("HOME"); home && !home->empty())
        return std::filesystem::path(*home) / ".local" / "state" / "musha" / "history";
    return std::nullopt;
}

std::vector<std::string> rememberKeyword(std::vector<std::string> history, std::string keywordUtf8) {
    // Line breaks become blanks so that each keyword stays one line of the file.
    std::replace_if(keywordUtf8.begin(), keywordUtf8.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    if (keywordUtf8.find_first_not_of(" \t") == std::string::npos) return history;
    // Every earlier copy is removed by exact byte comparison, so the keyword appears only at the
    // front.
    std::erase(history, keywordUtf8);
    history.insert(history.begin(), std::move(keywordUtf8));
    if (history.size() > kHistoryLength) history.resize(kHistoryLength);
    return history;
}

std::vector<std::string> readSearchHistory(const std::filesystem::path& path) {
    std::vector<std::string> history;
    std::ifstream in(path, std::ios::binary);
    // Empty lines are skipped and not counted, and reading stops at kHistoryLength. A missing file
    // leaves the stream failed, so the history is empty.
    for (std::string line; history.size() < kHistoryLength && std::getline(in, line);)
        if (!line.empty()) history.push_back(std::move(line));
    return history;
}

bool writeSearchHistory(const std::filesystem::path& path, const std::vector<std::string>& history) {
    std::error_code error;
    // The error is not checked here: a folder that could not be made shows up as a failed open
    // below.
    std::filesystem::create_directories(path.parent_path(), error);
    // A name of this process's own, so two windows writing at once never share a temporary file.
    const std::filesystem::path temporary = path.string() + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& keyword : history) out << keyword << '\n';
        // The flush comes before the state check so that a failure of the buffered write shows in
        // the stream state.
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    // rename replaces an existing file at `path` in one step. On failure the temporary file is
    // removed and the old history stays.
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
    std::filesystem::remove(temporary, error);
    return false;
}

}  // namespace musha
