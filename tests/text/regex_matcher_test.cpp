// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>

#include "gbk_literal.h"
#include "text/regex_engine.h"
#include "text/regex_matcher.h"

namespace musha {
namespace {

using testing::gbk;

// PCRE2 alone, without any limit: the reference for what a bounded run must find.
const regex::Budget kUnbounded{.matchLimit = UINT32_MAX,
                               .pcre2Time = std::chrono::milliseconds::max(),
                               .totalTime = std::chrono::milliseconds::max()};

TEST(RegexMatcher, BeforeTheFirstSearchEverythingIsEmpty) {
    const RegexMatcher m;
    EXPECT_EQ(m.matchCount(), 0);
    EXPECT_EQ(m.groupCount(), 0);
    EXPECT_EQ(m.matchText(1), "");
    EXPECT_EQ(m.groupText(1, 1), "");
    EXPECT_EQ(m.patternText(), "");
    EXPECT_EQ(m.replaceAll("x"), "");
}

TEST(RegexMatcher, CollectsEveryMatchWithGroupsInGbk) {
    RegexMatcher m;
    const Text page = gbk("<a href=\"/a\">中文一</a>\n<a href=\"/b\">二</a>");
    ASSERT_TRUE(m.search("<a href=\"(.*?)\">(.*?)</a>", page));
    ASSERT_EQ(m.matchCount(), 2);
    EXPECT_EQ(m.groupCount(), 2);
    EXPECT_EQ(m.groupText(1, 1), "/a");
    EXPECT_EQ(m.groupText(1, 2), gbk("中文一"));
    EXPECT_EQ(m.groupText(2, 2), gbk("二"));
    EXPECT_EQ(m.matchText(2), gbk("<a href=\"/b\">二</a>"));

    long position = -1;
    EXPECT_EQ(m.matchText(2, &position), gbk("<a href=\"/b\">二</a>"));
    EXPECT_EQ(position, static_cast<long>(page.find("<a href=\"/b\">")));
    EXPECT_EQ(m.groupText(2, 2, &position), gbk("二"));
    EXPECT_EQ(position, static_cast<long>(page.find(gbk("二"))));
}

TEST(RegexMatcher, IndicesOutOfRangeAndGroupsThatTookNoPart) {
    RegexMatcher m;
    ASSERT_TRUE(m.search("(a)(x)?", "a a"));
    EXPECT_EQ(m.matchCount(), 2);
    for (const auto& [match, group] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 3}, {-1, -1}})
        EXPECT_EQ(m.groupText(match, group), "") << match << "," << group;
    EXPECT_EQ(m.matchText(0), "");
    EXPECT_EQ(m.matchText(3), "");
    EXPECT_EQ(m.groupText(1, 2), "");  // optional group, no part in the match
    EXPECT_EQ(m.groupText(1, 1), "a");
}

TEST(RegexMatcher, ARejectedPatternDropsThePreviousResults) {
    RegexMatcher m;
    ASSERT_TRUE(m.search("(b)", "abc"));
    ASSERT_EQ(m.matchCount(), 1);
    EXPECT_FALSE(m.search("(unclosed", "abc"));
    EXPECT_EQ(m.matchCount(), 0);
    EXPECT_EQ(m.groupCount(), 0);
    EXPECT_EQ(m.groupText(1, 1), "");
    EXPECT_EQ(m.patternText(), "(unclosed");
    EXPECT_EQ(m.replaceAll("x"), "");
}

TEST(RegexMatcher, Options) {
    RegexMatcher m;
    EXPECT_TRUE(m.search("abc", "ABC"));  // case ignored by default
    EXPECT_EQ(m.matchCount(), 1);
    EXPECT_TRUE(m.search("abc", "ABC", true));
    EXPECT_EQ(m.matchCount(), 0);
    EXPECT_TRUE(m.search("a.b", "a\nb"));  // the dot never matches a line feed
    EXPECT_EQ(m.matchCount(), 0);
    EXPECT_TRUE(m.search("a.b", "a\rb"));  // but a carriage return is an ordinary character
    EXPECT_EQ(m.matchCount(), 1);
    EXPECT_TRUE(m.search("^x$", "x\nx\nyx"));  // multi-line anchors
    EXPECT_EQ(m.matchCount(), 2);
    EXPECT_TRUE(m.search("^x$", "x\nx", false, false));
    EXPECT_EQ(m.matchCount(), 0);
    EXPECT_TRUE(m.search("x", "xxx", false, true, false));  // first match only
    EXPECT_EQ(m.matchCount(), 1);
    EXPECT_TRUE(m.search("q", "abc"));  // no match is still a match collection
    EXPECT_EQ(m.matchCount(), 0);
}

TEST(RegexMatcher, QuotePlaceholder) {
    RegexMatcher m;
    const Text pattern = gbk("href=#引号(.*?)#引号");
    ASSERT_TRUE(m.search(pattern, "href=\"x\"", SearchOptions{.quotePlaceholder = true}));
    EXPECT_EQ(m.groupText(1, 1), "x");
    EXPECT_EQ(m.patternText(), "href=\"(.*?)\"");
    ASSERT_TRUE(m.search(pattern, gbk("href=#引号y#引号")));
    EXPECT_EQ(m.groupText(1, 1), "y");
}

TEST(RegexMatcher, ReplaceAll) {
    RegexMatcher m;
    ASSERT_TRUE(m.search("(\\w)(\\d)", "a1-b2"));
    EXPECT_EQ(m.replaceAll("[$2$1]"), "[1a]-[2b]");
    EXPECT_EQ(m.replaceAll("<$&>"), "<a1>-<b2>");
    EXPECT_EQ(m.replaceAll("$$"), "$-$");
    EXPECT_EQ(m.replaceAll("($`)"), "()-(a1-)");
    EXPECT_EQ(m.replaceAll("($')"), "(-b2)-()");
    EXPECT_EQ(m.replaceAll("$12"), "a2-b2");  // no group 12: group 1, then a literal 2
    EXPECT_EQ(m.replaceAll("$3$0$"), "$3$0$-$3$0$");
}

TEST(RegexMatcher, ResultsAreReadableFromAnotherThread) {
    RegexMatcher m;
    ASSERT_TRUE(m.search("<i>(.*?)</i>", gbk("<i>一</i><i>二</i>")));
    Text first, second;
    int count = 0;
    std::thread reader([&] {
        count = m.matchCount();
        first = m.groupText(1, 1);
        second = m.groupText(2, 1);
    });
    reader.join();
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, gbk("一"));
    EXPECT_EQ(second, gbk("二"));
}

TEST(RegexEngine, HostileSubjectFinishesWithRe2AndLosesNoMatch) {
    // Long runs of a pattern's opening text without its closing text make a lazy pattern backtrack from
    // every start; a few real hits sit before, between and after them.
    std::string subject = "<a href=\"1\">one</a>\n";
    for (int i = 0; i < 3000; ++i) subject += "<a href=\"x\">";
    subject += "\n<a href=\"2\">two</a>\n";
    for (int i = 0; i < 3000; ++i) subject += "<a href=\"y\">";
    subject += "<a href=\"3\">three</a>";
    const std::string pattern = "<a href=\"(.*?)\">(.*?)</a>";

    const auto limited = regex::findAll(pattern, subject, {}, {.matchLimit = 10'000});
    const auto reference = regex::findAllWithRe2(pattern, subject, {});
    ASSERT_TRUE(limited && reference);
    EXPECT_TRUE(limited->finishedByRe2);
    EXPECT_EQ(limited->spans, reference->spans);
    EXPECT_EQ(limited->spans.size(), 3u * 2 * 3);

    const auto unlimited = regex::findAll(pattern, subject, {}, kUnbounded);
    ASSERT_TRUE(unlimited);
    EXPECT_FALSE(unlimited->finishedByRe2);
    EXPECT_EQ(unlimited->spans, reference->spans);
}

TEST(RegexEngine, EmptyMatchesAdvanceOneCharacter) {
    const auto matches = regex::findAll("x*", "a\xE4\xB8\xAD", {});
    ASSERT_TRUE(matches);
    EXPECT_EQ(matches->spans, (std::vector<std::uint32_t>{0, 0, 1, 1, 4, 4}));
    EXPECT_EQ(regex::findAllWithRe2("x*", "a\xE4\xB8\xAD", {})->spans, matches->spans);
}

// Patterns and pages that would make a backtracking matcher run for minutes, or gather matches without
// end: each ends within its budget, and says how.
struct HostileMatch {
    const char* name;
    std::string pattern;
    std::string subject;
    regex::Budget budget;
    regex::Failure failure;
    bool finishedByRe2;
};

void PrintTo(const HostileMatch& c, std::ostream* os) { *os << c.name; }

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

class HostileMatching : public ::testing::TestWithParam<HostileMatch> {};

TEST_P(HostileMatching, EndsWithinItsBudget) {
    const HostileMatch& c = GetParam();
    const auto matches = regex::findAll(c.pattern, c.subject, {}, c.budget);
    ASSERT_TRUE(matches);
    EXPECT_EQ(matches->failure, c.failure);
    EXPECT_EQ(matches->finishedByRe2, c.finishedByRe2);
    if (c.failure == regex::Failure::None) {
        // What RE2 alone finds: nothing is lost by ending PCRE2's part early.
        EXPECT_EQ(matches->spans, regex::findAllWithRe2(c.pattern, c.subject, {})->spans);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileMatching,
    ::testing::Values(
        // A back-reference RE2 cannot run, over 100 KB: never retried without a limit.
        HostileMatch{"BackReferenceGivesUp", "(?:(a)|b)*\\1$", repeated("ab", 50'000), {}, regex::Failure::TooSlow,
                     false},
        // Lines of a nested quantifier that never match: PCRE2 gives up, RE2 finds the rest (nothing).
        HostileMatch{"NestedQuantifierOverManyLines", "(a+)+$", repeated("aaaaaaaaaaaaaaaaaab\n", 5'000), {},
                     regex::Failure::None, true},
        // Past PCRE2's share of the time (none here), RE2 finds the rest and loses no match.
        HostileMatch{"Pcre2TimeSpent", "<a>(\\d+)</a>", repeated("<a>12</a>\n", 100),
                     {.pcre2Time = std::chrono::milliseconds(0)}, regex::Failure::None, true},
        HostileMatch{"TooManyMatches", "a", repeated("a", 1'001), {.maxMatches = 1'000},
                     regex::Failure::TooManyMatches, false},
        HostileMatch{"OutOfTime", "a", repeated("a", 1'000), {.totalTime = std::chrono::milliseconds(0)},
                     regex::Failure::TooSlow, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegexEngine, AStopRequestEndsMatchingBeforeTheNextAttempt) {
    std::stop_source stop;
    stop.request_stop();
    const auto matches = regex::findAll("a", "aaaa", {}, {.stop = stop.get_token()});
    ASSERT_TRUE(matches);
    EXPECT_EQ(matches->failure, regex::Failure::Stopped);
    EXPECT_TRUE(matches->spans.empty());
}

TEST(RegexEngine, InspectionTellsEmptyMatchesAndWhatRe2Runs) {
    EXPECT_TRUE(regex::inspectPattern("(x*)", {}).matchesEmpty);
    EXPECT_TRUE(regex::inspectPattern("a?", {}).matchesEmpty);
    EXPECT_FALSE(regex::inspectPattern("<a href=\"(.*?)\">", {}).matchesEmpty);
    EXPECT_TRUE(regex::inspectPattern("(a+)+$", {}).re2Runs);
    EXPECT_FALSE(regex::inspectPattern("(a)\\1", {}).re2Runs);
    EXPECT_FALSE(regex::inspectPattern("a(?=b)", {}).re2Runs);
}

}  // namespace
}  // namespace musha
