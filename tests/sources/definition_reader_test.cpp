// SPDX-License-Identifier: GPL-3.0-or-later
// Reading source definitions: the six built-ins as the programs read them, and a table of bad definitions
// with the one error line each must give.
#include "sources/definition_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "sources/builtin_sources.h"
#include "text/encoding.h"

namespace musha {
namespace {

// A small valid definition; the cases below change one thing in it.
const std::string kGood = R"toml(id = "mysite"
name = "我的站"
host = "my.test:8080"

[new_search]
address = "{site}/s?q={keyword}&p={page}"

[pattern]
regex = '<a href="/t/(\w+)">(.*?)</a>'

[cells]
title = 2
address = 1
address_prefix = "magnet:?xt=urn:btih:"
size = "未知"

[preview]
detail = "{site}/t/{id}"
[[preview.step]]
cut = "page"
left = "<main>"
right = "</main>"
)toml";

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(DefinitionReader, ReadsEveryPartOfAGoodDefinition) {
    const SourceDefinition d = parseSourceDefinition(kGood, "my.toml");
    EXPECT_EQ(d.id, "mysite");
    EXPECT_EQ(gbkAsUtf8(d.name), "我的站");
    EXPECT_EQ(d.host, "my.test:8080");
    EXPECT_EQ(d.scheme, "http");
    EXPECT_EQ(d.keyword, KeywordEscaping{});  // UTF-8 bytes, the blank as it stands
    EXPECT_EQ(parseSourceDefinition("keyword_encoding = \"gbk\"\nkeyword_blank = \"+\"\n" + kGood, "my.toml").keyword,
              (KeywordEscaping{KeywordEscaping::Encoding::Gbk, KeywordEscaping::Blank::Plus}));
    EXPECT_EQ(d.pageTurn.address, d.newSearch.address);  // a page turn asks as a new search by default
    EXPECT_EQ(d.groups, 2);
    EXPECT_EQ(d.cells.titleGroup, 2);
    EXPECT_EQ(gbkAsUtf8(d.cells.sizeText), "未知");
    ASSERT_EQ(d.preview.steps.size(), 1u);
    EXPECT_EQ(d.preview.steps[0].as, "out");
    EXPECT_EQ(d.origin, "my.toml");
}

TEST(DefinitionReader, BuiltInsAreTheSixInTheirOrder) {
    const auto& all = builtinDefinitions();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"octopus", "章鱼"}, {"h31bt", "h31bt"},   {"cili", "磁力"},
        {"lesou", "乐搜"},   {"btfactory", "bt工厂"}, {"resourcesea", "资源海"}};
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->id, expected[i].first);
        EXPECT_EQ(all[i]->name, utf8ToGbk(expected[i].second));
        EXPECT_EQ(all[i]->origin, "built in");
    }
    EXPECT_TRUE(builtinDefinition("octopus")->emptiesList);
    EXPECT_EQ(builtinDefinition("resourcesea")->action, "thunder");
}

TEST(DefinitionReader, TheShippedTemplateIsAValidDefinition) {
    std::ifstream in(std::string(MUSHA_SOURCE_DIR) + "/data/source-template.toml", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const SourceDefinition d = parseSourceDefinition(text, "source-template.toml");
    EXPECT_EQ(d.id, "mysite");
    EXPECT_EQ(d.groups, 3);
    EXPECT_EQ(d.cells.sizeGroup, 3);
}

struct BadCase {
    const char* name;
    std::string text;
    std::string error;  // the whole message
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadDefinitions : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadDefinitions, AreRefusedWithFileLineKeyAndProblem) {
    const BadCase& c = GetParam();
    try {
        parseSourceDefinition(c.text, "bad.toml");
        FAIL() << "accepted";
    } catch (const DefinitionError& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDefinitions,
    ::testing::Values(
        BadCase{"UnknownKey", replaced(kGood, "title = 2", "title = 2\ncolour = 3"),
                "bad.toml:13: cells.colour: unknown key; cells takes title, address, address_prefix, size, size_cut, seeders, "
                "leechers, published, detail, detail_prefix"},
        BadCase{"UnknownTopKey", "speed = 1\n" + kGood,
                "bad.toml:1: speed: unknown key; the top level takes id, name, host, scheme, fetch, decoding, "
                "keyword_encoding, keyword_blank, empties_list, action, no_results, new_search, page_turn, clean, "
                "pattern, cells, preview, answer, rows"},
        // A misspelt key is told before the key it stands for is missing, with the key it was meant to be.
        BadCase{"MisspeltKeyBeforeMissingKey", replaced(kGood, "address = \"{site}", "adress = \"{site}"),
                "bad.toml:6: new_search.adress: unknown key (did you mean address?); new_search takes method, "
                "address, body, start"},
        BadCase{"MisspeltPlace", replaced(kGood, "q={keyword}", "q={keywrod}"),
                "bad.toml:6: new_search.address: {keywrod} is no place of this text; it takes {site}, {host}, "
                "{keyword}, {page}, {placeholder}"},
        BadCase{"MisspeltPlaceOfTheDetail", replaced(kGood, "/t/{id}", "/t/{hash}"),
                "bad.toml:18: preview.detail: {hash} is no place of this text; it takes {site}, {host}, {id}"},
        BadCase{"UnknownKeywordEncoding", "keyword_encoding = \"big5\"\n" + kGood,
                "bad.toml:1: keyword_encoding: \"big5\" is not one of utf8, gbk"},
        BadCase{"GroupZero", replaced(kGood, "title = 2", "title = 0"),
                "bad.toml:12: cells.title: group 0 is the whole match: the groups are numbered from 1"},
        BadCase{"RegexInDoubleQuotes", replaced(kGood, R"x(regex = '<a href="/t/(\w+)">(.*?)</a>')x",
                                                 R"x(regex = "<a href=/t/(\w+)>(.*?)</a>")x"),
                "bad.toml:9: Error while parsing string: unknown escape sequence '\\w' (write a regex in "
                "single quotes, regex = '...', where a backslash stands for itself)"},
        BadCase{"WrongType", replaced(kGood, "title = 2", "title = \"2\""), "bad.toml:12: cells.title: must be an integer"},
        BadCase{"WrongTypeOfSwitch", "empties_list = \"yes\"\n" + kGood, "bad.toml:1: empties_list: must be true or false"},
        BadCase{"PatternRejected", replaced(kGood, R"x((\w+)">)x", R"x((\w+">)x"),
                "bad.toml:9: pattern.regex: PCRE2 rejects it at offset 27: missing closing parenthesis"},
        BadCase{"GroupBeyondPattern", replaced(kGood, "address = 1\n", "address = 3\n"),
                "bad.toml:13: cells.address: group 3 is beyond the pattern's 2 groups"},
        BadCase{"UnknownStep", replaced(kGood, "cut = \"page\"", "squeeze = \"page\""),
                "bad.toml:20: preview.step[0].squeeze: unknown step (a step is cut, replace or text)"},
        BadCase{"StepOfAnUnwrittenValue", replaced(kGood, "cut = \"page\"", "cut = \"files\""),
                "bad.toml:20: preview.step[0].cut: \"files\" is no value written before this step"},
        BadCase{"BadId", replaced(kGood, "\"mysite\"", "\"My Site\""),
                "bad.toml:1: id: \"My Site\" is not made of a-z, 0-9, _ and -"},
        BadCase{"UnknownTableBeforeMissingKey",
                replaced(kGood, "[pattern]\nregex", "[pattern]\nignore_case = true\n[pattern_unused]\nregex"),
                "bad.toml:10: pattern_unused: unknown key; the top level takes id, name, "
                "host, scheme, fetch, decoding, keyword_encoding, keyword_blank, empties_list, action, no_results, "
                "new_search, page_turn, clean, pattern, cells, preview, answer, rows"},
        BadCase{"MissingRegex", replaced(kGood, "regex = '<a href=\"/t/(\\w+)\">(.*?)</a>'", "ignore_case = true"),
                "bad.toml:8: pattern.regex: is missing"},
        BadCase{"HostWithPath", replaced(kGood, "my.test:8080", "my.test/x"),
                "bad.toml:3: host: \"my.test/x\" is not a plain host[:port]"},
        BadCase{"UnknownFetch", "fetch = \"ftp\"\n" + kGood,
                "bad.toml:1: fetch: \"ftp\" is not one of text, bytes, xmlhttp"},
        BadCase{"PostWithoutBody", replaced(kGood, "[new_search]\n", "[new_search]\nmethod = \"POST\"\n"),
                "bad.toml:6: new_search.method: a POST needs a body"},
        BadCase{"StartOutOfRange", replaced(kGood, "[new_search]\n", "[new_search]\nstart = 0\n"),
                "bad.toml:6: new_search.start: must be 1 to 1000"},
        BadCase{"TomlSyntax", replaced(kGood, "title = 2", "title = = 2"),
                "bad.toml:12: Error while parsing value: could not determine value type"}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts that crashed the parser or could lead a request anywhere, and names that break the list of sources.
INSTANTIATE_TEST_SUITE_P(
    Hostile, BadDefinitions,
    ::testing::Values(
        BadCase{"DeepDottedKey", "a" + repeated(".a", 50'000) + " = 1\n" + kGood, "bad.toml:1: a key of more than 32 dotted parts"},
        BadCase{"DeepHeader", kGood + "[" + repeated("a.", 200'000) + "a]\n",
                "bad.toml:23: a table header of more than 32 dotted parts"},
        BadCase{"DeepInlineNesting", replaced(kGood, "title = 2", "title = 2\nx = " + repeated("[", 100) + repeated("]", 100)),
                "bad.toml:13: tables and lists nested more than 64 deep"},
        BadCase{"OverOneMiB", kGood + "# " + std::string(1u << 20, 'x') + "\n", "bad.toml: is larger than 1 MiB"},
        BadCase{"FileAddress", replaced(kGood, "{site}/s?q=", "file:///etc/passwd?q="),
                "bad.toml:6: new_search.address: \"file:///etc/passwd?q={keyword}&p={page}\" must start with {site}, "
                "{placeholder}, http:// or https://"},
        BadCase{"PortPast65535", replaced(kGood, "{site}/s?q=", "http://my.test:65536/s?q="),
                "bad.toml:6: new_search.address: \"http://my.test:65536/s?q={keyword}&p={page}\" has no valid "
                "host[:port] after http://"},
        BadCase{"JunkAfterPort", replaced(kGood, "{site}/s?q=", "HTTPS://my.test:80x/s?q="),
                "bad.toml:6: new_search.address: \"HTTPS://my.test:80x/s?q={keyword}&p={page}\" has no valid "
                "host[:port] after HTTPS://"},
        BadCase{"JunkAfterSite", replaced(kGood, "{site}/s?q=", "{site}:8080/s?q="),
                "bad.toml:6: new_search.address: \"{site}:8080/s?q={keyword}&p={page}\" must go on with /, ? or # after "
                "{site}"},
        BadCase{"PageTurnOfNoSite", replaced(kGood, "[pattern]", "[page_turn]\naddress = \"{keyword}.test/\"\n[pattern]"),
                "bad.toml:9: page_turn.address: \"{keyword}.test/\" must start with {site}, {placeholder}, http:// or "
                "https://"},
        BadCase{"FileDetail", replaced(kGood, "{site}/t/{id}", "file:///t/{id}"),
                "bad.toml:18: preview.detail: \"file:///t/{id}\" must start with {site}, http:// or https://"},
        BadCase{"DetailOfThePlaceholder", replaced(kGood, "{site}/t/{id}", "{placeholder}/t/{id}"),
                "bad.toml:18: preview.detail: \"{placeholder}/t/{id}\" must start with {site}, http:// or https://"},
        // A secret written into a refused address or host is not quoted back.
        BadCase{"DetailWithPassword", replaced(kGood, "{site}/t/{id}", "ftp://me:TOPSECRET@my.test/t/{id}?token=TOPSECRET"),
                "bad.toml:18: preview.detail: \"ftp://me:…@my.test/t/{id}?token=…\" must start with {site}, http:// or https://"},
        BadCase{"HostWithPassword", replaced(kGood, "my.test:8080", "me:TOPSECRET@my.test:8080"),
                "bad.toml:3: host: \"me:…@my.test:8080\" is not a plain host[:port]"},
        BadCase{"HostPortPast65535", replaced(kGood, "my.test:8080", "my.test:65536"),
                "bad.toml:3: host: \"my.test:65536\" is not a plain host[:port]"},
        BadCase{"HostJunkAfterPort", replaced(kGood, "my.test:8080", "my.test:8080x"),
                "bad.toml:3: host: \"my.test:8080x\" is not a plain host[:port]"},
        BadCase{"HostWithLineFeedAndEscape", replaced(kGood, "my.test:8080", "my\\n.test\\u001b"),
                "bad.toml:3: host: \"my\\n.test\\x1b\" is not a plain host[:port]"},
        BadCase{"EmptyName", replaced(kGood, "\"我的站\"", "\"\""), "bad.toml:2: name: must not be empty"},
        BadCase{"NameWithTab", replaced(kGood, "\"我的站\"", "\"我的\\t站\""),
                "bad.toml:2: name: must not hold a control character (tab, line feed, escape, ...)"},
        BadCase{"NameWithLineFeed", replaced(kGood, "\"我的站\"", "\"\"\"\n我的\n站\"\"\""),
                "bad.toml:2: name: must not hold a control character (tab, line feed, escape, ...)"},
        BadCase{"NameWithEscape", replaced(kGood, "\"我的站\"", "\"\\u001b[31m我的站\""),
                "bad.toml:2: name: must not hold a control character (tab, line feed, escape, ...)"},
        BadCase{"NameWithC1Control", replaced(kGood, "\"我的站\"", "\"\\u009b31m\""),
                "bad.toml:2: name: must not hold a control character (tab, line feed, escape, ...)"},
        BadCase{"NoResultsWithLineFeed", "no_results = \"没有\\n结果\"\n" + kGood,
                "bad.toml:1: no_results: must not hold a control character (tab, line feed, escape, ...)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Addresses a source may fetch: the configured site, an http(s) address in any letter case with a host of
// its own or {host}, and the configured placeholder on a page turn (as the built-in 磁力 does).
TEST(DefinitionReader, AcceptsHttpAddressesAndThePlaceholder) {
    for (const std::string address : {"{site}", "{site}?q={keyword}", "HTTPS://my.test:8443/s?q={keyword}",
                                      "http://{host}/s", "Http://127.0.0.1:65535", "https://my.test#x"}) {
        const SourceDefinition d = parseSourceDefinition(replaced(kGood, "{site}/s?q={keyword}&p={page}", address), "my.toml");
        EXPECT_EQ(d.newSearch.address, address);
    }
    const SourceDefinition d = parseSourceDefinition(
        replaced(kGood, "[pattern]", "[page_turn]\naddress = \"{placeholder}\"\n[pattern]"), "my.toml");
    EXPECT_EQ(d.pageTurn.address, "{placeholder}");
}

// A name is found by --sources and preview beside the ids: two sources may share neither.
TEST(DefinitionReader, ANameTakenByAnotherSourceNamesTheOther) {
    const auto refusal = [](const std::string& definition, const std::string& file) -> std::string {
        std::vector<SourceDefinition> all = readBuiltinDefinitions();
        all.push_back(parseSourceDefinition(definition, file));
        try {
            checkDistinctNames(all);
        } catch (const DefinitionError& e) {
            return e.what();
        }
        return "accepted";
    };
    EXPECT_EQ(refusal(replaced(kGood, "我的站", "乐搜"), "/home/u/mine.toml"),
              "/home/u/mine.toml:2: name: \"乐搜\" is already the name of lesou (built in)");
    EXPECT_EQ(refusal(replaced(kGood, "我的站", "Cili"), "/home/u/mine.toml"),
              "/home/u/mine.toml:2: name: \"Cili\" is already the id of cili (built in)");
    EXPECT_EQ(refusal(kGood, "/home/u/mine.toml"), "accepted");
    EXPECT_NO_THROW(checkDistinctNames(readBuiltinDefinitions()));

    // A built-in replaced by a user's file: the file is named, though it comes first in the list.
    std::vector<SourceDefinition> replacedOctopus = readBuiltinDefinitions();
    replacedOctopus[0] = parseSourceDefinition(replaced(replaced(kGood, "mysite", "octopus"), "我的站", "磁力"), "/home/u/o.toml");
    try {
        checkDistinctNames(replacedOctopus);
        FAIL() << "accepted";
    } catch (const DefinitionError& e) {
        EXPECT_EQ(std::string(e.what()), "/home/u/o.toml:2: name: \"磁力\" is already the name of cili (built in)");
    }
}

TEST(DefinitionReader, ADuplicateIdNamesBothPlaces) {
    std::vector<SourceDefinition> all = readBuiltinDefinitions();
    all.push_back(parseSourceDefinition(replaced(kGood, "\"mysite\"", "\"lesou\""), "/home/u/lesou-fix.toml"));
    try {
        checkDistinctIds(all);
        FAIL() << "accepted";
    } catch (const DefinitionError& e) {
        EXPECT_EQ(std::string(e.what()), "/home/u/lesou-fix.toml:1: id: \"lesou\" is already defined by built in");
    }
}

// A definition whose answer is JSON, read by paths; the cases below change one thing in it.
const std::string kGoodJson = R"toml(id = "myjson"
name = "My JSON"
host = "json.test"
answer = "json"

[new_search]
address = "{site}/q.php?q={keyword}"

[rows]
path = "data.films[].torrents"
title = "^title"
address = "hash"
address_prefix = "magnet:?xt=urn:btih:"
size = "size"
seeders = "peers.seeds"
published = "date"
detail = "^id"
detail_prefix = "https://json.test/film/"
infohash = "hash"
no_results = { field = "hash", equals = "0000" }
)toml";

// The same, its answer XML.
std::string goodXml() {
    return replaced(replaced(kGoodJson, "\"json\"", "\"xml\""), "data.films[].torrents", "rss/channel/item");
}

TEST(DefinitionReader, ReadsTheRowsOfJsonAndXmlAnswers) {
    const SourceDefinition json = parseSourceDefinition(kGoodJson, "my.toml");
    EXPECT_EQ(json.answer, AnswerKind::Json);
    EXPECT_EQ(json.rows.path, "data.films[].torrents");
    EXPECT_EQ(json.rows.title.path, "title");
    EXPECT_TRUE(json.rows.title.fromParent);
    EXPECT_EQ(json.rows.seeders.path, "peers.seeds");
    EXPECT_FALSE(json.rows.seeders.fromParent);
    EXPECT_FALSE(json.rows.leechers.given());
    EXPECT_EQ(json.rows.detailPrefix, "https://json.test/film/");
    EXPECT_EQ(json.rows.noResultsField.path, "hash");
    EXPECT_EQ(json.rows.noResultsEquals, "0000");
    EXPECT_FALSE(json.rows.emptyMeansNoResults);
    EXPECT_EQ(json.rows.noResultsText, "");

    // The site's own words of a JSON or XML answer are looked for in it as it came: UTF-8, not GBK.
    for (const std::string& good : {kGoodJson, goodXml()}) {
        const SourceDefinition saying = parseSourceDefinition(
            replaced(good, "[new_search]", "no_results = '没有 \\u6ca1'\n[new_search]") + "empty_means_no_results = true\n",
            "my.toml");
        EXPECT_EQ(saying.rows.noResultsText, "没有 \\u6ca1");
        EXPECT_TRUE(saying.rows.emptyMeansNoResults);
    }

    const SourceDefinition xml =
        parseSourceDefinition(replaced(goodXml(), "\"peers.seeds\"", "\"t:attr[@name=seeders]/@value\""), "my.toml");
    EXPECT_EQ(xml.answer, AnswerKind::Xml);
    EXPECT_EQ(xml.rows.seeders.path, "t:attr[@name=seeders]/@value");
    // A regex definition is read as before: its answer is the pattern's.
    EXPECT_EQ(parseSourceDefinition(kGood, "my.toml").answer, AnswerKind::Pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BadDefinitions,
    ::testing::Values(
        BadCase{"UnknownAnswer", replaced(kGoodJson, "\"json\"", "\"yaml\""),
                "bad.toml:4: answer: \"yaml\" is not one of pattern, json, xml"},
        BadCase{"MisspeltRowKey", replaced(kGoodJson, "seeders =", "seeds ="),
                "bad.toml:15: rows.seeds: unknown key (did you mean seeders?); rows takes path, title, address, "
                "address_prefix, size, seeders, leechers, published, detail, detail_prefix, infohash, no_results, "
                "empty_means_no_results"},
        BadCase{"MissingRows", kGoodJson.substr(0, kGoodJson.find("[rows]")), "bad.toml:1: rows: is missing"},
        BadCase{"MissingTitle", replaced(kGoodJson, "title = \"^title\"\n", ""), "bad.toml:9: rows.title: is missing"},
        BadCase{"PatternBesideRows", kGoodJson + "[pattern]\nregex = 'x'\n",
                "bad.toml:21: pattern: is for answer = \"pattern\"; a JSON or XML answer fills [rows]"},
        BadCase{"RowsBesidePattern", kGood + "[rows]\npath = \"\"\n",
                "bad.toml:23: rows: is for answer = \"json\" or \"xml\"; a pattern fills [cells]"},
        BadCase{"EmptyJsonKey", replaced(kGoodJson, "\"peers.seeds\"", "\"peers..seeds\""),
                "bad.toml:15: rows.seeders: \"peers..seeds\" has an empty key (keys are joined by \".\")"},
        BadCase{"EachInAField", replaced(kGoodJson, "\"peers.seeds\"", "\"peers[].seeds\""),
                "bad.toml:15: rows.seeders: \"peers[].seeds\": a field names one value, no [] in it"},
        BadCase{"EmptyParentField", replaced(kGoodJson, "\"^id\"", "\"^\""), "bad.toml:17: rows.detail: names no field"},
        BadCase{"BadXmlCondition",
                replaced(goodXml(), "\"peers.seeds\"", "\"attr[name=seeders]/@value\""),
                "bad.toml:15: rows.seeders: \"attr[name=seeders]\": a condition is [@attribute=value]"},
        BadCase{"XmlAttributeNotLast",
                replaced(goodXml(), "\"peers.seeds\"", "\"@value/attr\""),
                "bad.toml:15: rows.seeders: \"@value/attr\": an attribute (@name) comes last"},
        BadCase{"XmlRowPathOfNothing", replaced(kGoodJson, "\"json\"", "\"xml\""),
                "bad.toml:10: rows.path: \"data.films[].torrents\": a condition is [@attribute=value]"},
        BadCase{"SentinelWithoutValue", replaced(kGoodJson, ", equals = \"0000\"", ""),
                "bad.toml:20: rows.no_results.equals: is missing"},
        BadCase{"TemplateNotClosed", replaced(kGoodJson, "\"^title\"", "\"{^title} {quality\""),
                "bad.toml:11: rows.title: \"{^title} {quality\": a { is not closed"},
        BadCase{"TemplateCloseWithoutOpen", replaced(kGoodJson, "\"^title\"", "\"{^title} quality}\""),
                "bad.toml:11: rows.title: \"{^title} quality}\": a } closes no {"},
        BadCase{"TemplateOfNoField", replaced(kGoodJson, "\"^title\"", "\"{^title} {}\""),
                "bad.toml:11: rows.title: names no field"},
        BadCase{"TemplateFieldOfAList", replaced(kGoodJson, "\"^id\"", "\"{^id}/{files[].name}\""),
                "bad.toml:17: rows.detail: \"files[].name\": a field names one value, no [] in it"},
        BadCase{"TemplatesOfTooManyFields",
                replaced(replaced(kGoodJson, "\"^title\"", "\"{a}{b}{c}{d}{e}{f}{g}{h}{i}{j}{k}{l}{m}{n}{o}{p}{a}\""),
                         "\"hash\"", "\"magnet:?xt=urn:btih:{q}\""),
                "bad.toml:12: rows.address: the templates name more than 16 fields together"},
        BadCase{"EmptyMeansNoResultsNotABoolean", kGoodJson + "empty_means_no_results = \"yes\"\n",
                "bad.toml:21: rows.empty_means_no_results: must be true or false"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
