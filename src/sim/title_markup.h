// SPDX-License-Identifier: GPL-3.0-or-later
// A hit's title where a source's pattern captures it: the markup the simulated site writes there, and the
// text a correct client shows after decoding and cleaning the page. Pages and expectations both come from
// here, so they cannot drift apart.
//
//   titleMarkup(Site::Lesou, hit)  == "[BD]<font color=\"red\">abc</font> 1080P 资源包 1"
//   shownTitle(Site::Lesou, hit)   == "[BD] abc 1080P 资源包 1"      // the blank of the tag stays
#pragma once

#include <string>
#include <string_view>

#include "sim/hit_generator.h"
#include "sim/site_id.h"

namespace musha::sim {

// The title HTML-escaped, with the keyword occurrence wrapped in `open` and `close` (left bare when the
// keyword is empty).
std::string highlightedTitle(const SiteHit& hit, std::string_view open, std::string_view close);

// The HTML a site writes where its pattern captures the title: the keyword highlighted in red font
// (Lesou, H31bt) or in a keyword span (Cili); the plain escaped title in an attribute (Octopus, BtFactory,
// ResourceSea). For Octopus this is the HTML before the answer's JSON escaping.
std::string titleMarkup(Site id, const SiteHit& hit);

// What a correct client shows as the title, in UTF-8: the captured text after the source's decoding and
// clean-up list. Exact as long as every character of the title from U+00FF up exists in GBK.
std::string shownTitle(Site id, const SiteHit& hit);

// The magnet link an H31bt row offers for download: the info hash, then "&dn=" and the escaped title.
std::string h31btLink(const SiteHit& hit);

}  // namespace musha::sim
