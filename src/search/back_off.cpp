// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/back_off.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <system_error>
#include <ctime>
#include <sstream>

#include "files/bounded_file.h"
#include "files/owned_fd.h"

namespace musha {

namespace {

using Clock = std::chrono::system_clock;
// The highest step a source can reach: backOffWait has one wait for each step from 1 to this, and
// the constructor drops any line whose step is above it.
constexpr int kLastStep = 10;

// Whether the outcome says the site is overloaded or down for a while: worth leaving alone.
bool isWorthWaitingFor(const SourceOutcome& outcome) {
    if (outcome.kind == OutcomeKind::TimedOut) return true;
    // Any other status is no reason to wait, so record leaves the wait alone and at most lowers
    // the step when rows came.
    return outcome.kind == OutcomeKind::HttpStatus && (outcome.httpStatus == 429 || outcome.httpStatus >= 500);
}

// Ids accepted from the file are 1 to 64 bytes of lower-case ASCII letters, digits, '_' and '-'. A
// line with any other id is skipped, which also keeps blanks and line breaks out of what save
// writes.
bool isSourceIdText(std::string_view id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

template <typename Number>
std::optional<Number> numberOf(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number. "12x", "" and a value out of the type's range all give
    // nullopt.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::filesystem::path> backOffPath(const EnvironmentLookup& env) { return stateFilePath(env, "back-off"); }

std::chrono::seconds backOffWait(int step) {
    using namespace std::chrono_literals;
    static constexpr std::array<std::chrono::seconds, kLastStep> kWaits = {60s, 5min, 15min, 30min, 1h,
                                                                           2h,  4h,   8h,    16h,   24h};
    // Steps below 1 read as 1 and steps above kLastStep read as kLastStep, so step 3 waits 15 min
    // and step 12 waits 24 h.
    return kWaits[static_cast<std::size_t>(std::clamp(step, 1, kLastStep) - 1)];
}

BackOff::BackOff(std::optional<std::filesystem::path> file, WallClock now, WarningSink warn)
    : file_(std::move(file)), now_(std::move(now)), warn_(std::move(warn)) {
    if (!file_) return;
    const FileRead read = readBoundedFile(file_->string(), kBackOffReadBytes, "the back-off state");
    if (!read.text) return;  // none yet, or unreadable: every source is asked
    std::istringstream lines(*read.text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string id, step, until;
        // Each line is "id step until", split on blanks; words after the third are ignored.
        if (!(words >> id >> step >> until) || !isSourceIdText(id)) continue;
        const auto steps = numberOf<int>(step);
        const auto seconds = numberOf<long long>(until);
        if (!steps || !seconds || *steps < 0 || *steps > kLastStep || *seconds < 0) continue;
        // A wait past the longest one from now was not written by this program: it is not kept. The seconds are
        // compared before they become a time point, which a hostile number would overflow.
        const auto latest = std::chrono::duration_cast<std::chrono::seconds>(
            (now_() + std::chrono::hours(48)).time_since_epoch());
        // Example: at 1,000,000 s since the epoch, latest is 1,172,800, so an until of 1,172,801
        // drops the line.
        if (*seconds > latest.count()) continue;
        const Clock::time_point at{std::chrono::seconds(*seconds)};
        // A later line with the same id replaces an earlier one.
        entries_[id] = {*steps, at};
    }
}

std::optional<Clock::time_point> BackOff::skippedUntil(const std::string& sourceId) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(sourceId);
    // An until at or before now means the wait is over and the source is asked; its step stays
    // until record changes it.
    if (it == entries_.end() || it->second.until <= now_()) return std::nullopt;
    return it->second.until;
}

std::optional<std::string> BackOff::skipReason(const std::string& sourceId) const {
    const auto until = skippedUntil(sourceId);
    if (!until) return std::nullopt;
    const int failures = step(sourceId);
    // Step 1 reads "skipped after 1 failure; asked again at …", and step 3 reads "skipped after 3
    // failures in a row; …".
    return "skipped after " + std::to_string(failures) + (failures == 1 ? " failure" : " failures in a row") + "; " +
           askedAgainText(*until, now_());
}

int BackOff::step(const std::string& sourceId) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(sourceId);
    return it == entries_.end() ? 0 : it->second.step;
}

void BackOff::record(const std::string& sourceId, const SourceOutcome& outcome) {
    std::lock_guard lock(mutex_);
    // A copy of the source's entry, or step 0 when it has none; the copy is changed and stored
    // below.
    Entry entry = entries_.count(sourceId) > 0 ? entries_[sourceId] : Entry{};
    if (isWorthWaitingFor(outcome)) {
        entry.step = std::min(entry.step + 1, kLastStep);
        std::chrono::seconds wait = backOffWait(entry.step);
        if (outcome.retryAfterSeconds)
            wait = std::max(wait, std::chrono::seconds(std::min<long long>(*outcome.retryAfterSeconds, 7 * 24 * 3600)));
        entry.until = now_() + wait;
    } else if (outcome.gaveRows() && entry.step > 0) {
        // A success lowers the step by one and ends the wait at once. A source at step 3 is asked
        // now, and if it fails again it goes back to step 3 (15 min).
        entry.step -= 1;
        entry.until = {};
    } else {
        // Other outcomes, and rows from a source with no step, change nothing and write nothing.
        return;
    }
    // Step 0 means no back-off is left, so the source disappears from the map and from the file.
    if (entry.step == 0)
        entries_.erase(sourceId);
    else
        entries_[sourceId] = entry;
    // save runs while record still holds the lock, so it reads entries_ while no other thread can
    // change them.
    save();
}

void BackOff::save() {
    if (!file_) return;
    std::string text;
    // One line per source, in the form the constructor reads back: id, step, and until as whole
    // seconds since the epoch.
    for (const auto& [id, entry] : entries_)
        text += id + " " + std::to_string(entry.step) + " " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(entry.until.time_since_epoch()).count()) +
                "\n";
    // The state stays in memory either way; the next change tries again.
    if (const std::string why = writeState(text); !why.empty()) sayOnce(why);
}

std::string BackOff::writeState(const std::string& text) const {
    std::error_code error;
    std::filesystem::create_directories(file_->parent_path(), error);
    if (error) return error.message();
    // The state is written to a temporary file with a name of its own beside the state file, then
    // renamed over it, so a reader sees the old state or the new one whole.
    std::string temporary = file_->string() + ".tmpXXXXXX";
    {
        const OwnedFd out(::mkostemp(temporary.data(), O_CLOEXEC));
        if (!out.valid()) return std::generic_category().message(errno);
        if (!writeAll(out.get(), text)) {
            const int why = errno;
            std::filesystem::remove(temporary, error);
            return std::generic_category().message(why);
        }
    }
    std::filesystem::rename(temporary, *file_, error);
    if (!error) return "";
    // why is taken before the removal below reuses `error`.
    const std::string why = error.message();
    std::filesystem::remove(temporary, error);
    return why;
}

// Once a run: a state that cannot be saved once will mostly not be saved the next time either.
void BackOff::sayOnce(const std::string& why) {
    // Without a warning sink nothing is said, and failureSaid_ stays false.
    if (failureSaid_ || !warn_) return;
    failureSaid_ = true;
    warn_("warning: " + file_->string() + ": cannot save the back-off state: " + why +
          "; it is kept for this run only");
}

std::string askedAgainText(Clock::time_point until, Clock::time_point now) {
    const std::time_t at = Clock::to_time_t(until);
    std::tm local{};
    localtime_r(&at, &local);
    char clock[16] = {};
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    // The minutes are rounded up, with 1 at least: 30 s left reads "in 1 min" and 61 s reads "in 2
    // min".
    const auto minutes = std::chrono::ceil<std::chrono::minutes>(until - now).count();
    return std::string("asked again at ") + clock + " (in " + std::to_string(std::max<long long>(minutes, 1)) + " min)";
}

}  // namespace musha
