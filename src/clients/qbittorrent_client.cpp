// SPDX-License-Identifier: GPL-3.0-or-later
#include "clients/qbittorrent_client.h"

#include <algorithm>
#include <optional>

#include "clients/client_exchange.h"
#include "clients/sendable_address.h"

namespace musha {

namespace {

// The client's session once logged in: its cookie line (none when the client lets this machine in
// without a login) and the lines its CSRF check wants.
struct Session {
    // Sent with every request after the login: Referer and Origin, then the Cookie line when a SID
    // came.
    std::vector<std::string> headerLines;
};

std::vector<std::string> csrfLines(const ClientSettings& client) {
    const std::string origin = originOf(client.url);
    return {"Referer: " + origin + "/", "Origin: " + origin};
}

// The SID cookie's "SID=…" from the login's answer.
std::optional<std::string> sessionCookie(std::string_view headers) {
    std::size_t start = 0;
    // Each search starts after the previous CR LF, so the status line is skipped and every later
    // line is read once.
    while ((start = headers.find("\r\n", start)) != std::string_view::npos) {
        start += 2;
        const std::string_view rest = headers.substr(start);
        const std::string_view line = rest.substr(0, rest.find("\r\n"));
        // 11 is the length of "set-cookie:", compared with the line's bytes lowered. A line of
        // exactly 11 bytes has no value and is passed over.
        if (line.size() > 11 && std::equal(line.begin(), line.begin() + 11, "set-cookie:",
                                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
            std::string_view value = line.substr(11);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            // Keeps only the cookie's name=value before the first ";". Set-Cookie lines for other
            // cookies are passed over.
            value = value.substr(0, value.find(';'));
            if (value.starts_with("SID=")) return std::string(value);
        }
    }
    return std::nullopt;
}

// A whole answer that is no answer of the API: its status and first line.
std::string unexpectedAnswer(const ClientAnswer& answer) {
    // Example: status 404 with the body "Not Found" gives "answered HTTP 404: Not Found (is the
    // url …)".
    std::string words = firstLineOf(answer.body);
    return "answered HTTP " + std::to_string(answer.status) + (words.empty() ? "" : ": " + words) +
           " (is the url that of qBittorrent's web interface?)";
}

// Logs in; a report with its failure when that did not work.
std::optional<SendReport> logIn(const ClientSettings& client, const std::vector<std::string>& addresses,
                                const HttpLimits& limits, Session& session) {
    // The credentials go form-encoded in the body, with the CSRF lines, since the login request is
    // checked too.
    ClientRequest login{.url = clientEndpoint(client, "/auth/login"),
                        .body = "username=" + formEncoded(client.username) + "&password=" + formEncoded(client.password),
                        .headerLines = csrfLines(client)};
    login.headerLines.push_back("Content-Type: application/x-www-form-urlencoded");
    const ClientAnswer answer = askClient(login, limits);
    if (!answer.reached()) return failedReport(addresses, ClientFailure::Unreachable, answer.unreachable());
    // A 403 to the login counts as a ban, before the body is looked at.
    if (answer.status == 403)
        return failedReport(addresses, ClientFailure::Banned,
                            "refuses this machine: too many failed logins (it bans the address for a while)");
    // A 200 with "Fails." is a wrong login. Any other status, or a 200 whose body starts with
    // neither word, is not taken as qBittorrent's answer.
    if (answer.status == 200 && answer.body.starts_with("Fails."))
        return failedReport(addresses, ClientFailure::WrongLogin, "wrong user name or password");
    if (answer.status != 200 || !answer.body.starts_with("Ok."))
        return failedReport(addresses, ClientFailure::Unexpected, unexpectedAnswer(answer));
    // The session is filled only after "Ok.". Without a SID cookie, later requests carry the CSRF
    // lines alone.
    session.headerLines = csrfLines(client);
    if (const auto cookie = sessionCookie(answer.headers)) session.headerLines.push_back("Cookie: " + *cookie);
    return std::nullopt;
}

ClientAnswer get(const ClientSettings& client, const Session& session, const std::string& apiPath, const HttpLimits& limits) {
    // apiPath may carry a query; clientEndpoint appends it as it stands.
    return askClient({.url = clientEndpoint(client, apiPath), .method = "GET", .body = "", .headerLines = session.headerLines}, limits);
}

// A multipart/form-data body of `fields` whose boundary stands in none of them.
std::pair<std::string, std::string> multipartBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    // The boundary gets a counter until no field value contains it: "musha-form-boundary", then
    // "musha-form-boundary-0", "-1" and so on. Field names are not checked.
    std::string boundary = "musha-form-boundary";
    const auto standsIn = [&](const std::string& b) {
        return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.second.find(b) != std::string::npos; });
    };
    for (int n = 0; standsIn(boundary); ++n) boundary = "musha-form-boundary-" + std::to_string(n);
    std::string body;
    for (const auto& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    body += "--" + boundary + "--\r\n";
    // The body and the Content-Type line naming its boundary must be sent together.
    return {body, "Content-Type: multipart/form-data; boundary=" + boundary};
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : std::string(separator)) + item;
    return out;
}

// After "Fails.": the magnet addresses whose torrent the client holds already are taken, as duplicates.
SendReport duplicatesOrRefused(const ClientSettings& client, const Session& session,
                               const std::vector<std::string>& addresses, const HttpLimits& limits) {
    SendReport report;
    // Only magnet addresses with a 40-digit hex info-hash can be looked up. Web links and other
    // magnets count as refused.
    std::vector<std::string> hashes;
    for (const std::string& address : addresses)
        if (const auto hash = magnetInfoHash(address)) hashes.push_back(*hash);
    std::string listed;
    if (!hashes.empty()) {
        // "%7C" is "|" percent-encoded, the separator between hashes; one GET asks for all of
        // them.
        const ClientAnswer info = get(client, session, "/torrents/info?hashes=" + joined(hashes, "%7C"), limits);
        // A failed or non-200 lookup leaves listed empty, and every address is then reported
        // refused.
        if (info.reached() && info.status == 200) listed = info.body;
    }
    for (const std::string& address : addresses) {
        const auto hash = magnetInfoHash(address);
        // Searches the raw JSON text for "hash":"<hash>" in the lower-case hex magnetInfoHash
        // gives, with no parsing.
        const bool held = hash && listed.find("\"hash\":\"" + *hash + "\"") != std::string::npos;
        // A held torrent counts as taken and as already there, since "Fails." means nothing was
        // newly added.
        report.addresses.push_back({address, held, held, held ? "" : "the client refused the address"});
    }
    return report;
}

}  // namespace

SendReport sendToQbittorrent(const ClientSettings& client, const std::vector<std::string>& addresses,
                             const HttpLimits& limits) {
    Session session;
    // A failed login ends the call with its report.
    if (auto failed = logIn(client, addresses, limits, session)) return std::move(*failed);
    if (addresses.empty()) {
        SendReport report;
        const ClientAnswer version = get(client, session, "/app/version", limits);
        // Both questions are asked even when the first fails. version is set only when
        // /app/version answered 200, and the Web API part only when its own answer was 200.
        const ClientAnswer api = get(client, session, "/app/webapiVersion", limits);
        if (version.reached() && version.status == 200)
            report.version = "qBittorrent " + firstLineOf(version.body) +
                             (api.reached() && api.status == 200 ? " (Web API " + firstLineOf(api.body) + ")" : "");
        return report;
    }
    // The same word goes into both "paused" and "stopped", so either field name is understood.
    const std::string paused = client.paused ? "true" : "false";
    // All addresses go in one "urls" field, one per line.
    std::vector<std::pair<std::string, std::string>> fields{{"urls", joined(addresses, "\n")}};
    if (!client.category.empty()) fields.emplace_back("category", client.category);
    if (!client.labels.empty()) fields.emplace_back("tags", joined(client.labels, ","));
    if (!client.savePath.empty()) fields.emplace_back("savepath", client.savePath);
    fields.emplace_back("paused", paused);
    fields.emplace_back("stopped", paused);  // the name since Web API 2.11 (qBittorrent 5)
    auto [body, contentType] = multipartBody(fields);
    ClientRequest add{.url = clientEndpoint(client, "/torrents/add"), .body = std::move(body), .headerLines = session.headerLines};
    add.headerLines.push_back(std::move(contentType));
    const ClientAnswer answer = askClient(add, limits);
    if (!answer.reached()) return failedReport(addresses, ClientFailure::Unreachable, answer.unreachable());
    // A 403 here, after a login that worked, is reported as the login having ended.
    if (answer.status == 403) return failedReport(addresses, ClientFailure::WrongLogin, "the client ended the login");
    // "Ok." does not say which addresses were taken, so every one is reported taken and none as a
    // duplicate.
    if (answer.status == 200 && answer.body.starts_with("Ok.")) {
        SendReport report;
        for (const std::string& address : addresses) report.addresses.push_back({address, true, false, ""});
        return report;
    }
    if (answer.status == 200 && answer.body.starts_with("Fails."))
        return duplicatesOrRefused(client, session, addresses, limits);
    // Any other answer fails every address with the status and the body's first line.
    std::string words = firstLineOf(answer.body);
    return failedReport(addresses, ClientFailure::Unexpected,
                        "the client refused the addresses: HTTP " + std::to_string(answer.status) + (words.empty() ? "" : ": " + words));
}

}  // namespace musha
