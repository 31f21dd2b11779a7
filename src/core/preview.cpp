/*
 * Builds the preview of a result row from its source's preview recipe. An identifier is cut out of
 * the row's address and filled, together with the site, host and domain, into the recipe's
 * detail-address template. That page is fetched and converted to GBK, and the recipe's steps run
 * over it to produce the preview fragment. A source without a preview yields its unavailable text,
 * and a row without an identifier yields kNoPreviewIdentifier. Display names are matched against
 * the configured sources to find a source id.
 */
#include "core/preview.h"

#include <map>

#include "core/builtin_sources.h"
#include "core/template_text.h"
#include "core/text_pieces.h"
#include "net/page_fetch.h"
#include "text/encoding.h"
#include "text/text_helpers.h"

namespace musha {

namespace {

std::string siteAddress(const SourceDefinition& source, const SiteConfig& config, SourceId id) {
    return config.scheme(id, source.scheme) + "://" + config.host(id);
}

// Runs the recipe's steps over the named values, "page" first; the fragment is "out".
Text runPreviewSteps(const PreviewRecipe& recipe, std::string_view page, const TemplateLookup& places) {
    // The transparent comparator lets the string_view names look up values without building a
    // std::string each time.
    std::map<std::string, Text, std::less<>> values;
    values.emplace("page", Text(page));
    // The result of find is dereferenced unchecked, so a Cut or Replace step's input must be
    // "page" or the `as` name of an earlier step.
    const auto valueOf = [&](std::string_view name) -> const Text& { return values.find(name)->second; };
    // Text steps see the values of earlier steps before the site places, while Cut and Replace
    // expand their delimiters against the site places alone.
    const TemplateLookup withValues = [&](std::string_view name) -> std::optional<std::string> {
        if (const auto it = values.find(name); it != values.end()) return it->second;
        return places(name);
    };
    for (const PreviewStep& step : recipe.steps) {
        Text result;
        switch (step.kind) {
        case PreviewStep::Kind::Cut:
            result = textBetween(valueOf(step.input), expandTemplate(step.first, places), expandTemplate(step.second, places));
            break;
        case PreviewStep::Kind::Replace:
            result = replaceWord(valueOf(step.input), expandTemplate(step.first, places), expandTemplate(step.second, places));
            break;
        case PreviewStep::Kind::Text:
            result = expandTemplate(step.text, withValues);
            break;
        }
        // A later step may overwrite any earlier value, "page" included, and later steps then read
        // the new text.
        values.insert_or_assign(step.as, std::move(result));
    }
    const auto out = values.find("out");
    // When no step wrote "out", the fragment is empty.
    return out == values.end() ? Text() : out->second;
}

TemplateLookup sitePlaces(const SourceDefinition& source, const SiteConfig& config, SourceId id) {
    return [site = siteAddress(source, config, id), host = config.host(id)](std::string_view name) -> std::optional<std::string> {
        if (name == "site") return site;
        if (name == "host") return host;
        if (name == "domain") return siteDomain(host);
        return std::nullopt;
    };
}

}  // namespace

std::optional<SourceId> sourceOfDisplayName(std::string_view gbkName) {
    return sourceOfDisplayName(gbkName, defaultSiteConfig());
}

// A linear scan that compares the GBK name exactly, and the first source with that name wins.
std::optional<SourceId> sourceOfDisplayName(std::string_view gbkName, const SiteConfig& config) {
    for (SourceId id : config.sourceIds())
        if (config.source(id).name == gbkName) return id;
    return std::nullopt;
}

std::optional<Text> previewIdentifier(std::string_view rowAddress) {
    return previewIdentifier(PreviewRecipe{}, rowAddress);
}

std::optional<Text> previewIdentifier(const PreviewRecipe& recipe, std::string_view rowAddress) {
    // With an end marker the identifier is the text between the two markers. Otherwise it is the
    // second piece of the split on identifierAfter, and fewer than two pieces gives nullopt.
    if (recipe.identifierUntil) return textBetween(rowAddress, recipe.identifierAfter, *recipe.identifierUntil);
    std::vector<Text> pieces = splitPieces(rowAddress, recipe.identifierAfter);
    if (pieces.size() < 2) return std::nullopt;
    return std::move(pieces[1]);
}

std::string siteDomain(std::string_view host) {
    // The port is cut off and the first label dropped, so "bt.abc.net:81" gives "abc.net", and a
    // host with no dot, such as "localhost", gives "".
    const std::string_view name = host.substr(0, host.find(':'));
    const std::size_t dot = name.find('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::optional<std::string> detailAddress(SourceId id, std::string_view rowAddress, const SiteConfig& config) {
    const SourceDefinition& source = config.source(id);
    if (!source.preview.available) return std::nullopt;
    const std::optional<Text> identifier = previewIdentifier(source.preview, rowAddress);
    if (!identifier) return std::nullopt;
    const TemplateLookup site = sitePlaces(source, config, id);
    return expandTemplate(source.preview.detail, [&](std::string_view name) -> std::optional<std::string> {
        // "id" is checked before the site places, so it cannot be shadowed by them.
        if (name == "id") return *identifier;
        return site(name);
    });
}

Text buildPreviewHtml(SourceId id, std::string_view detailPageGbk, const SiteConfig& config) {
    const SourceDefinition& source = config.source(id);
    if (!source.preview.available) return {};
    return runPreviewSteps(source.preview, detailPageGbk, sitePlaces(source, config, id));
}

Text makePreview(SourceId id, std::string_view rowAddress, const SiteConfig& config, const HttpLimits& limits) {
    const SourceDefinition& source = config.source(id);
    if (!source.preview.available) return source.preview.unavailable;
    const std::optional<std::string> address = detailAddress(id, rowAddress, config);
    if (!address) return Text(kNoPreviewIdentifier);
    // The fetched page is converted to GBK because the recipe's steps and delimiters work on GBK
    // text.
    const Text page = utf8ToGbk(xmlHttpGet(*address, config.proxyOrNone(), limits));
    return buildPreviewHtml(id, page, config);
}

}  // namespace musha
