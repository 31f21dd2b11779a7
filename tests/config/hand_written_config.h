// SPDX-License-Identifier: GPL-3.0-or-later
// A config.toml as a user writes one by hand: comments everywhere, odd spacing and indentation, quotes of
// every kind, a list over lines with a comment inside, an inline table, a "]" and a "#" inside strings.
// The programs accept it as it stands.
#pragma once

#include <string>
#include <string_view>

namespace musha::testing {

inline constexpr std::string_view kHandWrittenConfig = R"(# My musha set-up, written by hand.
   # An indented comment; a blank line with blanks follows.
   

[sites]   # where the sites are
lesou   =   'lesou.example:8081'    # single quotes, wide spacing
  cili = "cili.example"  # indented

[sources]
disabled = [
    "h31bt",   # too slow these days
]

[app]
# the proxy, empty for none
proxy = ""
history = false
note_page_url = '''http://note.example/]#not-a-comment'''
announcement_url = "http://news.example/v.txt#\"x\"" # a "#" and quotes inside

[torznab.jackett]
url = "http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab/api"
apikey = "abc123"
name = "Jackett"
categories = [2000, 5000]   # films, TV
# a note after the last endpoint

[client]
seed = { kind = "aria2", url = "http://127.0.0.1:6800" }

[client.nas]
kind = "qbittorrent"
url = "http://192.168.1.5:8080"
# the login
username = "admin"
password = "pw"
)";

// `text` with every line break written as CR LF.
inline std::string withCrLf(std::string_view text) {
    std::string crlf;
    for (const char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

}  // namespace musha::testing
