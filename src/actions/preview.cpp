// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/preview.h"

#include <map>
#include <new>
#include <string>

#include "net/page_fetch.h"
#include "text/encoding.h"
#include "text/template_text.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace musha {

namespace {

// The length replaceWord(source, word, replacement) would have, or nullopt once it passes `ceiling`:
// occurrences are counted, not replaced, and the count stops as soon as the answer is known.
std::optional<std::size_t> replacedLength(std::string_view source, std::string_view word, std::string_view replacement,
                                          std::size_t ceiling) {
    // When the word is empty, or the replacement is no longer than the word, the result cannot
    // grow, so the source size is returned without scanning. The caller still compares that size
    // with its room, which catches an input already larger than the room.
    if (word.empty() || replacement.size() <= word.size()) return source.size();  // never longer than it was
    // Each occurrence adds this many bytes. For example, "ab" replaced by "xyz" adds 1, so a
    // 100-byte source holding four "ab" gives 104.
    const std::size_t growth = replacement.size() - word.size();
    std::size_t length = source.size();
    // Each search starts past the whole previous match, so occurrences never overlap. With "aa" in
    // "aaaa", two occurrences are counted, not three.
    for (std::size_t at = findGbk(source, word, 0); at != std::string_view::npos;
         at = findGbk(source, word, at + word.size())) {
        length += growth;
        // The count stops at the first occurrence that passes the ceiling, so a long page with
        // many hits is not scanned to its end.
        if (length > ceiling) return std::nullopt;
    }
    return length;
}

// kPreviewGrowthFloor >> 20 gives it in MiB (16), so the message reads "preview.step[3]: the
// values would grow past 16 MiB plus twice the detail page".
std::string grewPastCeiling(std::size_t stepIndex) {
    return "preview.step[" + std::to_string(stepIndex) + "]: the values would grow past " +
           std::to_string(kPreviewGrowthFloor >> 20) + " MiB plus twice the detail page";
}

// Runs the recipe's steps over the named values, "page" first; the fragment is "out". The values the steps
// write may hold previewGrowthCeiling bytes together: each step's length is known before it is built.
Preview runPreviewSteps(const PreviewRecipe& recipe, std::string_view page, const TemplateLookup& places) {
    // For a 1 MiB page this is 16 MiB + 2 MiB = 18 MiB.
    const std::size_t ceiling = previewGrowthCeiling(page.size());
    // The transparent std::less<> lets string_view names be looked up without building a
    // std::string.
    std::map<std::string, Text, std::less<>> values;
    // "page" is held but not counted in `held`. A step that writes "page" starts from a written
    // size of 0.
    values.emplace("page", Text(page));
    std::map<std::string, std::size_t, std::less<>> written;  // bytes of each value a step wrote
    std::size_t held = 0;                                     // their sum, never past the ceiling
    const auto valueOf = [&](std::string_view name) -> const Text& { return values.find(name)->second; };
    // Values written so far shadow the site places of the same name, so a Text step can use "page"
    // and earlier results as well as {site}, {host} and {domain}.
    const TemplateLookup withValues = [&](std::string_view name) -> std::optional<std::string> {
        if (const auto it = values.find(name); it != values.end()) return it->second;
        return places(name);
    };
    // This mirrors withValues with sizes only, so expandedLength can measure a Text step without
    // building it.
    const TemplateLengthLookup lengthOf = [&](std::string_view name) -> std::optional<std::size_t> {
        if (const auto it = values.find(name); it != values.end()) return it->second.size();
        if (const auto place = places(name)) return place->size();
        return std::nullopt;
    };
    for (std::size_t index = 0; index < recipe.steps.size(); ++index) {
        const PreviewStep& step = recipe.steps[index];
        // The value about to be replaced does not count against the room. With a ceiling of 100
        // and held 70, of which step.as holds 30, the room is 60. operator[] enters 0 for a name
        // not yet written.
        const std::size_t room = ceiling - (held - written[step.as]);  // the value written replaces its own
        Text result;
        switch (step.kind) {
        case PreviewStep::Kind::Cut:  // never longer than its input
            result = textBetween(valueOf(step.input), expandTemplate(step.first, places), expandTemplate(step.second, places));
            break;
        case PreviewStep::Kind::Replace: {
            const Text word = expandTemplate(step.first, places);
            const Text by = expandTemplate(step.second, places);
            // A nullopt result means the count passed the room. The second test catches the early
            // return of an input larger than the room.
            const std::optional<std::size_t> length = replacedLength(valueOf(step.input), word, by, room);
            if (!length || *length > room) return {{}, grewPastCeiling(index)};
            result = replaceWord(valueOf(step.input), word, by);
            break;
        }
        case PreviewStep::Kind::Text:
            if (expandedLength(step.text, lengthOf) > room) return {{}, grewPastCeiling(index)};
            result = expandTemplate(step.text, withValues);
            break;
        }
        // This check covers every kind, including a Cut of "page", whose size never entered
        // `held`.
        if (result.size() > room) return {{}, grewPastCeiling(index)};
        // The old size of this name is swapped for the new one, which keeps `held` equal to the
        // sum of `written`.
        held = held - written[step.as] + result.size();
        written[step.as] = result.size();
        values.insert_or_assign(step.as, std::move(result));
    }
    const auto out = values.find("out");
    // A recipe that never writes "out" gives an empty fragment, not a failure.
    return {out == values.end() ? Text() : out->second, {}};
}

TemplateLookup sitePlaces(const Source& source) {
    // Only {site}, {host} and {domain} resolve here; the site and host are captured by value.
    return [site = source.site(), host = source.host](std::string_view name) -> std::optional<std::string> {
        if (name == "site") return site;
        if (name == "host") return host;
        if (name == "domain") return siteDomain(host);
        return std::nullopt;
    };
}

}  // namespace

std::optional<Text> previewIdentifier(std::string_view rowAddress) {
    return previewIdentifier(PreviewRecipe{}, rowAddress);
}

std::optional<Text> previewIdentifier(const PreviewRecipe& recipe, std::string_view rowAddress) {
    // With an end marker there is always an identifier, whatever textBetween finds.
    if (recipe.identifierUntil) return textBetween(rowAddress, recipe.identifierAfter, *recipe.identifierUntil);
    std::vector<Text> pieces = splitPieces(rowAddress, recipe.identifierAfter);
    // For "magnet:?xt=urn:btih:ab12" split at "btih:", the pieces are "magnet:?xt=urn:" and
    // "ab12", so "ab12" is returned.
    if (pieces.size() < 2) return std::nullopt;
    return std::move(pieces[1]);
}

std::string siteDomain(std::string_view host) {
    // When there is no ':', find gives npos and the whole host is kept.
    const std::string_view name = host.substr(0, host.find(':'));
    const std::size_t dot = name.find('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::optional<std::string> detailAddress(const Source& source, std::string_view rowAddress) {
    const PreviewRecipe& recipe = source.definition->preview;
    if (!recipe.available) return std::nullopt;
    const std::optional<Text> identifier = previewIdentifier(recipe, rowAddress);
    if (!identifier) return std::nullopt;
    const TemplateLookup site = sitePlaces(source);
    return expandTemplate(recipe.detail, [&](std::string_view name) -> std::optional<std::string> {
        // {id} takes precedence over any site place of the same name.
        if (name == "id") return *identifier;
        return site(name);
    });
}

Preview buildPreview(const Source& source, std::string_view detailPageGbk) {
    const PreviewRecipe& recipe = source.definition->preview;
    if (!recipe.available) return {};
    return runPreviewSteps(recipe, detailPageGbk, sitePlaces(source));
}

bool previewFoundNothing(const Source& source, std::string_view html) {
    // The html counts as empty-handed when it equals what the recipe makes of an empty page.
    return source.definition->preview.available && html == buildPreview(source, {}).html;
}

Preview makePreview(const Source& source, std::string_view rowAddress, const std::optional<std::string>& proxy,
                    const HttpLimits& limits) {
    try {
        const PreviewRecipe& recipe = source.definition->preview;
        if (!recipe.available) return {recipe.unavailable, {}};
        const std::optional<std::string> address = detailAddress(source, rowAddress);
        // No request is made for a row without an identifier.
        if (!address) return {Text(kNoPreviewIdentifier), {}};
        // The page is converted to GBK because the steps and their markers work on GBK text.
        const Text page = utf8ToGbk(xmlHttpGet(*address, proxy, limits));
        return buildPreview(source, page);
    } catch (const std::bad_alloc&) {
        // What the preview held is given back by now; the program goes on without it.
        return {{}, "the preview ran out of memory"};
    }
}

}  // namespace musha
