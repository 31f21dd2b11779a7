// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/torznab_endpoint_form.h"

#include <algorithm>
#include <charconv>

#include "config/config_file.h"
#include "sources/definition_reader.h"
#include "sources/torznab_source.h"
#include "text/ascii_words.h"
#include "text/encoding.h"

namespace musha {

namespace {

// The name the fields' table is read under when a field is checked alone, and the file the reader names.
constexpr std::string_view kCheckedEndpointTable = "checked";
// The reader starts each error with this file name and a line number ("endpoint:2: ..."), a prefix
// readEndpointTable cuts away along with the table path.
constexpr std::string_view kCheckedEndpointFile = "endpoint";
// Stand-ins for the other fields while one is checked: values the reader takes.
constexpr std::string_view kStandInUrl = "http://endpoint.invalid/api";
constexpr std::string_view kStandInKey = "key";

// A table key as TOML writes it: bare when the reader's rule allows, else quoted (the reader then refuses
// it by name rather than as a syntax error).
std::string tableKeyText(std::string_view name) {
    // A name isSourceId refuses, such as "My Name", becomes a quoted key, so the document still
    // parses and the refusal names the table.
    return isSourceId(name) ? std::string(name) : tomlBasicString(name);
}

// Numbers are joined with ", " once the text holds more than the opening bracket: {2000, 5000}
// gives "[2000, 5000]", and an empty list gives "[]".
std::string categoriesToml(const std::vector<std::int64_t>& numbers) {
    std::string text = "[";
    for (const std::int64_t n : numbers) text += (text.size() > 1 ? ", " : "") + std::to_string(n);
    return text + "]";
}

// The lines of an endpoint table after its header.
std::string endpointLines(std::string_view url, std::string_view key, std::string_view displayName,
                          const std::vector<std::int64_t>& categories) {
    // url and apikey are always written; name and categories only when set, so an empty one leaves
    // the reader's default.
    std::string lines = "url = " + tomlBasicString(url) + "\napikey = " + tomlBasicString(key) + "\n";
    if (!displayName.empty()) lines += "name = " + tomlBasicString(displayName) + "\n";
    if (!categories.empty()) lines += "categories = " + categoriesToml(categories) + "\n";
    return lines;
}

// The reader's configuration of one table [torznab.<name>] with `lines`, or its refusal.
struct EndpointTableReading {
    // Only one of the two is filled: config when the reader takes the table, refusal when it
    // throws.
    std::optional<SiteConfig> config;
    std::string refusal;  // "url: ..." without the file, line and table
};

// Builds a one-table document and lets parseSiteConfig judge it; a ConfigError becomes a refusal
// here, so callers need not catch.
EndpointTableReading readEndpointTable(std::string_view name, const std::string& lines) {
    const std::string toml = "[torznab." + tableKeyText(name) + "]\n" + lines;
    try {
        return {parseSiteConfig(toml, kCheckedEndpointFile), ""};
    } catch (const ConfigError& error) {
        std::string line = error.what();
        // "endpoint:2: torznab.checked.url: ..." reads "url: ..."
        const std::string table = "torznab." + std::string(name) + ".";
        // Everything up to and including "torznab.<name>." is cut; when the message lacks that
        // path, the whole line is kept.
        if (const std::size_t at = line.find(table); at != std::string::npos) line.erase(0, at + table.size());
        return {std::nullopt, line};
    }
}

// The reader's words on one field, the others stood in for; "" when it takes the field.
std::string endpointFieldRefusal(const std::string& lines) { return readEndpointTable(kCheckedEndpointTable, lines).refusal; }

// Not missing: the field holds a value that is refused; readerLine carries the reader's words when
// the reader was the one that refused it.
TorznabFieldProblem endpointFieldProblem(std::string text, std::string readerLine = "") {
    return {std::move(text), false, std::move(readerLine)};
}

// Missing problems carry no reader line, because an empty field is caught before the reader runs.
TorznabFieldProblem missingEndpointField(std::string text) { return {std::move(text), true, ""}; }

// An empty key field while editing stands for the saved key; while adding (saved null) it stays
// empty and is reported missing.
std::string endpointKeyOf(const TorznabEndpointFields& fields, const SavedEndpoint* saved) {
    return fields.apiKey.empty() && saved != nullptr ? saved->apiKey : fields.apiKey;
}

TorznabFieldProblem tableNameProblem(const TorznabEndpointFields& fields, const SiteConfig& config,
                                     const SavedEndpoint* saved) {
    if (saved != nullptr) return {};  // the saved table keeps its name
    if (fields.tableName.empty()) return missingEndpointField("请填写表名");
    if (!isSourceId(fields.tableName)) return endpointFieldProblem("表名只能用小写字母、数字、_ 和 -");
    // The id is compared in any ASCII case with other sources' ids, then with their names, so
    // "torznab-x" also clashes with a source named "Torznab-X".
    const std::string id = torznabSourceId(fields.tableName);
    if (sourceWithIdInAnyCase(config.sources, id)) return endpointFieldProblem("已有来源 " + id + "，请换一个表名");
    for (const Source& other : config.sources)
        if (equalIgnoringAsciiCase(gbkAsUtf8(other.name()), id))
            return endpointFieldProblem("来源 " + other.id() + " 的名字就是 " + id + "，请换一个表名");
    // At kMaxSources sources a new table is refused; editing returns before this check.
    if (config.sources.size() >= kMaxSources)
        return endpointFieldProblem("已有 " + std::to_string(config.sources.size()) + " 个来源，不能再添加");
    return {};
}

TorznabFieldProblem urlProblem(const TorznabEndpointFields& fields) {
    if (fields.url.empty()) return missingEndpointField("请填写端点地址");
    const std::string refusal = endpointFieldRefusal(endpointLines(fields.url, kStandInKey, "", {}));
    if (refusal.empty()) return {};
    return endpointFieldProblem("地址应为 http(s)://主机[:端口]/路径，不带 ? 和 #", refusal);
}

TorznabFieldProblem apiKeyProblem(const TorznabEndpointFields& fields, const SavedEndpoint* saved) {
    const std::string key = endpointKeyOf(fields, saved);
    if (key.empty()) return missingEndpointField("请填写 API 密钥");
    // The key checked is endpointKeyOf's, so while editing with an empty field the saved key is
    // what the reader sees.
    const std::string refusal = endpointFieldRefusal(endpointLines(kStandInUrl, key, "", {}));
    if (refusal.empty()) return {};
    // The reader never quotes a key; neither does this line.
    return endpointFieldProblem("API 密钥应为 1 到 256 个字符，不含空格和控制字符", refusal);
}

// Two sources one name would share, or a name that is another's id: the reader refuses the file then.
TorznabFieldProblem sharedNameProblem(const Text& gbkName, const std::string& id, const SiteConfig& config) {
    // The endpoint's own source (same id) is skipped, so an edited endpoint does not clash with
    // itself.
    for (const Source& other : config.sources) {
        if (other.id() == id) continue;
        // A clash is either the same GBK name or a name equal to another source's id in any ASCII
        // case.
        if (other.name() == gbkName || equalIgnoringAsciiCase(gbkAsUtf8(gbkName), other.id()))
            return endpointFieldProblem("来源 " + other.id() + " 已用这个名字，请换一个显示名");
    }
    return {};
}

TorznabFieldProblem displayNameProblem(const TorznabEndpointFields& fields, const SiteConfig& config) {
    if (fields.displayName.empty()) return {};
    // The name goes to GBK, the form sources hold names in, and the id is made from the table name
    // as typed.
    TorznabFieldProblem shared = sharedNameProblem(utf8ToGbk(fields.displayName), torznabSourceId(fields.tableName), config);
    if (shared.holds()) return shared;
    const std::string refusal = endpointFieldRefusal(endpointLines(kStandInUrl, kStandInKey, fields.displayName, {}));
    if (refusal.empty()) return {};
    // The reader compares names with the built-in sources; `config` may have replaced one of them.
    if (refusal.find(" is already the ") != std::string::npos)
        return endpointFieldProblem("已是另一个来源的名字或 id，请换一个显示名", refusal);
    return endpointFieldProblem("显示名最多 64 字节，不含控制字符", refusal);
}

TorznabFieldProblem categoriesProblem(const TorznabEndpointFields& fields) {
    const auto numbers = categoryNumbers(fields.categories);
    // A field that categoryNumbers cannot split into numbers is refused before the reader runs; an
    // empty field gives an empty list and passes.
    if (!numbers) return endpointFieldProblem("分类应为用逗号隔开的数字，如 2000, 5000");
    // The count of categories and the range of each are left to the reader.
    const std::string refusal = endpointFieldRefusal(endpointLines(kStandInUrl, kStandInKey, "", *numbers));
    if (refusal.empty()) return {};
    return endpointFieldProblem("分类最多 " + std::to_string(kMaxTorznabCategories) + " 个，每个在 0 到 99999999 之间", refusal);
}

// The endpoint as the reader makes it of the fields (a stand-in table name when the field's is refused).
std::optional<Source> endpointSource(const TorznabEndpointFields& fields, const SavedEndpoint* saved) {
    const auto numbers = categoryNumbers(fields.categories);
    if (!numbers) return std::nullopt;
    // The table name only labels the table here: a refused one is swapped for
    // kCheckedEndpointTable, so the address, key and categories can still be read.
    const std::string_view name = isSourceId(fields.tableName) ? std::string_view(fields.tableName) : kCheckedEndpointTable;
    const EndpointTableReading read =
        readEndpointTable(name, endpointLines(fields.url, endpointKeyOf(fields, saved), fields.displayName, *numbers));
    if (!read.config) return std::nullopt;
    // The endpoint is taken as the last of the sources the reader made.
    return read.config->sources.back();
}

// The path of an endpoint's searches: what follows "{site}" up to the query.
std::string endpointSearchPath(const SourceDefinition& definition) {
    const std::string& address = definition.newSearch.address;
    constexpr std::string_view kSite = "{site}";
    if (!address.starts_with(kSite)) return "";
    // "{site}/api?t=search" gives "/api"; an address not starting with "{site}" gives "".
    return address.substr(kSite.size(), address.find('?') - kSite.size());
}

// The "cat=" of an endpoint's searches as the field shows it: "2000, 5000".
std::string endpointSearchCategories(const SourceDefinition& definition) {
    const std::string& address = definition.newSearch.address;
    const std::size_t at = address.find("&cat=");
    if (at == std::string::npos) return "";
    // The list runs from after "&cat=" (5 characters) to the next '&' or the end of the address.
    std::string list = address.substr(at + 5, address.find('&', at + 5) - (at + 5));
    // The search resumes where ", " was put in, which holds no "%2C": "2000%2C5000" reads "2000,
    // 5000".
    for (std::size_t comma = list.find("%2C"); comma != std::string::npos; comma = list.find("%2C", comma))
        list.replace(comma, 3, ", ");
    return list;
}

}  // namespace

std::optional<SavedEndpoint> savedEndpoint(const SiteConfig& config, std::string_view tableName) {
    const Source* source = config.sourceWithId(torznabSourceId(tableName));
    // Only a source whose definition answers as Torznab counts; an id that names another kind of
    // source gives nullopt.
    if (source == nullptr || source->definition->answer != AnswerKind::Torznab) return std::nullopt;
    SavedEndpoint saved;
    saved.fields.tableName = std::string(tableName);
    // The address is rebuilt as the source's site followed by the search path.
    saved.fields.url = source->site() + endpointSearchPath(*source->definition);
    saved.fields.displayName = gbkAsUtf8(source->name());
    saved.fields.categories = endpointSearchCategories(*source->definition);
    saved.apiKey = source->secret;
    return saved;
}

std::string tableNameFrom(std::string_view displayNameUtf8) {
    constexpr std::size_t kLongest = 32;
    std::string name;
    bool apart = false;
    for (const char c : displayNameUtf8) {
        const char lower = lowerAscii(c);
        // '_' is kept as well as letters and digits; every byte of a non-ASCII character counts as
        // a separator.
        const bool kept = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || c == '_';
        if (!kept) {
            apart = true;
            continue;
        }
        // The length check counts the '-' a gap would add, so the name stops at 32 characters and
        // never ends in '-'. Leading separators add no '-' because name is still empty, and
        // trailing ones add none because a '-' is only put before a kept character. "My Jackett"
        // gives m, y, then '-' before j: "my-jackett".
        if (name.size() + (apart && !name.empty() ? 2 : 1) > kLongest) break;
        if (apart && !name.empty()) name += '-';
        name += lower;
        apart = false;
    }
    return name;
}

std::optional<std::vector<std::int64_t>> categoryNumbers(std::string_view text) {
    std::vector<std::int64_t> numbers;
    // Repeated separators are allowed: "2000,,5000" gives {2000, 5000}, and "" gives an empty
    // list, not nullopt.
    const auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (at < text.size()) {
        if (separator(text[at])) {
            ++at;
            continue;
        }
        // The full-width comma a Chinese keyboard types is a separator too.
        if (text.substr(at).starts_with("\xEF\xBC\x8C")) {
            at += 3;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // Any other character, such as '-' or 'a', makes the whole field nullopt.
        if (end == at) return std::nullopt;
        std::int64_t number = 0;
        const auto [stop, error] = std::from_chars(text.data() + at, text.data() + end, number);
        // from_chars fails on a number too large for int64, which also gives nullopt.
        if (error != std::errc{} || stop != text.data() + end) return std::nullopt;
        numbers.push_back(number);
        at = end;
    }
    return numbers;
}

bool TorznabFieldProblems::any() const {
    return tableName.holds() || url.holds() || apiKey.holds() || displayName.holds() || categories.holds();
}

// The table and display names are left out because endpointProbeConfig replaces a refused table
// name, so neither stops a test.
bool TorznabFieldProblems::anyForTest() const { return url.holds() || apiKey.holds() || categories.holds(); }

TorznabFieldProblems checkEndpointFields(const TorznabEndpointFields& fields, const SiteConfig& config,
                                         const SavedEndpoint* saved) {
    TorznabFieldProblems problems;
    problems.tableName = tableNameProblem(fields, config, saved);
    problems.url = urlProblem(fields);
    problems.apiKey = apiKeyProblem(fields, saved);
    problems.displayName = displayNameProblem(fields, config);
    problems.categories = categoriesProblem(fields);
    // Only when every field passes alone is the whole table read. The name the reader then gives
    // the source (its default when the display name is empty) is checked for clashes, and the
    // result replaces the display name's problem, which was empty.
    if (!problems.any())
        if (const std::optional<Source> endpoint = endpointSource(fields, saved))
            problems.displayName = sharedNameProblem(endpoint->name(), endpoint->id(), config);
    return problems;
}

std::optional<SiteConfig> endpointProbeConfig(const TorznabEndpointFields& fields, const SiteConfig& config,
                                              const SavedEndpoint* saved) {
    std::optional<Source> endpoint = endpointSource(fields, saved);
    if (!endpoint) return std::nullopt;
    // The copy keeps the rest of config, the proxy among it, while the endpoint becomes its only
    // source.
    SiteConfig probed = config;
    probed.sources = {std::move(*endpoint)};
    probed.backOff = false;
    probed.warnings.clear();
    return probed;
}

std::vector<ConfigEdit> endpointEdits(const TorznabEndpointFields& fields, const SavedEndpoint* saved) {
    // For a new endpoint `before` is all empty, so url is always written, and name and categories
    // only when non-empty.
    const std::vector<std::string> table = {"torznab", fields.tableName};
    const TorznabEndpointFields before = saved != nullptr ? saved->fields : TorznabEndpointFields{};
    std::vector<ConfigEdit> edits;
    // The url is written when the endpoint is new or its url changed.
    if (saved == nullptr || fields.url != before.url) edits.push_back(ConfigEdit::setString(table, "url", fields.url));
    // The key is written only when typed and different from the saved one; an empty field never
    // removes it.
    if (!fields.apiKey.empty() && (saved == nullptr || fields.apiKey != saved->apiKey))
        edits.push_back(ConfigEdit::setString(table, "apikey", fields.apiKey));
    if (fields.displayName != before.displayName)
        edits.push_back(fields.displayName.empty() ? ConfigEdit::removeKey(table, "name")
                                                   : ConfigEdit::setString(table, "name", fields.displayName));
    // Categories are compared as numbers, so "2000,5000" against a saved "2000, 5000" writes
    // nothing; a field that cannot be read counts as empty.
    const std::vector<std::int64_t> categories = categoryNumbers(fields.categories).value_or(std::vector<std::int64_t>{});
    const std::vector<std::int64_t> categoriesBefore = categoryNumbers(before.categories).value_or(std::vector<std::int64_t>{});
    if (categories != categoriesBefore)
        edits.push_back(categories.empty() ? ConfigEdit::removeKey(table, "categories")
                                           : ConfigEdit::setNumbers(table, "categories", categories));
    return edits;
}

}  // namespace musha
