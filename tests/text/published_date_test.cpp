// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/published_date.h"

#include <gtest/gtest.h>

namespace musha {
namespace {

TEST(PublishedDate, DatesAsSourcesWriteThem) {
    constexpr std::int64_t kNov14 = 1700000000;  // 2023-11-14T22:13:20Z
    // Each source text and the Unix seconds it should give, or no value when the text is refused.
    const struct {
        std::string_view text;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"1700000000", kNov14},
        {" 1700000000\n", kNov14},
        {"Tue, 14 Nov 2023 22:13:20 +0000", kNov14},
        {"Tue, 14 Nov 2023 22:13:20 GMT", kNov14},
        {"14 Nov 2023 22:13:20 Z", kNov14},
        {"Wed, 15 Nov 2023 06:13:20 +0800", kNov14},
        {"Tue, 14 Nov 2023 14:13:20 PST", kNov14},
        {"Tue, 14 nov 23 22:13:20 +0000", kNov14},
        {"Tue, 14 Nov 2023 22:13 +0000", kNov14 - 20},
        {"2023-11-14T22:13:20Z", kNov14},
        {"2023-11-14 22:13:20", kNov14},
        {"2023-11-15T06:13:20.5+08:00", kNov14},
        {"2023-11-14T17:13:20-0500", kNov14},
        {"2023-11-14", kNov14 - (22 * 3600 + 13 * 60 + 20)},
        {"1970-01-01T00:00:00Z", 0},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"2023-02-30", std::nullopt},
        {"2023-11-14T25:00:00Z", std::nullopt},
        {"2023-11-14T22:13:20Zjunk", std::nullopt},
        {"Tue, 14 Foo 2023 22:13:20 +0000", std::nullopt},
        {"Tue 14 Nov 2023 22:13:20 +0000", std::nullopt},
        {"1969-12-31", std::nullopt},
        {"-5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    // Streaming the text names the failing row, since all cases share one assertion.
    for (const auto& c : cases) EXPECT_EQ(parsePublishedDate(c.text), c.seconds) << c.text;
}

// isoDateTime clamps to what it can write: -1 gives the epoch, and a huge value gives the last
// second of year 9999.
TEST(PublishedDate, WrittenAsIsoAndReadBack) {
    EXPECT_EQ(isoDateTime(1700000000), "2023-11-14T22:13:20Z");
    EXPECT_EQ(isoDateTime(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(isoDateTime(-1), "1970-01-01T00:00:00Z");
    EXPECT_EQ(isoDateTime(999999999999999), "9999-12-31T23:59:59Z");
    // Every value written this way must read back exactly; 951782400 is 2000-02-29 and 4102444799
    // is the last second of 2099.
    for (const std::int64_t seconds : {0LL, 951782400LL, 1700000000LL, 4102444799LL})
        EXPECT_EQ(parsePublishedDate(isoDateTime(seconds)), seconds);
}

}  // namespace
}  // namespace musha
