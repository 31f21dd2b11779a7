// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "files/toml_bounds.h"

namespace musha {

namespace {

// The descriptor of an opened file, closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

FileRead refused(std::string problem) { return FileRead{std::nullopt, std::move(problem), false}; }

FileRead systemFailure(std::string_view what, int error) {
    return FileRead{std::nullopt, "cannot read " + std::string(what) + ": " + std::generic_category().message(error),
                    error == ENOENT || error == ENOTDIR};
}

// What a file that is not a regular one is, as the refusal says it.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

}  // namespace

FileRead readBoundedFile(const std::string& path, std::size_t maxBytes, std::string_view what) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, before fstat could say what
    // it is. A regular file reads the same either way.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return systemFailure(what, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return systemFailure(what, errno);
    // The null device reads as an empty file: `--config /dev/null` is an empty configuration.
    if (S_ISCHR(status.st_mode) && major(status.st_rdev) == 1 && minor(status.st_rdev) == 3) return FileRead{"", "", false};
    if (!S_ISREG(status.st_mode)) return refused(kindOf(status.st_mode));

    std::string text;
    const std::size_t wanted = maxBytes + 1;  // one byte past the cap tells a file that is too large
    text.resize(std::min<std::size_t>(wanted, status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 4096));
    std::size_t filled = 0;
    while (filled < wanted) {
        if (filled == text.size()) text.resize(std::min(wanted, text.size() * 2));
        const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return systemFailure(what, errno);
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) return refused("is larger than " + byteSizeText(maxBytes));
    text.resize(filled);
    return FileRead{std::move(text), "", false};
}

}  // namespace musha
