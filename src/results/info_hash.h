// SPDX-License-Identifier: GPL-3.0-or-later
// The BitTorrent info-hash an address carries, so that the same torrent found on several sites can be told
// apart from a different one.
//
//   infoHashOf("magnet:?xt=urn:btih:C12FE1C06BBA254A9DC9F519B335AA7C1367A88A&dn=x")->hex()
//       == "c12fe1c06bba254a9dc9f519b335aa7c1367a88a"
//   infoHashOf("magnet:?xt=urn:btih:YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK")->hex()   // base32 of the same hash
//       == "c12fe1c06bba254a9dc9f519b335aa7c1367a88a"
//   infoHashOf("12345678") == std::nullopt                                       // a 资源海 seed identifier
//
// The hash is what follows "xt=urn:btih:" (letter case ignored) up to the next "&" or the end: 40
// hexadecimal digits in either case, or 32 base32 characters (A-Z, 2-7, either case). Both give the same
// 20 bytes; anything else has no hash.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sources/result_row.h"

namespace musha {

struct InfoHash {
    std::array<std::uint8_t, 20> bytes{};

    std::string hex() const;  // 40 lower-case hexadecimal digits
    bool operator==(const InfoHash&) const = default;
};

std::optional<InfoHash> infoHashOf(std::string_view address);

// The hash written alone: 40 hexadecimal digits or 32 base32 characters, as above.
std::optional<InfoHash> bareInfoHash(std::string_view digits);

// A row's hash: its address's, else the one its source gave apart (ResultRow::infoHash), else none.
std::optional<InfoHash> infoHashOfRow(const ResultRow& row);

}  // namespace musha
