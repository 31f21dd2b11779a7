// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/demo_sites.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "files/owned_fd.h"

namespace musha::sim {

namespace {

// /proc/self/exe names the running binary, so a program beside it wins; a read failure or a
// non-executable file falls through to the build location.
std::string sitesProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / "musha-sites";
        if (access(beside.c_str(), X_OK) == 0) return beside;
    }
    return MUSHA_SITES_BUILD_PATH;
}

// errno is read here, so callers call this straight after the failing system call.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

}  // namespace

DemoSites::DemoSites() {
    const std::string program = sitesProgram();
    if (access(program.c_str(), X_OK) != 0) fail("cannot run " + program);
    std::array<int, 2> pipeFds{};
    // O_CLOEXEC keeps the pipe out of any other program this process runs; dup2 below gives the
    // child a copy without the flag.
    if (pipe2(pipeFds.data(), O_CLOEXEC) != 0) fail("cannot make a pipe");
    OwnedFd reading(pipeFds[0]), writing(pipeFds[1]);
    OwnedFd nothing(open("/dev/null", O_RDWR | O_CLOEXEC));

    // Taken before fork so the child can tell whether its parent is already gone.
    const pid_t parent = getpid();
    // Built before fork, since the child must not allocate between fork and exec.
    char* const args[] = {const_cast<char*>(program.c_str()), nullptr};
    child_ = fork();
    if (child_ < 0) fail("cannot start " + program);
    if (child_ == 0) {
        // Only async-signal-safe calls between fork and exec: this process may have other threads.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);  // the parent ended before the line above took effect
        dup2(nothing.get(), STDIN_FILENO);
        dup2(writing.get(), STDOUT_FILENO);
        dup2(nothing.get(), STDERR_FILENO);  // the sites' own account would clutter the front end's
        execv(program.c_str(), args);
        _exit(127);
    }
    // The parent's write end must close, or read would never see end of file after musha-sites
    // closes its own.
    writing.reset();

    // musha-sites closes its output once the configuration is written.
    std::array<char, 4096> buffer{};
    // Reads until end of file, retrying reads a signal interrupted; any other error ends the loop
    // with what was read so far.
    for (;;) {
        const ssize_t got = read(reading.get(), buffer.data(), buffer.size());
        if (got > 0) {
            configToml_.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    // No output means the child failed or exited early; it is killed and reaped before throwing.
    if (configToml_.empty()) {
        stop();
        throw std::runtime_error(program + " did not start the sites");
    }
}

DemoSites::~DemoSites() { stop(); }

void DemoSites::stop() {
    // Skips when no child runs, so a second call is harmless.
    if (child_ <= 0) return;
    kill(child_, SIGTERM);
    int status = 0;
    // Reaps the child so no zombie stays, retrying when a signal interrupts the wait.
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
}

}  // namespace musha::sim
