// SPDX-License-Identifier: GPL-3.0-or-later
// The header block of a WebClient request, and its hand-over to libcurl.
//
//   Text block = headerBlockOf("http://srv/a?x=1", "");
//   // "Accept: image/gif, ..., */*\r\nReferer: http://srv/a?x=1\r\nAccept-Language: zh-cn\r\n"
//
// The caller's lines open the block; Accept, Referer (the whole address) and Accept-Language follow, each
// unless the block already holds "Accept: ", "Referer: " or "Accept-Language: " (letter case ignored, the
// blank after the colon part of the check). The form headers of a POST are not part of it: libcurl
// writes "Content-Length" and "Content-Type: application/x-www-form-urlencoded" from the body it is
// given, so that they disappear when a redirect turns the POST into a GET.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/gbk_text.h"

namespace musha {

inline constexpr std::string_view kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
inline constexpr std::string_view kDefaultAccept =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

// The block, each line ending in CR LF. A CR or LF inside the address is written as %0D or %0A on the
// Referer line, so an address can never add a header line of its own.
Text headerBlockOf(std::string_view address, std::string_view extraHeaders);

// The lines of `block` as libcurl's header list takes them: one entry per line, a line with an empty value
// written "Name;" (libcurl's spelling for "send it empty"; "Name:" would remove the header), lines without
// a colon dropped, and "Expect:" added so that libcurl never sends "Expect: 100-continue".
std::vector<std::string> curlHeaderLines(std::string_view block);

}  // namespace musha
