// SPDX-License-Identifier: GPL-3.0-or-later
// Which addresses may be sent to a download client: a magnet address, or an http(s) link (to a .torrent
// file a source gave). Nothing else leaves musha for a client, above all no file: address, which would let
// a client read a file of its own machine.
//
//   sendableAddressProblem("magnet:?xt=urn:btih:…");       // nullopt: it may be sent
//   sendableAddressProblem("file:///etc/passwd");           // "is no magnet: or http(s):// address"
//   isSendableMagnet("https://t.test/1.torrent");           // false: sendable, but no magnet address
//   magnetInfoHash("magnet:?xt=urn:btih:ABCD…");            // "abcd…" (40 hex digits, lower case)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace musha {

// The longest address sent: a row's cell holds at most 4096 bytes.
inline constexpr std::size_t kMaxSentAddressBytes = 4096;

// Why `address` may not be sent, in words that follow the address; nullopt when it may. Refused: an empty
// or too long address, one holding a control character (a byte below 0x20, or 0x7F) or a blank, and any
// that does not start with "magnet:?" or "http://" / "https://" and a host (scheme in any letter case).
std::optional<std::string> sendableAddressProblem(std::string_view address);

// True when `address` may be sent and is a magnet address ("magnet:?", in any letter case): what the
// window sends of a selected row.
bool isSendableMagnet(std::string_view address);

// The BitTorrent info-hash of a magnet address with "xt=urn:btih:" and 40 hex digits, in lower case;
// nullopt for any other address.
std::optional<std::string> magnetInfoHash(std::string_view address);

}  // namespace musha
