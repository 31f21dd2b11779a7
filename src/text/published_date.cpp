// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/published_date.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "text/ascii_words.h"

namespace musha {
namespace {

// A cursor over the date text: each reader consumes what it accepts and says whether it did.
class DateCursor {
public:
    explicit DateCursor(std::string_view text) : rest_(text) {}

    bool atEnd() const { return rest_.empty(); }
    char peek() const { return rest_.empty() ? '\0' : rest_.front(); }
    void skipBlanks() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t')) rest_.remove_prefix(1);
    }
    bool take(char c) {
        // The empty check keeps take('\0') from matching the '\0' that peek() returns at the end.
        if (peek() != c || rest_.empty()) return false;
        rest_.remove_prefix(1);
        return true;
    }
    // Exactly `minDigits`..`maxDigits` decimal digits.
    std::optional<int> number(std::size_t minDigits, std::size_t maxDigits) {
        // Reads at most maxDigits and consumes nothing when fewer than minDigits are there; a
        // longer run is cut, so number(2, 2) on "123" gives 12 and leaves "3" for the next reader
        // to reject. No caller asks for more than four digits, so value cannot overflow.
        std::size_t n = 0;
        int value = 0;
        while (n < rest_.size() && n < maxDigits && rest_[n] >= '0' && rest_[n] <= '9') value = value * 10 + (rest_[n++] - '0');
        if (n < minDigits) return std::nullopt;
        rest_.remove_prefix(n);
        return value;
    }
    // An empty word consumes nothing, which the callers treat as a missing weekday, month or zone.
    std::string_view letters() {
        std::size_t n = 0;
        while (n < rest_.size() && ((rest_[n] >= 'A' && rest_[n] <= 'Z') || (rest_[n] >= 'a' && rest_[n] <= 'z'))) ++n;
        const std::string_view word = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return word;
    }
    void skipDigits() {
        while (!rest_.empty() && rest_.front() >= '0' && rest_.front() <= '9') rest_.remove_prefix(1);
    }

private:
    std::string_view rest_;
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Month and day are checked by year_month_day::ok(), so 2023-02-29 or month 0 fails; a second of
// 60 is accepted and lands on the next minute's first second. Local time less the offset is UTC:
// 2023-11-15 is day 19676, 19676 × 86400 + 6 × 3600 + 13 × 60 + 20 = 1700028800, and less 480 × 60
// for +08:00 that gives 1700000000.
std::optional<std::int64_t> secondsOf(int year, int month, int day, int hour, int minute, int second, int offsetMinutes) {
    using namespace std::chrono;
    if (year < 1970 || year > 9999 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return std::nullopt;
    const std::int64_t days = sys_days{date}.time_since_epoch().count();
    return days * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
}

// hh:mm[:ss]
bool readTime(DateCursor& at, int& hour, int& minute, int& second) {
    // Hours and minutes need two digits each; the seconds are 0 unless a second ":" follows.
    const auto h = at.number(2, 2);
    if (!h || !at.take(':')) return false;
    const auto m = at.number(2, 2);
    if (!m) return false;
    hour = *h;
    minute = *m;
    second = 0;
    if (at.take(':')) {
        const auto s = at.number(2, 2);
        if (!s) return false;
        second = *s;
    }
    return true;
}

// +hhmm, -hhmm, +hh:mm (ISO 8601 only) into minutes east of UTC.
std::optional<int> numericZone(DateCursor& at, bool colonAllowed) {
    // Without a sign there is no zone. "+08:00" (colon allowed) gives 480 and "-0500" gives -300;
    // hours past 23 or minutes past 59 are rejected.
    const int sign = at.take('+') ? 1 : (at.take('-') ? -1 : 0);
    if (sign == 0) return std::nullopt;
    const auto hours = at.number(2, 2);
    if (!hours) return std::nullopt;
    if (colonAllowed) at.take(':');
    const auto minutes = at.number(2, 2);
    if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    return sign * (*hours * 60 + *minutes);
}

// Accepts up to 12 digits and nothing else, so the value stays far inside the int64 range; since
// this form is tried first, a bare "2023" is read as 2023 seconds, not as a year.
std::optional<std::int64_t> unixSeconds(std::string_view text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::int64_t> isoDate(std::string_view text) {
    DateCursor at(text);
    const auto year = at.number(4, 4);
    if (!year || !at.take('-')) return std::nullopt;
    const auto month = at.number(2, 2);
    if (!month || !at.take('-')) return std::nullopt;
    const auto day = at.number(2, 2);
    if (!day) return std::nullopt;
    // A bare date is its midnight, UTC.
    if (at.atEnd()) return secondsOf(*year, *month, *day, 0, 0, 0, 0);
    if (!at.take('T') && !at.take('t') && !at.take(' ')) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    if (!readTime(at, hour, minute, second)) return std::nullopt;
    // The fraction needs at least one digit and is then dropped, so the seconds are truncated.
    if (at.take('.') || at.take(',')) {
        if (!at.number(1, 1)) return std::nullopt;
        at.skipDigits();
    }
    int offset = 0;
    // Z or z leaves the offset at 0, as does having no zone at all.
    if (at.take('Z') || at.take('z')) {
    } else if (!at.atEnd()) {
        const auto zone = numericZone(at, true);
        if (!zone) return std::nullopt;
        offset = *zone;
    }
    // Any text left after the zone means the text is not a date.
    if (!at.atEnd()) return std::nullopt;
    return secondsOf(*year, *month, *day, hour, minute, second, offset);
}

// Only the bare three-letter abbreviation matches, in any case; "November" fails, since letters()
// reads the whole word.
std::optional<int> monthNamed(std::string_view word) {
    static constexpr std::array<std::string_view, 12> kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                                              "jul", "aug", "sep", "oct", "nov", "dec"};
    for (std::size_t i = 0; i < kMonths.size(); ++i)
        if (equalIgnoringAsciiCase(word, kMonths[i])) return static_cast<int>(i) + 1;
    return std::nullopt;
}

int zoneNamed(std::string_view word) {
    static constexpr struct {
        std::string_view name;
        int minutes;
    } kZones[] = {{"EST", -300}, {"EDT", -240}, {"CST", -360}, {"CDT", -300},
                  {"MST", -420}, {"MDT", -360}, {"PST", -480}, {"PDT", -420}};
    for (const auto& zone : kZones)
        if (equalIgnoringAsciiCase(word, zone.name)) return zone.minutes;
    return 0;  // UT, GMT, Z and the zones RFC 2822 calls obsolete: UTC
}

std::optional<std::int64_t> rfc822Date(std::string_view text) {
    DateCursor at(text);
    if (!(at.peek() >= '0' && at.peek() <= '9')) {  // a weekday, which says nothing the date does not
        // A leading non-digit must be a word followed directly by ","; the word is not checked
        // against weekday names.
        if (at.letters().empty() || !at.take(',')) return std::nullopt;
        at.skipBlanks();
    }
    const auto day = at.number(1, 2);
    at.skipBlanks();
    const auto month = monthNamed(at.letters());
    at.skipBlanks();
    const auto yearDigits = at.number(2, 4);
    if (!day || !month || !yearDigits) return std::nullopt;
    int year = *yearDigits;
    // 23 becomes 2023, 99 becomes 1999 and 123 becomes 2023; four-digit years stand as they are.
    if (year < 50) year += 2000;
    else if (year < 1000) year += 1900;
    at.skipBlanks();
    int hour = 0, minute = 0, second = 0;
    if (!readTime(at, hour, minute, second)) return std::nullopt;
    at.skipBlanks();
    int offset = 0;
    if (at.peek() == '+' || at.peek() == '-') {
        // A numeric zone here takes no colon, so "+05:30" fails.
        const auto zone = numericZone(at, false);
        if (!zone) return std::nullopt;
        offset = *zone;
    } else if (!at.atEnd()) {
        // A zone that is not letters reads as an empty word, so its offset is 0, and the leftover
        // text then fails the end check below; "(GMT)" therefore rejects the whole text.
        offset = zoneNamed(at.letters());
    }
    at.skipBlanks();
    if (!at.atEnd()) return std::nullopt;
    return secondsOf(year, *month, *day, hour, minute, second, offset);
}

}  // namespace

// The forms are tried from the narrowest: all digits, then ISO 8601, then RFC 822. Empty text, and
// text longer than 64 characters after trimming, are not dates.
std::optional<std::int64_t> parsePublishedDate(std::string_view text) {
    text = trimmed(text);
    if (text.size() > 64) return std::nullopt;
    if (auto seconds = unixSeconds(text)) return seconds;
    if (auto seconds = isoDate(text)) return seconds;
    return rfc822Date(text);
}

std::string isoDateTime(std::int64_t unixSeconds) {
    using namespace std::chrono;
    constexpr std::int64_t kLast = 253402300799;  // 9999-12-31T23:59:59Z
    // Clamping first keeps the division and remainder below non-negative and the year at four
    // digits. For 1700000000, day 19675 is 2023-11-14 and 80000 seconds remain, which are 22 h, 13
    // min and 20 s.
    if (unixSeconds < 0) unixSeconds = 0;
    if (unixSeconds > kLast) unixSeconds = kLast;
    const sys_days day{days{unixSeconds / 86400}};
    const year_month_day date{day};
    const std::int64_t inDay = unixSeconds % 86400;
    // 32 bytes hold the 20 characters and the terminating zero.
    std::array<char, 32> out{};
    std::snprintf(out.data(), out.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
    return out.data();
}

}  // namespace musha
