/*
 * Replaces each "{name}" in a text with the lookup's value and leaves a placeholder the lookup
 * does not know as written; templateHas only looks for the literal "{name}".
 */
#include "core/template_text.h"

namespace musha {

std::string expandTemplate(std::string_view text, const TemplateLookup& lookup) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        // A value is written once: its own braces are never expanded again.
        if (const std::optional<std::string> value = name.find('{') == std::string_view::npos ? lookup(name) : std::nullopt) {
            out += *value;
            at = close + 1;
        } else {
            // Only the brace is kept and the scan resumes after it, so a placeholder inside can
            // still match: "{{x}" with x = "1" gives "{1".
            out += '{';
            at = open + 1;
        }
    }
    // The text after the last placeholder, including an unclosed "{", is copied as it stands.
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

bool templateHas(std::string_view text, std::string_view name) {
    return text.find("{" + std::string(name) + "}") != std::string_view::npos;
}

}  // namespace musha
