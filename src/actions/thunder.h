// SPDX-License-Identifier: GPL-3.0-or-later
// The thunder download address of a hit of a source whose definition binds the action "thunder" (资源海):
// the site's download form is asked for the hit's seed, and the encoded address is cut out of the script
// call in its answer. Nothing is encoded here.
//
//   if (offersThunder(source)) ...                               // the row's menu offers the action
//   thunderAddressFromAnswer("go('thunder://QUFodHRw...','',location.href)")  == "thunder://QUFodHRw..."
//   Text a = fetchThunderAddress("12345678", source, proxy, limits);   // POST <site>/download/
//
// Nothing fails: an answer without "thunder://" (also a failed request) gives
// "thunder://找不到左边的文本", one without "','',location.href" after it gives "thunder://". Both functions
// keep no state and may run on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sources/source_catalog.h"
#include "net/http_limits.h"
#include "text/gbk_text.h"

namespace musha {

// The name a definition's `action` gives the thunder action.
inline constexpr std::string_view kThunderAction = "thunder";

// True when rows of `source` offer the thunder address: its definition binds the action.
bool offersThunder(const Source& source);

// The source's site ("http://" + host for 资源海) + "/download/".
std::string thunderRequestAddress(const Source& source);

// "id=" + seed + "&access=2": the seed goes in unchanged, without escaping.
Text thunderRequestBody(std::string_view seedId);

// "thunder://" + textBetween(answer, "thunder://", "','',location.href"): the first "thunder://" (in any
// letter case) and the first right marker after it.
Text thunderAddressFromAnswer(std::string_view answerGbk);

// True when `address` (what thunderAddressFromAnswer gave) holds no address at all: the answer had no
// "thunder://". A front end then reports the failure rather than copying that text as a success.
bool isMissingThunderAddress(std::string_view address);

// Blocking: POST of thunderRequestBody to thunderRequestAddress with WebClient::fetchText (its default
// headers: Referer, form content type and length), through `proxy`, within `limits`; the address cut from
// the answer.
Text fetchThunderAddress(std::string_view seedId, const Source& source, const std::optional<std::string>& proxy,
                         const HttpLimits& limits = {});

}  // namespace musha
