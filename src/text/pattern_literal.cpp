// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/pattern_literal.h"

#include "text/gbk_text.h"

namespace musha {

namespace {

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether "|" stands at the top level of `pattern` (outside every group and class).
bool hasTopLevelAlternative(std::string_view pattern) {
    // Depth is not clamped at zero, so after an unbalanced ")" a "|" still counts as top level.
    int depth = 0;
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // The second byte of a double-byte character and an escaped character are both skipped, so
        // neither can be read as "|", a bracket or a parenthesis; escapes count inside a class
        // too, since this test comes first.
        if (isLeadByte(c)) {
            ++i;
        } else if (c == '\\') {
            ++i;
        } else if (inClass) {
            if (c == ']') inClass = false;
        } else if (c == '[') {
            inClass = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == '|' && depth <= 0) {
            return true;
        }
    }
    return false;
}

bool isQuantifier(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

}  // namespace

std::string leadingLiteral(std::string_view pattern) {
    if (hasTopLevelAlternative(pattern)) return {};
    std::string literal;
    std::size_t lastCharacter = 0;  // where the last character of `literal` begins
    std::size_t i = pattern.starts_with('^') ? 1 : 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        std::string character;
        std::size_t width = 1;
        if (isLeadByte(c)) {
            if (i + 1 >= pattern.size()) break;
            character = std::string(pattern.substr(i, 2));
            width = 2;
        } else if (c == '\\') {
            // An escaped letter or digit (a class such as \d, a back-reference, a code) matches no
            // fixed text, and neither does a trailing backslash, so the literal ends before it; an
            // escaped punctuation character stands for itself.
            if (i + 1 >= pattern.size() || isAsciiAlnum(pattern[i + 1]) || isLeadByte(pattern[i + 1])) break;
            character = std::string(1, pattern[i + 1]);
            width = 2;
        } else if (isQuantifier(c)) {
            literal.resize(lastCharacter);  // the character before may be absent
            return literal;
        } else if (std::string_view(".[]()^$|").find(c) != std::string_view::npos) {
            break;
        } else {
            character = std::string(1, c);
        }
        // Recorded before the append, so a quantifier drops a whole double-byte character or
        // escape, not one byte of it.
        lastCharacter = literal.size();
        literal += character;
        i += width;
    }
    if (i < pattern.size() && isQuantifier(pattern[i])) literal.resize(lastCharacter);
    return literal;
}

}  // namespace musha
