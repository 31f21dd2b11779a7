// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/torznab_caps.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "sources/torznab_reader.h"
#include "sources/xml_answer.h"

namespace musha {

namespace {

// A whole number, optionally signed and surrounded by blanks, capped at kMaxRowsPerRequest (a number too
// large for 64 bits is as absurd as any past the bound); nullopt for anything else. Zero or less allows no
// row at all, which no endpoint that answers searches means: it says nothing, like a missing number.
std::optional<int> clampedRows(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative || (!text.empty() && text.front() == '+')) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (negative) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return kMaxRowsPerRequest;
    if (error != std::errc{} || end != text.data() + text.size() || value == 0) return std::nullopt;
    return static_cast<int>(std::min<std::uint64_t>(value, kMaxRowsPerRequest));
}

}  // namespace

CapsReading readCapsAnswer(std::string_view answer, std::string_view secret) {
    CapsReading reading;
    const auto refused = [&](std::string why) {
        reading.problem = torznabFailureLine(std::move(why), secret);
        return reading;
    };
    if (answer.size() > kMaxCapsBytes) return refused("the answer is larger than " + std::to_string(kMaxCapsBytes) + " bytes");
    pugi::xml_document document;
    if (std::string failure = parseXmlAnswer(answer, document, kMaxCapsDepth); !failure.empty()) return refused(failure);
    const pugi::xml_node root = document.document_element();
    const std::string_view rootName = root.name();
    if (rootName == "error" || rootName.ends_with(":error")) {
        const std::string description = root.attribute("description").value();
        return refused("the endpoint answered error " + std::string(root.attribute("code").value()) +
                       (description.empty() ? "" : ": " + description));
    }
    if (rootName != "caps") return refused("the answer is no capabilities: its root is no <caps>");
    const pugi::xml_node limits = root.child("limits");
    reading.rows = clampedRows(limits.attribute("max").value());
    if (!reading.rows) reading.rows = clampedRows(limits.attribute("default").value());
    if (!reading.rows) return refused("the answer gives no number of rows in <limits max default/>");
    return reading;
}

}  // namespace musha
