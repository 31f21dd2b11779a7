// SPDX-License-Identifier: GPL-3.0-or-later
// Endpoints' capabilities through the caps reader, as one table: the rows per request each gives, or why
// it gives none.
#include "sources/torznab_caps.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace musha {
namespace {

std::string caps(const std::string& limits) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<caps><server title=\"x\"/>" + limits +
           "<searching><search available=\"yes\" supportedParams=\"q\"/></searching></caps>\n";
}

std::string capsNestedDeep(int depth) {
    std::string answer = "<caps>";
    for (int i = 0; i < depth; ++i) answer += "<a>";
    for (int i = 0; i < depth; ++i) answer += "</a>";
    return answer + "<limits max=\"50\"/></caps>";
}

struct CapsCase {
    const char* name;
    std::string answer;
    std::optional<int> rows;
    std::string problem;  // "" when rows come
};

void PrintTo(const CapsCase& c, std::ostream* os) { *os << c.name; }

class CapsAnswers : public ::testing::TestWithParam<CapsCase> {};

TEST_P(CapsAnswers, GiveTheRowsPerRequestOrWhyNot) {
    const CapsReading reading = readCapsAnswer(GetParam().answer, "TOPSECRET");
    EXPECT_EQ(reading.rows, GetParam().rows);
    EXPECT_EQ(reading.problem, GetParam().problem);
    EXPECT_FALSE(reading.stopped);
}

const std::string kNoRows = "the answer gives no number of rows in <limits max default/>";

INSTANTIATE_TEST_SUITE_P(
    Table, CapsAnswers,
    ::testing::Values(
        CapsCase{"MaxBeforeDefault", caps("<limits default=\"20\" max=\"50\"/>"), 50, ""},
        CapsCase{"OnlyDefault", caps("<limits default=\"75\"/>"), 75, ""},
        CapsCase{"MaxUnreadableDefaultRead", caps("<limits max=\"many\" default=\" 30 \"/>"), 30, ""},
        CapsCase{"ZeroMaxLeavesDefault", caps("<limits max=\"0\" default=\"40\"/>"), 40, ""},
        CapsCase{"MinusOneMaxLeavesDefault", caps("<limits max=\"-1\" default=\"40\"/>"), 40, ""},
        CapsCase{"ZeroSaysNothing", caps("<limits max=\"0\"/>"), std::nullopt, kNoRows},
        CapsCase{"NegativeSaysNothing", caps("<limits max=\"-40\" default=\"0\"/>"), std::nullopt, kNoRows},
        CapsCase{"PlusSignRead", caps("<limits max=\"+60\"/>"), 60, ""},
        CapsCase{"HugeAsksTheMost", caps("<limits max=\"5000\"/>"), kMaxRowsPerRequest, ""},
        CapsCase{"PastSixtyFourBits", caps("<limits max=\"99999999999999999999999999\"/>"), kMaxRowsPerRequest, ""},
        CapsCase{"NoLimits", caps(""), std::nullopt, kNoRows},
        CapsCase{"LimitsWithoutNumbers", caps("<limits max=\"1e3\" default=\"\"/>"), std::nullopt, kNoRows},
        CapsCase{"Garbage", "\x01\x02 not xml <<<", std::nullopt, "the answer is no XML: Could not determine tag type at byte 12"},
        CapsCase{"Error", "<error code=\"100\" description=\"Invalid API Key TOPSECRET\"/>", std::nullopt,
                 "the endpoint answered error 100: Invalid API Key …"},
        CapsCase{"AFeedInstead", "<rss version=\"2.0\"><channel/></rss>", std::nullopt,
                 "the answer is no capabilities: its root is no <caps>"},
        CapsCase{"DeepNesting", capsNestedDeep(100), std::nullopt, "the answer nests deeper than 16 elements"},
        CapsCase{"Oversized", caps("<limits max=\"50\"/>") + std::string(kMaxCapsBytes, ' '), std::nullopt,
                 "the answer is larger than 1048576 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
