// SPDX-License-Identifier: GPL-3.0-or-later
// Loopback endpoints below HTTP, for the hostile sites that cpp-httplib cannot play: a port that refuses
// every connection, a server that resets the connection in the middle of a body, and a server that keeps
// silent; and the socket pieces they are made of, which the tests' raw HTTP server uses too.
//
//   RefusingPort closed;                       // connect() to closed.port() fails with ECONNREFUSED
//   ResetServer reset([](const RawRequest& r) { return page(r); });
//   // GET http://127.0.0.1:<reset.port()>/x -> Content-Length of the whole page, half of it, then RST
//   SilentServer silent([](const RawRequest& r) { return quiet ? std::nullopt : std::optional(page(r)); });
//   // GET http://127.0.0.1:<silent.port()>/x -> no answer while quiet; the connection ends when the client's does
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "files/owned_fd.h"

namespace musha::sim {

// A socket's descriptor, closed on destruction.
using SocketHandle = OwnedFd;

// A TCP socket bound to 127.0.0.1 on an ephemeral port, not yet listening; the port is written to `port`.
// Throws std::runtime_error when no port can be bound.
SocketHandle boundLoopbackSocket(int& port);

// Whether `fd` has something to read (or has ended) within `timeoutMs`.
bool readable(int fd, int timeoutMs);

// Sends every byte, without SIGPIPE; false as soon as the peer is gone.
bool sendAll(int fd, std::string_view bytes);

// A TCP socket bound to an ephemeral loopback port and never listening: the kernel answers every
// connection attempt with a reset, and the port stays taken while this lives. Throws std::runtime_error
// when no port can be bound.
class RefusingPort {
public:
    RefusingPort();
    int port() const { return port_; }

private:
    int port_ = 0;  // before socket_, which writes it
    SocketHandle socket_;
};

struct RawRequest {
    std::string method;
    std::string target;  // as on the request line
    std::string body;    // as long as its Content-Length says
    std::string host;    // "127.0.0.1:PORT" of the server that took it
};

// Serves one connection at a time on an ephemeral loopback port: reads a request, answers 200 with the
// Content-Length of the whole body that `render` gives, sends the first half of it, waits a moment so
// the client reads that half, and ends the connection with a TCP reset. Stops and joins on destruction.
class ResetServer {
public:
    using Render = std::function<std::string(const RawRequest&)>;
    explicit ResetServer(Render render);  // throws std::runtime_error when it cannot listen
    int port() const { return port_; }

private:
    void serve(std::stop_token stop);
    void answer(SocketHandle connection);

    Render render_;
    int port_ = 0;  // before listener_, which writes it
    SocketHandle listener_;
    std::jthread thread_;  // last: stops and joins before the members it uses go
};

// Holds every connection it accepts without a byte of answer, for as long as `answer` gives nothing for its
// request; a connection ends only when its client closes it, so this server holds exactly the connections
// that clients still hold. A request for which `answer` gives a body gets it in full ("200 OK", then the
// connection is closed). One thread serves every connection; it stops and joins on destruction.
class SilentServer {
public:
    using Answer = std::function<std::optional<std::string>(const RawRequest&)>;
    explicit SilentServer(Answer answer);  // throws std::runtime_error when it cannot listen
    int port() const { return port_; }

private:
    void serve(std::stop_token stop);
    void take(SocketHandle connection);

    Answer answer_;
    int port_ = 0;  // before listener_, which writes it
    SocketHandle listener_;
    std::vector<SocketHandle> held_;  // touched by the serving thread only
    std::jthread thread_;             // last: stops and joins before the members it uses go
};

}  // namespace musha::sim
