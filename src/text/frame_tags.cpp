// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/frame_tags.h"

#include <array>

namespace musha {

namespace {

constexpr std::array<std::string_view, 3> kFrameTags = {"iframe", "frameset", "frame"};

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Where an HTML tokenizer ends a tag name: a blank (tab, line feed, form feed, carriage return, space),
// "/" or ">"; the end of the text ends it too.
bool endsTagName(std::string_view html, std::size_t at) {
    if (at >= html.size()) return true;
    const char c = html[at];
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '/' || c == '>';
}

// Whether the name at `at` is one of the frame tags.
bool frameTagAt(std::string_view html, std::size_t at) {
    for (const std::string_view tag : kFrameTags) {
        if (html.size() - at < tag.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < tag.size() && same; ++i) same = lowered(html[at + i]) == tag[i];
        if (same && endsTagName(html, at + tag.size())) return true;
    }
    return false;
}

}  // namespace

std::string neutralisedFrameTags(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::size_t copied = 0;
    for (std::size_t open = html.find('<'); open != std::string_view::npos; open = html.find('<', open + 1)) {
        const std::size_t name = open + 1 + (open + 1 < html.size() && html[open + 1] == '/' ? 1 : 0);
        if (name >= html.size() || !frameTagAt(html, name)) continue;
        out.append(html.substr(copied, name - copied));
        out += "x-";
        copied = name;
    }
    out.append(html.substr(copied));
    return out;
}

}  // namespace musha
