// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/toml_layout.h"

#include <cstdint>

namespace musha {

namespace {

bool isBareKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Encodes one code point as UTF-8 by its range: 0xE9 is below 0x800, so it gives the two bytes
// 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// One pass; every step moves forward by at least one byte, so any text ends the scan.
class LayoutScanner {
public:
    explicit LayoutScanner(std::string_view text) : text_(text) {}

    std::vector<TomlStatement> run() {
        while (at_ < text_.size()) statementOrTrivia();
        return std::move(statements_);
    }

private:
    // Past the end this gives '\0', which none of the scanning loops accept, so they stop there
    // without their own size check.
    char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
    bool startsWith(std::string_view word) const { return text_.substr(at_).starts_with(word); }

    void skipBlanks() {
        while (peek() == ' ' || peek() == '\t') ++at_;
    }

    // Past the next line break, or to the end: what follows a statement on its line is blanks and a comment.
    void finishLine() {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        if (at_ < text_.size()) ++at_;
    }

    // The line's start is kept before the blanks so a statement's range includes its indentation.
    void statementOrTrivia() {
        const std::size_t lineStart = at_;
        skipBlanks();
        const char c = peek();
        if (at_ >= text_.size()) return;
        // Blank lines and comment lines yield no statement.
        if (c == '\n' || c == '\r' || c == '#') return finishLine();
        if (c == '[') return header(lineStart);
        keyValue(lineStart);
    }

    // "[[" makes an array header; finishLine then skips the closing brackets and the rest of the
    // line, and the value range is empty at the statement's end, since a header has no value.
    void header(std::size_t lineStart) {
        TomlStatement statement;
        const bool array = peek(1) == '[';
        statement.kind = array ? TomlStatement::Kind::ArrayHeader : TomlStatement::Kind::Header;
        at_ += array ? 2 : 1;
        statement.path = key();
        statement.sectionParts = statement.path.size();
        statement.begin = lineStart;
        finishLine();
        statement.valueBegin = statement.valueEnd = statement.end = at_;
        // Every key/value after this header takes its path as a prefix.
        section_ = statement.path;
        statements_.push_back(std::move(statement));
    }

    // Under [a.b], "c.d = 1" gives the path a, b, c, d with sectionParts 2, the parts that came
    // from the header.
    void keyValue(std::size_t lineStart) {
        TomlStatement statement;
        statement.begin = lineStart;
        statement.path = section_;
        statement.sectionParts = section_.size();
        const std::size_t keyStart = at_;
        for (std::string& part : key()) statement.path.push_back(std::move(part));
        skipBlanks();
        if (peek() == '=') ++at_;
        // Nothing was consumed (no key part and no '='), so the rest of the line is skipped to
        // keep the scan moving.
        if (at_ == keyStart) return finishLine();  // no key at all: not TOML; move on
        skipBlanks();
        // valueBegin and valueEnd bound the value's own text, without the blanks, comment or line
        // break after it.
        statement.valueBegin = at_;
        value();
        statement.valueEnd = at_;
        finishLine();
        statement.end = at_;
        statements_.push_back(std::move(statement));
    }

    // A dotted key, its parts as they read; the scan stops at what follows it (=, ] or anything else).
    std::vector<std::string> key() {
        std::vector<std::string> parts;
        while (at_ < text_.size()) {
            skipBlanks();
            const char c = peek();
            if (c == '"') {
                parts.push_back(basicString());
            } else if (c == '\'') {
                parts.push_back(literalString());
            } else if (isBareKeyChar(c)) {
                const std::size_t start = at_;
                while (isBareKeyChar(peek())) ++at_;
                parts.emplace_back(text_.substr(start, at_ - start));
            } else {
                break;
            }
            skipBlanks();
            if (peek() != '.') break;
            ++at_;
        }
        return parts;
    }

    // A "…" string on one line, its escapes undone; the scan stops past its closing quote.
    std::string basicString() {
        std::string read;
        ++at_;
        while (at_ < text_.size() && peek() != '"' && peek() != '\n') {
            if (peek() != '\\') {
                read += text_[at_++];
                continue;
            }
            // An escape's letter is read without checking what follows; `\"` and `\\` give the
            // quote and the backslash, and an unknown letter is kept as itself.
            const char escape = peek(1);
            at_ += 2;
            switch (escape) {
                case 'b': read += '\b'; break;
                case 't': read += '\t'; break;
                case 'n': read += '\n'; break;
                case 'f': read += '\f'; break;
                case 'r': read += '\r'; break;
                case 'u':
                case 'U': read += hexCodePoint(escape == 'u' ? 4 : 8); break;
                default: read += escape; break;  // \" and \\ ...
            }
        }
        if (peek() == '"') ++at_;
        return read;
    }

    // Takes `digits` characters, or fewer at the end of the text, masking each digit's value to
    // four bits; "00e9" gives 0xE9, and a value past 0x10FFFF becomes U+FFFD.
    std::string hexCodePoint(std::size_t digits) {
        std::uint32_t c = 0;
        for (std::size_t i = 0; i < digits && at_ < text_.size(); ++i, ++at_) {
            const char d = text_[at_];
            const std::uint32_t v = d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10;
            c = (c << 4) | (v & 0xf);
        }
        std::string utf8;
        appendUtf8(utf8, c > 0x10ffff ? 0xfffd : c);
        return utf8;
    }

    // A '…' string has no escapes; it ends at its quote or, unclosed, at the line break.
    std::string literalString() {
        ++at_;
        const std::size_t start = at_;
        while (at_ < text_.size() && peek() != '\'' && peek() != '\n') ++at_;
        std::string read(text_.substr(start, at_ - start));
        if (peek() == '\'') ++at_;
        return read;
    }

    // A """…""" or '''…''' string: its closing quotes are the last three of a run of up to five.
    void multiLineString(char quote) {
        at_ += 3;
        while (at_ < text_.size()) {
            if (quote == '"' && peek() == '\\') {
                at_ += 2;
                continue;
            }
            if (peek() == quote && peek(1) == quote && peek(2) == quote) {
                std::size_t run = 3;
                while (run < 5 && peek(run) == quote) ++run;
                at_ += run;
                return;
            }
            ++at_;
        }
    }

    // The triple quotes are tested first; otherwise """ would read as an empty one-line string
    // followed by a quote.
    void anyString() {
        if (startsWith("\"\"\"")) return multiLineString('"');
        if (startsWith("'''")) return multiLineString('\'');
        if (peek() == '"') {
            basicString();
            return;
        }
        literalString();
    }

    // A value: a string, a list or an inline table (which may run over lines), or a scalar to the end of
    // its line less blanks and comment (a date-time may hold a blank).
    void value() {
        const char c = peek();
        if (c == '"' || c == '\'') return anyString();
        if (c == '[' || c == '{') return bracketed();
        const std::size_t start = at_;
        while (at_ < text_.size() && peek() != '\n' && peek() != '#') ++at_;
        while (at_ > start && (text_[at_ - 1] == ' ' || text_[at_ - 1] == '\t' || text_[at_ - 1] == '\r')) --at_;
    }

    // One counter serves both '[' and '{' without matching their kinds; quoted strings and
    // comments are skipped so brackets in them do not count, and the scan ends past the closer
    // that brings the count to zero, or at the end of the text when none does.
    void bracketed() {
        int depth = 0;
        while (at_ < text_.size()) {
            const char c = peek();
            if (c == '"' || c == '\'') {
                anyString();
                continue;
            }
            if (c == '#') {
                while (at_ < text_.size() && peek() != '\n') ++at_;
                continue;
            }
            ++at_;
            if (c == '[' || c == '{') ++depth;
            if ((c == ']' || c == '}') && --depth == 0) return;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    // The path of the last header, empty before the first one.
    std::vector<std::string> section_;
    std::vector<TomlStatement> statements_;
};

}  // namespace

std::vector<TomlStatement> tomlLayout(std::string_view text) { return LayoutScanner(text).run(); }

}  // namespace musha
