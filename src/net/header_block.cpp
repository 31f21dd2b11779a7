// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/header_block.h"

namespace musha {

namespace {

bool blockHas(std::string_view block, std::string_view name) { return findGbkIgnoringCase(block, name, 0) != npos; }

std::string withoutLineBreaks(std::string_view address) {
    std::string out;
    out.reserve(address.size());
    for (const char c : address) {
        if (c == '\r') {
            out += "%0D";
        } else if (c == '\n') {
            out += "%0A";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

Text headerBlockOf(std::string_view address, std::string_view extraHeaders) {
    Text block(extraHeaders);
    if (!blockHas(block, "Accept: ")) {
        block += "Accept: ";
        block += kDefaultAccept;
        block += "\r\n";
    }
    if (!blockHas(block, "Referer: ")) block += "Referer: " + withoutLineBreaks(address) + "\r\n";
    if (!blockHas(block, "Accept-Language: ")) block += "Accept-Language: zh-cn\r\n";
    return block;
}

std::vector<std::string> curlHeaderLines(std::string_view block) {
    std::vector<std::string> lines;
    while (!block.empty()) {
        const std::size_t end = block.find_first_of("\r\n");
        const std::string_view line = block.substr(0, end);
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) continue;
        const bool emptyValue = line.find_first_not_of(" \t", colon + 1) == std::string_view::npos;
        lines.emplace_back(emptyValue ? std::string(line.substr(0, colon)) + ";" : std::string(line));
    }
    lines.emplace_back("Expect:");
    return lines;
}

}  // namespace musha
