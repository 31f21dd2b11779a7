// SPDX-License-Identifier: GPL-3.0-or-later
// A small HTTP server on 127.0.0.1 for tests and benchmarks: it records the exact bytes of every request
// it receives and answers with scripted replies, including the hostile ones (a stall after the headers,
// a trickle that never ends, a late answer).
//
//   RawHttpServer server({{"/page", Reply{.body = "hello"}}});
//   WebClient{}.fetchBytes(server.address("/page?q=1"));      // "hello"
//   server.requests().front();                                 // "GET /page?q=1 HTTP/1.1\r\nHost: ..."
//
// Routes are keyed by the request target before any "?" (an absolute "http://..." target too, as a proxy
// receives it); a target without a route gets a 404. One thread per connection, so slow replies overlap.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sim/raw_sockets.h"

namespace musha::testing {

struct Reply {
    enum class Then {
        Close,    // send head and body, then close
        Stall,    // send head and body, send nothing for `pause`, then send `tail` and close
        Trickle,  // send head and body, then `tail` one byte every 50 ms, then close
    };

    std::string head = "HTTP/1.1 200 OK\r\n";  // status and header lines; Content-Length and Connection: close follow
    std::string body{};
    std::chrono::milliseconds delay{0};  // before the answer starts
    Then then = Then::Close;
    std::string tail{};                  // announced in Content-Length together with `body`
    std::chrono::milliseconds pause{0};  // of Stall; 0 means until the server stops
};

class RawHttpServer {
public:
    explicit RawHttpServer(std::map<std::string, Reply> routes);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return port_; }
    std::string address(std::string_view target) const;  // "http://127.0.0.1:<port>" + target
    std::vector<std::string> requests() const;           // raw request bytes, in order of arrival

private:
    void acceptLoop(std::stop_token stop);
    void serve(int client);
    bool pause(std::chrono::milliseconds duration);  // false when the server is stopping

    std::map<std::string, Reply> routes_;
    sim::SocketHandle listener_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<std::string> requests_;
    std::stop_source stop_;
    std::vector<std::jthread> connections_;
    std::jthread acceptor_;
};

// A loopback port that nothing listens on: a connection to it is refused at once.
int closedPort();

// A loopback listener whose queue is full and that never accepts: a connection to it is never
// established, so only the connect time-out ends the attempt.
class FullListener {
public:
    FullListener();
    int port() const { return port_; }

private:
    sim::SocketHandle listener_;
    int port_ = 0;
    std::vector<sim::SocketHandle> queued_;
};

}  // namespace musha::testing
