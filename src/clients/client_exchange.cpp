// SPDX-License-Identifier: GPL-3.0-or-later
#include "clients/client_exchange.h"

#include <algorithm>
#include <cctype>

#include "net/address_rules.h"
#include "net/request_url.h"
#include "net/transfer.h"

namespace musha {

namespace {

// Lowers byte by byte through unsigned char, so bytes of 0x80 and more reach std::tolower without
// a negative value.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The length of "http://" or "https://" at the start of `url` (any letter case); 0 for neither.
std::size_t schemeLength(std::string_view url) {
    const std::string lower = lowerAscii(url.substr(0, 8));
    if (lower.starts_with("http://")) return 7;
    if (lower.starts_with("https://")) return 8;
    return 0;
}

// The path clientEndpoint appends when the client's url has none of its own.
std::string_view kindPath(ClientKind kind) {
    switch (kind) {
        case ClientKind::Qbittorrent: return "/api/v2";
        case ClientKind::Transmission: return "/transmission/rpc";
        case ClientKind::Aria2: return "/jsonrpc";
    }
    // Reached only for a value outside the enum; no path is added then.
    return "";
}

}  // namespace

HttpLimits clientLimits() {
    HttpLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(10'000);
    limits.stallTimeout = std::chrono::milliseconds(18'000);
    limits.totalTimeout = std::chrono::milliseconds(30'000);
    // 4u << 20 is 4,194,304 bytes, 4 MiB.
    limits.maxBodyBytes = 4u << 20;
    // A login form or an Authorization line is never carried on to another host by a redirect.
    limits.addressHoldsSecret = true;
    return limits;
}

// A body past maxBodyBytes gets its own words instead of the transfer's summary. Any other failure
// is quoted through summary(). No failure but no status gives the plain "no answer".
std::string ClientAnswer::unreachable() const {
    if (failure.kind == TransferFailureKind::BodyCapped) return "answered more than musha reads from a client";
    if (failure.failed()) return "cannot be reached: " + failure.summary();
    return "cannot be reached: no answer";
}

ClientAnswer askClient(const ClientRequest& request, const HttpLimits& limits) {
    ClientAnswer answer;
    // When the web layer cannot fetch the address, nothing is sent. The failure comes from
    // unfetchableAddress and status stays 0, so reached() is false.
    const std::optional<std::string> url = curlUrlOf(request.url);
    if (!url) {
        answer.failure = unfetchableAddress(request.url);
        return answer;
    }
    Exchange exchange;
    exchange.url = *url;
    exchange.method = request.method;
    exchange.userAgent = "musha";
    // A GET carries no body, even when the request holds one.
    if (request.method == "POST") exchange.body = request.body;
    exchange.headerLines = request.headerLines;
    // An empty "Expect:" line, in curl's convention, drops the header curl adds to larger POSTs.
    // The body then goes out without waiting for a 100 Continue.
    exchange.headerLines.push_back("Expect:");
    exchange.headerLines.push_back("Accept: */*");
    // The client's cookies stay out of the shared store. A session cookie travels only as a header
    // line the caller adds itself.
    exchange.cookieStore = false;
    answer.body = performExchange(exchange, limits, &answer.headers, &answer.failure);
    // The status is read from the failure record, which holds it whether or not the transfer
    // failed; it is 0 when no answer came.
    answer.status = answer.failure.httpStatus;
    return answer;
}

// Walks the CR LF separated lines and compares each line's first bytes, lowered, with "name:".
// Example: the name "Set-Cookie" matches "set-cookie:  SID=x " and gives "SID=x".
std::optional<std::string> headerValue(std::string_view headers, std::string_view name) {
    const std::string wanted = lowerAscii(name) + ":";
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find("\r\n", start);
        if (end == std::string_view::npos) end = headers.size();
        const std::string_view line = headers.substr(start, end - start);
        if (lowerAscii(line.substr(0, wanted.size())) == wanted) {
            std::string_view value = line.substr(wanted.size());
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
            return std::string(value);
        }
        // Steps past the CR LF. When the last line had none, end was headers.size(), so start goes
        // past the end and the loop stops.
        start = end + 2;
    }
    return std::nullopt;
}

std::string originOf(std::string_view url) {
    const std::size_t scheme = schemeLength(url);
    const std::size_t path = url.find('/', scheme);
    return lowerAscii(url.substr(0, path == std::string_view::npos ? url.size() : path));
}

std::string clientEndpoint(const ClientSettings& client, std::string_view apiPath) {
    std::string url = client.url;
    const std::size_t path = url.find('/', schemeLength(url));
    const bool hasPath = path != std::string::npos && url.find_first_not_of('/', path) != std::string::npos;
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (client.kind == ClientKind::Qbittorrent) return url + (hasPath ? "" : std::string(kindPath(client.kind))) + std::string(apiPath);
    return hasPath ? url : url + std::string(kindPath(client.kind));
}

std::optional<std::string> clientUrlProblem(std::string_view url) {
    const std::size_t scheme = schemeLength(url);
    if (scheme == 0) return "does not start with http:// or https://";
    const std::string_view rest = url.substr(scheme);
    // The host runs to the first slash; with none, all the rest is the host and the path is empty.
    const std::string_view host = rest.substr(0, rest.find('/'));
    if (!isPlainHost(host)) return "has no plain host[:port] after its scheme";
    const std::string_view path = rest.substr(host.size());
    if (std::any_of(path.begin(), path.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            // Bytes of 0x80 and more pass, so a path in UTF-8 is accepted.
            return byte <= 0x20 || byte == 0x7F || c == '?' || c == '#';
        }))
        return "has a path with a query, a fragment, a blank or a control character";
    return std::nullopt;
}

// Base64 of "user:password": each three bytes become four digits, and a short last group is
// zero-filled and ended with "=". Example: "a:b" gives "YTpi", and "ab" gives "YWI=".
std::string basicAuthorization(std::string_view user, std::string_view password) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string plain = std::string(user) + ":" + std::string(password);
    std::string encoded;
    for (std::size_t i = 0; i < plain.size(); i += 3) {
        const std::size_t left = std::min<std::size_t>(3, plain.size() - i);
        unsigned value = 0;
        for (std::size_t j = 0; j < 3; ++j)
            value = (value << 8) | (j < left ? static_cast<unsigned char>(plain[i + j]) : 0u);
        // j <= left writes left + 1 digits: one byte gives two digits and "==", two bytes give
        // three digits and "=".
        for (std::size_t j = 0; j < 4; ++j) encoded += j <= left ? kDigits[(value >> (18 - 6 * j)) & 0x3F] : '=';
    }
    return "Authorization: Basic " + encoded;
}

std::string jsonQuoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Keeps the unreserved characters and percent-encodes every other byte, a space as %20 rather than
// "+". Example: "a b&c" gives "a%20b%26c".
std::string formEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string firstLineOf(std::string_view text) {
    std::string line;
    // Only the text before the first newline is read. A CR ending that line is then dropped like
    // any other control byte, tabs included.
    for (const char c : text.substr(0, text.find('\n'))) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) line += c;
        // Stops at 200 kept bytes, which can cut a UTF-8 character in two.
        if (line.size() >= 200) break;
    }
    return line;
}

}  // namespace musha
