// SPDX-License-Identifier: GPL-3.0-or-later
// An endpoint that turns the source's key away, over real HTTP on loopback: its outcome says the key is
// refused (a Torznab error 100 to 102 whatever the status, or a 401 to a source that sends a key), and no
// other failure is taken for one.
#include <gtest/gtest.h>

#include <string>

#include "raw_http_server.h"
#include "sources/source_pipeline.h"
#include "sources/torznab_source.h"

namespace musha {
namespace {

using testing::RawHttpServer;
using testing::Reply;

std::string errorAnswer(const std::string& code, const std::string& description) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<error code=\"" + code + "\" description=\"" + description + "\"/>";
}

struct RefusalCase {
    const char* name;
    Reply reply;
    std::string key;       // the source's key; "" for one that sends none
    OutcomeKind kind;
    bool keyRefused;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedKey : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedKey, IsToldApartFromOtherFailures) {
    const RefusalCase& c = GetParam();
    RawHttpServer server({{"/api", c.reply}});
    TorznabEndpoint endpoint;
    endpoint.key = "j";
    endpoint.apiKey = c.key;
    const Source source = torznabSource(endpoint, *endpointAddress(server.address("/api")), "test.toml");
    const SourceResult result =
        runSourceWorker(sourceRequest(source, 0, CycleKind::NewSearch, "1", "abc"), source, FetchSettings{});
    EXPECT_EQ(outcomeWord(result.outcome.kind), outcomeWord(c.kind)) << result.outcome.error;
    EXPECT_EQ(result.outcome.keyRefused, c.keyRefused) << result.outcome.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedKey,
    ::testing::Values(
        RefusalCase{"ErrorHundredWithStatusOk", Reply{.body = errorAnswer("100", "Invalid API Key")}, "k", OutcomeKind::Failed, true},
        RefusalCase{"ErrorHundredAndTwo", Reply{.body = errorAnswer("102", "Insufficient privileges")}, "k", OutcomeKind::Failed, true},
        RefusalCase{"UnauthorizedWithoutBody", Reply{.head = "HTTP/1.1 401 Unauthorized\r\n"}, "k", OutcomeKind::HttpStatus, true},
        RefusalCase{"UnauthorizedToASourceWithoutKey", Reply{.head = "HTTP/1.1 401 Unauthorized\r\n"}, "", OutcomeKind::HttpStatus, false},
        RefusalCase{"AnotherError", Reply{.body = errorAnswer("900", "Request limit reached")}, "k", OutcomeKind::Failed, false},
        RefusalCase{"Forbidden", Reply{.head = "HTTP/1.1 403 Forbidden\r\n"}, "k", OutcomeKind::HttpStatus, false},
        RefusalCase{"NoFeed", Reply{.body = "<html>busy</html>"}, "k", OutcomeKind::Failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace musha
