// SPDX-License-Identifier: GPL-3.0-or-later
// What a test reads of a file a program wrote: its bytes and its permission bits.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace musha::testing {

// The file's bytes; "" when it cannot be read.
inline std::string wholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's permission bits (0600, say); 0 when it is not there.
inline mode_t permissionsOf(const std::filesystem::path& path) {
    struct stat state {};
    if (::stat(path.c_str(), &state) != 0) return 0;
    return state.st_mode & 07777;
}

}  // namespace musha::testing
