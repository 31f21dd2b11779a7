// SPDX-License-Identifier: GPL-3.0-or-later
// Back-off for a source that keeps failing, when the user turns it on ([app] back_off = true): after a
// time-out or an HTTP 5xx or 429 a source is skipped for 60 s, then 5 min, 15 min, 30 min, 1 h, 2 h,
// 4 h, 8 h, 16 h and at most 24 h; each answer with rows steps back down one step; a 429 waits at
// least its Retry-After. Other outcomes (the site said it has nothing, the markup changed, ...) change
// nothing: asking again would not help and waiting would not either.
//
//   BackOff backOff(backOffPath(environmentVariable), [] { return std::chrono::system_clock::now(); });
//   if (auto until = backOff.skippedUntil("lesou")) say("asked again at", *until);
//   backOff.record("lesou", outcome);        // after the source's part of a search ended
//
// The state is kept in a file, one line per source ("id step until", until in seconds since 1970), read
// once at construction (at most kBackOffReadBytes; a line that does not read is left out) and written
// after every change to a temporary file beside it that is then renamed over it. A state that cannot be
// written stays in memory, and the first such failure is said once, as one line to the warning sink
// ("warning: /…/back-off: cannot save the back-off state: Permission denied; ..."). Thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "sources/source_outcome.h"

namespace musha {

inline constexpr std::size_t kBackOffReadBytes = 64 * 1024;

using WallClock = std::function<std::chrono::system_clock::time_point()>;
// Where a program's warnings go (stderr); called on whichever thread recorded an outcome.
using WarningSink = std::function<void(const std::string& line)>;

// $XDG_STATE_HOME/musha/back-off, else $HOME/.local/state/musha/back-off; nullopt when neither is set.
std::optional<std::filesystem::path> backOffPath(const EnvironmentLookup& env);

// How long a source is skipped after `step` failures in a row (step >= 1).
std::chrono::seconds backOffWait(int step);

class BackOff {
public:
    // `file`: where the state is kept; none keeps it in memory only. `warn` hears of a failed save.
    BackOff(std::optional<std::filesystem::path> file, WallClock now, WarningSink warn = {});

    // The moment the source will be asked again, while it is skipped; nullopt when it is asked now.
    std::optional<std::chrono::system_clock::time_point> skippedUntil(const std::string& sourceId) const;
    // Counts the outcome of the source's part of a search.
    void record(const std::string& sourceId, const SourceOutcome& outcome);
    // While the source is skipped, one line saying so: "skipped after 3 failures in a row; asked again at
    // 19:42:10 (in 4 min)"; nullopt when it is asked now.
    std::optional<std::string> skipReason(const std::string& sourceId) const;
    // The failures in a row that the source's wait now stands at (0: none).
    int step(const std::string& sourceId) const;

private:
    struct Entry {
        int step = 0;
        std::chrono::system_clock::time_point until{};
    };
    void save();                                // with mutex_ held
    std::string writeState(const std::string& text) const;  // "" when saved; else why not
    void sayOnce(const std::string& why);        // with mutex_ held

    const std::optional<std::filesystem::path> file_;
    const WallClock now_;
    const WarningSink warn_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    bool failureSaid_ = false;
};

// "asked again at 19:42:10 (in 4 min)": when a skipped source is asked again, in local time.
std::string askedAgainText(std::chrono::system_clock::time_point until, std::chrono::system_clock::time_point now);

}  // namespace musha
