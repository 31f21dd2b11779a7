#include "cli/result_output.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/status_text.h"
#include "text/encoding.h"

namespace musha::cli {

namespace {

std::string statusOf(const std::optional<int>& count) {
    return gbkAsUtf8(count ? reportStatus(*count) : Text(kFetchingStatus));
}

// Terminal columns of a UTF-8 text: CJK and full-width characters take two.
std::size_t displayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

std::string padded(const std::string& utf8, std::size_t width) {
    const std::size_t w = displayWidth(utf8);
    return w >= width ? utf8 : utf8 + std::string(width - w, ' ');
}

}  // namespace

void printJson(std::ostream& out, const SearchOutcome& outcome) {
    nlohmann::ordered_json sources = nlohmann::ordered_json::array();
    for (SourceId id : kAllSources) {
        const auto& count = outcome.counts[indexOf(id)];
        sources.push_back({{"id", std::string(sourceIdName(id))},
                           {"name", gbkAsUtf8(displayName(id))},
                           {"status", statusOf(count)},
                           {"count", count ? nlohmann::ordered_json(*count) : nlohmann::ordered_json(nullptr)}});
    }
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const ResultRow& row : outcome.rows)
        rows.push_back({{"title", gbkAsUtf8(row.title)},
                        {"size", gbkAsUtf8(row.size)},
                        {"address", gbkAsUtf8(row.address)},
                        {"source", gbkAsUtf8(row.source)}});
    const nlohmann::ordered_json document = {{"keyword", gbkAsUtf8(outcome.keyword)},
                                             {"page", outcome.page},
                                             {"sources", sources},
                                             {"rows", rows}};
    out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

void printTable(std::ostream& out, const SearchOutcome& outcome) {
    out << gbkAsUtf8(outcome.pageLabel) << "\n";
    for (SourceId id : kAllSources)
        out << "  " << padded(gbkAsUtf8(displayName(id)), 8) << statusOf(outcome.counts[indexOf(id)]) << "\n";
    out << "\n";

    struct Line {
        std::string title, size, source, address;
    };
    std::vector<Line> lines;
    std::size_t titleWidth = displayWidth("title"), sizeWidth = displayWidth("size"), sourceWidth = displayWidth("source");
    for (const ResultRow& row : outcome.rows) {
        Line l{gbkAsUtf8(row.title), gbkAsUtf8(row.size), gbkAsUtf8(row.source), gbkAsUtf8(row.address)};
        titleWidth = std::max(titleWidth, std::min<std::size_t>(displayWidth(l.title), 60));
        sizeWidth = std::max(sizeWidth, displayWidth(l.size));
        sourceWidth = std::max(sourceWidth, displayWidth(l.source));
        lines.push_back(std::move(l));
    }
    out << padded("title", titleWidth) << "  " << padded("size", sizeWidth) << "  " << padded("source", sourceWidth)
        << "  address\n";
    for (const Line& l : lines)
        out << padded(l.title, titleWidth) << "  " << padded(l.size, sizeWidth) << "  " << padded(l.source, sourceWidth)
            << "  " << l.address << "\n";
    out << "\n" << outcome.rows.size() << " rows\n";
}

}  // namespace musha::cli
