// SPDX-License-Identifier: GPL-3.0-or-later
#include "clients/transmission_client.h"

#include <optional>

#include <simdjson.h>

#include "clients/client_exchange.h"

namespace musha {

namespace {

// One RPC call's outcome: the answer's parsed "result" and "arguments" keys, or a failure of the exchange.
struct CallResult {
    // Set only when the exchange gave no usable answer; its report covers the addresses passed to
    // call, meaning this one and every one not yet sent.
    std::optional<SendReport> failure;  // for the whole send: unreachable, wrong login, ...
    std::string result;                 // "success", or the client's words
    std::string added;                  // "torrent-added", "torrent-duplicate" or ""
    std::string version;                // session-get's "version"
};

// One session lives for a whole send, so the session id taken on the first 409 rides on every
// later request of that send.
class RpcSession {
public:
    RpcSession(const ClientSettings& client, const HttpLimits& limits) : client_(client), limits_(limits) {}

    // The 409 retry comes before the status checks, so a 409 that carries an id never becomes a
    // failure. A second 409 is not retried again; it falls through to read like any other status.
    CallResult call(const std::string& body, const std::vector<std::string>& addresses) {
        ClientAnswer answer = post(body);
        if (answer.reached() && answer.status == 409) {
            // The session id this client wants: taken, and the request sent again with it.
            if (const auto id = headerValue(answer.headers, "X-Transmission-Session-Id")) {
                sessionId_ = *id;
                answer = post(body);
            }
        }
        CallResult call;
        if (!answer.reached()) {
            call.failure = failedReport(addresses, ClientFailure::Unreachable, answer.unreachable());
        } else if (answer.status == 401) {
            call.failure = failedReport(addresses, ClientFailure::WrongLogin, "wrong user name or password");
        } else if (answer.status == 403) {
            call.failure = failedReport(addresses, ClientFailure::Banned,
                                        "refuses this machine (its rpc-whitelist does not hold this address)");
        } else if (!read(answer.body, call)) {
            call.failure = failedReport(addresses, ClientFailure::Unexpected,
                                        "answered HTTP " + std::to_string(answer.status) +
                                            " and no RPC answer (is the url that of Transmission's RPC?)");
        }
        return call;
    }

private:
    // The request is rebuilt on each post, so the retry after a 409 carries the sessionId_ stored
    // a moment before.
    ClientAnswer post(const std::string& body) const {
        ClientRequest request{.url = clientEndpoint(client_), .body = body,
                              .headerLines = {"Content-Type: application/json"}};
        // The Authorization line is added when either field is set; with both empty no login is
        // sent.
        if (!client_.username.empty() || !client_.password.empty())
            request.headerLines.push_back(basicAuthorization(client_.username, client_.password));
        if (!sessionId_.empty()) request.headerLines.push_back("X-Transmission-Session-Id: " + sessionId_);
        return askClient(request, limits_);
    }

    // Returns false only for a body that is not JSON or has no string "result". A missing
    // "arguments" object still counts as an answer and leaves added and version empty. Only the
    // presence of the two keys is looked at; if both were present, "torrent-duplicate" would win,
    // being checked last.
    static bool read(const std::string& body, CallResult& call) {
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(body).get(root) != simdjson::SUCCESS) return false;
        std::string_view result;
        if (root["result"].get(result) != simdjson::SUCCESS) return false;
        call.result = std::string(result);
        simdjson::dom::object arguments;
        if (root["arguments"].get(arguments) != simdjson::SUCCESS) return true;
        for (const std::string_view key : {std::string_view("torrent-added"), std::string_view("torrent-duplicate")})
            if (arguments[key].error() == simdjson::SUCCESS) call.added = std::string(key);
        std::string_view version;
        if (arguments["version"].get(version) == simdjson::SUCCESS) call.version = std::string(version);
        return true;
    }

    // Held by reference: the session must not outlive the settings and limits it was built with,
    // which holds because sendToTransmission keeps it local.
    const ClientSettings& client_;
    const HttpLimits& limits_;
    // Empty until a 409 hands one over; while empty, no session header is sent.
    std::string sessionId_;
};

// For paused false, no save path and labels {"a","b"} this gives
// {"method":"torrent-add","arguments":{"filename":<quoted
// address>,"paused":false,"labels":["a","b"]}}; download-dir and labels appear only when set.
std::string addRequest(const ClientSettings& client, const std::string& address) {
    std::string arguments = "\"filename\":" + jsonQuoted(address) + ",\"paused\":" + (client.paused ? "true" : "false");
    if (!client.savePath.empty()) arguments += ",\"download-dir\":" + jsonQuoted(client.savePath);
    if (!client.labels.empty()) {
        std::string labels;
        // A comma goes before every label but the first, because labels is non-empty once a quoted
        // label has been added.
        for (const std::string& label : client.labels) labels += (labels.empty() ? "" : ",") + jsonQuoted(label);
        arguments += ",\"labels\":[" + labels + "]";
    }
    return "{\"method\":\"torrent-add\",\"arguments\":{" + arguments + "}}";
}

}  // namespace

SendReport sendToTransmission(const ClientSettings& client, const std::vector<std::string>& addresses,
                              const HttpLimits& limits) {
    RpcSession session(client, limits);
    SendReport report;
    if (addresses.empty()) {
        // With no addresses the failure report has no outcomes, and a session-get answer without
        // "version" leaves report.version empty.
        CallResult call = session.call(R"({"method":"session-get","arguments":{"fields":["version","rpc-version"]}})", {});
        if (call.failure) return std::move(*call.failure);
        if (!call.version.empty()) report.version = "Transmission " + call.version;
        return report;
    }
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // The failure report is built from address i to the end. With three addresses failing at
        // the second, the report holds the first's outcome, then the second and third with the
        // failure's outcome.
        CallResult call = session.call(addRequest(client, addresses[i]), {addresses.begin() + static_cast<long>(i), addresses.end()});
        if (call.failure) {
            // What was taken stays taken; the rest shares the failure.
            for (AddressOutcome& outcome : call.failure->addresses) report.addresses.push_back(std::move(outcome));
            report.failure = call.failure->failure;
            report.problem = std::move(call.failure->problem);
            return report;
        }
        // "success" without either added key counts as refused, and the problem then reads "the
        // client refused the address: success".
        const bool taken = call.result == "success" && !call.added.empty();
        // A duplicate is both taken and flagged, since "torrent-duplicate" passes the taken test
        // as well.
        report.addresses.push_back({addresses[i], taken, call.added == "torrent-duplicate",
                                    taken ? "" : "the client refused the address: " + firstLineOf(call.result)});
    }
    return report;
}

}  // namespace musha
