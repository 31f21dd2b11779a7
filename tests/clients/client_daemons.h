// SPDX-License-Identifier: GPL-3.0-or-later
// The real download clients for the tests: a network namespace of this test process that has only
// loopback, so that nothing a daemon or musha sends can leave the machine, and each daemon started in it
// with a profile of its own in a temporary folder, on a free loopback port, ended with its test suite.
//
//   if (const std::string why = loopbackNamespace(); !why.empty()) GTEST_SKIP() << why;
//   Daemon aria({"aria2c", "--enable-rpc", ...}, tempPath("aria2.log"));
//   ASSERT_TRUE(aria.waitForPort(port)) << aria.log();
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/wait_until.h"

extern char** environ;

namespace musha::testing {

// Moves this process into a network namespace of its own with loopback up, once; "" when it is there,
// else why not (then the tests skip: they never run where traffic could leave the machine).
inline std::string loopbackNamespace() {
    static const std::string why = [] {
        if (::unshare(CLONE_NEWNET) != 0)
            return "no network namespace of its own (unshare(CLONE_NEWNET): " + std::string(std::strerror(errno)) +
                   "): run as root, as CI does";
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                        (request.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
        if (fd >= 0) ::close(fd);
        return up ? std::string() : "loopback could not be brought up in the test's namespace";
    }();
    return why;
}

// A loopback port nothing listens on (in the test's own namespace nobody else takes it meanwhile).
inline int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

inline bool acceptsConnections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

// A daemon run as a child process, its output in `logPath`; ended (SIGTERM, then SIGKILL after 10 s) when
// the object goes.
class Daemon {
public:
    Daemon(const std::vector<std::string>& arguments, std::string logPath) : logPath_(std::move(logPath)) {
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    ~Daemon() {
        if (!running()) return;
        ::kill(pid_, SIGTERM);
        if (!waitUntil([this] { return !running(); }, std::chrono::seconds(10))) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool running() {
        if (pid_ <= 0) return false;
        if (::waitpid(pid_, nullptr, WNOHANG) == 0) return true;
        pid_ = -1;
        return false;
    }

    // True once `port` takes connections; false when the daemon ended or 30 s passed first.
    bool waitForPort(int port) {
        return waitUntil([&] { return !running() || acceptsConnections(port); }) && running();
    }

    std::string log() const {
        std::ifstream in(logPath_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string logPath_;
    pid_t pid_ = -1;
};

// True when `program` is on PATH.
inline bool installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace musha::testing
