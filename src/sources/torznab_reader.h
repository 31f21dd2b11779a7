// SPDX-License-Identifier: GPL-3.0-or-later
// The Torznab reader: an indexer manager's answer, RSS 2.0 whose items carry the torznab namespace's
// attributes, read with pugixml item by item into rows.
//
//   PageReading r = readTorznabAnswer(body, "Jackett", "");
//   r.rows[0].source;   // "Jackett: 1337x": the endpoint's name and the item's own indexer
//   r.failure;          // "the endpoint answered error 100: Invalid API Key" for a root <error/>
//
// Per item: title; size (bytes, or the "size" attribute), kept exactly and written as a size text,
// else "未知"; the attributes seeders, peers (seeders + leechers), leechers, infohash and magneturl;
// pubDate (RFC 822); comments, else guid, as the detail page; jackettindexer or prowlarrindexer as the
// indexer's name. The address is magneturl when there is one, else link. The attributes are the elements "<p>:attr" where
// <p> is the prefix the root binds to the torznab namespace's URI; with no such binding, "torznab:attr"
// (answers that forget the declaration still read). A magneturl that is no download address gives way
// to the link; an item whose address is no magnet: or http(s):// one, or too long, gives no row
// (row_cells.h).
//
// A root <error code description/> fails the source with its description, whatever the HTTP status (and
// codes 100 to 102, a key the endpoint does not take, mark the reading keyRefused);
// so does anything that is not RSS. Bounds: at most kMaxTorznabTags tags (what the parsed tree costs
// grows with them), kMaxTorznabDepth levels of elements, kMaxRowsPerPage rows; a stop request ends the
// reading between items. Cells are text (cell_text.h), bounded (row_cells.h); the endpoint's secret, should an error quote it,
// is never repeated in a failure.
#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

#include "sources/source_reader.h"
#include "sources/xml_answer.h"
#include "text/gbk_text.h"

namespace musha {

inline constexpr std::size_t kMaxTorznabTags = kMaxAnswerTags;  // xml_answer.h
inline constexpr std::size_t kMaxTorznabDepth = 64;

// The namespace that marks a Torznab answer's attributes.
inline constexpr std::string_view kTorznabNamespace = "http://torznab.com/schemas/2015/feed";

// The rows of the UTF-8 answer `answer` of an endpoint named `endpointName` (GBK). `secret` is left out
// of any failure text.
PageReading readTorznabAnswer(Bytes answer, const Text& endpointName, std::string_view secret,
                              std::stop_token stop = {});

// `text` as one line of at most 200 bytes, with `secret` written as "…" wherever it stands: how a failure
// that quotes an endpoint is told.
std::string torznabFailureLine(std::string text, std::string_view secret);

class TorznabReader final : public SourceReader {
public:
    PageReading read(Bytes fetched, const Source& source, std::stop_token stop) const override;
};

}  // namespace musha
