#include "cli_child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string_view>

namespace musha::hostile {

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

ChildRun runMushaCli(const std::vector<std::string>& arguments) {
    ChildRun run;
    const std::string errPath = tempPath("hostile-cli-stderr.txt");
    const std::string rssPath = tempPath("hostile-cli-rss.txt");
    std::vector<std::string> argvText{RSS_PROBE, rssPath, MUSHA_CLI};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment as it is, but XDG_CONFIG_HOME naming an empty folder: source definitions of the
    // developer's own (~/.config/musha/sources) never reach a test. Made before the fork, since the child
    // of a threaded process may only call async-signal-safe functions.
    std::vector<std::string> environmentText{"XDG_CONFIG_HOME=" + tempPath("no-user-config")};
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!std::string_view(*entry).starts_with("XDG_CONFIG_HOME=")) environmentText.emplace_back(*entry);
    std::vector<char*> environment;
    for (std::string& e : environmentText) environment.push_back(e.data());
    environment.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execve(argv[0], argv.data(), environment.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::array<char, 1 << 16> buffer{};
    ssize_t n = 0;
    while ((n = read(pipeEnds[0], buffer.data(), buffer.size())) > 0) run.out.append(buffer.data(), static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    if (child < 0) return run;

    int status = 0;
    if (waitpid(child, &status, 0) != child) return run;
    run.status = WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
    std::size_t peakKib = 0;
    std::ifstream(rssPath) >> peakKib;
    run.peakRssBytes = peakKib * 1024;
    std::ifstream err(errPath);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

}  // namespace musha::hostile
