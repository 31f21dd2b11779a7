// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/raw_sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>
#include <string_view>

namespace musha::sim {

namespace {

// Each serve loop waits at most this long per poll, so a stop request is seen within about 50 ms
// while no connection is being handled.
constexpr int kPollMs = 50;                       // how often the server looks at its stop request
constexpr int kReadPatienceMs = 2000;             // a client that sends no complete request is dropped
// The pause after the half body, so the client can read that half before the reset arrives.
constexpr auto kBeforeReset = std::chrono::milliseconds(200);
constexpr std::size_t kMaxRequestBytes = 1 << 20;

// Reads the request head and as much body as its Content-Length announces; false when it never comes.
bool readRequest(int fd, RawRequest& request) {
    std::string data;
    std::size_t headEnd = std::string::npos;
    std::size_t bodyLength = 0;
    while (data.size() < kMaxRequestBytes) {
        // Done once the head, the 4 bytes of its blank line and bodyLength bytes after it are in;
        // with no Content-Length, bodyLength stays 0.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) break;
        if (!readable(fd, kReadPatienceMs)) return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(n));
        // The head is scanned once, when its ending first appears, and lowered so that any letter
        // case of the field name matches.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            std::string lower = data.substr(0, headEnd);
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Searching with the leading CRLF matches only a header line that starts with the
            // name, never the request line.
            const std::size_t field = lower.find("\r\ncontent-length:");
            // 17 is the length of "\r\ncontent-length:"; stoul skips the blanks after the colon
            // and stops at the first non-digit.
            if (field != std::string::npos) bodyLength = std::stoul(lower.substr(field + 17));
        }
    }
    if (headEnd == std::string::npos) return false;
    // From the request line "GET /x HTTP/1.1", the method is "GET" and the target "/x"; the
    // version after the second blank is ignored.
    const std::string_view line = std::string_view(data).substr(0, data.find("\r\n"));
    const std::size_t firstBlank = line.find(' ');
    const std::size_t secondBlank = line.find(' ', firstBlank + 1);
    if (firstBlank == std::string_view::npos || secondBlank == std::string_view::npos) return false;
    request.method = std::string(line.substr(0, firstBlank));
    request.target = std::string(line.substr(firstBlank + 1, secondBlank - firstBlank - 1));
    request.body = data.substr(headEnd + 4, bodyLength);
    return true;
}

}  // namespace

SocketHandle boundLoopbackSocket(int& port) {
    SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) throw std::runtime_error("site simulator: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free ephemeral port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("site simulator: cannot bind a loopback port");
    port = ntohs(address.sin_port);
    return socket;
}

bool readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    // poll reports hang-up and error even unasked, so a closed peer counts as readable; a timeout
    // or a poll failure gives false.
    return ::poll(&p, 1, timeoutMs) == 1;
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE; a
        // partial send loops on the rest.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

RefusingPort::RefusingPort() : socket_(boundLoopbackSocket(port_)) {}

ResetServer::ResetServer(Render render) : render_(std::move(render)), listener_(boundLoopbackSocket(port_)) {
    if (::listen(listener_.get(), 16) != 0) throw std::runtime_error("site simulator: cannot listen");
    thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
}

void ResetServer::serve(std::stop_token stop) {
    while (!stop.stop_requested()) {
        // Connections are handled one at a time on this thread: answer runs to its end, wait
        // included, before the next accept.
        if (!readable(listener_.get(), kPollMs)) continue;
        SocketHandle connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (connection.get() >= 0) answer(std::move(connection));
    }
}

void ResetServer::answer(SocketHandle connection) {
    RawRequest request;
    if (!readRequest(connection.get(), request)) return;
    request.host = "127.0.0.1:" + std::to_string(port_);
    const std::string body = render_(request);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n";
    // A 1000-byte body is announced as 1000 but only 500 bytes go out; if a send fails, the
    // connection closes normally, without the reset.
    if (!sendAll(connection.get(), head) || !sendAll(connection.get(), std::string_view(body).substr(0, body.size() / 2)))
        return;
    std::this_thread::sleep_for(kBeforeReset);
    // A zero linger time makes close() abort the connection: the peer gets RST, not FIN.
    const linger abort{1, 0};
    ::setsockopt(connection.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

SilentServer::SilentServer(Answer answer) : answer_(std::move(answer)), listener_(boundLoopbackSocket(port_)) {
    if (::listen(listener_.get(), 256) != 0) throw std::runtime_error("site simulator: cannot listen");
    thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
}

void SilentServer::serve(std::stop_token stop) {
    std::vector<pollfd> watched;
    while (!stop.stop_requested()) {
        // The watch list is rebuilt every round: slot 0 is the listener, followed by each held
        // connection in order.
        watched.assign(1, pollfd{listener_.get(), POLLIN, 0});
        for (const SocketHandle& connection : held_) watched.push_back({connection.get(), POLLIN, 0});
        if (::poll(watched.data(), watched.size(), kPollMs) <= 0) continue;
        // A held connection that turns readable has ended (or sends what nobody reads): let it go.
        for (std::size_t i = watched.size(); i-- > 1;) {
            if (watched[i].revents == 0) continue;
            char scrap[512];
            // Bytes a held client sends are discarded and the connection stays held; end of stream
            // or an error releases it.
            if (::recv(watched[i].fd, scrap, sizeof scrap, MSG_DONTWAIT) > 0) continue;
            // Erasing from held_ closes the socket through its handle; watched keeps only
            // descriptor numbers, so the loop goes on unaffected.
            std::erase_if(held_, [fd = watched[i].fd](const SocketHandle& h) { return h.get() == fd; });
        }
        if (watched[0].revents != 0) {
            SocketHandle connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (connection.get() >= 0) take(std::move(connection));
        }
    }
}

void SilentServer::take(SocketHandle connection) {
    RawRequest request;
    if (!readRequest(connection.get(), request)) return;
    request.host = "127.0.0.1:" + std::to_string(port_);
    const std::optional<std::string> body = answer_(request);
    if (!body) {
        // Kept open with no byte of answer; serve releases it once its client closes.
        held_.push_back(std::move(connection));
        return;
    }
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                             std::to_string(body->size()) + "\r\nConnection: close\r\n\r\n";
    // After the body, the handle goes out of scope and closes the connection, as the Connection:
    // close header announced.
    if (sendAll(connection.get(), head)) sendAll(connection.get(), *body);
}

}  // namespace musha::sim
