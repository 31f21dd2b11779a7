// SPDX-License-Identifier: GPL-3.0-or-later
// musha-cli with the example definitions of a JSON site and an RSS site (data/sources/examples), against
// the simulator's seventh server over real HTTP: their rows with seeders, leechers and dates, sorted and
// shown in the columns asked for, the JSON site's sentinel of no results, and their answers saved and read
// offline by `sources check --page`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli_runner.h"
#include "text/size_bytes.h"
#include "sim/answer_pages.h"
#include "sim/site_simulator.h"
#include "text/published_date.h"
#include "text/size_text.h"

namespace musha {
namespace {

using testing::CliRun;
using testing::CliUsage;
using testing::UsageCase;
using testing::runCli;
using testing::tempPath;

// The example definitions are read from the source tree: the fixture copies two of them, and the
// offline checks name them where they lie.
const std::string kExamples = MUSHA_SOURCE_DIR "/data/sources/examples/";

class CliAnswerSources : public ::testing::Test {
protected:
    // Each test starts from an empty folder holding copies of the JSON and RSS examples, plus a
    // simulator configuration that points its sources folder there and adds both sites by id.
    // remove_all runs first so that anything a previous run left behind is gone.
    CliAnswerSources() {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        for (const char* file : {"bay.toml", "feed.toml"}) std::filesystem::copy_file(kExamples + file, folder_ + "/" + file);
        std::ofstream(config_) << *sites_.configToml({.sourcesDir = folder_, .addedSiteIds = {"bay", "feed"}});
    }
    // The fixture is destroyed after every test, so the folder and configuration go even when the
    // test body failed.
    ~CliAnswerSources() override {
        std::filesystem::remove_all(folder_);
        std::filesystem::remove(config_);
    }

    // The options follow "search" as one string, so callers write them in the same order as on a
    // command line.
    CliRun search(const std::string& options) const { return runCli("--config " + config_ + " search " + options); }

    // The rows a correct client shows for the site's hits: title, size, address, seeders, leechers, date.
    static nlohmann::json expected(sim::AnswerSite site, const std::string& keyword) {
        nlohmann::json rows = nlohmann::json::array();
        for (const sim::SiteHit& hit : sim::answerSiteHits(site, keyword, 1)) {
            // For the JSON site the expected size is the text made from the simulated byte count;
            // for the RSS site it is the hit's size string unchanged.
            const std::string size =
                site == sim::AnswerSite::Json ? sizeTextOfBytes(sim::simSizeBytes(hit)) : hit.size;
            // The address is the magnet prefix joined to the hit's hash, and the date is the ISO
            // form of the simulated addition time. The cells come in the same order that rowsOf
            // builds.
            rows.push_back({hit.title(), size, "magnet:?xt=urn:btih:" + hit.hash, sim::simSeeders(hit),
                            sim::simLeechers(hit), isoDateTime(sim::simAddedSeconds(hit))});
        }
        return rows;
    }

    // Picks one source's rows from the --json result by its display name, in output order, keeping
    // the same six cells as expected so the two arrays compare whole.
    static nlohmann::json rowsOf(const nlohmann::json& result, const std::string& source) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& row : result["rows"])
            if (row["source"] == source)
                rows.push_back({row["title"], row["size"], row["address"], row["seeders"], row["leechers"], row["published"]});
        return rows;
    }

    sim::SiteSimulator sites_;
    const std::string folder_ = tempPath("answer-sources");
    const std::string config_ = tempPath("answer-sources.toml");
};

TEST_F(CliAnswerSources, JsonAndRssSitesGiveTheirRowsWithSeedersLeechersAndDates) {
    const CliRun run = search("--json --sources bay,feed abc");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const nlohmann::json result = nlohmann::json::parse(run.out);
    ASSERT_EQ(result["sources"].size(), 2u);
    EXPECT_EQ(result["sources"][0]["count"], sim::kAnswerSiteHits);
    EXPECT_EQ(result["sources"][1]["count"], sim::kAnswerSiteHits);
    // Rows carry the source's display name, not the id given to --sources, so the rows are picked
    // by the names.
    EXPECT_EQ(rowsOf(result, "海湾"), expected(sim::AnswerSite::Json, "abc"));
    EXPECT_EQ(rowsOf(result, "订阅"), expected(sim::AnswerSite::Rss, "abc"));
}

TEST_F(CliAnswerSources, TheJsonSitesSentinelIsNoRowAndNoFailure) {
    // With the keyword nohits neither site returns a row, yet the run still ends with status 0.
    const CliRun run = search("--json --sources bay,feed nohits");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_TRUE(result["rows"].empty());
    // count is compared with the integer 0, and the id is printed on failure to tell the two
    // sources apart.
    for (const auto& source : result["sources"]) EXPECT_EQ(source["count"], 0) << source["id"];
    // The sentinel is the site's own "no results"; the feed simply lists no item.
    EXPECT_EQ(result["sources"][0]["outcome"], "no_results");
    EXPECT_EQ(result["sources"][1]["outcome"], "nothing_matched");
    // The sentinel still leaves a one-line notice on stderr, naming the source by its display name
    // and the outcome.
    EXPECT_NE(run.err.find("musha-cli: 海湾: the site said it has no results (no_results, "), std::string::npos) << run.err;
}

TEST_F(CliAnswerSources, SortsBySeedersOrDateAndShowsTheColumnsAsked) {
    // Runs once for each order: "-seeders" sorts descending and "date" ascending, the leading dash
    // reversing the order.
    for (const std::string order : {"-seeders", "date"}) {
        const CliRun run =
            search("--format tsv --sources bay,feed --sort " + order + " --columns seeders,date,title,leechers abc");
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, "seeders\tdate\ttitle\tleechers");
        // For the descending pass, previous starts above any plausible seeder count (1LL << 40 is
        // 1099511627776); for the ascending pass it starts at 0. Either way the first row always
        // passes.
        long long previous = order == "-seeders" ? 1LL << 40 : 0;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            std::istringstream cells(line);
            std::string seeders, date;
            // Only the first two cells are read, since the two sort keys were asked to stand
            // there.
            std::getline(cells, seeders, '\t');
            std::getline(cells, date, '\t');
            // Every row of these sites must have a seeder count, as stoll throws on an empty cell.
            ASSERT_FALSE(seeders.empty()) << line;
            // Dates are turned back into seconds by parsePublishedDate, whose result is
            // dereferenced, so every date cell must parse.
            const long long key = order == "-seeders" ? std::stoll(seeders) : *parsePublishedDate(date);
            if (order == "-seeders")
                EXPECT_LE(key, previous) << line;
            else
                EXPECT_GE(key, previous) << line;
            previous = key;
        }
        // Each hit of both sites appears once, so the count is twice kAnswerSiteHits.
        EXPECT_EQ(count, 2 * sim::kAnswerSiteHits) << order;
    }
}

// Writes three answers in turn to one saved file and checks each against a definition named by
// path, with no configuration given.
TEST_F(CliAnswerSources, SavedAnswersAreReadOfflineByTheirDefinitions) {
    const std::string saved = tempPath("answer-saved");
    const std::vector<sim::SiteHit> hits = sim::answerSiteHits(sim::AnswerSite::Rss, "abc", 1);
    // The RSS answer is rendered for host feed.test, which comes back in each row's detail
    // address.
    std::ofstream(saved) << sim::renderRssSiteAnswer("feed.test", "abc", hits);
    const CliRun rss = runCli("sources check " + kExamples + "feed.toml --page " + saved);
    ASSERT_EQ(rss.status, 0) << rss.err;
    std::istringstream lines(rss.out);
    std::string line;
    std::getline(lines, line);
    // The first line gives the definition's id, its display name and the kind of answer it
    // expects, separated by tabs.
    EXPECT_EQ(line, "feed\t订阅\txml answer");
    // Lines up to the row count are skipped, so the per-path notes before it are not checked here.
    while (std::getline(lines, line) && line.find(" rows") == std::string::npos) {}
    EXPECT_EQ(line, "20 rows");
    std::getline(lines, line);
    const sim::SiteHit& first = hits.front();
    // The first row holds the six cells of a search row, then a detail address built from the host
    // and the hit number, then the hash again.
    EXPECT_EQ(line, first.title() + "\t" + first.size + "\tmagnet:?xt=urn:btih:" + first.hash + "\t" +
                        std::to_string(sim::simSeeders(first)) + "\t" + std::to_string(sim::simLeechers(first)) + "\t" +
                        isoDateTime(sim::simAddedSeconds(first)) + "\thttp://feed.test/t/" + std::to_string(first.number) +
                        "\t" + first.hash);

    // An answer rendered with no hit is the JSON site's sentinel. The check reports it as zero
    // rows with the site's own reason and status 0.
    std::ofstream(saved, std::ios::trunc) << sim::renderJsonSiteAnswer({});
    const CliRun none = runCli("sources check " + kExamples + "bay.toml --page " + saved);
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.out.find("\n0 rows (the site says it has no results)\n"), std::string::npos) << none.out;

    // An answer that does not parse as JSON fails the check with status 1 and an error naming the
    // definition file.
    std::ofstream(saved, std::ios::trunc) << "<html>busy</html>";
    const CliRun bad = runCli("sources check " + kExamples + "bay.toml --page " + saved);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("bay.toml: the answer is no JSON"), std::string::npos) << bad.err;
    std::filesystem::remove(saved);
}

// A definition of a JSON site of films and their torrents, its [rows] the lines given.
std::string filmsDefinition(const std::string& rowsLines) {
    // The definition names the site films, asks for JSON answers and builds its search address
    // from {site} and {keyword}. [rows] comes last so that the lines given land inside it.
    return "id = \"films\"\nname = \"Films\"\nanswer = \"json\"\n[new_search]\naddress = \"{site}/q.php?q={keyword}&page=1\"\n"
           "[rows]\n" + rowsLines;
}

// One film holding two torrents, each with a quality and a hash but no size or year, under
// data.movies.
const std::string kFilms = R"({"data":{"movie_count":1,"movies":[{"title":"Film","torrents":[
    {"quality":"720p","hash":"h1"},{"quality":"1080p","hash":"h2"}]}]}})";

// Each case runs sources check on a definition and a saved answer, then compares the output from
// the rows line on. That output gives the match count of the rows path and why it found nothing,
// each field found in no row, and the row count.
TEST(CliSourcesCheck, NamesThePathThatFoundNothing) {
    struct Case {
        std::string definition;
        std::string answer;
        std::string said;  // the output from the line after the requests on
    };
    // films reads the address from {hash} behind the magnet prefix and builds the title from the
    // film's {^title} and the torrent's quality, as the third case's "Film 720p" shows.
    const std::string films = "address = \"{hash}\"\naddress_prefix = \"magnet:?xt=urn:btih:\"\ntitle = \"{^title} {quality}\"\n";
    // feed asks for XML answers, takes the title element and reads the address from feed:infoHash
    // behind the magnet prefix; rssHead supplies the id and name.
    const std::string feed = "answer = \"xml\"\n[new_search]\naddress = \"{site}/rss?q={keyword}\"\n[rows]\ntitle = \"title\"\n"
                             "address = \"feed:infoHash\"\naddress_prefix = \"magnet:?xt=urn:btih:\"\n";
    const std::string rss = sim::renderRssSiteAnswer("feed.test", "abc", sim::answerSiteHits(sim::AnswerSite::Rss, "abc", 1));
    const std::string rssHead = "id = \"feed\"\nname = \"Feed\"\n";
    for (const Case& c : {
             // A list followed on without [], a parent's field read from the row, a template's field
             // that no row has.
             Case{filmsDefinition("path = \"data.movies.torrents\"\n" + films), kFilms,
                  "rows `data.movies.torrents`: 0 matches: `data.movies` is a list: write `movies[]` to go into its "
                  "elements\n0 rows\n"},
             Case{filmsDefinition("path = \"data.movies[].torrents\"\naddress = \"hash\"\ntitle = \"title\"\n"), kFilms,
                  "rows `data.movies[].torrents`: 2 matches\ntitle `title`: found in no row\n0 rows\n"},
             Case{filmsDefinition("path = \"data.movies[].torrents\"\naddress = \"{hash}\"\n"
                                  "address_prefix = \"magnet:?xt=urn:btih:\"\ntitle = \"{^title} {quality} {^year}\"\nsize = \"size\"\n"),
                  kFilms,
                  "rows `data.movies[].torrents`: 2 matches\nsize `size`: found in no row\ntitle `{^year}`: found in no "
                  "row\n2 rows\nFilm 720p\t未知\tmagnet:?xt=urn:btih:h1\t-\t-\t-\t-\t-\n"
                  "Film 1080p\t未知\tmagnet:?xt=urn:btih:h2\t-\t-\t-\t-\t-\n"},
             Case{filmsDefinition("path = \"data.films[].torrents\"\n" + films), kFilms,
                  "rows `data.films[].torrents`: 0 matches: `data` has no key `films` (its keys: `movie_count`, "
                  "`movies`)\n0 rows\n"},
             // A site that leaves its list out when it has no hit, and says so.
             Case{filmsDefinition("path = \"data.movies[].torrents\"\nempty_means_no_results = true\n" + films),
                  R"({"data":{"movie_count":0}})",
                  "rows `data.movies[].torrents`: 0 matches: `data` has no key `movies` (its keys: `movie_count`)\n"
                  "0 rows (the site says it has no results)\n"},
             // An element named without its prefix, and a path that misses an element.
             Case{rssHead + feed + "path = \"rss/channel/item\"\nseeders = \"seeders\"\n", rss,
                  "rows `rss/channel/item`: 20 matches\nseeders `seeders`: found in no row\n20 rows\n"},
             Case{rssHead + feed + "path = \"rss/channel/entry\"\n", rss,
                  "rows `rss/channel/entry`: 0 matches: `rss/channel` holds no <entry> (its children: <title>, <link>, <item>)\n0 rows\n"},
         }) {
        // Both files are rewritten at the same paths for every case, and opening an ofstream
        // truncates the earlier content.
        const std::string definition = tempPath("check-paths.toml");
        const std::string answer = tempPath("check-paths-answer");
        std::ofstream(definition) << c.definition;
        std::ofstream(answer) << c.answer;
        const CliRun run = runCli("sources check " + definition + " --page " + answer);
        EXPECT_EQ(run.status, 0) << run.err;
        // The output is cut at the first line starting with "rows ", so the request lines before
        // it are not compared.
        const std::size_t at = run.out.find("\nrows ");
        ASSERT_NE(at, std::string::npos) << run.out;
        const std::string said = run.out.substr(at + 1);
        // The rows of the feed are the example's own: only their count is compared here.
        EXPECT_EQ(said.substr(0, std::min(said.size(), c.said.size())), c.said) << c.definition;
        std::filesystem::remove(definition);
        std::filesystem::remove(answer);
    }
}

// A site that leaves its list out when it has no hit: with empty_means_no_results its outcome is the
// site's "no results", not a markup that changed. The simulator's JSON server answers a bare array,
// in which the films' path finds nothing.
TEST(CliSourcesTest, AListLeftOutIsNoResultsWhenTheDefinitionSaysSo) {
    // Each case gives extra [rows] lines, together with the outcome and the hint that sources test
    // must print for them.
    struct Case {
        std::string rowsLines;
        std::string outcome;
        std::string hint;
    };
    sim::SiteSimulator sites;
    const std::string folder = tempPath("films-sources");
    const std::string config = tempPath("films-sources.toml");
    // With empty_means_no_results the outcome is no_results and the hint suggests another keyword.
    // Without it the outcome is nothing_matched and the hint reports a page that matched nothing.
    // Both cases exit with status 1.
    for (const Case& c : {Case{"empty_means_no_results = true\n", "\tno_results\t0\t",
                               "  hint: the site has no hit for this keyword: try another with --keyword\n"},
                          Case{"", "\tnothing_matched\t0\t", "  hint: page received, pattern matched nothing: "}}) {
        // The folder is cleared and rewritten for each case, so it holds only that case's films
        // definition.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/films.toml")
            << filmsDefinition("path = \"data.movies[].torrents\"\ntitle = \"{^title} {quality}\"\naddress = \"{hash}\"\n" + c.rowsLines);
        // The configuration points the sources folder at the temporary folder and adds films by
        // its id, so "sources test films" asks the simulator.
        std::ofstream(config) << *sites.configToml({.sourcesDir = folder, .addedSiteIds = {"films"}});
        const CliRun run = runCli("--config " + config + " sources test films --keyword abc");
        EXPECT_EQ(run.status, 1) << run.err;
        // The outcome must stand on a line that starts with the id, followed by a tab and a count
        // of 0.
        EXPECT_NE(run.out.find("\nfilms" + c.outcome), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.hint), std::string::npos) << run.out;
    }
    std::filesystem::remove_all(folder);
    std::filesystem::remove(config);
}

// An unknown or empty column name is refused with the full list of column names and the value
// exactly as given.
INSTANTIATE_TEST_SUITE_P(
    Columns, CliUsage,
    ::testing::Values(UsageCase{"ColumnUnknown", "search --columns title,colour abc",
                                "--columns must be column names from title,size,size_bytes,seeders,leechers,date,source,"
                                "address,detail, not \"title,colour\""},
                      UsageCase{"ColumnEmpty", "search --columns title,,size abc",
                                "--columns must be column names from title,size,size_bytes,seeders,leechers,date,source,"
                                "address,detail, not \"title,,size\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
