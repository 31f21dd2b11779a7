// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/toml_bounds.h"

#include <vector>

namespace musha {

namespace {

// The code point whose UTF-8 starts at `text[at]`; 0 for a byte that starts none.
char32_t codePointAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    if (lead < 0x80) return lead;
    const int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0) return 0;
    char32_t c = lead & (0x7f >> length);
    for (int i = 1; i < length; ++i) c = (c << 6) | (byte(at + i) & 0x3f);
    return c;
}

// The TOML reader's test for a non-ASCII blank has no answer for these code points (it reaches code marked
// unreachable: undefined behaviour), so no text may make it ask about one.
bool blankTestFailsOn(char32_t c) {
    return (c >= 0xa1 && c <= 0x499) || (c >= 0x2c5e && c <= 0x3057 && c != 0x3000) || (c >= 0xfb26 && c <= 0xfefe);
}

// The non-ASCII code points the TOML reader takes as blanks or line breaks.
bool isNonAsciiBlank(char32_t c) {
    return c == 0x85 || c == 0xa0 || c == 0x1680 || c == 0x180e || (c >= 0x2000 && c <= 0x200b) || c == 0x2028 ||
           c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x2060 || c == 0x3000 || c == 0xfeff;
}

std::size_t utf8Length(unsigned char lead) { return lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1; }

std::string codePointName(char32_t c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name = "U+";
    for (int shift = c > 0xffff ? 20 : 12; shift >= 0; shift -= 4) name += kHex[(c >> shift) & 0xf];
    return name;
}

// One pass over the text. What it tracks is only what decides depth: whether a key, a header or a value
// is being read, and the open lists and inline tables with the depth of what they hold.
class BoundsScanner {
public:
    BoundsScanner(std::string_view text, const TomlBounds& bounds) : text_(text), bounds_(bounds) {}

    std::optional<TomlBoundsFault> run() {
        while (at_ < text_.size() && !fault_) step();
        return fault_;
    }

private:
    enum class Reading { LineStart, Key, Value, RestOfLine };
    struct Open {
        char closer;  // ']' or '}'
        int depth;    // the depth of the list itself, or what the inline table's keys start from
    };

    void step() {
        const char c = text_[at_];
        if (inBareValue_ && continuesBareValue(c)) {
            if (static_cast<unsigned char>(c) >= 0x80) return refuseNonAscii();
            ++at_;
            return;
        }
        inBareValue_ = false;
        if (c == '\n') {
            ++line_;
            ++at_;
            if (open_.empty()) reading_ = Reading::LineStart;
            return;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at_;
            return;
        }
        if (c == '#') {
            while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            return;
        }
        if (c == '"' || c == '\'') {
            if (reading_ == Reading::LineStart) startKey(tableDepth_);
            skipString();
            return;
        }
        if (static_cast<unsigned char>(c) >= 0x80) return refuseNonAscii();
        switch (reading_) {
            case Reading::LineStart:
                if (c == '[') {
                    readHeader();
                    return;
                }
                startKey(tableDepth_);
                readKey(c);
                break;
            case Reading::Key: readKey(c); break;
            case Reading::Value: readValue(c); break;
            case Reading::RestOfLine: break;
        }
        ++at_;
    }

    void startKey(int base) {
        reading_ = Reading::Key;
        keyBase_ = base;
        keyParts_ = 1;
    }

    void readKey(char c) {
        if (c == '.') {
            if (++keyParts_ > bounds_.maxKeyParts) failWith("a key of more than " + std::to_string(bounds_.maxKeyParts) + " dotted parts");
        } else if (c == '=') {
            reading_ = Reading::Value;
            valueDepth_ = keyBase_ + keyParts_;
            checkDepth(valueDepth_);
        } else if (c == '}') {
            close('}');  // an empty inline table
        }
    }

    void readValue(char c) {
        if (c == '[') {
            valueDepth_ += 1;
            checkDepth(valueDepth_);
            open_.push_back({']', valueDepth_});
        } else if (c == '{') {
            open_.push_back({'}', valueDepth_});
            startKey(valueDepth_);
        } else if (c == ']' || c == '}') {
            close(c);
        } else if (c == ',') {
            if (open_.empty()) return;
            if (open_.back().closer == '}')
                startKey(open_.back().depth);
            else
                valueDepth_ = open_.back().depth;
        } else {
            inBareValue_ = true;  // a number, a date, true or false, or what the parser will refuse
            bareValueStart_ = at_;
        }
    }

    // A closer that matches the innermost open list or table ends it; any other is left to the parser.
    void close(char closer) {
        if (!open_.empty() && open_.back().closer == closer) open_.pop_back();
        reading_ = Reading::Value;
        if (!open_.empty()) valueDepth_ = open_.back().depth;
    }

    // "[a.b]" or "[[a.b]]": its parts are the depth of the keys below it.
    void readHeader() {
        ++at_;
        if (at_ < text_.size() && text_[at_] == '[') ++at_;
        int parts = 1;
        while (at_ < text_.size() && text_[at_] != ']' && text_[at_] != '\n' && !fault_) {
            const char c = text_[at_];
            if (c == '"' || c == '\'') {
                skipString();
                continue;
            }
            if (static_cast<unsigned char>(c) >= 0x80) return refuseNonAscii();
            if (c == '.' && ++parts > bounds_.maxKeyParts)
                failWith("a table header of more than " + std::to_string(bounds_.maxKeyParts) + " dotted parts");
            ++at_;
        }
        tableDepth_ = parts;
        checkDepth(tableDepth_);
        reading_ = Reading::RestOfLine;
    }

    // From an opening quote past the closing one: "…" with escapes, '…', """…""" and '''…''', which may
    // span lines. An unclosed one-line string ends at the line's end, for the parser to report.
    void skipString() {
        const char quote = text_[at_];
        const bool escapes = quote == '"';
        const std::string_view triple = quote == '"' ? std::string_view("\"\"\"") : std::string_view("'''");
        const bool multiLine = text_.substr(at_, 3) == triple;
        at_ += multiLine ? 3 : 1;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                if (!multiLine) return;
                ++line_;
            } else if (escapes && c == '\\') {
                if (multiLine) checkAfterBackslash();
                ++at_;
                if (at_ < text_.size() && text_[at_] == '\n') ++line_;
            } else if (c == quote && (!multiLine || text_.substr(at_, 3) == triple)) {
                at_ += multiLine ? 3 : 1;
                // Up to two more quotes right before the closing three belong to the string.
                for (int extra = 0; multiLine && extra < 2 && at_ < text_.size() && text_[at_] == quote; ++extra) ++at_;
                return;
            }
            ++at_;
        }
    }

    // The parser reads a value that is no string, list or table up to the next blank, "]", "}", "," or "#",
    // quotes included, and reads on past one space after a date that a digit follows ("1979-05-27 07:32").
    bool continuesBareValue(char c) const {
        if (c == ']' || c == '}' || c == ',' || c == '#' || c == '\t' || c == '\r' || c == '\n') return false;
        if (c != ' ') return true;
        const std::string_view value = text_.substr(bareValueStart_, at_ - bareValueStart_);
        const bool date = value.size() == 10 && value[4] == '-' && value[7] == '-';
        return date && at_ + 1 < text_.size() && text_[at_ + 1] >= '0' && text_[at_ + 1] <= '9';
    }

    // TOML takes other characters only in strings and comments; elsewhere the reader would ask whether one
    // is a blank.
    void refuseNonAscii() {
        failWith("a non-ASCII character outside quotes and comments (" + codePointName(codePointAt(text_, at_)) + ")");
    }

    // In a multi-line basic string the reader skips the blanks and line breaks after a backslash, asking of
    // each character whether it is a blank, up to the first that is not.
    void checkAfterBackslash() {
        std::size_t next = at_ + 1;
        char32_t c = codePointAt(text_, next);
        while (next < text_.size() && (c == ' ' || c == '\t' || c == '\r' || c == '\n' || isNonAsciiBlank(c))) {
            next += utf8Length(static_cast<unsigned char>(text_[next]));
            c = codePointAt(text_, next);
        }
        if (blankTestFailsOn(c))
            failWith(codePointName(c) + " after a backslash in a multi-line string, which the TOML reader cannot take");
    }

    void checkDepth(int depth) {
        if (depth > bounds_.maxDepth) failWith("tables and lists nested more than " + std::to_string(bounds_.maxDepth) + " deep");
    }

    void failWith(std::string problem) {
        if (!fault_) fault_ = TomlBoundsFault{line_, std::move(problem)};
    }

    std::string_view text_;
    const TomlBounds& bounds_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    Reading reading_ = Reading::LineStart;
    int tableDepth_ = 0;  // parts of the last [header]
    int keyBase_ = 0;
    int keyParts_ = 0;
    int valueDepth_ = 0;
    std::vector<Open> open_;
    bool inBareValue_ = false;
    std::size_t bareValueStart_ = 0;
    std::optional<TomlBoundsFault> fault_;
};

}  // namespace

std::optional<TomlBoundsFault> checkTomlBounds(std::string_view text, const TomlBounds& bounds) {
    if (text.size() > bounds.maxBytes) return TomlBoundsFault{0, "is larger than " + byteSizeText(bounds.maxBytes)};
    return BoundsScanner(text, bounds).run();
}

std::string byteSizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = kKiB * kKiB;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace musha
