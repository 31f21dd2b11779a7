// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated download form, the pictures of the detail pages and the version announcement.
#include "sim/item_pages.h"
#include "text/encoding.h"

namespace musha::sim {

namespace {

// Standard Base64 with "=" padding: the loop packs each full group of three bytes into 24 bits and
// emits four 6-bit alphabet characters. For 5 bytes the loop runs once (at 0), stops at at 3
// because 3 + 2 is not below 5, and the tail handles the last 2 bytes, giving 8 characters.
std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t at = 0;
    for (; at + 2 < bytes.size(); at += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[at]) << 16) |
                           (static_cast<unsigned char>(bytes[at + 1]) << 8) | static_cast<unsigned char>(bytes[at + 2]);
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    // With one byte left only 12 bits carry data, so two characters and "=="; with two bytes, 18
    // bits, so three characters and one "=". Empty input skips both parts and yields an empty
    // string.
    if (const std::size_t rest = bytes.size() - at; rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[at]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[at + 1]) << 8;
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], rest == 2 ? kAlphabet[(v >> 6) & 63] : '=', '='};
    }
    return out;
}

}  // namespace

std::string renderPicture() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"90\">"
           "<rect width=\"160\" height=\"90\" fill=\"#737373\"/>"
           "<text x=\"80\" y=\"50\" font-size=\"14\" text-anchor=\"middle\" fill=\"#ffffff\">preview</text></svg>";
}

std::string thunderAddressFor(std::string_view host, std::string_view seed) {
    // The torrent address is wrapped between "AA" and "ZZ", the whole wrapped string is
    // Base64-encoded, and the scheme prefix goes in front, so a reader must decode and strip both
    // markers to get the address back.
    return "thunder://" + base64("AAhttp://" + std::string(host) + "/down/" + std::string(seed) + ".torrentZZ");
}

std::string renderThunderAnswer(std::string_view host, std::string_view seed) {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>下载</title>\n"
           "<script type=\"text/javascript\">\nfunction start() {\n  ThunderDown('" +
           thunderAddressFor(host, seed) +
           "','',location.href);\n}\n</script>\n</head>\n<body onload=\"start()\">\n"
           "<p>正在启动迅雷下载……</p>\n</body>\n</html>\n";
}

// The fields are joined with ★ while still UTF-8, and the whole text is then converted to GBK at
// once, so a reader has to split on the GBK form of that star.
std::string renderAnnouncementPage(std::string_view versionUtf8, std::string_view downloadAddress) {
    return utf8ToGbk("沐砂资源搜索★" + std::string(versionUtf8) + "★" + std::string(downloadAddress) +
                     "★2014.1.1★感谢使用沐砂");
}

}  // namespace musha::sim
