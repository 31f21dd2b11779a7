// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/hit_generator.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

namespace musha::sim {

namespace {

// FNV-1a: a fixed, platform-independent seed from the hit's identity.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    // Passing a previous result as `hash` chains the hash, so hashing b seeded with the hash of a
    // equals hashing a followed by b; seedOf builds its seed this way.
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// SplitMix64: a small deterministic stream of well-mixed numbers from one seed.
class NumberStream {
public:
    // The state moves by a fixed step on each call, so one seed always gives the same sequence.
    explicit NumberStream(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// Uses three draws: 16 hex digits from each of the first two and 8 from the third, lowest nibble
// first, so the top half of the last draw is unused.
std::string infoHash(NumberStream& numbers) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hash;
    while (hash.size() < 40) {
        std::uint64_t bits = numbers.next();
        for (int i = 0; i < 16 && hash.size() < 40; ++i, bits >>= 4) hash += kHex[bits & 0xF];
    }
    return hash;
}

std::string sizeText(std::uint64_t r) {
    char buffer[32];
    // The two low bits choose the form, so half the sizes are in GB; e.g. r = 0x1234: r % 4 = 0,
    // (r >> 8) % 30 = 18, (r >> 16) % 10 = 0, giving "19.0 GB".
    switch (r % 4) {
    case 0:
    case 1:
        std::snprintf(buffer, sizeof buffer, "%u.%u GB", static_cast<unsigned>(1 + (r >> 8) % 30),
                      static_cast<unsigned>((r >> 16) % 10));
        break;
    case 2:
        std::snprintf(buffer, sizeof buffer, "%u MB", static_cast<unsigned>(100 + (r >> 8) % 900));
        break;
    default:
        std::snprintf(buffer, sizeof buffer, "%u.%u MB", static_cast<unsigned>(10 + (r >> 8) % 90),
                      static_cast<unsigned>((r >> 16) % 10));
        break;
    }
    return buffer;
}

std::string twoDigits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

std::uint64_t seedOf(Site id, std::string_view keyword, std::string_view what) {
    constexpr std::string_view kSeparator("\0", 1);
    // Sites past kSiteCount hash "added " and their index instead of a source id; the zero-byte
    // separators keep ("ab", "c") and ("a", "bc") from feeding the same bytes.
    std::uint64_t seed = fnv1a(indexOf(id) < kSiteCount ? sourceId(id) : "added " + std::to_string(indexOf(id)));
    seed = fnv1a(kSeparator, seed);
    seed = fnv1a(keyword, seed);
    seed = fnv1a(kSeparator, seed);
    return fnv1a(what, seed);
}

SiteHit makeHit(Site id, std::string_view keyword, int number) {
    // Every random part of the hit comes from this stream in a fixed order (tag, then size, hash
    // and seed), so reordering the draws changes every generated hit.
    NumberStream numbers(seedOf(id, keyword, std::to_string(number)));

    static constexpr std::array<const char*, 3> kTags = {"BD", "HDTV", "WEB-DL"};
    const std::string n = std::to_string(number);
    SiteHit hit;
    hit.number = number;
    hit.keyword = std::string(keyword);
    // Adding 5 before the second % keeps the case in 0..4 for negative numbers: -3 % 5 is -3, then
    // 2, so case 2.
    switch (((number % 5) + 5) % 5) {
    case 0:
        hit.after = " 高清合集 第" + n + "部";
        break;
    case 1:
        hit.before = std::string("[") + kTags[numbers.next() % kTags.size()] + "]";
        hit.after = " 1080P 资源包 " + n;
        break;
    case 2:
        // number % 100 keeps the episode to two digits: hit 105 gives "S01E05".
        hit.after = ".S01E" + twoDigits(number % 100) + ".中英字幕";
        break;
    case 3:
        hit.before = "热门资源 ";
        hit.after = " 蓝光原盘[" + n + "]";
        break;
    default:
        hit.after = " 完整版 " + n;
        break;
    }
    hit.size = sizeText(numbers.next());
    hit.hash = infoHash(numbers);
    hit.seed = std::to_string(10000000 + numbers.next() % 90000000);
    return hit;
}

bool sharesHashes(Site id, int number) {
    // Octopus is the source whose hashes are shared, and ResourceSea rows show a seed rather than
    // a hash.
    return number % 5 == 0 && id != Site::Octopus && id != Site::ResourceSea;
}

// The Octopus hit's hash as this site writes it.
std::string sharedHash(Site id, std::string_view keyword, int number) {
    // Regenerating the Octopus hit from the same keyword and number gives exactly the hash
    // Octopus's own page shows.
    std::string hash = makeHit(Site::Octopus, keyword, number).hash;
    switch (id) {
        case Site::Cili:
            for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return hash;
        case Site::H31bt:
        case Site::Lesou: return base32OfHex(hash);
        default: return hash;
    }
}

}  // namespace

std::string base32OfHex(std::string_view hex) {
    static constexpr char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::string out;
    std::uint32_t bits = 0;
    int held = 0;
    for (char digit : hex) {
        bits = (bits << 4) | static_cast<std::uint32_t>(std::stoi(std::string(1, digit), nullptr, 16));
        held += 4;
        // Every five input digits (20 bits) yield four characters, so 40 digits give 32; bits left
        // short of a five-bit group at the end are dropped.
        if (held >= 5) {
            held -= 5;
            out += kBase32[(bits >> held) & 0x1F];
        }
    }
    return out;
}

std::string siteKeyword(std::string_view keyword) {
    std::string out(keyword);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return out;
}

std::vector<SiteHit> generateHits(Site id, std::string_view keyword, int page, int hits, bool sharedHashes) {
    std::vector<SiteHit> out;
    if (hits <= 0) return out;
    // Hits are seeded from the shown keyword, so keywords that differ only in control characters
    // get identical hits.
    const std::string shown = siteKeyword(keyword);
    out.reserve(static_cast<std::size_t>(hits));
    // E.g. page 2 with 20 hits gives first = 21, so this page holds hits 21 to 40.
    const long long first = (static_cast<long long>(page) - 1) * hits + 1;
    for (int i = 0; i < hits; ++i) {
        const int number = static_cast<int>(first + i);
        out.push_back(makeHit(id, shown, number));
        if (sharedHashes && sharesHashes(id, number)) out.back().hash = sharedHash(id, shown, number);
    }
    return out;
}

std::string decoyHash(Site id, std::string_view keyword, int page, int which) {
    // The "decoy page which" text never equals a hit's decimal number, so decoy streams are seeded
    // from inputs no hit uses.
    NumberStream numbers(seedOf(id, keyword, "decoy " + std::to_string(page) + " " + std::to_string(which)));
    return infoHash(numbers);
}

}  // namespace musha::sim
