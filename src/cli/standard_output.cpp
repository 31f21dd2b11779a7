// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace musha::cli {

void holdClosedStandardOutput() {
    // Acts only when descriptor 1 is known to be closed: fcntl failing with EBADF; any other
    // result leaves it as it is.
    if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) return;
    const int held = ::open("/dev/null", O_RDONLY);
    // open takes the lowest free descriptor; when that is 1 itself, it already holds standard
    // output.
    if (held < 0 || held == STDOUT_FILENO) return;
    ::dup2(held, STDOUT_FILENO);
    if (held > STDOUT_FILENO) ::close(held);  // 0: standard input was closed too, and is held as well
}

int checkedOutput(int status, std::ostream& out, std::ostream& err) {
    // Cleared so that a nonzero errno after the flush comes from the failed write.
    errno = 0;
    out.flush();
    if (out.good()) return status;
    const int cause = errno;
    err << "musha-cli: cannot write standard output" << (cause != 0 ? std::string(": ") + std::strerror(cause) : "")
        << "\n";
    return status == 0 ? 1 : status;
}

}  // namespace musha::cli
