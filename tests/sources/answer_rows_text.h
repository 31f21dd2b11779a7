// SPDX-License-Identifier: GPL-3.0-or-later
// What the answer readers' tests compare: a definition read from a few lines of [rows] (the tests' own
// below), and each row as one line of its cells, "-" for a cell the source did not give.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sources/definition_reader.h"
#include "sources/source_catalog.h"
#include "sources/source_reader.h"
#include "text/encoding.h"
#include "text/published_date.h"

namespace musha {

// The [rows] of the readers' tests and of their fuzz target. A bare array as apibay-like sites answer it.
inline const std::string kBareArray = R"(path = ""
title = "name"
address = "info_hash"
address_prefix = "magnet:?xt=urn:btih:"
infohash = "info_hash"
size = "size"
seeders = "seeders"
leechers = "leechers"
published = "added"
no_results = { field = "info_hash", equals = "0000000000000000000000000000000000000000" }
)";

// Torrents nested in films, the film's title and page read from the parent.
inline const std::string kNested = R"(path = "data.movies[].torrents"
title = "^title"
address = "url"
size = "size"
seeders = "peers.seeds"
published = "date_uploaded"
detail = "^slug"
detail_prefix = "https://films.test/m/"
)";

// RSS with a namespace of the tracker's own: elements, and attributes that name what they hold.
inline const std::string kRss = R"(path = "rss/channel/item"
title = "title"
address = "t:magnet"
size = "t:attr[@name=size]/@value"
seeders = "t:attr[@name=seeders]/@value"
leechers = "t:attr[@name='leechers']/@value"
published = "pubDate"
detail = "link"
infohash = "t:attr[@name=infohash]/@value"
no_results = { field = "title", equals = "No results" }
)";

// A source whose definition has `answer` ("json" or "xml"), the [rows] lines given, and `topLines` (keys
// of the top level) before them.
inline Source answerSource(const std::string& answer, const std::string& rowsLines, const std::string& topLines = "") {
    const std::string text = "id = \"answers\"\nname = \"Answers\"\nanswer = \"" + answer + "\"\n" + topLines +
                             "[new_search]\naddress = \"{site}/q?{keyword}\"\n[rows]\n" + rowsLines;
    Source source;
    source.definition = std::make_shared<const SourceDefinition>(parseSourceDefinition(text, "answers.toml"));
    source.host = "answers.test";
    return source;
}

// "title | address | size | seeders | leechers | published | detail | infohash", each row; a failure is
// "failure: ..." and a sentinel "no results".
inline std::vector<std::string> readingLines(const PageReading& reading) {
    std::vector<std::string> lines;
    if (!reading.failure.empty()) lines.push_back("failure: " + reading.failure);
    if (reading.siteSaidNoResults) lines.push_back("no results");
    auto number = [](const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : std::string("-"); };
    auto text = [](const Text& t) { return t.empty() ? std::string("-") : gbkAsUtf8(t); };
    for (const ResultRow& row : reading.rows)
        lines.push_back(gbkAsUtf8(row.title) + " | " + text(row.address) + " | " + gbkAsUtf8(row.size) + " | " +
                        number(row.seeders) + " | " + number(row.leechers) + " | " +
                        (row.published ? isoDateTime(*row.published) : "-") + " | " + text(row.detail) + " | " +
                        text(row.infoHash));
    return lines;
}

}  // namespace musha
