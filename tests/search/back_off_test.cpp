// SPDX-License-Identifier: GPL-3.0-or-later
// Back-off with an injected clock: the waits grow with each failure that is worth waiting for, step back
// down with each answer with rows, honour a 429's Retry-After, survive in their file, and keep a session
// from asking a source while it waits. Nothing here waits for real time.
#include "search/back_off.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "search/search_session.h"
#include "search/session_settings.h"
#include "search/status_text.h"

namespace musha {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// reader returns a lambda that reads now through this, so a BackOff sees each change a test makes
// to now; the FakeClock must outlive the BackOff it feeds.
struct FakeClock {
    Clock::time_point now = Clock::time_point(std::chrono::seconds(1'800'000'000));
    WallClock reader() {
        return [this] { return now; };
    }
};

SourceOutcome outcome(OutcomeKind kind, int status = 0, std::optional<long long> retryAfter = std::nullopt) {
    SourceOutcome o;
    o.kind = kind;
    o.httpStatus = status;
    o.retryAfterSeconds = retryAfter;
    return o;
}

// The process id keeps parallel runs apart, and removing the path first drops state left by an
// earlier run. A name holding "/" places the file in a subfolder, which callers remove at the end.
std::string tempFile(const std::string& name) {
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
    std::filesystem::remove_all(path);
    return path;
}

TEST(BackOff, WaitsGrowUpToADay) {
    // The wait for failures 1 to 12 in a row; from the tenth on it stays at 24 h.
    const std::vector<std::chrono::seconds> waits = {60s, 5min, 15min, 30min, 1h, 2h, 4h, 8h, 16h, 24h, 24h, 24h};
    FakeClock clock;
    BackOff backOff(std::nullopt, clock.reader());
    for (std::size_t i = 0; i < waits.size(); ++i) {
        backOff.record("lesou", outcome(OutcomeKind::TimedOut));
        ASSERT_EQ(backOff.skippedUntil("lesou"), clock.now + waits[i]) << "failure " << i + 1;
        // A second before the end the source is still skipped, and at the end it is not, so the
        // skip holds only while now is before the time skippedUntil gave. The next failure is then
        // recorded at that later now.
        clock.now += waits[i] - 1s;
        EXPECT_TRUE(backOff.skippedUntil("lesou").has_value()) << "a second before its end";
        clock.now += 1s;
        EXPECT_FALSE(backOff.skippedUntil("lesou").has_value()) << "at its end";
    }
}

struct RecordCase {
    const char* name;
    SourceOutcome outcome;
    std::optional<std::chrono::seconds> wait;  // after one such outcome; none: not skipped
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class BackOffRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(BackOffRecord, OnlyOutagesAreWaitedFor) {
    FakeClock clock;
    BackOff backOff(std::nullopt, clock.reader());
    backOff.record("cili", GetParam().outcome);
    const auto until = backOff.skippedUntil("cili");
    if (!GetParam().wait) {
        EXPECT_FALSE(until.has_value());
        return;
    }
    ASSERT_TRUE(until.has_value());
    EXPECT_EQ(*until - clock.now, *GetParam().wait);
}

// Only a timeout, a 503 or a 429 starts a wait. A Retry-After longer than the step's wait (600 s)
// replaces it, but a shorter one (10 s) never shortens it; a 404, a refused connection, markup
// that matched nothing and an answer with rows start none.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackOffRecord,
    ::testing::Values(RecordCase{"TimedOut", outcome(OutcomeKind::TimedOut), 60s},
                      RecordCase{"ServerError", outcome(OutcomeKind::HttpStatus, 503), 60s},
                      RecordCase{"TooManyRequests", outcome(OutcomeKind::HttpStatus, 429), 60s},
                      RecordCase{"RetryAfterLonger", outcome(OutcomeKind::HttpStatus, 429, 600), 600s},
                      RecordCase{"RetryAfterShorter", outcome(OutcomeKind::HttpStatus, 429, 10), 60s},
                      RecordCase{"NotFound", outcome(OutcomeKind::HttpStatus, 404), std::nullopt},
                      RecordCase{"Refused", outcome(OutcomeKind::NoConnection), std::nullopt},
                      RecordCase{"MarkupChanged", outcome(OutcomeKind::NothingMatched), std::nullopt},
                      RecordCase{"Rows", outcome(OutcomeKind::Rows), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackOff, EachAnswerWithRowsStepsBackDownOne) {
    FakeClock clock;
    BackOff backOff(std::nullopt, clock.reader());
    // Three timeouts reach step 3. Moving 24 h on passes any wait, and a single answer with rows
    // lowers the step by one to 2 rather than clearing it.
    for (int i = 0; i < 3; ++i) backOff.record("h31bt", outcome(OutcomeKind::TimedOut));
    EXPECT_EQ(backOff.step("h31bt"), 3);
    clock.now += 24h;
    backOff.record("h31bt", outcome(OutcomeKind::Rows));
    EXPECT_EQ(backOff.step("h31bt"), 2);
    EXPECT_FALSE(backOff.skippedUntil("h31bt").has_value());
    backOff.record("h31bt", outcome(OutcomeKind::TimedOut));  // from step 2 to 3: 15 min
    EXPECT_EQ(backOff.skippedUntil("h31bt"), clock.now + 15min);
}

TEST(BackOff, StateSurvivesInItsFileAndAHostileFileIsLeftOut) {
    FakeClock clock;
    // The subfolder is gone at this point, so the saves of the first BackOff must create it.
    const std::string path = tempFile("back-off-state/back-off");
    {
        // The block ends the first BackOff before the second reads the same file; the clock has
        // not moved, so the wait of step 2 ends 5 min from now.
        BackOff backOff(path, clock.reader());
        backOff.record("lesou", outcome(OutcomeKind::TimedOut));
        backOff.record("lesou", outcome(OutcomeKind::TimedOut));
    }
    BackOff again(path, clock.reader());
    EXPECT_EQ(again.step("lesou"), 2);
    EXPECT_EQ(again.skippedUntil("lesou"), clock.now + 5min);
    ASSERT_TRUE(again.skipReason("lesou").has_value());
    EXPECT_TRUE(again.skipReason("lesou")->starts_with("skipped after 2 failures in a row; asked again at "))
        << *again.skipReason("lesou");
    EXPECT_TRUE(again.skipReason("lesou")->ends_with(" (in 5 min)")) << *again.skipReason("lesou");

    // Lines that do not read, a wait no run of musha writes, a file past its bound: left out, no throw.
    std::ofstream(path) << "lesou 2\nBAD! 1 1800000060\ncili 99 1800000060\nh31bt 1 99999999999\nbtfactory 1 1800000060\n";
    BackOff hostile(path, clock.reader());
    for (const char* id : {"lesou", "cili", "h31bt"}) EXPECT_EQ(hostile.step(id), 0) << id;
    EXPECT_EQ(hostile.step("btfactory"), 1);
    // A file one byte past kBackOffReadBytes is left out whole, so even btfactory's saved step is
    // gone.
    std::ofstream(path) << std::string(kBackOffReadBytes + 1, 'x');
    EXPECT_EQ(BackOff(path, clock.reader()).step("btfactory"), 0);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// A state that cannot be saved is kept for the run and said once, naming the file and why; one that can
// be saved is said nothing of.
TEST(BackOff, AStateThatCannotBeSavedIsSaidOnce) {
    FakeClock clock;
    const std::string folder = tempFile("back-off-unsaved");
    // A folder standing where the file would go makes its save fail with "Is a directory".
    std::filesystem::create_directories(folder + "/back-off");  // a folder where the file would go
    struct Case {
        std::string file;
        std::string reason;  // "" when it is saved
    };
    // The third case's "saved" folder does not exist yet; the save creates it and nothing is said.
    for (const Case& c : {Case{"/dev/null/musha/back-off", "Not a directory"},
                          Case{folder + "/back-off", "Is a directory"}, Case{folder + "/saved/back-off", ""}}) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> said;
        BackOff backOff(c.file, clock.reader(), [&said](const std::string& line) { said.push_back(line); });
        backOff.record("lesou", outcome(OutcomeKind::TimedOut));
        // Two records mean two saves that fail, yet exactly one warning line is expected: the
        // warning is given once for each BackOff.
        backOff.record("cili", outcome(OutcomeKind::HttpStatus, 503));
        EXPECT_EQ(backOff.step("lesou"), 1);  // kept in memory all the same
        if (c.reason.empty()) {
            EXPECT_TRUE(said.empty());
            continue;
        }
        EXPECT_EQ(said, std::vector<std::string>{"warning: " + c.file + ": cannot save the back-off state: " + c.reason +
                                                 "; it is kept for this run only"});
    }
    std::filesystem::remove_all(folder);
}

TEST(BackOff, ASessionSkipsASourceWhileItWaits) {
    FakeClock clock;
    SessionSettings settings = pipelineSessionSettings();
    int asked = 0;
    std::mutex mutex;
    // The worker answers for every source and may run on several threads, so the count it keeps
    // for lesou is guarded by the mutex; each other source gets an empty result.
    settings.worker = [&](const SourceRequest& request, const Source& source, const FetchSettings&,
                          const std::function<void()>&) {
        SourceResult result{request.source, {}, {}};
        if (source.id() == "lesou") {
            std::lock_guard lock(mutex);
            ++asked;
            result.outcome.kind = OutcomeKind::TimedOut;
        }
        return result;
    };
    // The session shares this BackOff, which keeps no file and reads the fake clock, so its waits
    // depend only on clock.now.
    settings.backOff = std::make_shared<BackOff>(std::nullopt, clock.reader());
    SessionObserver quiet;
    SearchSession session(settings, quiet);
    const std::size_t lesou = settings.sites.positionOf("lesou");
    const auto search = [&] {
        session.startSearch("abc");
        EXPECT_TRUE(session.waitUntilAllReported(30s));
        return *session.outcomes().at(lesou);
    };

    // The first search asks lesou and it times out, starting a 60 s wait; the second, with the
    // clock unmoved, skips it and reports BackedOff without calling the worker.
    EXPECT_EQ(search().kind, OutcomeKind::TimedOut);
    const SourceOutcome skipped = search();
    EXPECT_EQ(skipped.kind, OutcomeKind::BackedOff);
    EXPECT_TRUE(skipped.error.ends_with(" (in 1 min)")) << skipped.error;
    EXPECT_EQ(session.statusTexts().at(lesou), reportStatus(0));  // the status text stays as ever
    // Moving the clock to the end of the wait lets the third search ask lesou again, so the worker
    // was asked twice: by the first and third searches.
    clock.now += 60s;
    EXPECT_EQ(search().kind, OutcomeKind::TimedOut);
    std::lock_guard lock(mutex);
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace musha
