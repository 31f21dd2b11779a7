// SPDX-License-Identifier: GPL-3.0-or-later
// A hit's publication date as sources write it, read into Unix seconds (UTC), and written back as ISO 8601.
//
//   parsePublishedDate("1700000000")                       == 1700000000   // Unix seconds
//   parsePublishedDate("Tue, 14 Nov 2023 22:13:20 +0000")  == 1700000000   // RFC 822 / RFC 2822
//   parsePublishedDate("Tue, 14 Nov 2023 22:13:20 GMT")    == 1700000000
//   parsePublishedDate("2023-11-14T22:13:20Z")             == 1700000000   // ISO 8601
//   parsePublishedDate("2023-11-15T06:13:20.5+08:00")      == 1700000000
//   parsePublishedDate("2023-11-14")                       == 1699920000   // a day: its midnight, UTC
//   parsePublishedDate("yesterday")                        == std::nullopt
//   isoDateTime(1700000000)                                == "2023-11-14T22:13:20Z"
//
// RFC 822: an optional weekday and ",", day, English month abbreviation, year (two digits are 19xx/20xx as
// RFC 2822 says), hh:mm[:ss], and a zone: +hhmm/-hhmm, UT, GMT, Z, or the US zones (EST, EDT, CST, CDT,
// MST, MDT, PST, PDT); an unknown zone is UTC. ISO 8601: yyyy-mm-dd, then optionally "T" or a blank,
// hh:mm[:ss[.fraction]], and Z or ±hh[:]mm (no zone: UTC). Blanks around the text are ignored; anything
// else is not a date. Years run from 1970 to 9999.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace musha {

std::optional<std::int64_t> parsePublishedDate(std::string_view text);

// "yyyy-mm-ddThh:mm:ssZ"; seconds before 1970 or after 9999 are written as the nearest end.
std::string isoDateTime(std::int64_t unixSeconds);

}  // namespace musha
