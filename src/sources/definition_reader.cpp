// SPDX-License-Identifier: GPL-3.0-or-later
#include "sources/definition_reader.h"

#include <algorithm>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "files/toml_errors.h"
#include "files/toml_table.h"

#include "net/address_rules.h"
#include "net/secret_free_address.h"
#include "sources/xml_answer.h"
#include "text/ascii_words.h"
#include "text/encoding.h"
#include "text/regex_engine.h"
#include "text/template_text.h"

namespace musha {

namespace {

// Throws a DefinitionError that places `key` in `file` at `where`; being [[noreturn]], it can end
// a branch, as in readPreviewStep.
[[noreturn]] void fail(std::string_view file, const toml::source_region& where, std::string_view key,
                       std::string_view problem) {
    failAt<DefinitionError>(file, where, key, problem);
}

using TableReader = TomlTable<DefinitionError>;

// An optional key whose text must equal one of the words exactly, case included; absent gives
// `fallback`. An unknown word is reported with the allowed words in the order given: fetch =
// "http" gives "\"http\" is not one of text, bytes, xmlhttp".
template <typename Enum>
Enum choice(TableReader& r, std::string_view name, Enum fallback,
            std::initializer_list<std::pair<std::string_view, Enum>> choices) {
    const std::optional<std::string> value = r.string(name);
    if (!value) return fallback;
    for (const auto& [word, e] : choices)
        if (*value == word) return e;
    std::string allowed;
    for (const auto& [word, e] : choices) allowed += (allowed.empty() ? "" : ", ") + std::string(word);
    r.problem(name, "\"" + *value + "\" is not one of " + allowed);
}

// An address fetched as written: an http(s) site, its host[:port] valid (address_rules.h).
void checkAddress(TableReader& r, std::string_view name, const std::string& address,
                  std::initializer_list<std::string_view> leadingPlaces) {
    // The address is quoted in the problem as secretFreeAddress writes it, not as the file wrote
    // it.
    if (const auto problem = addressProblem(address, leadingPlaces)) r.problem(name, "\"" + secretFreeAddress(address) + "\" " + *problem);
}

// Every place `text` (the value of `name`) holds is one of `places`: a misspelt place would be sent as
// written.
void checkPlaces(TableReader& r, std::string_view name, std::string_view text, const std::vector<std::string>& places) {
    // Each place templatePlaces finds must be listed; an unknown one is reported with the whole
    // list. For example, address "{site}/s?q={kw}" gives "{kw} is no place of this text; it takes
    // {site}, {host}, {keyword}, {page}, {placeholder}".
    for (const std::string& place : templatePlaces(text)) {
        if (std::find(places.begin(), places.end(), place) != places.end()) continue;
        std::string all;
        for (const std::string& p : places) all += (all.empty() ? "{" : ", {") + p + "}";
        r.problem(name, "{" + place + "} is no place of this text; it takes " + all);
    }
}

// Reads new_search or page_turn under the prefix "name.", so problems name keys such as
// "page_turn.method". The method defaults to GET and the address is required.
RequestRecipe readRequest(TableReader& parent, std::string_view name, const toml::table& table) {
    TableReader r(parent.file(), table, std::string(name) + ".");
    r.expectKeys({"method", "address", "body", "start"});
    RequestRecipe request;
    request.method = r.string("method").value_or("GET");
    if (request.method != "GET" && request.method != "POST") r.problem("method", "must be GET or POST");
    request.address = r.requiredString("address");
    // {placeholder} is what the configuration names for a page turn, fetched as it stands.
    checkAddress(r, "address", request.address, {"site", "placeholder"});
    request.body = r.string("body").value_or("");
    // Address and body take the same five places, so a body may carry {keyword} or {page} as the
    // address does.
    const std::vector<std::string> places = {"site", "host", "keyword", "page", "placeholder"};
    checkPlaces(r, "address", request.address, places);
    checkPlaces(r, "body", request.body, places);
    // An optional start must lie in 1 to 1000; without it, RequestRecipe's own start stands.
    if (const auto start = r.integer("start")) {
        if (*start < 1 || *start > 1000) r.problem("start", "must be 1 to 1000");
        request.start = static_cast<int>(*start);
    }
    // The request carries no method: a form body makes it a POST.
    if (request.method == "POST" && request.body.empty()) r.problem("method", "a POST needs a body");
    // Together with the line above, this ties method and body both ways: a POST must have a body
    // and a GET must have none.
    if (request.method == "GET" && !request.body.empty()) r.problem("body", "a GET sends no body");
    r.finish();
    return request;
}

// Each [[clean]] table, in file order, gives a step of two GBK texts: `words` (required) and `by`
// (empty when absent). Problems name the table by its index, "clean[0].", "clean[1]." and so on.
// Without clean tables the list is empty.
std::vector<CleanUpStep> readCleanUp(TableReader& root) {
    std::vector<CleanUpStep> steps;
    int index = 0;
    for (const toml::table* table : root.tables("clean")) {
        TableReader r(root.file(), *table, "clean[" + std::to_string(index++) + "].");
        r.expectKeys({"words", "by"});
        steps.push_back({utf8ToGbk(r.requiredString("words")), utf8ToGbk(r.string("by").value_or(""))});
        r.finish();
    }
    return steps;
}

// A group key is optional; when absent, `fallback` is used (1 for title and address, 0 for the
// others, a value no written key can take). A written number must lie in 1 to `groups`, and 0 gets
// its own message. With a pattern of 3 groups, seeders = 4 gives "group 4 is beyond the pattern's
// 3 groups".
int readGroup(TableReader& r, std::string_view name, int groups, int fallback) {
    const std::optional<std::int64_t> group = r.integer(name);
    if (!group) return fallback;
    if (*group == 0) r.problem(name, "group 0 is the whole match: the groups are numbered from 1");
    if (*group < 1 || *group > groups)
        r.problem(name, "group " + std::to_string(*group) + " is beyond the pattern's " + std::to_string(groups) +
                            " groups");
    return static_cast<int>(*group);
}

CellMapping readCells(TableReader& root, int groups) {
    TableReader r(root.file(), root.requiredTable("cells"), "cells.");
    r.expectKeys({"title", "address", "address_prefix", "size", "size_cut", "seeders", "leechers", "published",
                  "detail", "detail_prefix"});
    CellMapping cells;
    // readCells runs after readPattern, so `groups` is the count PCRE2 reported for the pattern.
    cells.titleGroup = readGroup(r, "title", groups, 1);
    cells.addressGroup = readGroup(r, "address", groups, 1);
    cells.addressPrefix = utf8ToGbk(r.string("address_prefix").value_or(""));
    cells.seedersGroup = readGroup(r, "seeders", groups, 0);
    cells.leechersGroup = readGroup(r, "leechers", groups, 0);
    cells.publishedGroup = readGroup(r, "published", groups, 0);
    cells.detailGroup = readGroup(r, "detail", groups, 0);
    cells.detailPrefix = utf8ToGbk(r.string("detail_prefix").value_or(""));
    // cells.size is either a group number or a fixed text kept in GBK; any other TOML type is
    // refused.
    if (const toml::node* size = r.node("size")) {
        if (size->is_integer())
            cells.sizeGroup = readGroup(r, "size", groups, 0);
        else if (size->is_string())
            cells.sizeText = utf8ToGbk(*size->value<std::string>());
        else
            r.problem("size", "must be a group number or a text");
    }
    // size_cut is the other way to give a size, so it cannot stand beside cells.size. Its own
    // table prefix names problems as "cells.size_cut.left" and so on.
    if (const toml::table* cut = r.subtable("size_cut")) {
        if (r.table().contains("size")) r.problem("size_cut", "cannot stand beside cells.size");
        TableReader c(root.file(), *cut, "cells.size_cut.");
        c.expectKeys({"left", "right", "consumed", "max_bytes"});
        SizeCut sizeCut;
        sizeCut.left = utf8ToGbk(c.requiredString("left"));
        sizeCut.right = utf8ToGbk(c.requiredString("right"));
        // `left` is already GBK here, so gbkAsUtf8 turns it back before the default goes through
        // utf8ToGbk again; without a `consumed` key, consumed equals left.
        sizeCut.consumed = utf8ToGbk(c.string("consumed").value_or(gbkAsUtf8(sizeCut.left)));
        // Only keys written in the table are checked. A consumed taken from left is therefore
        // covered by the check on left.
        for (std::string_view name : {"left", "right", "consumed"})
            if (c.table().contains(name) && c.table().get(name)->value<std::string>()->empty())
                c.problem(name, "must not be empty");
        // max_bytes defaults to 64 and must lie in 1 to 4096.
        const std::int64_t bound = c.integer("max_bytes").value_or(64);
        if (bound < 1 || bound > 4096) c.problem("max_bytes", "must be 1 to 4096");
        sizeCut.maxBytes = static_cast<std::size_t>(bound);
        c.finish();
        cells.sizeCut = std::move(sizeCut);
    }
    r.finish();
    return cells;
}

// The step's kind is the first of cut, replace and text that the table holds, tried in that order.
// A cut reads its named input between the GBK marks left and right. A replace swaps word for by,
// and both may use {site}, {host} and {domain}. A text step writes a GBK text whose places
// readPreview checks.
PreviewStep readPreviewStep(TableReader& r) {
    PreviewStep step;
    if (auto input = r.string("cut")) {
        step.kind = PreviewStep::Kind::Cut;
        step.input = *input;
        step.first = utf8ToGbk(r.requiredString("left"));
        step.second = utf8ToGbk(r.requiredString("right"));
    } else if (auto replaced = r.string("replace")) {
        step.kind = PreviewStep::Kind::Replace;
        step.input = *replaced;
        const std::string word = r.requiredString("word");
        const std::string by = r.string("by").value_or("");
        checkPlaces(r, "word", word, {"site", "host", "domain"});
        checkPlaces(r, "by", by, {"site", "host", "domain"});
        step.first = utf8ToGbk(word);
        step.second = utf8ToGbk(by);
    } else if (auto text = r.string("text")) {
        step.kind = PreviewStep::Kind::Text;
        step.text = utf8ToGbk(*text);
    } else {
        // Named by the key that is no part of any step, the word the author meant as the step.
        for (auto&& [name, n] : r.table()) {
            // The keys a step may hold besides its kind. Any other key is reported at its own
            // position as an unknown step; only when there is none does the problem name the
            // missing kind at the table. So {kut = "page", left = "a", right = "b"} fails at kut.
            static constexpr std::string_view kStepKeys[] = {"left", "right", "word", "by", "as"};
            if (std::find(std::begin(kStepKeys), std::end(kStepKeys), name.str()) == std::end(kStepKeys))
                fail(r.file(), name.source(), r.key(name.str()), "unknown step (a step is cut, replace or text)");
        }
        fail(r.file(), r.table().source(), r.key("cut"), "is missing (a step is cut, replace or text)");
    }
    // Without `as`, a step writes "out", the value readPreview requires when a detail address is
    // given.
    step.as = r.string("as").value_or("out");
    r.finish();
    return step;
}

// [preview] is optional; without it the default PreviewRecipe is used. A detail address makes the
// preview available.
PreviewRecipe readPreview(TableReader& root) {
    PreviewRecipe preview;
    const toml::table* table = root.subtable("preview");
    if (table == nullptr) return preview;
    TableReader r(root.file(), *table, "preview.");
    r.expectKeys({"unavailable", "detail", "identifier_after", "identifier_until", "step"});
    preview.unavailable = utf8ToGbk(r.string("unavailable").value_or(""));
    if (auto detail = r.string("detail")) {
        checkAddress(r, "detail", *detail, {"site"});
        checkPlaces(r, "detail", *detail, {"site", "host", "id"});
        preview.available = true;
        preview.detail = *detail;
    }
    if (auto after = r.string("identifier_after")) preview.identifierAfter = utf8ToGbk(*after);
    if (auto until = r.string("identifier_until")) preview.identifierUntil = utf8ToGbk(*until);
    // `values` starts with "page" and gains each step's `as` in order. So a cut or replace may
    // read only page or a value written before it, and a text step may write those values and the
    // site's places. With step[0] cut = "body", the read fails, since nothing writes body before
    // it.
    std::set<std::string> values = {"page"};
    int index = 0;
    for (const toml::table* stepTable : r.tables("step")) {
        TableReader s(root.file(), *stepTable, "preview.step[" + std::to_string(index++) + "].");
        PreviewStep step = readPreviewStep(s);
        if (step.kind == PreviewStep::Kind::Text) {
            // A text step writes values of earlier steps and the site's places.
            std::vector<std::string> places(values.begin(), values.end());
            places.insert(places.end(), {"site", "host", "domain"});
            checkPlaces(s, "text", gbkAsUtf8(step.text), places);
        }
        if (step.kind != PreviewStep::Kind::Text && !values.contains(step.input))
            s.problem(step.kind == PreviewStep::Kind::Cut ? "cut" : "replace",
                      "\"" + step.input + "\" is no value written before this step");
        values.insert(step.as);
        preview.steps.push_back(std::move(step));
    }
    // Only an available preview needs a step writing "out"; without detail, steps are checked but
    // none is required.
    if (preview.available && !values.contains("out")) r.problem("step", "no step writes \"out\", the fragment");
    r.finish();
    return preview;
}

// ignore_case defaults to true, so patterns are case-insensitive unless a file says otherwise;
// multiline also defaults to true.
void readPattern(TableReader& root, SourceDefinition& d) {
    TableReader r(root.file(), root.requiredTable("pattern"), "pattern.");
    r.expectKeys({"regex", "ignore_case", "multiline"});
    const std::string regex = r.requiredString("regex");
    d.caseSensitive = !r.boolean("ignore_case").value_or(true);
    d.multiline = r.boolean("multiline").value_or(true);
    r.finish();
    // Checked with a plain host in its place: what the matcher will run.
    const std::string sample = expandTemplate(regex, [](std::string_view name) -> std::optional<std::string> {
        if (name == "host") return "host.invalid";
        return std::nullopt;
    });
    // The reported offset counts in the sample, where "{host}" (6 bytes) stands as "host.invalid"
    // (12). So past a {host}, the offset is 6 more than in the regex as written.
    const regex::PatternReport report = regex::inspectPattern(sample, {d.caseSensitive, d.multiline, true});
    if (!report.accepted)
        r.problem("regex", "PCRE2 rejects it at offset " + std::to_string(report.errorOffset) + ": " + report.error);
    // A pattern that matches empty text gives a row at every character of a page that lacks its hits.
    if (report.matchesEmpty) r.problem("regex", "can match empty text: every row needs at least one character");
    // The pattern is kept in GBK with {host} still in it. The group count is the sample's, since
    // the substitution adds no group.
    d.pattern = utf8ToGbk(regex);
    d.groups = report.groups;
}

// What is wrong with a JSON path of keys joined by ".", each followed by "[]" where `each` allows it.
std::optional<std::string> jsonPathProblem(std::string_view path, bool each) {
    // An empty path gives no problem here; fieldOf refuses an empty field by itself.
    if (path.empty()) return std::nullopt;
    const std::string quoted = "\"" + std::string(path) + "\"";
    // Walks the keys between dots. With `each`, "data.items[].name" gives data, items (its []
    // removed) and name, and passes. "a..b" fails with an empty key, "a[]b" fails since [] is not
    // at the end, and without `each`, "items[]" fails.
    for (std::size_t at = 0;;) {
        const std::size_t dot = std::min(path.find('.', at), path.size());
        std::string_view key = path.substr(at, dot - at);
        if (each && key.ends_with("[]")) key.remove_suffix(2);
        if (key.empty()) return quoted + " has an empty key (keys are joined by \".\")";
        if (key.find("[]") != std::string_view::npos)
            return quoted + (each ? ": [] comes at the end of a key" : ": a field names one value, no [] in it");
        if (dot == path.size()) return std::nullopt;
        at = dot + 1;
    }
}

// The field `path` names (the value of `name`): a path relative to the row, or "^path" relative to its
// parent, checked as the answer's kind writes paths.
AnswerField fieldOf(TableReader& r, std::string_view name, std::string_view path, AnswerKind kind) {
    // A leading "^" sets fromParent and is removed before the checks: "^title" gives path "title"
    // read from the row's parent. XML paths are checked by parseXmlPath; JSON paths may hold no
    // [].
    AnswerField field;
    if (path.starts_with("^")) {
        field.fromParent = true;
        path.remove_prefix(1);
    }
    if (path.empty()) r.problem(name, "names no field");
    std::string problem;
    if (kind == AnswerKind::Xml && !parseXmlPath(path, &problem)) r.problem(name, problem);
    if (kind == AnswerKind::Json)
        if (const auto jsonProblem = jsonPathProblem(path, false)) r.problem(name, *jsonProblem);
    field.path = std::string(path);
    return field;
}

// A field of an answer's row, the value of `name`.
AnswerField readField(TableReader& r, std::string_view name, AnswerKind kind, bool required = false) {
    // An absent optional key gives a default AnswerField, with the empty path that marks a field
    // the definition does not give.
    std::optional<std::string> text = required ? std::optional(r.requiredString(name)) : r.string(name);
    if (!text) return {};
    return fieldOf(r, name, *text, kind);
}

// The template `text` (the value of `name`): its text and its "{field}"s, each field added to `fields`
// unless it is there already.
AnswerTemplate templateOf(TableReader& r, std::string_view name, std::string_view text, AnswerKind kind,
                          std::vector<AnswerField>& fields) {
    // Splits the text into literal pieces (field -1) and field pieces that index into `fields`.
    // `fields` is shared by the title, address and detail templates, so a field named twice takes
    // one slot. With empty `fields`, "{^title} [{quality}]" gives field 0, " [", field 1 and "]",
    // and `fields` becomes ^title and quality.
    AnswerTemplate cell;
    const std::string quoted = "\"" + std::string(text) + "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = std::min(text.find('{', at), text.size());
        const std::string_view between = text.substr(at, open - at);
        // A "}" outside any {field}, as in "a}b", is refused.
        if (between.find('}') != std::string_view::npos) r.problem(name, quoted + ": a } closes no {");
        if (!between.empty()) cell.pieces.push_back({std::string(between), -1});
        if (open == text.size()) break;
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) r.problem(name, quoted + ": a { is not closed");
        const std::string_view path = text.substr(open + 1, close - open - 1);
        if (path.find('{') != std::string_view::npos) r.problem(name, quoted + ": a { inside a {field}");
        const AnswerField field = fieldOf(r, name, path, kind);
        const auto same = std::find_if(fields.begin(), fields.end(), [&](const AnswerField& f) {
            return f.path == field.path && f.fromParent == field.fromParent;
        });
        const auto index = static_cast<std::size_t>(same - fields.begin());
        if (index == fields.size()) {
            // kMaxTemplateFields bounds all templates together: it matches the slots AnswerValues
            // keeps after Count.
            if (fields.size() == kMaxTemplateFields)
                r.problem(name, "the templates name more than " + std::to_string(kMaxTemplateFields) + " fields together");
            fields.push_back(field);
        }
        cell.pieces.push_back({"", static_cast<int>(index)});
        at = close + 1;
    }
    return cell;
}

// A field of an answer's row that may instead be a template of fields ("{^title} {quality}"): a value
// holding "{" is one, filling `cell`.
AnswerField readFieldOrTemplate(TableReader& r, std::string_view name, AnswerKind kind, bool required,
                                AnswerTemplate& cell, std::vector<AnswerField>& fields) {
    // A value with "{" is a template: the field returned stays empty and `cell` is filled. So
    // "{title}" and "title" reach the same value by two routes.
    std::optional<std::string> text = required ? std::optional(r.requiredString(name)) : r.string(name);
    if (!text) return {};
    if (text->find('{') == std::string::npos) return fieldOf(r, name, *text, kind);
    cell = templateOf(r, name, *text, kind, fields);
    return {};
}

// rows.path is required. In XML it must name elements from the root element, not an attribute; in
// JSON its keys may end in []. Title and address are required, each as a field or a template.
AnswerRows readRows(TableReader& root, AnswerKind kind) {
    TableReader r(root.file(), root.requiredTable("rows"), "rows.");
    r.expectKeys({"path", "title", "address", "address_prefix", "size", "seeders", "leechers", "published", "detail",
                  "detail_prefix", "infohash", "no_results", "empty_means_no_results"});
    AnswerRows rows;
    rows.path = r.requiredString("path");
    if (kind == AnswerKind::Xml) {
        std::string problem;
        const std::optional<XmlPath> path = parseXmlPath(rows.path, &problem);
        if (!path) r.problem("path", problem);
        if (path->steps.empty() || !path->attribute.empty())
            r.problem("path", "names elements from the root element's name (\"rss/channel/item\")");
    } else if (const auto problem = jsonPathProblem(rows.path, true)) {
        r.problem("path", *problem);
    }
    rows.title = readFieldOrTemplate(r, "title", kind, true, rows.titleTemplate, rows.templateFields);
    rows.address = readFieldOrTemplate(r, "address", kind, true, rows.addressTemplate, rows.templateFields);
    rows.addressPrefix = utf8ToGbk(r.string("address_prefix").value_or(""));
    rows.size = readField(r, "size", kind);
    rows.seeders = readField(r, "seeders", kind);
    rows.leechers = readField(r, "leechers", kind);
    rows.published = readField(r, "published", kind);
    rows.detail = readFieldOrTemplate(r, "detail", kind, false, rows.detailTemplate, rows.templateFields);
    rows.detailPrefix = utf8ToGbk(r.string("detail_prefix").value_or(""));
    rows.infoHash = readField(r, "infohash", kind);
    // [rows.no_results] needs both keys. isNoResults compares the field's trimmed value with
    // `equals`.
    if (const toml::table* sentinel = r.subtable("no_results")) {
        TableReader n(root.file(), *sentinel, "rows.no_results.");
        n.expectKeys({"field", "equals"});
        rows.noResultsField = readField(n, "field", kind, true);
        rows.noResultsEquals = n.requiredString("equals");
        n.finish();
    }
    // Defaults to false when the key is absent.
    rows.emptyMeansNoResults = r.boolean("empty_means_no_results").value_or(false);
    r.finish();
    return rows;
}

// A name is shown in a table cell and a tab-separated line: a control character would break them.
bool holdsControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return true;
        // U+0080 to U+009F, the C1 controls, in UTF-8.
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f) return true;
    }
    return false;
}

}  // namespace

// Only lower-case ASCII letters, digits, "_" and "-" are allowed, with at least one character;
// "Cili" and "" are refused.
bool isSourceId(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// With no origin given, the file name stands as origin. idLine and nameLine record where id and
// name stand, for the messages of checkDistinctIds and checkDistinctNames.
SourceDefinition parseSourceDefinition(std::string_view content, std::string_view fileName, std::string_view origin) {
    const toml::table root = parseTomlOrThrow<DefinitionError>(content, fileName);
    TableReader r(fileName, root, "");
    r.expectKeys({"id", "name", "host", "scheme", "fetch", "decoding", "keyword_encoding", "keyword_blank",
                  "empties_list", "action", "no_results", "new_search", "page_turn", "clean", "pattern", "cells",
                  "preview", "answer", "rows"});
    SourceDefinition d;
    d.file = std::string(fileName);
    d.origin = origin.empty() ? d.file : std::string(origin);
    d.id = r.requiredString("id");
    d.idLine = static_cast<int>(root.get("id")->source().begin.line);
    if (!isSourceId(d.id)) r.problem("id", "\"" + d.id + "\" is not made of a-z, 0-9, _ and -");
    const std::string name = r.requiredString("name");
    if (name.empty()) r.problem("name", "must not be empty");
    if (holdsControlCharacter(name)) r.problem("name", "must not hold a control character (tab, line feed, escape, ...)");
    d.name = utf8ToGbk(name);
    d.nameLine = static_cast<int>(root.get("name")->source().begin.line);
    d.host = r.string("host").value_or("");
    // host is optional, but when given it must be a plain host[:port]; scheme defaults to http.
    if (!d.host.empty() && !isPlainHost(d.host)) r.problem("host", "\"" + secretFreeAddress(d.host) + "\" is not a plain host[:port]");
    d.scheme = r.string("scheme").value_or("http");
    if (d.scheme != "http" && d.scheme != "https") r.problem("scheme", "must be http or https");
    // Defaults: fetch as bytes, decode UTF-8, send the keyword in UTF-8 with blanks as they are.
    d.fetch = choice(r, "fetch", FetchKind::WebClientBytes,
                     {{"text", FetchKind::WebClientText}, {"bytes", FetchKind::WebClientBytes}, {"xmlhttp", FetchKind::XmlHttp}});
    d.decoding = choice(r, "decoding", Decoding::Utf8,
                        {{"utf8", Decoding::Utf8}, {"json", Decoding::JsonEscapes}, {"gbk", Decoding::Gbk}});
    d.keyword.encoding = choice(r, "keyword_encoding", KeywordEscaping::Encoding::Utf8,
                                {{"utf8", KeywordEscaping::Encoding::Utf8}, {"gbk", KeywordEscaping::Encoding::Gbk}});
    d.keyword.blank = choice(r, "keyword_blank", KeywordEscaping::Blank::AsIs,
                             {{"blank", KeywordEscaping::Blank::AsIs},
                              {"%20", KeywordEscaping::Blank::Percent20},
                              {"+", KeywordEscaping::Blank::Plus}});
    d.emptiesList = r.boolean("empties_list").value_or(false);
    d.action = r.string("action").value_or("");
    // Like the name, no_results is checked for control characters before it becomes GBK.
    const std::string noResults = r.string("no_results").value_or("");
    if (holdsControlCharacter(noResults)) r.problem("no_results", "must not hold a control character (tab, line feed, escape, ...)");
    d.noResults = utf8ToGbk(noResults);
    d.newSearch = readRequest(r, "new_search", r.requiredTable("new_search"));
    const toml::table* pageTurn = r.subtable("page_turn");
    // Without [page_turn], later pages are fetched with a copy of new_search.
    d.pageTurn = pageTurn != nullptr ? readRequest(r, "page_turn", *pageTurn) : d.newSearch;
    d.answer = choice(r, "answer", AnswerKind::Pattern,
                      {{"pattern", AnswerKind::Pattern}, {"json", AnswerKind::Json}, {"xml", AnswerKind::Xml}});
    // A pattern answer forbids [rows] and reads clean, pattern, then cells, in that order, since
    // readCells bounds group numbers by d.groups.
    if (d.answer == AnswerKind::Pattern) {
        if (r.table().contains("rows")) r.problem("rows", "is for answer = \"json\" or \"xml\"; a pattern fills [cells]");
        d.cleanUp = readCleanUp(r);
        readPattern(r, d);
        d.cells = readCells(r, d.groups);
    } else {
        // A JSON or XML answer is read by paths: the pattern's keys have no part in it.
        for (std::string_view key : {"clean", "pattern", "cells"})
            if (r.table().contains(key)) r.problem(key, "is for answer = \"pattern\"; a JSON or XML answer fills [rows]");
        d.rows = readRows(r, d.answer);
        // The site's words are looked for in the answer as it came, which is UTF-8 (not the GBK of a page).
        d.rows.noResultsText = noResults;
        // Cleared so that a JSON or XML source holds its no-results words only as
        // rows.noResultsText.
        d.noResults.clear();
    }
    // [preview] is read for every kind of answer.
    d.preview = readPreview(r);
    r.finish();
    return d;
}

// Compares every pair. The later of two definitions with one id is blamed, at its id line, and the
// earlier is named by its origin, so the order of the list decides which one is reported.
void checkDistinctIds(const std::vector<SourceDefinition>& definitions) {
    for (std::size_t i = 0; i < definitions.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (definitions[i].id == definitions[j].id) {
                std::ostringstream message;
                message << definitions[i].file << ":" << definitions[i].idLine << ": id: \"" << definitions[i].id
                        << "\" is already defined by " << definitions[j].origin;
                throw DefinitionError(oneLine(message.str()));
            }
}

// Two faults are checked for each pair: a later source sharing an earlier one's name, or any
// source whose name equals another's id, ignoring ASCII case. The later (`named`) is blamed unless
// it is built in and the fault is a shared name; then the earlier is blamed, so a built-in source
// is never the one reported for a repeated name. A source named "CILI" beside id cili fails with
// "is already the id of cili".
void checkDistinctNames(const std::vector<SourceDefinition>& sources) {
    for (std::size_t j = 0; j < sources.size(); ++j)
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const SourceDefinition& named = sources[j];
            const SourceDefinition& other = sources[i];
            const bool sameName = i < j && named.name == other.name;
            const bool nameIsId = i != j && equalIgnoringAsciiCase(gbkAsUtf8(named.name), other.id);
            if (!sameName && !nameIsId) continue;
            const bool blameOther = sameName && named.origin == kBuiltInOrigin;
            const SourceDefinition& blamed = blameOther ? other : named;
            const SourceDefinition& kept = blameOther ? named : other;
            std::ostringstream message;
            message << blamed.file << ":" << blamed.nameLine << ": name: \"" << gbkAsUtf8(blamed.name)
                    << "\" is already the " << (sameName ? "name" : "id") << " of " << kept.id << " (" << kept.origin << ")";
            throw DefinitionError(oneLine(message.str()));
        }
}

}  // namespace musha
