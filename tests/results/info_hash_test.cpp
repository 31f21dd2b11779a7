// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/info_hash.h"
#include "results/same_torrent.h"

#include <gtest/gtest.h>

#include "../text/gbk_literal.h"
#include "text/size_bytes.h"

namespace musha {
namespace {

using testing::gbk;

// Forty hex digits in lower case, the form hex() is expected to give for every accepted spelling
// below.
constexpr std::string_view kHash = "c12fe1c06bba254a9dc9f519b335aa7c1367a88a";
constexpr std::string_view kBase32 = "YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK";  // the same 20 bytes

// The hash is read after "xt=urn:btih:" with key and value in either case, in a magnet address or
// elsewhere in a query, as 40 hex digits or 32 base32 characters; anything else gives no hash.
TEST(InfoHash, HexAndBase32InEitherCaseGiveLowerCaseHex) {
    const std::string magnet = "magnet:?xt=urn:btih:";
    const struct {
        std::string address;
        std::optional<std::string> hash;
    } cases[] = {
        {magnet + std::string(kHash), std::string(kHash)},
        {magnet + "C12FE1C06BBA254A9DC9F519B335AA7C1367A88A", std::string(kHash)},
        {magnet + std::string(kBase32), std::string(kHash)},
        {magnet + "yex6dqdlxisuvhoj6um3gnnkpqjwpkek", std::string(kHash)},
        {"magnet:?XT=URN:BTIH:" + std::string(kHash) + "&dn=a%20b", std::string(kHash)},
        {"http://h31bt.invalid/x?dn=t&xt=urn:btih:" + std::string(kBase32), std::string(kHash)},
        {magnet, std::nullopt},
        {magnet + std::string(kHash.substr(1)), std::nullopt},                  // 39 digits
        {magnet + "g12fe1c06bba254a9dc9f519b335aa7c1367a88a", std::nullopt},    // not hex
        {magnet + "1EX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK", std::nullopt},            // 1 is no base32
        {"12345678", std::nullopt},                                             // a 资源海 seed
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<InfoHash> hash = infoHashOf(c.address);
        // Comparing optionals makes a missing hash and a wrong one both fail, and the address is
        // printed to show which case it was.
        EXPECT_EQ(hash ? std::optional(hash->hex()) : std::nullopt, c.hash) << c.address;
    }
}

// A row as a source that gives a size text makes it: its bytes read from that text.
ResultRow row(const std::string& title, const std::string& size, const std::string& address, const char* source) {
    // Title, size and source are stored through gbk while the address is kept as written; bytes
    // are parsed from the size text as written in this file, and the test of unknown sizes expects
    // "未知" and "" to give none.
    ResultRow made{gbk(title), gbk(size), address, gbk(source)};
    made.bytes = parseSizeBytes(size);
    return made;
}

TEST(SameTorrent, RowsOfOneHashBecomeTheFirstRowWithTheLargestSizeAndEverySource) {
    const std::string hex = "magnet:?xt=urn:btih:" + std::string(kHash);
    const std::string base32 = "magnet:?xt=urn:btih:" + std::string(kBase32);
    const std::string other = "magnet:?xt=urn:btih:" + std::string(40, 'a');
    // The rows with the hex address, the base32 address and the hex address followed by "&dn=x"
    // share one hash. "fourth" has only 39 digits and so no hash, and the two seed rows have none
    // either.
    const std::vector<ResultRow> rows = {
        row("first", "未知", hex, "章鱼"),
        row("other", "1 GB", other, "章鱼"),
        row("second", "1.5 GB", base32, "乐搜"),
        row("seed", "2 GB", "12345678", "资源海"),
        row("seed again", "2 GB", "12345678", "资源海"),
        row("third", "700 MB", hex + "&dn=x", "bt工厂"),
        row("fourth", "2 GB", "magnet:?xt=urn:btih:" + std::string(kHash.substr(0, 39)), "磁力"),
        row("fifth", "3 GB", hex, "乐搜"),
    };
    const MergedRows merged = mergeSameTorrent(rows);
    std::vector<ResultRow> shown;
    // merged.rows holds pointers into rows, so rows must outlive merged; the rows are copied here
    // only to compare them whole.
    for (const ResultRow* row : merged.rows) shown.push_back(*row);

    // The kept row is "first" with the largest of its group's sizes (unknown, 1.5 GB, 700 MB, 3 GB
    // gives 3 GB) and its sources in the order they first appear, with 乐搜 only once though two
    // rows gave it; "second", "third" and "fifth" are merged away, hence 3.
    const std::vector<ResultRow> expected = {
        row("first", "3 GB", hex, "章鱼, 乐搜, bt工厂"),
        rows[1],
        rows[3],
        rows[4],  // seed identifiers carry no info-hash: never merged
        rows[6],  // a broken hash is no hash
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(merged.mergedAway, 3u);
    EXPECT_EQ(merged.sourcesOf(0), (std::vector<Text>{gbk("章鱼"), gbk("乐搜"), gbk("bt工厂")}));
    EXPECT_TRUE(merged.sourcesOf(2).empty());  // a row that stands alone
    EXPECT_EQ(merged.rows[1], &rows[1]);       // and is not copied
}

// Sources are told apart by their ids: two that share a display name stay two, and the merged row acts
// as its first row's source. The largest size is the largest number of bytes, though the texts agree.
TEST(SameTorrent, SourcesGoByIdAndSizesByBytes) {
    const std::string hex = "magnet:?xt=urn:btih:" + std::string(kHash);
    // Sets sourceId and bytes by hand, overwriting the bytes read from "700 MB", so all three rows
    // show one size text while their byte counts differ.
    auto made = [&](const char* title, const char* id, std::uint64_t bytes) {
        ResultRow r = row(title, "700 MB", hex, "乐搜");
        r.sourceId = id;
        r.bytes = bytes;
        return r;
    };
    // Of 734003200, 734003263 and 734003201 bytes the second row's is largest, yet the merged row
    // keeps the first row's title and sourceId. The ids mine and lesou give 乐搜 twice, but the
    // third row repeats lesou and adds nothing.
    const std::vector<ResultRow> rows = {made("mine", "mine", 734003200), made("built-in", "lesou", 734003263),
                                         made("again", "lesou", 734003201)};
    const MergedRows merged = mergeSameTorrent(rows);
    ASSERT_EQ(merged.rows.size(), 1u);
    EXPECT_EQ(merged.sourcesOf(0), (std::vector<Text>{gbk("乐搜"), gbk("乐搜")}));
    EXPECT_EQ(merged.rows[0]->sourceId, "mine");
    EXPECT_EQ(merged.rows[0]->title, gbk("mine"));
    EXPECT_EQ(merged.rows[0]->bytes, 734003263u);
}

TEST(SameTorrent, NoKnownSizeKeepsTheFirstRowsSize) {
    const std::string hex = "magnet:?xt=urn:btih:" + std::string(kHash);
    // Neither size text gives bytes, so the first row's text stays; the merged source text joins
    // the names with ", ".
    const std::vector<ResultRow> rows = {row("a", "未知", hex, "磁力"), row("b", "", hex, "bt工厂")};
    const MergedRows merged = mergeSameTorrent(rows);
    ASSERT_EQ(merged.rows.size(), 1u);
    EXPECT_EQ(merged.rows[0]->size, gbk("未知"));
    EXPECT_EQ(merged.rows[0]->source, gbk("磁力, bt工厂"));
}

TEST(SameTorrent, AHashGivenApartFromTheAddressMergesToo) {
    const std::string hex = "magnet:?xt=urn:btih:" + std::string(kHash);
    // The .torrent address holds no hash, so the base32 value given in infoHash joins it to the
    // magnet row. "not a hash" gives none, and that row stands alone, shown as the very same
    // object.
    ResultRow linked = row("linked", "1 GB", "http://indexer.invalid/dl/7.torrent", "Jackett: one");
    linked.infoHash = std::string(kBase32);
    ResultRow badHash = row("bad", "1 GB", "http://indexer.invalid/dl/8.torrent", "Jackett: one");
    badHash.infoHash = "not a hash";
    const std::vector<ResultRow> rows = {linked, row("magnet", "2 GB", hex, "磁力"), badHash};
    const MergedRows merged = mergeSameTorrent(rows);
    ASSERT_EQ(merged.rows.size(), 2u);
    EXPECT_EQ(merged.rows[0]->address, linked.address);
    EXPECT_EQ(merged.rows[0]->source, "Jackett: one, " + gbk("磁力"));
    // One hash comes from the infoHash field, the other from the magnet address; both give the
    // same hex.
    EXPECT_EQ(infoHashOfRow(rows[0])->hex(), infoHashOfRow(rows[1])->hex());
    EXPECT_EQ(merged.rows[1], &rows[2]);
}

TEST(SameTorrent, AMergedRowShowsTheMostPeersAnyRowGaveAndTheEarliestDate) {
    const std::string hex = "magnet:?xt=urn:btih:" + std::string(kHash);
    // The regex row is first, so its title is shown. Seeders 30 and leechers 1 are the largest
    // each count reached in any row, even in different rows. The date is the earliest of the two
    // given, and the detail is Jackett's, the first row to give one.
    ResultRow regex = row("regex", "1 GB", hex, "磁力");  // gives no counts
    ResultRow jackett = row("jackett", "1 GB", hex, "Jackett: one");
    jackett.seeders = 12;
    jackett.leechers = 1;
    jackett.published = 1'700'000'000;
    jackett.detail = "http://one.invalid/7";
    ResultRow prowlarr = row("prowlarr", "1 GB", hex, "Prowlarr: two");
    prowlarr.seeders = 30;
    prowlarr.leechers = 0;
    prowlarr.published = 1'600'000'000;
    prowlarr.detail = "http://two.invalid/7";
    const std::vector<ResultRow> rows = {regex, jackett, prowlarr};
    const MergedRows merged = mergeSameTorrent(rows);
    ASSERT_EQ(merged.rows.size(), 1u);
    const ResultRow& shown = *merged.rows[0];
    EXPECT_EQ(shown.title, gbk("regex"));
    EXPECT_EQ(shown.seeders, 30);
    EXPECT_EQ(shown.leechers, 1);
    EXPECT_EQ(shown.published, 1'600'000'000);
    EXPECT_EQ(shown.detail, "http://one.invalid/7");
}

}  // namespace
}  // namespace musha
