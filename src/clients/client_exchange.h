// SPDX-License-Identifier: GPL-3.0-or-later
// One POST or GET to a download client's API over the web layer (net/transfer.h), bounded as every call of
// musha is, with the pieces the three APIs share: where a client's API is, header values, basic
// authentication, JSON strings.
//
//   ClientAnswer answer = askClient({.url = endpoint, .body = json, .headerLines = {"Content-Type: application/json"}});
//   if (!answer.reached()) return failedReport(addresses, ClientFailure::Unreachable, answer.unreachable());
//
// The client's cookies are never put into the process's shared store: a session is the caller's to hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clients/client_settings.h"
#include "net/http_limits.h"
#include "net/transfer_failure.h"

namespace musha {

// A client on this machine or its network answers quickly; 30 s in all and 4 MiB of answer are plenty.
// Redirects stay on the client's own host and port: a request carries its login.
HttpLimits clientLimits();

struct ClientRequest {
    std::string url;                       // whole: scheme, host[:port], path and query
    std::string method = "POST";           // "POST" or "GET"
    std::string body;                      // sent with a POST
    std::vector<std::string> headerLines;  // "Name: value"
};

struct ClientAnswer {
    int status = 0;        // the HTTP status; 0 when no answer came
    std::string headers;   // the status and header lines, each ending in CR LF
    std::string body;
    TransferFailure failure;

    // True when a whole answer came (any status).
    bool reached() const { return !failure.failed() && status != 0; }
    // Why no whole answer came, in one line: "cannot be reached: http://h:8080: connection refused: …".
    std::string unreachable() const;
};

ClientAnswer askClient(const ClientRequest& request, const HttpLimits& limits);

// The value of the first header `name` (letter case ignored) of `headers`, without surrounding blanks.
std::optional<std::string> headerValue(std::string_view headers, std::string_view name);

// "scheme://host[:port]" of `url`, as the client's CSRF checks compare it with its own.
std::string originOf(std::string_view url);

// The address of the API of `client` for `apiPath`: its url when it has a path, else the url with the
// kind's own path; qBittorrent's API methods are below it ("…/api/v2" + apiPath).
std::string clientEndpoint(const ClientSettings& client, std::string_view apiPath = "");

// Why `url` cannot name a client, in words after it; nullopt when it can: http:// or https:// (any letter
// case), a plain host[:port], then nothing or a path without "?", "#", blanks or control characters.
std::optional<std::string> clientUrlProblem(std::string_view url);

// The "Authorization: Basic …" line for `user` and `password`.
std::string basicAuthorization(std::string_view user, std::string_view password);

// `text` as a JSON string, quotes included; bytes of 0x80 and more are kept (UTF-8 passes through).
std::string jsonQuoted(std::string_view text);

// `text` percent-encoded for an application/x-www-form-urlencoded body.
std::string formEncoded(std::string_view text);

// The first line of `text`, at most 200 bytes, control characters dropped: a client's words in a message.
std::string firstLineOf(std::string_view text);

}  // namespace musha
