// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/hostile_pages.h"

#include <array>
#include <cstdint>

#include "sim/escaping.h"

namespace musha::sim {

namespace {

// The Octopus answer is JSON whose "html" field carries the page; blocks for it go just after this
// opening quote.
constexpr std::string_view kOctopusHtmlStart = "\"html\":\"";
// The table end as it appears inside that JSON string, with its slash escaped.
constexpr std::string_view kOctopusTableEnd = "<\\/table>";
// Each backtracking line holds at least 64 KiB of row openings; four such lines make the block.
constexpr std::size_t kBacktrackLineBytes = 64 << 10;
constexpr int kBacktrackLines = 4;

// Where a row of the page begins: the start of the line holding `key` (for Octopus, just behind the
// escaped line feed before it).
std::size_t rowStart(Site id, const std::string& page, std::string_view key) {
    const std::size_t at = page.find(key);
    // A missing key falls back to the middle of the page.
    if (at == std::string::npos) return page.size() / 2;
    if (id == Site::Octopus) {
        // Line feeds in the Octopus answer are the two characters backslash and n, hence the + 2.
        const std::size_t feed = page.rfind("\\n", at);
        return feed == std::string::npos ? at : feed + 2;
    }
    const std::size_t feed = page.rfind('\n', at);
    return feed == std::string::npos ? at : feed + 1;
}

std::size_t middleRowStart(Site id, const std::string& page, const std::vector<SiteHit>& hits) {
    if (hits.empty()) return page.size() / 2;
    // With 20 hits the index is 10, so the insertion lands before the eleventh row; ResourceSea
    // rows are found by their seed link since they show no hash.
    const SiteHit& hit = hits[hits.size() / 2];
    return rowStart(id, page, id == Site::ResourceSea ? "/seed/" + hit.seed : hit.hash);
}

std::string repeatedTo(std::string_view unit, std::size_t bytes) {
    std::string out;
    // The loop overshoots by less than one unit, which this reservation covers.
    out.reserve(bytes + unit.size());
    while (out.size() < bytes) out += unit;
    return out;
}

// The opening of a row, up to where its first lazy group would start to look for the closing text.
std::string rowOpening(Site id, std::string_view host) {
    switch (id) {
        case Site::Octopus: return "<a href=\"/detail/x\" target=\"_blank\" data-id=\"";
        case Site::H31bt: return "<a href=\"/Show/x.html\" target=\"_blank\" title=\"t\"><B>";
        case Site::Cili: return "<a href=\"show-x.html\" target=\"_blank\">";
        case Site::Lesou: return "<h2><a href=\"Show.php?m=x\" target=\"_blank\">";
        case Site::BtFactory: return "<tr><td><a href=\"http://" + std::string(host) + "/magnet/detail/hash/x\" title=\"";
        case Site::ResourceSea:
            return "<a href=\"http://" + std::string(host) +
                   "/seed/1\" class=\"question-hyperlink\" title=\"t\" target=\"_blank\">t</a></h3><div "
                   "class=\"started\"><span title=\"";
    }
    // Any other site gets an empty opening.
    return {};
}

class BitWriter {
public:
    // Bits go out lowest first, filling each byte from its least significant bit, the order
    // deflate reads them in.
    void write(std::uint32_t bits, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) out_.push_back('\0');
            if ((bits >> i) & 1u) out_.back() = static_cast<char>(out_.back() | (1 << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    // A Huffman code goes out from its most significant bit.
    void writeCode(std::uint32_t code, int length) {
        // E.g. code 110 of length 3 becomes 011, which write emits as 1, 1, 0.
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        write(reversed, length);
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
    int used_ = 0;  // bits used of the last byte
};

std::uint32_t crc32Of(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendLittleEndian(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string withBlockBeforeRows(Site id, std::string page, std::string_view block) {
    std::size_t at = 0;
    if (id == Site::Octopus) {
        at = page.find(kOctopusHtmlStart);
        at = at == std::string::npos ? 0 : at + kOctopusHtmlStart.size();
    } else {
        at = page.find("<body>");
        // Other pages take the block at the start of the line after "<body>"; with no "<body>" it
        // goes at position 0.
        at = at == std::string::npos ? 0 : page.find('\n', at) + 1;
    }
    page.insert(at, block);
    return page;
}

std::string withBlockAfterRows(Site id, std::string page, std::string_view block) {
    std::size_t at = page.find(id == Site::Octopus ? kOctopusTableEnd : std::string_view("</body>"));
    // Without the end marker the block is appended.
    if (at == std::string::npos) at = page.size();
    page.insert(at, block);
    return page;
}

std::string withZeroByte(Site id, std::string page, const std::vector<SiteHit>& hits) {
    page.insert(middleRowStart(id, page, hits), 1, '\0');
    return page;
}

std::string withInvalidUtf8(Site id, std::string page, const std::vector<SiteHit>& hits) {
    constexpr std::string_view kInvalid = "<p>\xFF\xFE \x80\xBF \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE4\xB8x</p>\n";
    page.insert(middleRowStart(id, page, hits), kInvalid);
    return page;
}

std::string cutInCharacter(std::string page) {
    // A byte of 0xC0 or more leads a multi-byte character; keeping it and dropping the rest leaves
    // it without its continuation bytes.
    for (std::size_t i = page.size() / 2; i < page.size(); ++i) {
        if (static_cast<unsigned char>(page[i]) >= 0xC0) {
            page.resize(i + 1);
            return page;
        }
    }
    const std::size_t escape = page.find("\\u", page.size() / 2);
    // Keeping escape + 4 bytes leaves a backslash, u and two of the four hex digits; with neither
    // cut point found the page stays whole.
    if (escape != std::string::npos) page.resize(std::min(page.size(), escape + 4));
    return page;
}

std::string backtrackBlock(Site id, std::string_view host) {
    const std::string line = repeatedTo(rowOpening(id, host), kBacktrackLineBytes) + "\n";
    std::string block;
    for (int i = 0; i < kBacktrackLines; ++i) block += line;
    // For Octopus the line feeds become \n escapes, matching the escaped JSON string the block is
    // inserted into.
    return id == Site::Octopus ? jsonEscape(block) : block;
}

std::string escapeFlood(std::size_t bytes) {
    return repeatedTo("\\u4e2d\\u6587\\ud83d\\ude00\\u00e9\\u0041\\uzzzz\\uFFFF\\u12\\u", bytes);
}

std::string sizeMarkerFlood(Site id, std::size_t bytes) {
    // The Octopus unit already carries its escaped line feed; the other sources get one line feed
    // at the end.
    if (id == Site::Octopus) return repeatedTo("<td class=\\\"size\\\" style=\\\"text-align: right;\\\">\\n", bytes);
    return repeatedTo("文件大小：", bytes) + "\n";
}

std::string gzipped(std::string_view bytes) {
    BitWriter deflate;
    deflate.write(1, 1);  // the final block
    // The value 1 in two bits, low bit first, is block type 01.
    deflate.write(1, 2);  // fixed Huffman codes
    for (const char c : bytes) {
        const auto value = static_cast<unsigned char>(c);
        // Fixed Huffman literal codes: values 0 to 143 take 8-bit codes from 0x30, values 144 to
        // 255 take 9-bit codes from 0x190.
        if (value < 144)
            deflate.writeCode(0x30u + value, 8);
        else
            deflate.writeCode(0x190u + (value - 144u), 9);
    }
    // Code 0 of length 7 is symbol 256; the last byte's unused bits stay zero.
    deflate.writeCode(0, 7);  // end of block
    // Magic, deflate, no flags, no time, no extra flags, Unix.
    std::string out = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + deflate.take();
    appendLittleEndian(out, crc32Of(bytes));
    // The gzip trailer is the CRC-32 of the uncompressed bytes, then their length modulo 2^32,
    // both little-endian.
    appendLittleEndian(out, static_cast<std::uint32_t>(bytes.size()));
    return out;
}

std::string fillerLines(std::size_t bytes) {
    std::string out = repeatedTo("<!-- filler: nothing but bytes to carry the body past the cap ... -->\n", bytes);
    // Trimming drops the overshoot of repeatedTo, so the result is exactly `bytes` long and its
    // last line may be cut.
    out.resize(bytes);
    return out;
}

}  // namespace musha::sim
