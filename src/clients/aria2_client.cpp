// SPDX-License-Identifier: GPL-3.0-or-later
#include "clients/aria2_client.h"

#include <simdjson.h>

#include "clients/client_exchange.h"

namespace musha {

namespace {

std::string tokenParameter(const ClientSettings& client) {
    // The secret goes first in params as "token:<secret>" with its trailing comma; an empty secret
    // adds no parameter.
    return client.secret.empty() ? "" : jsonQuoted("token:" + client.secret) + ",";
}

std::string addCall(const ClientSettings& client, const std::string& address) {
    // The options object ends up as {} when the call is not paused and has no save path.
    std::string options = client.paused ? "\"pause\":\"true\"" : "";
    if (!client.savePath.empty()) options += (options.empty() ? "" : ",") + std::string("\"dir\":") + jsonQuoted(client.savePath);
    // Example: secret "s", address "magnet:x", not paused, no save path gives
    // {"methodName":"aria2.addUri","params":["token:s",["magnet:x"],{}]}.
    return "{\"methodName\":\"aria2.addUri\",\"params\":[" + tokenParameter(client) + "[" + jsonQuoted(address) + "],{" +
           options + "}]}";
}

// The JSON-RPC error's message of `element`, when it is one ({"code": …, "message": …}).
std::optional<std::string> errorMessage(simdjson::dom::element element) {
    std::string_view message;
    // Anything without a string "message" is not taken as an error; the same test serves the
    // top-level error and each call's result.
    if (element["message"].get(message) != simdjson::SUCCESS) return std::nullopt;
    return firstLineOf(message);
}

SendReport unexpected(const std::vector<std::string>& addresses, int status) {
    return failedReport(addresses, ClientFailure::Unexpected,
                        "answered HTTP " + std::to_string(status) + " and no JSON-RPC answer (is the url that of aria2's RPC?)");
}

}  // namespace

SendReport sendToAria2(const ClientSettings& client, const std::vector<std::string>& addresses, const HttpLimits& limits) {
    std::string body;
    // No addresses means a connection check: aria2.getVersion with only the token, whose answer
    // gives the version.
    if (addresses.empty()) {
        body = R"({"jsonrpc":"2.0","id":"musha","method":"aria2.getVersion","params":[)" +
               (client.secret.empty() ? std::string() : jsonQuoted("token:" + client.secret)) + "]}";
    } else {
        std::string calls;
        for (const std::string& address : addresses) calls += (calls.empty() ? "" : ",") + addCall(client, address);
        // Every address goes in one system.multicall, so one HTTP request carries them all and the
        // results come back in the same order.
        body = R"({"jsonrpc":"2.0","id":"musha","method":"system.multicall","params":[[)" + calls + "]]}";
    }
    const ClientAnswer answer =
        askClient({.url = clientEndpoint(client), .body = body, .headerLines = {"Content-Type: application/json"}}, limits);
    if (!answer.reached()) return failedReport(addresses, ClientFailure::Unreachable, answer.unreachable());
    // 401 is the HTTP login; a wrong RPC secret shows up instead as an Unauthorized error in the
    // JSON.
    if (answer.status == 401) return failedReport(addresses, ClientFailure::WrongLogin, "wrong user name or password");

    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(answer.body).get(root) != simdjson::SUCCESS) return unexpected(addresses, answer.status);
    simdjson::dom::element error;
    // A top-level error fails every address at once; "Unauthorized" is told apart as a wrong
    // secret.
    if (root["error"].get(error) == simdjson::SUCCESS) {
        const std::string message = errorMessage(error).value_or("an error without a message");
        if (message == "Unauthorized") return failedReport(addresses, ClientFailure::WrongLogin, "wrong secret (aria2 said Unauthorized)");
        return failedReport(addresses, ClientFailure::Unexpected, "the client refused the request: " + message);
    }
    simdjson::dom::element result;
    if (root["result"].get(result) != simdjson::SUCCESS) return unexpected(addresses, answer.status);
    SendReport report;
    if (addresses.empty()) {
        std::string_view version;
        // A result without a version string still succeeds, with no version set.
        if (result["version"].get(version) == simdjson::SUCCESS) report.version = "aria2 " + firstLineOf(version);
        return report;
    }
    simdjson::dom::array results;
    // The results are paired with the addresses by index, so a different count is treated as an
    // answer not understood.
    if (result.get(results) != simdjson::SUCCESS || results.size() != addresses.size()) return unexpected(addresses, answer.status);
    std::size_t i = 0;
    for (simdjson::dom::element each : results) {
        const std::string& address = addresses[i++];
        if (const auto message = errorMessage(each)) {
            // One Unauthorized call fails the whole batch, discarding the entries already
            // recorded.
            if (*message == "Unauthorized") return failedReport(addresses, ClientFailure::WrongLogin, "wrong secret (aria2 said Unauthorized)");
            report.addresses.push_back({address, false, false, "the client refused the address: " + *message});
        } else {
            // A call that succeeded comes back as an array; any other result that is not an error
            // is recorded as refused, without a download id.
            report.addresses.push_back({address, each.is_array(), false, each.is_array() ? "" : "the client gave no download id"});
        }
    }
    return report;
}

}  // namespace musha
