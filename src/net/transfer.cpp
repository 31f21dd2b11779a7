// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/transfer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "net/curl_handles.h"

namespace musha {

namespace {

using Clock = std::chrono::steady_clock;

// The sockets of one exchange, opened and closed through it, so that a stop request from another thread
// ends a transfer that waits on a silent server at once: shutting a socket down wakes libcurl from its
// wait with an error. (The progress callback would see the request too, but only at its next tick.)
class ExchangeSockets {
public:
    curl_socket_t open(const curl_sockaddr& address) {
        std::lock_guard lock(mutex_);
        if (stopped_) return CURL_SOCKET_BAD;
        const curl_socket_t socket = ::socket(address.family, address.socktype | SOCK_CLOEXEC, address.protocol);
        if (socket != CURL_SOCKET_BAD) open_.push_back(socket);
        return socket;
    }

    int close(curl_socket_t socket) {
        std::lock_guard lock(mutex_);  // never shut down a number that close() has handed back to the system
        std::erase(open_, socket);
        return ::close(socket);
    }

    // From any thread: ends every open socket and refuses new ones.
    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        for (const curl_socket_t socket : open_) ::shutdown(socket, SHUT_RDWR);
    }

private:
    std::mutex mutex_;
    bool stopped_ = false;
    std::vector<curl_socket_t> open_;
};

curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    return static_cast<ExchangeSockets*>(user)->open(*address);
}

int onCloseSocket(void* user, curl_socket_t socket) { return static_cast<ExchangeSockets*>(user)->close(socket); }

// Where a request goes: its scheme and its "host[:port]" (with any user part), lower-cased, as libcurl
// writes the address it is about to ask.
struct Origin {
    std::string scheme;
    std::string authority;
};

Origin originOf(std::string_view url) {
    const auto lower = [](std::string_view text) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return out;
    };
    const std::size_t separator = url.find("://");
    if (separator == std::string_view::npos) return {};
    const std::string_view rest = url.substr(separator + 3);
    return {lower(url.substr(0, separator)), lower(rest.substr(0, rest.find_first_of("/?#")))};
}

// A request carrying a secret may be sent on to the same host[:port] only, never from https to http.
bool staysWithOrigin(const Origin& first, const Origin& next) {
    if (next.authority != first.authority) return false;
    return next.scheme == first.scheme || (first.scheme == "http" && next.scheme == "https");
}

// What the callbacks of one exchange share.
struct TransferState {
    explicit TransferState(const HttpLimits& bounds) : limits(bounds) {}

    void sawBytes() { lastByte = Clock::now(); }

    const HttpLimits& limits;
    CURL* easy = nullptr;
    std::optional<Origin> firstOrigin;  // of the first request, once it is about to be sent
    bool leftOrigin = false;            // a redirect would have taken a secret to another host
    Bytes body;
    std::string headers;
    bool connected = false;
    Clock::time_point lastByte = Clock::now();
    curl_off_t received = 0;
    curl_off_t sent = 0;
    bool capped = false;   // the body reached maxBodyBytes
    bool stalled = false;  // the stall time-out ended the exchange
    char curlMessage[CURL_ERROR_SIZE] = {};
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const size_t offered = size * count;
    const size_t room = state.limits.maxBodyBytes - std::min(state.limits.maxBodyBytes, state.body.size());
    const size_t taken = std::min(offered, room);
    state.body.append(data, taken);
    state.sawBytes();
    if (taken < offered) state.capped = true;
    return taken;  // less than offered ends the transfer: the cap is reached, the rest is never read
}

// A body whose length is announced is read into one buffer of that size (never more than the cap), so a
// page of many megabytes is not copied again at every doubling of a growing buffer.
void reserveAnnouncedBody(TransferState& state, std::string_view line) {
    constexpr std::string_view kLength = "content-length:";
    if (line.size() <= kLength.size()) return;
    for (std::size_t i = 0; i < kLength.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != kLength[i]) return;
    std::string_view digits = line.substr(kLength.size());
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
    std::size_t announced = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), announced);
    if (error != std::errc() || end == digits.data()) return;
    state.body.reserve(std::min(announced, state.limits.maxBodyBytes));
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const size_t length = size * count;
    std::string_view line(data, length);
    state.sawBytes();
    // Every response (interim ones, each redirect) starts with its status line: keep only the last.
    if (line.starts_with("HTTP/")) state.headers.clear();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (!line.empty()) {
        state.headers += line;
        state.headers += "\r\n";
    }
    reserveAnnouncedBody(state, line);
    return length;
}

// True when the request about to be sent may go where it goes: always, but for an address holding a
// secret, which only its own origin may receive (libcurl has already written a redirect's address as
// the effective one when it asks before sending it).
bool mayBeSent(TransferState& state) {
    if (!state.limits.addressHoldsSecret) return true;
    char* url = nullptr;
    if (curlLibrary()->easyGetinfo(state.easy, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || url == nullptr) return false;
    const Origin origin = originOf(url);
    if (!state.firstOrigin) {
        state.firstOrigin = origin;
        return true;
    }
    return staysWithOrigin(*state.firstOrigin, origin);
}

int onConnected(void* user, char*, char*, int, int) {
    auto& state = *static_cast<TransferState*>(user);
    state.connected = true;
    state.sawBytes();
    if (!mayBeSent(state)) {
        state.leftOrigin = true;
        return CURL_PREREQFUNC_ABORT;  // nothing of the request has been written yet
    }
    return CURL_PREREQFUNC_OK;
}

int onProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto& state = *static_cast<TransferState*>(user);
    if (received != state.received || sent != state.sent) {
        state.received = received;
        state.sent = sent;
        state.sawBytes();
    }
    if (state.connected && Clock::now() - state.lastByte >= state.limits.stallTimeout) state.stalled = true;
    return state.stalled || state.limits.stop.stop_requested() ? 1 : 0;  // non-zero aborts the transfer
}

// Sets every option of the exchange; false as soon as one is refused.
bool configure(CURL* easy, const Exchange& exchange, const HeaderList& headers, const std::string& proxy,
               TransferState& state, ExchangeSockets& sockets) {
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curlLibrary()->easySetopt(easy, option, value);
    };
    const auto ms = [](std::chrono::milliseconds d) { return static_cast<long>(d.count()); };

    set(CURLOPT_URL, exchange.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 10L);
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_PATH_AS_IS, 1L);  // the request line carries the path exactly, "/../" included
    set(CURLOPT_HTTP_VERSION, static_cast<long>(exchange.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
    if (!exchange.userAgent.empty()) set(CURLOPT_USERAGENT, exchange.userAgent.c_str());
    set(CURLOPT_HTTPHEADER, headers.get());

    const bool post = exchange.method != "GET";  // the callers pass "GET" or a spelling of "POST"
    if (post && exchange.body && !exchange.body->empty()) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body->size()));
        set(CURLOPT_POSTFIELDS, exchange.body->data());
        // libcurl keeps a custom method string on every redirect; keep the body with it so the follow-up
        // is still a whole POST. Written "POST", it turns into a GET after 301, 302 and 303 as a browser's.
        if (exchange.method != "POST") {
            set(CURLOPT_CUSTOMREQUEST, exchange.method.c_str());
            set(CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
        }
    } else if (post) {
        set(CURLOPT_CUSTOMREQUEST, exchange.method.c_str());  // a POST without body or form headers
    }

    set(CURLOPT_PROXY, proxy.c_str());  // "" also keeps libcurl from taking a proxy from the environment
    if (CURLSH* cookies = exchange.cookieStore ? sharedCookieStore() : nullptr) {
        set(CURLOPT_SHARE, cookies);
        set(CURLOPT_COOKIEFILE, "");  // switches the cookie engine on, in memory only
    }

    if (!state.limits.trustedCertificates.empty()) set(CURLOPT_CAINFO, state.limits.trustedCertificates.c_str());

    set(CURLOPT_ERRORBUFFER, state.curlMessage);
    set(CURLOPT_FRESH_CONNECT, 1L);
    set(CURLOPT_FORBID_REUSE, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, ms(state.limits.connectTimeout));
    set(CURLOPT_TIMEOUT_MS, ms(state.limits.totalTimeout));

    set(CURLOPT_WRITEFUNCTION, &onBody);
    set(CURLOPT_WRITEDATA, &state);
    set(CURLOPT_HEADERFUNCTION, &onHeaderLine);
    set(CURLOPT_HEADERDATA, &state);
    set(CURLOPT_PREREQFUNCTION, &onConnected);
    set(CURLOPT_PREREQDATA, &state);
    set(CURLOPT_XFERINFOFUNCTION, &onProgress);
    set(CURLOPT_XFERINFODATA, &state);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket);
    set(CURLOPT_OPENSOCKETDATA, &sockets);
    set(CURLOPT_CLOSESOCKETFUNCTION, &onCloseSocket);
    set(CURLOPT_CLOSESOCKETDATA, &sockets);
    return rc == CURLE_OK;
}

TransferFailureKind failureKind(CURLcode code, const TransferState& state) {
    if (code == CURLE_OK) return TransferFailureKind::None;
    // What musha itself ended comes first: a stop shuts the sockets down, which libcurl sees as any error.
    if (state.limits.stop.stop_requested()) return TransferFailureKind::Stopped;
    if (state.leftOrigin) return TransferFailureKind::RedirectRefused;
    if (state.stalled) return TransferFailureKind::Stalled;
    if (state.capped) return TransferFailureKind::BodyCapped;
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return TransferFailureKind::Certificate;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED: return TransferFailureKind::Tls;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return TransferFailureKind::Resolve;
        case CURLE_COULDNT_CONNECT: return TransferFailureKind::Connect;
        case CURLE_OPERATION_TIMEDOUT: return TransferFailureKind::TimedOut;
        default: return TransferFailureKind::Other;
    }
}

// The failure of a finished exchange: its kind, the last address and libcurl's message.
TransferFailure failureOf(CURLcode code, CURL* easy, const Exchange& exchange, const TransferState& state) {
    TransferFailure failure{failureKind(code, state), exchange.url, state.curlMessage};
    long status = 0;
    if (curlLibrary()->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) failure.httpStatus = static_cast<int>(status);
    curl_off_t retryAfter = 0;  // libcurl reads both forms of the header, seconds and a date
    if (curlLibrary()->easyGetinfo(easy, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
        failure.retryAfterSeconds = static_cast<long long>(retryAfter);
    if (!failure.failed()) {
        failure.url.clear();
        failure.detail.clear();
        return failure;
    }
    char* last = nullptr;
    if (curlLibrary()->easyGetinfo(easy, CURLINFO_EFFECTIVE_URL, &last) == CURLE_OK && last != nullptr)
        failure.url = last;
    return failure;
}

void report(TransferFailure* out, TransferFailure failure) {
    if (out != nullptr) *out = std::move(failure);
}

}  // namespace

Bytes performExchange(const Exchange& exchange, const HttpLimits& limits, std::string* responseHeaders,
                      TransferFailure* failure) {
    if (responseHeaders != nullptr) responseHeaders->clear();
    report(failure, {});
    if (limits.stop.stop_requested()) {
        report(failure, {TransferFailureKind::Stopped, exchange.url, ""});
        return {};
    }

    const auto unusable = [&](std::string why) {
        report(failure, {TransferFailureKind::Other, exchange.url, std::move(why)});
        return Bytes();
    };
    HeaderList headers;
    for (const std::string& line : exchange.headerLines) {
        if (!headers.append(line)) return unusable("a header line was refused");
    }
    const std::string proxy = (exchange.proxy && !exchange.proxy->empty()) ? "http://" + *exchange.proxy : "";
    TransferState state(limits);

    // Declared before the handle: libcurl closes its sockets through them when the handle goes.
    ExchangeSockets sockets;
    const std::stop_callback stopNow(limits.stop, [&sockets] { sockets.stop(); });
    const EasyHandle easy = newEasyHandle();
    if (!easy) return unusable("libcurl cannot be used");
    state.easy = easy.get();
    if (!configure(easy.get(), exchange, headers, proxy, state, sockets)) return unusable("an option was refused");
    // A refused connection, a time-out or a cut transfer all leave the body read so far, which is the
    // result; the failure is only said to a caller who asks.
    const CURLcode code = curlLibrary()->easyPerform(easy.get());
    if (failure != nullptr) *failure = failureOf(code, easy.get(), exchange, state);

    if (responseHeaders != nullptr) *responseHeaders = std::move(state.headers);
    return std::move(state.body);
}

}  // namespace musha
