// SPDX-License-Identifier: GPL-3.0-or-later
// An endpoint's capabilities (its t=caps answer), read for the one thing a search needs from them: how
// many rows one request may ask for.
//
//   CapsReading caps = readCapsAnswer(R"(<caps><limits default="50" max="100"/></caps>)");
//   *caps.rows;     // 100: the most the endpoint gives in one answer
//   readCapsAnswer("<error code=\"100\" description=\"Invalid API Key\"/>").problem;
//                   // "the endpoint answered error 100: Invalid API Key"
//
// The answer's <caps><limits max default/> gives the number: max when it reads as a whole number of at
// least 1, else default; either is capped at kMaxRowsPerRequest (0 or a negative number counts as none). An answer past kMaxCapsBytes, one nesting deeper
// than kMaxCapsDepth, one that is no XML, whose root is no <caps> (an <error/>, say) or that holds no such
// number gives no rows and one line saying why: the caller asks its usual number of rows then.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace musha {

// Real capabilities take a few KiB; a larger answer is refused before it is parsed.
inline constexpr std::size_t kMaxCapsBytes = 1u << 20;
inline constexpr std::size_t kMaxCapsDepth = 16;
// The most rows a request of ours ever asks for, whatever an endpoint claims it gives.
inline constexpr int kMaxRowsPerRequest = 1000;

// What asking an endpoint's capabilities gave.
struct CapsReading {
    std::optional<int> rows;  // the rows one request may ask for; nullopt: the endpoint did not say
    std::string problem;      // why not, one line that never holds the key; "" when rows came
    bool stopped = false;     // a stop ended the asking: nothing was learnt
};

// The UTF-8 answer `answer` of a t=caps request; `secret` is left out of any problem text.
CapsReading readCapsAnswer(std::string_view answer, std::string_view secret = "");

}  // namespace musha
