// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/template_text.h"

namespace musha {

namespace {

// Walks `text` as expandTemplate reads it: `literal(piece)` for text written as it stands, `value(name)`
// for each place, which answers false when the name is unknown (the brace is then written as it stands).
template <typename Literal, typename Value>
void walkTemplate(std::string_view text, Literal literal, Value value) {
    // at is the start of the text not yet written.
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        // With no '{', or no '}' after it, the loop stops; the final append then writes the rest,
        // braces included.
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        literal(text.substr(at, open - at));
        // The name runs to the first '}' after the brace. In "{a{b}" it is "a{b", which is
        // refused; scanning resumes just after the outer brace, so "{b}" can still be expanded.
        const std::string_view name = text.substr(open + 1, close - open - 1);
        // A value is written once: its own braces are never expanded again.
        if (name.find('{') == std::string_view::npos && value(name)) {
            at = close + 1;
        } else {
            // For an unknown name only the '{' is written. "{x}" then comes out as it stands, and
            // a later place in the text still expands.
            literal("{");
            at = open + 1;
        }
    }
    literal(text.substr(std::min(at, text.size())));
}

}  // namespace

std::string expandTemplate(std::string_view text, const TemplateLookup& lookup) {
    std::string out;
    out.reserve(text.size());
    // expandedLength walks the text in the same way, so its result equals the size of this output
    // when lengthOf gives the length of each value lookup gives.
    walkTemplate(
        text, [&](std::string_view piece) { out += piece; },
        [&](std::string_view name) {
            const std::optional<std::string> value = lookup(name);
            if (value) out += *value;
            return value.has_value();
        });
    return out;
}

std::size_t expandedLength(std::string_view text, const TemplateLengthLookup& lengthOf) {
    std::size_t length = 0;
    walkTemplate(
        text, [&](std::string_view piece) { length += piece.size(); },
        [&](std::string_view name) {
            const std::optional<std::size_t> valueLength = lengthOf(name);
            if (valueLength) length += *valueLength;
            return valueLength.has_value();
        });
    return length;
}

std::vector<std::string> templatePlaces(std::string_view text) {
    std::vector<std::string> places;
    // Unlike walkTemplate, every '{' is tried, even one inside an earlier place. A name is kept
    // only when it starts with a lowercase letter and holds nothing but lowercase letters, digits
    // and '_', so "{a}{B}{1x}{b_2}" gives a and b_2. Duplicates are kept.
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const bool word = !name.empty() && name.front() >= 'a' && name.front() <= 'z' &&
                          name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos;
        if (word) places.emplace_back(name);
    }
    return places;
}

bool templateHas(std::string_view text, std::string_view name) {
    // Only the exact text "{name}" is looked for; no name rules apply.
    return text.find("{" + std::string(name) + "}") != std::string_view::npos;
}

}  // namespace musha
