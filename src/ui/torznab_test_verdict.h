// SPDX-License-Identifier: GPL-3.0-or-later
// What a test of a Torznab endpoint (its t=caps, then one search) says to the person who typed it in, in
// plain Chinese: whether it works, and if not, what to look at.
//
//   const TorznabTestVerdict verdict = torznabTestVerdict(probe.outcome, probe.caps, 100, "test");
//   verdict.passed;   // true: the endpoint answered as Torznab and took the key
//   verdict.text;     // "测试通过：搜索“test”得到 100 条结果，端点每次请求最多给 100 条。"
//
// Told apart: the endpoint cannot be reached (name not resolved, connection refused, timed out), the
// answer is no Torznab answer, the key is refused ("请检查 API 密钥"), the endpoint limits requests (429),
// another error of the endpoint's, and success with the rows and the endpoint's rows per request. The
// texts hold no key: the outcomes they are made of never do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sources/source_outcome.h"
#include "sources/torznab_caps.h"

namespace musha {

struct TorznabTestVerdict {
    bool passed = false;  // the endpoint answered as Torznab and took the key (with rows, or none for the keyword)
    std::string text;     // one or two short Chinese sentences, UTF-8
};

// The verdict on a test whose search ended as `outcome`, after the endpoint's t=caps gave `caps` (nullopt:
// it was not asked); `fallbackRows` is what a request asks when the endpoint does not say.
TorznabTestVerdict torznabTestVerdict(const SourceOutcome& outcome, const std::optional<CapsReading>& caps,
                                      int fallbackRows, std::string_view keywordUtf8);

}  // namespace musha
