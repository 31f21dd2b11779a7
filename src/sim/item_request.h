// SPDX-License-Identifier: GPL-3.0-or-later
// The requests a simulated site answers besides its search: a hit's detail page, the pictures those pages
// show, ResourceSea's download form, and on the Octopus site the version announcement and the client
// check-in. Read from the raw request as the site receives it.
//
//   parseDetailRequest(Site::Lesou, "GET", "/Show.php?m=0123...cdef")  == DetailQuery{"0123...cdef", ""}
//   parseDownloadRequest("POST", "/download/", "id=12345678&access=2")    == "12345678"
//
// The detail paths, H a 40-digit hexadecimal info hash (either letter case), N a name of letters, digits,
// "-" and "_":
//   Octopus    GET /ajax/detail?_id=H&target=new
//   H31bt      GET /btshow.aspx?id=1&typeid=1011&tableid=31&hash=H&l=0&name=N
//   Cili       GET /show-H.html
//   Lesou      GET /Show.php?m=H
//   BtFactory  GET /magnet/detail/hash/H
// Pictures: GET /preview?_id=... (Octopus) and GET /Handler/... (H31bt). The download form: POST
// /download/ with the body id=S&access=2, S a seed of 1 to 20 decimal digits. Octopus also serves
// GET kAnnouncementPath and the check-in GET /client?... .
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/site_id.h"

namespace musha::sim {

inline constexpr std::string_view kAnnouncementPath = "/announcement.txt";
inline constexpr std::string_view kCheckInPrefix = "/client?";

struct DetailQuery {
    std::string hash;  // lower case
    std::string name;  // the name an H31bt address passes; "" for the other sources

    bool operator==(const DetailQuery&) const = default;
};

std::optional<DetailQuery> parseDetailRequest(Site id, std::string_view method, std::string_view target);

// True for a picture of an Octopus or H31bt detail page.
bool isPictureRequest(Site id, std::string_view method, std::string_view target);

// The seed asked for by a ResourceSea download form post.
std::optional<std::string> parseDownloadRequest(std::string_view method, std::string_view target,
                                                std::string_view body);

}  // namespace musha::sim
