// SPDX-License-Identifier: GPL-3.0-or-later
// A detail page's HTML with its frames made inert before a browser engine shows it. A frame is a second
// document inside the fragment: an <iframe srcdoc="..."> carries one written out in an attribute, which no
// check of addresses sees, since it is fetched from nowhere. Renamed, the tag is an element the engine does
// not know: it shows what it holds as ordinary markup and makes no document of it.
//
//   neutralisedFrameTags(R"(<p>a</p><IFRAME srcdoc="<p>b</p>"></iframe>)")
//       == R"(<p>a</p><x-IFRAME srcdoc="<p>b</p>"></x-iframe>)"
//
// The tags renamed are those an HTML parser reads as iframe, frame and frameset: "<" or "</", the name in
// any letter case, then a blank, "/", ">" or the end of the text. The scan does not parse: such a text in
// a comment or an attribute's value is renamed too, which changes what no one sees as a frame. Everything
// else stays byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace musha {

std::string neutralisedFrameTags(std::string_view html);

}  // namespace musha
