// SPDX-License-Identifier: GPL-3.0-or-later
// JSON answers through the reader their definition chooses: rows found by path, each cell as the answer
// writes it, the sentinel of no results, and answers that must fail with a line saying why.
#include "sources/json_reader.h"

#include <gtest/gtest.h>

#include "answer_rows_text.h"
#include "sources/row_cells.h"

namespace musha {
namespace {

const std::string kJsonHash = "ABCDEF0123456789ABCDEF0123456789ABCDEF01";
const std::string kZero = "0000000000000000000000000000000000000000";

struct JsonCase {
    const char* name;
    const std::string& rows;
    std::string answer;
    std::vector<std::string> lines;
    std::string top = "";  // top-level keys of the definition
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class JsonAnswers : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonAnswers, BecomeRowsOrSayWhyNot) {
    const JsonCase& c = GetParam();
    const Source source = answerSource("json", c.rows, c.top);
    const PageReading reading = readerOf(*source.definition).read(c.answer, source, {});
    EXPECT_EQ(readingLines(reading), c.lines);
}

const std::string kDeep = std::string(65, '[') + std::string(65, ']');

// Torrents nested in films, each titled by its film's title and its own quality, its address and its
// film's page made of several fields.
const std::string kMadeCells = R"toml(path = "data.movies[].torrents"
title = "{^title} {quality} ({type})"
address = "magnet:?xt=urn:btih:{hash}&dn={^title}"
detail = "https://films.test/m/{^id}/{quality}"
)toml";
// A title of one field five times over: what a template makes is bounded before it becomes a cell.
const std::string kFiveTitles = R"(path = "data.movies[].torrents"
title = "{^title}{^title}{^title}{^title}{^title}"
address = "{url}"
)";

// The nested films of a site that leaves its list out, or empties it, when it has no hit.
const std::string kNestedOrNone = kNested + "empty_means_no_results = true\n";
const std::string kNoMovies = "no_results = \"No movies found\"\n";

INSTANTIATE_TEST_SUITE_P(
    Table, JsonAnswers,
    ::testing::Values(
        JsonCase{"BareArray", kBareArray,
                 R"([{"name":"Film 1080p","info_hash":")" + kJsonHash +
                     R"(","size":"1610612736","seeders":"12","leechers":3,"added":"1700000000"},
                     {"name":"电影","info_hash":"x1","size":731906048,"seeders":0,"leechers":null,"added":1700000000.0}])",
                 {"Film 1080p | magnet:?xt=urn:btih:" + kJsonHash + " | 1.5 GB | 12 | 3 | 2023-11-14T22:13:20Z | - | " +
                      "abcdef0123456789abcdef0123456789abcdef01",
                  "电影 | magnet:?xt=urn:btih:x1 | 698 MB | 0 | - | 2023-11-14T22:13:20Z | - | -"}},
        JsonCase{"SentinelRowSaysNoResults", kBareArray,
                 R"([{"id":"0","name":"No results returned","info_hash":")" + kZero + R"(","size":"0"}])",
                 {"no results"}},
        JsonCase{"NestedWithParentFieldsAndEveryDateForm", kNested,
                 R"({"status":"ok","data":{"movies":[
                     {"title":"Film A","slug":"film-a","torrents":[
                        {"url":"https://films.test/t/1","size":"1.2 GiB","peers":{"seeds":7},"date_uploaded":"Tue, 14 Nov 2023 22:13:20 +0000"},
                        {"url":"https://films.test/t/2","size":"700 MB","date_uploaded":"2023-11-15T06:13:20+08:00"}]},
                     {"title":"Film B","torrents":[{"url":"https://films.test/t/3","date_uploaded":"yesterday"}]},
                     {"title":"Film C"}]}})",
                 {"Film A | https://films.test/t/1 | 1.2 GiB | 7 | - | 2023-11-14T22:13:20Z | https://films.test/m/film-a | -",
                  "Film A | https://films.test/t/2 | 700 MB | - | - | 2023-11-14T22:13:20Z | https://films.test/m/film-a | -",
                  "Film B | https://films.test/t/3 | 未知 | - | - | - | - | -"}},
        // A parent's fields are its own: a film without a page gives its torrents none, the next film's
        // page is found for its torrents.
        JsonCase{"EachRowReadsItsOwnParentsFields", kNested,
                 R"({"data":{"movies":[
                     {"title":"Film X","torrents":[{"url":"https://films.test/t/1"},{"url":"https://films.test/t/2"}]},
                     {"title":"Film Y","slug":"film-y","torrents":[{"url":"https://films.test/t/3"}]},
                     {"slug":"film-z","torrents":[{"url":"https://films.test/t/4"}]}]}})",
                 {"Film X | https://films.test/t/1 | 未知 | - | - | - | - | -",
                  "Film X | https://films.test/t/2 | 未知 | - | - | - | - | -",
                  "Film Y | https://films.test/t/3 | 未知 | - | - | - | https://films.test/m/film-y | -"}},
        // A row without title or address cannot be shown or used: it is left out, the others stay. A cell
        // ends at a zero byte, so a title or address that starts with one is none.
        JsonCase{"RowsMissingTitleOrAddressAreLeftOut", kBareArray,
                 R"([{"info_hash":"h1"},{"name":"","info_hash":"h2"},{"name":"t3"},{"name":"Kept\tline\nbreak","info_hash":"h4"}, 5, "text",
                     {"name":"\u0000shown as nothing","info_hash":"h5"},{"name":"t6","info_hash":" \u0000h6"}])",
                 {"Kept line break | magnet:?xt=urn:btih:h4 | 未知 | - | - | - | - | -"}},
        // Keys of the same length as a wanted one are not it; of a key written twice, the first counts.
        JsonCase{"TheFirstMemberOfAKeyCounts", kBareArray,
                 R"([{"nome":"x","name":"First","info_hasx":"h0","name":"Second","info_hash":"h1","info_hash":"h2"}])",
                 {"First | magnet:?xt=urn:btih:h1 | 未知 | - | - | - | - | -"}},
        // Only magnet and web addresses become rows, and no cell is longer than the bound: a longer
        // address leaves its row out, a longer title is cut.
        JsonCase{"AddressesOfOtherKindsAndOverlongOnesAreLeftOut", kNested,
                 R"json({"data":{"movies":[{"title":"F","slug":"f","torrents":[
                     {"url":"javascript:alert(1)"},{"url":"FILE:///etc/passwd"},{"url":" data:text/html,x"},
                     {"url":"vbscript:x"},{"url":"HTTPS://films.test/t/9"},{"url":"magnet:?xt=urn:btih:ab"},
                     {"url":"https://films.test/)json" + std::string(kMaxCellBytes, 'x') + R"json("}]},
                     {"title":")json" + std::string(kMaxCellBytes + 1, 'T') + R"json(","torrents":[{"url":"https://films.test/t/10"}]}]}})json",
                 {"F | HTTPS://films.test/t/9 | 未知 | - | - | - | https://films.test/m/f | -",
                  "F | magnet:?xt=urn:btih:ab | 未知 | - | - | - | https://films.test/m/f | -",
                  std::string(kMaxCellBytes, 'T') + " | https://films.test/t/10 | 未知 | - | - | - | - | -"}},
        // A number no machine number holds is no value, wherever it stands (in a string it is text).
        JsonCase{"NumbersTooBigForAnyMachineNumberAreNoValue", kBareArray,
                 R"([{"name":"Big","info_hash":"h1","size":1e999999,"seeders":18446744073709551616,"leechers":-1E+999999,
                      "unread":[-1e999999, 123456789012345678901234567890, {"x":1.0e-999999}]},
                     {"name":"1e999999","info_hash":"h2","size":"1e999999","seeders":18446744073709551615,"leechers":2.5e3}])",
                 {"Big | magnet:?xt=urn:btih:h1 | 未知 | - | - | - | - | -",
                  "1e999999 | magnet:?xt=urn:btih:h2 | 1e999999 | - | 2500 | - | - | -"}},
        JsonCase{"AnEmptyListIsNoRows", kBareArray, "[]", {}},
        JsonCase{"AMissingKeyOnThePathIsNoRows", kNested, R"({"status":"ok","data":{"movie_count":0}})", {}},
        JsonCase{"ANullListIsNoRows", kBareArray, "null", {}},
        // A template writes each field's value (a number as written, nothing for one the row lacks) and
        // its text between; a template none of whose fields the row has gives no cell.
        JsonCase{"CellsMadeOfSeveralFields", kMadeCells,
                 R"({"data":{"movies":[{"title":" Film A ","id":7,"torrents":[
                     {"quality":"720p","type":"web","hash":"h1"},{"quality":"1080p","type":"bluray","hash":"h2"},
                     {"quality":2160,"hash":"h3"}]},
                    {"id":8,"torrents":[{"hash":"h4"}]}]}})",
                 {"Film A 720p (web) | magnet:?xt=urn:btih:h1&dn=Film A | 未知 | - | - | - | https://films.test/m/7/720p | -",
                  "Film A 1080p (bluray) | magnet:?xt=urn:btih:h2&dn=Film A | 未知 | - | - | - | https://films.test/m/7/1080p | -",
                  "Film A 2160 () | magnet:?xt=urn:btih:h3&dn=Film A | 未知 | - | - | - | https://films.test/m/7/2160 | -"}},
        JsonCase{"ATemplateOfNoFieldTheRowHasIsNoCell", kMadeCells,
                 R"({"data":{"movies":[{"torrents":[{"hash":"h1"},{"type":"web"}]}]}})", {}},
        JsonCase{"ACellMadeLongIsBoundedAsAnyCell", kFiveTitles,
                 R"json({"data":{"movies":[{"title":")json" + std::string(1000, 'T') + R"json(","torrents":[{"url":"https://films.test/t/1"}]},
                     {"title":")json" + std::string(kMaxCellBytes, 'T') + R"json(","torrents":[{"url":"https://films.test/t/2"}]}]}})json",
                 {std::string(kMaxCellBytes, 'T') + " | https://films.test/t/1 | 未知 | - | - | - | - | -",
                  std::string(kMaxCellBytes, 'T') + " | https://films.test/t/2 | 未知 | - | - | - | - | -"}},
        // The definition may say that a path finding no row is the site's "no results": a key left out,
        // null or an empty list, at any step. A list of rows that are all left out is not.
        JsonCase{"AMissingListIsNoResultsWhenTheDefinitionSaysSo", kNestedOrNone,
                 R"({"status":"ok","data":{"movie_count":0}})", {"no results"}},
        JsonCase{"ANullListIsNoResultsWhenTheDefinitionSaysSo", kNestedOrNone, R"({"data":{"movies":null}})", {"no results"}},
        JsonCase{"AnEmptyListIsNoResultsWhenTheDefinitionSaysSo", kNestedOrNone,
                 R"({"data":{"movies":[{"title":"F","torrents":[]}]}})", {"no results"}},
        JsonCase{"RowsLeftOutAreNoNoResults", kNestedOrNone, R"({"data":{"movies":[{"torrents":[{"url":"https://films.test/t/1"}]}]}})", {}},
        JsonCase{"ListedRowsStayRowsWhenTheDefinitionSaysSo", kNestedOrNone,
                 R"({"data":{"movies":[{"title":"F","torrents":[{"url":"https://films.test/t/1"}]}]}})",
                 {"F | https://films.test/t/1 | 未知 | - | - | - | - | -"}},
        // The definition's no_results words, looked for in the answer as it came when it gives no row.
        JsonCase{"TheSitesWordsInTheAnswerAreNoResults", kNested,
                 R"({"status":"ok","status_message":"No movies found","data":{}})", {"no results"}, kNoMovies},
        JsonCase{"TheSitesWordsBesideRowsChangeNothing", kNested,
                 R"({"status_message":"No movies found","data":{"movies":[{"title":"F","torrents":[{"url":"https://films.test/t/1"}]}]}})",
                 {"F | https://films.test/t/1 | 未知 | - | - | - | - | -"}, kNoMovies},
        JsonCase{"OtherWordsAreNothingFound", kNested, R"({"status_message":"Busy","data":{}})", {}, kNoMovies},
        JsonCase{"NotJson", kBareArray, "<html>busy</html>", {"failure: the answer is no JSON: The JSON document has an improper structure: missing or superfluous commas, braces, missing keys, etc."}},
        JsonCase{"Truncated", kBareArray, R"([{"name":"a","info_hash":"b")", {"failure: the answer is no JSON: The JSON document has an improper structure: missing or superfluous commas, braces, missing keys, etc."}},
        JsonCase{"Empty", kBareArray, "", {"failure: the answer is no JSON: it is empty"}},
        JsonCase{"TooDeep", kBareArray, kDeep, {"failure: the answer nests deeper than 64 levels"}},
        JsonCase{"NotAnArray", kBareArray, R"({"error":"rate limited"})", {"failure: rows.path: leads to no array of rows"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
