// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up time and idle memory of the musha window against a bare Qt window of the same size, measured
// side by side in one run, first on X11 (the xcb platform, where users run it) and then on Qt's offscreen
// platform. The parent starts N children of each kind, alternating: itself as the musha program (its
// whole start, version check included: the check-in goes to a closed loopback port named in a
// configuration of its own) and bare-qt-window, a program that links Qt Widgets alone, with and without
// one line of Chinese text. It takes the time from spawning a child to the window's first paint, and the
// child's resident memory once the window has idled for two seconds, and prints medians and the ratios of
// musha over the bare window with text, each with its goal (at most 1.5) and whether it is met. Run on
// Wayland (under_weston.sh: WAYLAND_DISPLAY set, no DISPLAY) it prints the Wayland table alone, the bare
// windows at their lightest: without a client buffer integration (QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none),
// which is what musha chooses for itself.
//
//   window-startup [RUNS]      without a display it runs itself under xvfb-run -a for the X11 table
//   bench/ui/under_weston.sh window-startup [RUNS]      the Wayland table
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "ui/app.h"

extern char** environ;

namespace {

// Reports on stdout once the watched window's first paint has been carried out, then lets the process idle.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            QTimer::singleShot(0, [] {
                std::puts("shown");
                std::fflush(stdout);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported_ = false;
};

// The musha program's own start (command line, configuration, session, window, version check) with
// --child taken off its command line.
int runMushaWindow(int argc, char** argv) {
    FirstPaint firstPaint;
    std::vector<char*> args(argv, argv + argc);
    args.erase(args.begin() + 1);
    args.push_back(nullptr);
    return musha::startUp(argc - 1, args.data(), [&](QWidget& window) { window.installEventFilter(&firstPaint); });
}

struct Sample {
    double milliseconds;
    long residentKib;
};

long residentKibOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

Sample measure(const std::string& program, const char* kind, const char* option = "--child") {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char* const args[] = {const_cast<char*>(program.c_str()), const_cast<char*>(option), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ) != 0) std::exit(1);
    close(pipeFds[1]);
    char buffer[64] = {};
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (got <= 0 || std::strncmp(buffer, "shown", 5) != 0) std::cerr << "window-startup: the " << kind << " child failed\n";
    sleep(2);  // idle
    const long rss = residentKibOf(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(pipeFds[0]);
    posix_spawn_file_actions_destroy(&actions);
    return {ms, rss};
}

template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printTable(const char* platform, int runs, const std::vector<Sample>& bare, const std::vector<Sample>& text,
                const std::vector<Sample>& musha) {
    auto ms = [](const std::vector<Sample>& s) {
        std::vector<double> v;
        for (const auto& x : s) v.push_back(x.milliseconds);
        return median(v);
    };
    auto kib = [](const std::vector<Sample>& s) {
        std::vector<long> v;
        for (const auto& x : s) v.push_back(x.residentKib);
        return median(v);
    };
    const double timeRatio = ms(musha) / ms(text);
    const double memoryRatio = static_cast<double>(kib(musha)) / static_cast<double>(kib(text));
    const auto verdict = [](double ratio) { return ratio <= 1.5 ? "met" : "NOT MET"; };
    std::printf("window start-up, median of %d runs (platform %s)\n", runs, platform);
    std::printf("%-28s %9s %11s %9s %8s %8s\n", "", "bare Qt", "bare+text", "musha", "ratio", "goal");
    std::printf("%-28s %9.1f %11.1f %9.1f %8.2f %8s %s\n", "start to window shown (ms)", ms(bare), ms(text), ms(musha),
                timeRatio, "<= 1.5", verdict(timeRatio));
    std::printf("%-28s %9ld %11ld %9ld %8.2f %8s %s\n", "idle resident memory (KiB)", kib(bare), kib(text), kib(musha),
                memoryRatio, "<= 1.5", verdict(memoryRatio));
}

// One table: the three kinds of window, interleaved, on `platform`.
void measurePlatform(const char* platform, int runs, const std::string& self, const std::string& bareProgram) {
    setenv("QT_QPA_PLATFORM", platform, 1);
    unsetenv("QT_XCB_GL_INTEGRATION");  // what users get
    // On Wayland the bare windows run at their lightest; musha makes that choice itself.
    const bool wayland = std::strcmp(platform, "wayland") == 0;
    const auto bareChild = [&](const char* kind, const char* option) {
        if (wayland) setenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none", 1);
        const Sample sample = measure(bareProgram, kind, option);
        unsetenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION");
        return sample;
    };
    std::vector<Sample> bare, text, musha;
    bareChild("bare", "--child");  // warm the file cache
    measure(self, "musha");
    for (int run = 0; run < runs; ++run) {
        bare.push_back(bareChild("bare", "--child"));
        text.push_back(bareChild("bare with text", "--text"));
        musha.push_back(measure(self, "musha"));
    }
    printTable(platform, runs, bare, text, musha);
}

// Without a display, the X11 table needs one of its own: run this program again under xvfb-run.
void runUnderXvfbIfNoDisplay(char** argv) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("MUSHA_STARTUP_UNDER_XVFB")) return;
    setenv("MUSHA_STARTUP_UNDER_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1280x1024x24")};
    for (char** arg = argv; *arg != nullptr; ++arg) args.push_back(*arg);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::cerr << "window-startup: no display and no xvfb-run: the X11 table is left out\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) return runMushaWindow(argc, argv);
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("DISPLAY");
    if (!wayland) runUnderXvfbIfNoDisplay(argv);
    const std::string config = "/tmp/window-startup-" + std::to_string(getpid()) + ".toml";
    std::ofstream(config) << "[sites]\noctopus = \"127.0.0.1:9\"\n";
    setenv("MUSHA_CONFIG", config.c_str(), 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string self = argv[0];
    const std::string bareProgram = self.substr(0, self.rfind('/') + 1) + "bare-qt-window";
    if (wayland) {
        measurePlatform("wayland", runs, self, bareProgram);
        std::printf("ratio: musha over the bare window with one line of Chinese text, both without a client buffer "
                    "integration\n");
        std::remove(config.c_str());
        return 0;
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        measurePlatform("xcb", runs, self, bareProgram);
        std::printf("\n");
    }
    measurePlatform("offscreen", runs, self, bareProgram);
    std::printf("ratio: musha over the bare window with one line of Chinese text (what any window with text pays)\n");
    std::remove(config.c_str());
    return 0;
}
