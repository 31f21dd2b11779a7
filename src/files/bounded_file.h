// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file that a user named or left in a folder: only a regular file, and only up to a cap.
// A FIFO never blocks the caller (it is opened without waiting and refused), a device such as /dev/zero is
// refused before a byte is read, and a file past the cap is refused rather than read to its end.
//
//   const FileRead read = readBoundedFile(path, 1u << 20, "the configuration file");
//   if (!read.text) throw ConfigError(path + ": " + read.problem);   // "is a FIFO, not a regular file"
//   use(*read.text);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace musha {

struct FileRead {
    std::optional<std::string> text;  // the whole file; nullopt when it was refused or could not be read
    // Why not, as the words after "path: ": "is a directory", "is a FIFO, not a regular file", "is larger
    // than 1 MiB", or "cannot read <what>: " and the system's reason ("Too many levels of symbolic links").
    std::string problem;
    bool missing = false;  // there is no such file (nor the folder it would be in)
};

// Opens `path` (following symbolic links), refuses what is not a regular file (the null device reads as
// an empty one) and reads at most `maxBytes`: one byte more is a refusal. `what` names the file in a system failure ("the page").
FileRead readBoundedFile(const std::string& path, std::size_t maxBytes, std::string_view what);

}  // namespace musha
