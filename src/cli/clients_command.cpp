// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/clients_command.h"

#include "cli/item_commands.h"
#include "clients/download_client.h"
#include "config/client_config.h"
#include "files/toml_errors.h"

namespace musha::cli {

namespace {

constexpr std::size_t kMaxAddresses = 10'000;
constexpr std::size_t kMaxLineBytes = 64 * 1024;

std::string clientNames(const SiteConfig& config) {
    std::string names;
    // Names are joined with ", ". With no client configured the result is the hint, so every
    // message built from it tells the user what to add.
    for (const ClientSettings& client : config.clients) names += (names.empty() ? "" : ", ") + client.name;
    return names.empty() ? "none is configured: add a [client.NAME] table to config.toml" : "the clients: " + names;
}

const ClientSettings& namedClient(const SiteConfig& config, const std::string& name) {
    if (const ClientSettings* client = clientNamed(config, name)) return *client;
    // The message carries the configured names, so an unknown name is reported together with the
    // choices there are.
    throw UsageError("no client is named '" + oneLine(name) + "' (" + clientNames(config) + ")");
}

std::string orDash(const std::string& text) { return text.empty() ? "-" : text; }

}  // namespace

std::vector<std::string> addressesOf(const std::vector<std::string>& arguments, std::istream& in) {
    std::vector<std::string> addresses;
    const auto add = [&](std::string address) {
        // The count is tested before the push, so exactly 10,000 addresses are accepted and the
        // 10,001st throws.
        if (addresses.size() == kMaxAddresses)
            throw UsageError("more than " + std::to_string(kMaxAddresses) + " addresses at once");
        addresses.push_back(std::move(address));
    };
    bool readInput = false;
    for (const std::string& argument : arguments) {
        if (argument != "-") {
            add(argument);
            continue;
        }
        // The first "-" has already read the stream to its end, so any later "-" would add
        // nothing.
        if (readInput) continue;  // standard input is read once
        readInput = true;
        std::string line;
        // Reading byte by byte lets the length bound be tested before a line grows past 64 KiB,
        // however long the input line is.
        for (char c; in.get(c);) {
            if (c != '\n') {
                if (line.size() == kMaxLineBytes)
                    throw UsageError("a line of standard input is longer than " + std::to_string(kMaxLineBytes) + " bytes");
                line += c;
                continue;
            }
            // A CRLF line ending leaves a trailing CR; dropping it makes "a\r\n" give "a".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Blank lines are skipped. The string is cleared after the move because a moved-from
            // string is left in an unspecified state.
            if (!line.empty()) add(std::move(line));
            line.clear();
        }
        // Input that ends without a final line feed still yields its last line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) add(std::move(line));
    }
    return addresses;
}

int runSend(const SiteConfig& config, const SendCommand& command, std::istream& in, std::ostream& out, std::ostream& err) {
    const ClientSettings& client = namedClient(config, command.clientName);
    const std::vector<std::string> addresses = addressesOf(command.addresses, in);
    // For example "send nas -" with empty standard input reaches this point with no address.
    if (addresses.empty()) throw UsageError("no address to send (standard input held none)");
    const SendReport report = sendToClient(client, addresses);
    for (const AddressOutcome& outcome : report.addresses)
        if (!outcome.taken) err << "musha-cli: " << client.name << ": " << oneLine(outcome.address) << ": " << outcome.problem << "\n";
    // A partial success prints both the failures on err and the summary on out.
    if (report.takenCount() > 0) {
        std::size_t already = 0;
        for (const AddressOutcome& outcome : report.addresses) already += outcome.alreadyThere ? 1 : 0;
        out << reportSummary(client, report);
        if (already > 0) out << " (" << already << " already there)";
        out << "\n";
    }
    // One refused address is enough to give status 1, even when the rest were sent.
    return report.allTaken() ? 0 : 1;
}

int runClientsList(const SiteConfig& config, std::ostream& out) {
    for (const ClientSettings& client : config.clients) {
        std::string labels;
        for (const std::string& label : client.labels) labels += (labels.empty() ? "" : ",") + label;
        out << client.name << "\t" << clientKindName(client.kind) << "\t" << client.url << "\t" << orDash(client.username)
            << "\t" << orDash(client.category) << "\t" << orDash(labels) << "\t" << orDash(client.savePath) << "\t"
            << (client.paused ? "paused" : "started") << "\n";
    }
    return 0;
}

int runClientsTest(const SiteConfig& config, const std::vector<std::string>& names, std::ostream& out, std::ostream& err) {
    std::vector<const ClientSettings*> chosen;
    // Every name is resolved before any login, so an unknown name throws before a single client is
    // tried.
    for (const std::string& name : names) chosen.push_back(&namedClient(config, name));
    if (names.empty())
        for (const ClientSettings& client : config.clients) chosen.push_back(&client);
    // This is reached only when no names were given and the configuration holds no client.
    if (chosen.empty()) throw UsageError("no client to test (" + clientNames(config) + ")");
    int status = 0;
    // Each chosen client is tried even after a failure; status stays 1 once any login fails.
    for (const ClientSettings* client : chosen) {
        const SendReport report = testClient(*client);
        if (report.failure == ClientFailure::None) {
            out << client->name << ": logged in" << (report.version.empty() ? "" : " (" + report.version + ")") << "\n";
        } else {
            err << "musha-cli: " << client->name << ": " << report.problem << "\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace musha::cli
