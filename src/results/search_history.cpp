// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/search_history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>
#include <thread>

#include "files/owned_fd.h"

namespace musha {

namespace {

// How long an update waits for another window's lock: a save takes milliseconds, so a lock held longer
// belongs to a stuck process, and the update goes ahead without it.
constexpr std::chrono::milliseconds kLockWait{2000};

// The lock beside the history file, held for the life of the object. (The file itself is replaced on
// every write, so a lock on it would lock a file that is no longer there.)
class HistoryLock {
public:
    explicit HistoryLock(const std::filesystem::path& file)
        : fd_(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (!fd_.valid()) return;
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    OwnedFd fd_;  // closing it releases the lock
};

std::string errorLine(const std::filesystem::path& path, int error) {
    return path.string() + ": " + std::generic_category().message(error);
}

std::string symbolicLinkLine(const std::filesystem::path& path) {
    return path.string() + ": is a symbolic link; the search history is neither read nor written through it";
}

bool isSymbolicLink(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The keywords of the bytes read; when `cut`, the last line may be a part of one and is left out.
std::vector<std::string> keywordsOf(std::string_view bytes, bool cut) {
    if (cut) bytes = bytes.substr(0, bytes.rfind('\n') + 1);  // npos + 1 == 0: no whole line at all
    std::vector<std::string> history;
    while (!bytes.empty() && history.size() < kHistoryLength) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        const std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.size() <= kHistoryLineBytes) history.emplace_back(line);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return history;
}

// "" when `history` now stands in the file; else why not.
std::string writeHistoryFile(const std::filesystem::path& path, const std::vector<std::string>& history) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return path.parent_path().string() + ": " + error.message();
    // The rename below would replace a link, never write through it; but the link is the user's.
    if (isSymbolicLink(path)) return symbolicLinkLine(path);
    // A name of its own (mkostemp makes it, mode 0600), so two writers never share a temporary file.
    std::string temporary = path.string() + ".tmpXXXXXX";
    std::string text;
    for (const std::string& keyword : history) text += keyword + '\n';
    {
        const OwnedFd out(::mkostemp(temporary.data(), O_CLOEXEC));
        if (!out.valid()) return errorLine(path, errno);
        if (!writeAll(out.get(), text)) {
            const int why = errno;
            std::filesystem::remove(temporary, error);
            return errorLine(path, why);
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (!error) return {};
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return path.string() + ": " + error.message();
}

}  // namespace

std::optional<std::filesystem::path> searchHistoryPath(const EnvironmentLookup& env) { return stateFilePath(env, "history"); }

std::vector<std::string> rememberKeyword(std::vector<std::string> history, std::string keywordUtf8) {
    std::replace_if(keywordUtf8.begin(), keywordUtf8.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    if (keywordUtf8.find_first_not_of(" \t") == std::string::npos) return history;
    std::erase(history, keywordUtf8);
    history.insert(history.begin(), std::move(keywordUtf8));
    if (history.size() > kHistoryLength) history.resize(kHistoryLength);
    return history;
}

HistoryRead loadSearchHistory(const std::filesystem::path& path) {
    // Not blocking: a FIFO put in the file's place must not hold the window at its start. Not following a
    // link: the open fails on one, so no other file is read in its place.
    const OwnedFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    if (!in.valid() && errno == ELOOP && isSymbolicLink(path)) return {{}, symbolicLinkLine(path)};
    struct stat status {};
    if (!in.valid() || ::fstat(in.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    std::string bytes(kHistoryReadBytes, '\0');
    std::size_t read = 0;
    while (read < bytes.size()) {
        const ssize_t got = ::read(in.get(), bytes.data() + read, bytes.size() - read);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        read += static_cast<std::size_t>(got);
    }
    bytes.resize(read);
    return {keywordsOf(bytes, read == kHistoryReadBytes), ""};
}

std::vector<std::string> readSearchHistory(const std::filesystem::path& path) { return loadSearchHistory(path).keywords; }

bool writeSearchHistory(const std::filesystem::path& path, const std::vector<std::string>& history) {
    return writeHistoryFile(path, history).empty();
}

HistorySave updateSearchHistory(const std::filesystem::path& path,
                                const std::function<std::vector<std::string>(std::vector<std::string>)>& change) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const HistoryLock lock(path);
    HistoryRead read = loadSearchHistory(path);
    HistorySave save{change(std::move(read.keywords)), {}};
    if (!read.problem.empty()) save.error = std::move(read.problem);
    else if (error) save.error = path.parent_path().string() + ": " + error.message();
    else save.error = writeHistoryFile(path, save.keywords);
    return save;
}

}  // namespace musha
