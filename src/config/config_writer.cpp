// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/config_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "config/config_file.h"
#include "config/torznab_config.h"
#include "files/bounded_file.h"
#include "files/owned_fd.h"
#include "files/toml_bounds.h"
#include "files/toml_errors.h"

namespace musha {

namespace {

namespace fs = std::filesystem;

// A write takes milliseconds; a lock held far longer belongs to a stuck program, and the write is refused
// rather than made without it.
constexpr std::chrono::milliseconds kLockWait{5000};

std::string reason(int error) { return std::generic_category().message(error); }

// The lock beside the file, held for the life of the object. (The file itself is replaced by every write,
// so a lock on it would lock a file that is no longer there.)
class WriteLock {
public:
    explicit WriteLock(const fs::path& file) {
        const std::string name = file.string() + ".lock";
        fd_ = OwnedFd(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd_.valid()) {
            problem_ = name + ": " + reason(errno);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                problem_ = name + ": " + reason(errno);
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                problem_ = file.string() + ": another program has been writing it for too long (" + name +
                           " is locked); nothing was written";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const std::string& problem() const { return problem_; }

private:
    OwnedFd fd_;  // closing it releases the lock
    std::string problem_;
};

// Puts `text` in place of `target` at once: a temporary file beside it with `mode`, flushed to the disk,
// renamed over it. "" when done; else the system's reason.
std::string replaceFile(const fs::path& target, std::string_view text, mode_t mode) {
    std::string temporary = target.string() + ".tmpXXXXXX";
    OwnedFd out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out.valid()) return reason(errno);
    const auto failed = [&] {
        const int why = errno;
        ::unlink(temporary.c_str());
        return reason(why);
    };
    if (::fchmod(out.get(), mode) != 0 || !writeAll(out.get(), text) || ::fsync(out.get()) != 0) return failed();
    out.reset();
    if (::rename(temporary.c_str(), target.c_str()) != 0) return failed();
    return {};
}

// The rename itself lasts a crash only once the folder is on the disk too.
void syncFolder(const fs::path& folder) {
    const OwnedFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) ::fsync(directory.get());
}

// The file to replace: `path`, or the file a symbolic link there leads to (the link is the user's).
std::optional<fs::path> fileToReplace(const std::string& path, std::string& problem) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return fs::path(path);
    fs::path target = fs::canonical(path, error);
    if (error) {
        problem = path + ": " + error.message();
        return std::nullopt;
    }
    return target;
}

}  // namespace

ConfigWrite writeConfigEdits(const std::string& path, const std::vector<ConfigEdit>& edits,
                             const std::string& defaultSourcesFolder) {
    std::string problem;
    const auto file = fileToReplace(path, problem);
    if (!file) return {false, oneLine(problem)};
    const fs::path folder = file->parent_path().empty() ? fs::path(".") : file->parent_path();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return {false, oneLine(folder.string() + ": " + error.message())};

    const WriteLock lock(*file);
    if (!lock.problem().empty()) return {false, oneLine(lock.problem())};
    // Read under the lock: edits are applied to what the file holds now, never to an older copy.
    const FileRead read = readBoundedFile(file->string(), TomlBounds{}.maxBytes, "the configuration file");
    if (!read.text && !read.missing) return {false, oneLine(path + ": " + read.problem)};
    const std::string old = read.text.value_or("");
    EditedConfigText edited = applyConfigEdits(old, edits, path);
    if (!edited.text) return {false, edited.problem};
    if (*edited.text == old) return {};

    SiteConfig config;
    try {
        config = parseSiteConfig(*edited.text, path, defaultSourcesFolder);
    } catch (const ConfigError& refused) {
        return {false, std::string(refused.what()) + " (the change is not saved)"};
    }
    mode_t mode = 0600;
    struct stat state {};
    if (read.text && ::stat(file->c_str(), &state) == 0) mode = state.st_mode & 0777;
    if (holdsSecrets(config)) mode = 0600;

    if (read.text)
        if (const std::string why = replaceFile(file->string() + ".bak", old, 0600); !why.empty())
            return {false, oneLine(file->string() + ".bak: " + why + " (the change is not saved)")};
    if (const std::string why = replaceFile(*file, *edited.text, mode); !why.empty())
        return {false, oneLine(path + ": " + why + " (the change is not saved)")};
    syncFolder(folder);
    return {true, ""};
}

}  // namespace musha
