// SPDX-License-Identifier: GPL-3.0-or-later
#include "raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace musha::testing {

namespace {

using sim::readable;
using sim::sendAll;

// A loopback socket listening with room for `backlog` connections not yet accepted.
sim::SocketHandle listeningSocket(int backlog, int& port) {
    sim::SocketHandle socket = sim::boundLoopbackSocket(port);
    if (::listen(socket.get(), backlog) != 0) throw std::runtime_error("raw HTTP server: cannot listen");
    return socket;
}

// The length a request announces for its body, 0 when it announces none.
std::size_t announcedBodyLength(std::string_view head) {
    // The head is lowercased first, so a Content-Length header in any letter case is found. The 17
    // skips the "\r\ncontent-length:" prefix, and stoul passes over the spaces before the digits.
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::stoul(lower.substr(at + 17));
}

// The key is the target between the first space and the next space or "?": "GET /page?q=1
// HTTP/1.1" gives "/page". A request lacking those spaces gives an empty key, which finds no route
// and so gets a 404 unless a route is keyed by the empty string.
std::string routeKey(std::string_view request) {
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find_first_of(" ?", start + 1);
    if (start == std::string_view::npos || end == std::string_view::npos) return {};
    return std::string(request.substr(start + 1, end - start - 1));
}

}  // namespace

RawHttpServer::RawHttpServer(std::map<std::string, Reply> routes) : routes_(std::move(routes)) {
    // The listener is bound before the acceptor starts, so port_ is set when the constructor
    // returns and early connections wait in the queue of 64.
    listener_ = listeningSocket(64, port_);
    acceptor_ = std::jthread([this] { acceptLoop(stop_.get_token()); });
}

RawHttpServer::~RawHttpServer() {
    // Stopping first ends the acceptor's polling and every pause in serve. Joining the acceptor
    // before the loop means no thread is added to connections_ while it is walked.
    stop_.request_stop();
    acceptor_.join();
    for (std::jthread& connection : connections_) connection.join();
}

std::string RawHttpServer::address(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

std::vector<std::string> RawHttpServer::requests() const {
    // A copy is returned under the lock, since connection threads append to requests_
    // concurrently.
    std::lock_guard lock(mutex_);
    return requests_;
}

void RawHttpServer::acceptLoop(std::stop_token stop) {
    while (!stop.stop_requested()) {
        // The 20 ms poll bounds how long a stop request goes unnoticed.
        if (!readable(listener_.get(), 20)) continue;
        const int client = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard lock(mutex_);
        // Each connection gets its own thread, so slow replies overlap.
        connections_.emplace_back([this, client] { serve(client); });
    }
}

bool RawHttpServer::pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // The predicate is always false, so the wait ends only on time-out or on a stop request, and
    // the result tells the two apart. wait_for releases mutex_ while it waits.
    wake_.wait_for(lock, stop_.get_token(), duration, [] { return false; });
    return !stop_.stop_requested();
}

void RawHttpServer::serve(int client) {
    // Read one whole request: the head, then as many body bytes as it announces.
    std::string request;
    // wanted stays npos until the blank line ending the head arrives, then becomes the whole
    // request length: a head ending at offset 40 with Content-Length: 5 gives 40 + 4 + 5 = 49.
    std::size_t wanted = std::string::npos;
    char chunk[16384];
    while (request.size() < wanted && !stop_.stop_requested()) {
        if (!readable(client, 20)) continue;
        const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        // A count of zero or less means the client closed or the read failed; what arrived so far
        // is still recorded.
        if (n <= 0) break;
        request.append(chunk, static_cast<std::size_t>(n));
        const std::size_t headEnd = request.find("\r\n\r\n");
        if (wanted == std::string::npos && headEnd != std::string::npos) {
            wanted = headEnd + 4 + announcedBodyLength(std::string_view(request).substr(0, headEnd));
        }
    }
    {
        std::lock_guard lock(mutex_);
        // The request is recorded before routing, so requests that get a 404 also show up in
        // requests().
        requests_.push_back(request);
    }

    const auto route = routes_.find(routeKey(request));
    const Reply reply = route != routes_.end() ? route->second : Reply{.head = "HTTP/1.1 404 Not Found\r\n"};
    if (pause(reply.delay)) {
        // Content-Length includes the tail, so the client keeps waiting for it while the server
        // stalls or trickles.
        const std::size_t announced = reply.body.size() + reply.tail.size();
        const bool open = sendAll(client, reply.head + "Content-Length: " + std::to_string(announced) +
                                              "\r\nConnection: close\r\n\r\n" + reply.body);
        if (open && reply.then == Reply::Then::Stall) {
            // A pause of 0 becomes a day, which in practice ends only when the server stops.
            const bool forEver = reply.pause.count() == 0;
            if (pause(forEver ? std::chrono::hours(24) : reply.pause)) sendAll(client, reply.tail);
        }
        if (open && reply.then == Reply::Then::Trickle) {
            // It sends one byte every 50 ms until the tail is sent, the server stops or a send
            // fails.
            for (std::size_t i = 0; i < reply.tail.size() && pause(std::chrono::milliseconds(50)); ++i) {
                if (!sendAll(client, reply.tail.substr(i, 1))) break;
            }
        }
    }
    // Close gently: stop sending, let the client finish, so no reset cuts what it has yet to read.
    ::shutdown(client, SHUT_WR);
    // At most 50 reads of 20 ms each, so draining takes about a second at most and ends as soon as
    // the client closes.
    for (int i = 0; i < 50 && readable(client, 20) && ::recv(client, chunk, sizeof chunk, 0) > 0; ++i) {
    }
    ::close(client);
}

int closedPort() {
    int port = 0;
    (void)sim::boundLoopbackSocket(port);  // closed again at once
    return port;
}

FullListener::FullListener() {
    // A backlog of 0 keeps the accept queue as short as the kernel allows.
    listener_ = listeningSocket(0, port_);
    // Fill the accept queue; from then on the kernel drops every new connection attempt.
    for (int i = 0; i < 4; ++i) {
        // The socket is non-blocking, so connect returns at once; the sockets are kept in queued_
        // so their queue places stay taken for the listener's life.
        sim::SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        (void)::connect(socket.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        queued_.push_back(std::move(socket));
    }
}

}  // namespace musha::testing
