// SPDX-License-Identifier: GPL-3.0-or-later
// Frames made inert in a fragment, as one table: every way of writing a frame tag, and what stays.
#include "text/frame_tags.h"

#include <gtest/gtest.h>

#include <string>

namespace musha {
namespace {

// `html` is the fragment given and `shown` is exactly what must come back. `name` names the
// generated test.
struct FrameCase {
    const char* name;
    std::string html;
    std::string shown;
};

// Prints the case by its name instead of its markup.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameTags : public ::testing::TestWithParam<FrameCase> {};

// Whole-string equality, so no byte may change except the inserted `x-`.
TEST_P(FrameTags, AreRenamedAndNothingElse) { EXPECT_EQ(neutralisedFrameTags(GetParam().html), GetParam().shown); }

// Opening and closing frame, frameset and iframe tags in any letter case gain `x-` after `<` or
// `</`. This holds when the name is followed by a blank, tab, line break, form feed, `/`, `>`, or
// the end of the input. Longer names, a blank after `<`, and plain text stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameTags,
    ::testing::Values(
        FrameCase{"Srcdoc", R"(<p>a</p><iframe srcdoc="<p>b</p>"></iframe>)", R"(<p>a</p><x-iframe srcdoc="<p>b</p>"></x-iframe>)"},
        FrameCase{"AnyLetterCase", "<IFrame\tsrc=x></IFRAME >", "<x-IFrame\tsrc=x></x-IFRAME >"},
        FrameCase{"EndsEveryWay", "<iframe/><iframe>\n<iframe\n><iframe\f><iframe\r><iframe",
                  "<x-iframe/><x-iframe>\n<x-iframe\n><x-iframe\f><x-iframe\r><x-iframe"},
        FrameCase{"FrameAndFrameset", "<frameset cols=1><frame src=a></frameset>",
                  "<x-frameset cols=1><x-frame src=a></x-frameset>"},
        FrameCase{"InsideOtherMarkup", "<svg><foreignObject><iframe srcdoc=x></iframe></foreignObject></svg>",
                  "<svg><foreignObject><x-iframe srcdoc=x></x-iframe></foreignObject></svg>"},
        FrameCase{"OtherNamesStay", "<iframes><framework><xiframe><frame-x>< iframe><iframe0>",
                  "<iframes><framework><xiframe><frame-x>< iframe><iframe0>"},
        FrameCase{"TextStays", "a < b, iframe > frame, 中文 <", "a < b, iframe > frame, 中文 <"},
        FrameCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
