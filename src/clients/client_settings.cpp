// SPDX-License-Identifier: GPL-3.0-or-later
#include "clients/client_settings.h"

namespace musha {

// Matches exactly, letter case counting, the words clientKindName returns, so the two functions
// convert back and forth.
std::optional<ClientKind> clientKindNamed(std::string_view word) {
    if (word == "qbittorrent") return ClientKind::Qbittorrent;
    if (word == "transmission") return ClientKind::Transmission;
    if (word == "aria2") return ClientKind::Aria2;
    return std::nullopt;
}

std::string_view clientKindName(ClientKind kind) {
    switch (kind) {
        case ClientKind::Qbittorrent: return "qbittorrent";
        case ClientKind::Transmission: return "transmission";
        case ClientKind::Aria2: return "aria2";
    }
    // Only for a value outside the enum.
    return "";
}

}  // namespace musha
