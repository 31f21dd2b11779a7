// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of a hit: its source's detail page, cut down to the fragment the preview window shows.
//
//   const Source* lesou = config.sourceWithId(row.sourceId);           // "lesou"
//   detailAddress(*lesou, "magnet:?xt=urn:btih:ab12")                  // "http://<lesou host>/Show.php?m=ab12"
//   Preview preview = makePreview(*lesou, row.address, config.proxyOrNone(), limits);   // blocking
//   preview.failure.empty() ? show(preview.html) : say(preview.failure);
//
// The detail address and the fragment follow the source's preview recipe (source_definition.h): the
// identifier is piece 2 of the row's address (column 2) split at the recipe's marker ("btih:"), or, where
// the recipe gives an end marker, the text between the two (textBetween, so a missing "btih:" gives
// "找不到左边的文本" and a missing end an empty identifier, and the address is still built). The fragment
// is cut with textBetween and cleaned with single-word replacements, step by step; a page without a left
// marker gives "找不到左边的文本" in its place. A fetch that fails gives an empty page
// and so that text. A preview fails only when its steps would hold more than kPreviewGrowthFloor plus
// twice the detail page's size (a definition's steps can double a value each time), or when memory runs
// out: Preview::failure then says so in one line and there is no fragment. All functions keep no state
// and may run on any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "net/http_limits.h"
#include "sources/source_catalog.h"
#include "sources/source_definition.h"
#include "text/gbk_text.h"

namespace musha {

// What makePreview shows for a row whose address has no identifier (no piece 2), instead of fetching:
// GBK "这个结果没有可预览的标识".
inline constexpr std::string_view kNoPreviewIdentifier =
    "\xD5\xE2\xB8\xF6\xBD\xE1\xB9\xFB\xC3\xBB\xD3\xD0\xBF\xC9\xD4\xA4\xC0\xC0\xB5\xC4\xB1\xEA\xCA\xB6";

// What makePreview shows for a ResourceSea row, whose source has no detail page (its definition's
// preview.unavailable): GBK "资源海的结果没有预览".
inline constexpr std::string_view kNoPreviewForSource =
    "\xD7\xCA\xD4\xB4\xBA\xA3\xB5\xC4\xBD\xE1\xB9\xFB\xC3\xBB\xD3\xD0\xD4\xA4\xC0\xC0";

// A preview as built: the fragment, or why there is none.
struct Preview {
    Text html;            // the fragment (GBK); "" when the preview failed
    std::string failure;  // one line of UTF-8 ("preview.step[3]: the values would grow past ..."); "" when built
};

// What the values written by a recipe's steps may hold together, at most, over a detail page of
// `pageBytes`: kPreviewGrowthFloor plus twice the page. Checked before each step builds its value.
inline constexpr std::size_t kPreviewGrowthFloor = std::size_t{16} << 20;  // 16 MiB
constexpr std::size_t previewGrowthCeiling(std::size_t pageBytes) { return kPreviewGrowthFloor + 2 * pageBytes; }

// Piece 2 of `rowAddress` split at "btih:"; nullopt when there is no piece 2 (no "btih:", or nothing
// after the first one).
std::optional<Text> previewIdentifier(std::string_view rowAddress);
// The identifier as `recipe` reads it from a row's address.
std::optional<Text> previewIdentifier(const PreviewRecipe& recipe, std::string_view rowAddress);

// The domain name of a site: the host name of `host` ("host" or "host:port") without its first label and
// without the port; "" when the name has a single label. "www.btfactory.test:8080" -> "btfactory.test".
std::string siteDomain(std::string_view host);

// The detail address of a row of `source`: its recipe's detail template with the site and the identifier.
// nullopt for a source without a detail page, and when the row has no identifier.
std::optional<std::string> detailAddress(const Source& source, std::string_view rowAddress);

// The fragment built from the detail page `detailPageGbk` (already converted to GBK) of a row of
// `source`; "" for a source without a detail page. Fails when the steps would grow past
// previewGrowthCeiling.
Preview buildPreview(const Source& source, std::string_view detailPageGbk);

// True when `html`, a fragment built for a row of `source`, shows nothing of its detail page: it is what
// the recipe makes of a page that holds none of its markers ("找不到左边的文本" for most recipes; a
// failed fetch gives such a page). A front end that must say whether it found anything (musha-cli)
// reports a failure then; the window shows the text as it is.
bool previewFoundNothing(const Source& source, std::string_view html);

// Blocking: detailAddress, xmlHttpGet (through `proxy`, within `limits`), utf8ToGbk, buildPreview.
// kNoPreviewIdentifier without any request when the row has no identifier; the definition's text for a
// source without a detail page (kNoPreviewForSource for ResourceSea). Running out of memory is a failure
// too ("the preview ran out of memory"), never an exception.
Preview makePreview(const Source& source, std::string_view rowAddress, const std::optional<std::string>& proxy,
                    const HttpLimits& limits = {});

}  // namespace musha
