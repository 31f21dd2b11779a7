// SPDX-License-Identifier: GPL-3.0-or-later
// rss-probe OUT PROGRAM ARGS...: runs PROGRAM and writes its peak resident set size in KiB to OUT.
//
// A test process that forks its child directly hands the child its own resident pages, which the kernel
// counts into the child's ru_maxrss at exec; this small process stands between them so that the figure
// is the child's own. Exits with the child's exit status (-1 -> 255 when it did not exit normally).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) return 125;
    const pid_t child = fork();
    if (child < 0) return 126;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return 126;
    if (FILE* out = std::fopen(argv[1], "w")) {
        std::fprintf(out, "%ld\n", usage.ru_maxrss);
        std::fclose(out);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}
