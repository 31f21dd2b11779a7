// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview/preview_channel.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <cerrno>

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace musha {

namespace {

// Worked example: a 300-byte payload of kind ShowFragment goes out as the bytes 00 00 01 2C 'F',
// followed by the 300 payload bytes.
constexpr int kHeaderSize = 5;  // 4 bytes of payload length (big-endian), 1 byte of kind

}  // namespace

QByteArray PreviewState::encode() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The order here must match decode's exactly; matches goes as a qint32, so its width on the
    // wire does not depend on the size of int.
    out << title << outerFrame << view << minimised << html << loading << qint32(matches) << note;
    return bytes;
}

std::optional<PreviewState> PreviewState::decode(const QByteArray& bytes) {
    QDataStream in(bytes);
    PreviewState state;
    qint32 matches = 0;
    in >> state.title >> state.outerFrame >> state.view >> state.minimised >> state.html >> state.loading >> matches >> state.note;
    state.matches = matches;
    // The status is checked once, after every field has been read: a short or cut payload fails
    // the stream, and no partly filled state is returned.
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return state;
}

PreviewChannel::PreviewChannel(OwnedFd socket) : socket_(std::move(socket)) {
    // Non-blocking, so send and recv return EAGAIN instead of stalling the event loop; what cannot
    // go yet waits in pending_.
    fcntl(socket_.get(), F_SETFL, fcntl(socket_.get(), F_GETFL) | O_NONBLOCK);
    readable_ = std::make_unique<QSocketNotifier>(socket_.get(), QSocketNotifier::Read);
    writable_ = std::make_unique<QSocketNotifier>(socket_.get(), QSocketNotifier::Write);
    // The write notifier is on only while pending_ holds bytes; a socket with room would otherwise
    // fire it without end.
    writable_->setEnabled(false);
    QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] { readAvailable(); });
    QObject::connect(writable_.get(), &QSocketNotifier::activated, [this] { writePending(); });
}

PreviewChannel::~PreviewChannel() = default;

bool PreviewMessage::isKind(char byte) {
    switch (byte) {
        case ShowFragment:
        case ShowLoading:
        case BringBack:
        case ReadState:
        case State:
        case Shown:
        case FragmentShown: return true;
        default: return false;
    }
}

bool PreviewChannel::send(const PreviewMessage& message) {
    if (!isOpen() || message.payload.size() > kMaxPreviewMessageBytes) return false;
    QByteArray header(kHeaderSize, '\0');
    qToBigEndian(static_cast<quint32>(message.payload.size()), header.data());
    header[4] = message.kind;
    // Queued behind anything still unsent, so messages leave whole and in the order they were
    // sent.
    pending_ += header;
    pending_ += message.payload;
    writePending();
    return true;
}

void PreviewChannel::writePending() {
    while (!pending_.isEmpty()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return (EPIPE) instead of a SIGPIPE
        // that would end the process.
        const ssize_t sent = ::send(socket_.get(), pending_.constData(), static_cast<size_t>(pending_.size()), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (sent <= 0) {
            close();
            return;
        }
        // A partial write drops only the bytes that went; the loop tries the rest until the socket
        // is full.
        pending_.remove(0, static_cast<qsizetype>(sent));
    }
    writable_->setEnabled(!pending_.isEmpty());
}

void PreviewChannel::readAvailable() {
    char buffer[64 * 1024];
    while (isOpen()) {
        const ssize_t got = ::recv(socket_.get(), buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got <= 0) {  // every whole message that came before the end has been handed on
            close();
            return;
        }
        received_.append(buffer, static_cast<qsizetype>(got));
        // Each piece is read into messages as it comes, so no more than one message is ever held.
        if (!deliverWholeMessages()) {
            // The rejected bytes are not kept.
            received_.clear();
            close();
            return;
        }
    }
}

bool PreviewChannel::deliverWholeMessages() {
    // isOpen is checked on each pass, since an onMessage handler may close the channel.
    while (received_.size() >= kHeaderSize && isOpen()) {
        const quint32 length = qFromBigEndian<quint32>(received_.constData());
        const char kind = received_[4];
        // Judged from the five header bytes alone, so a bad length or kind is refused before any
        // of its payload has to arrive.
        if (length > static_cast<quint32>(kMaxPreviewMessageBytes) || !PreviewMessage::isKind(kind)) return false;
        // Not yet whole: what has come stays in received_ until more arrives.
        if (received_.size() < kHeaderSize + static_cast<qsizetype>(length)) break;
        PreviewMessage message{static_cast<PreviewMessage::Kind>(kind), received_.mid(kHeaderSize, length)};
        // Removed before the handler runs, so a handler that closes the channel or sends leaves
        // received_ consistent.
        received_.remove(0, kHeaderSize + static_cast<qsizetype>(length));
        if (onMessage) onMessage(message);
    }
    return true;
}

void PreviewChannel::close() {
    // A second close does nothing, which keeps onClosed to one call.
    if (!isOpen()) return;
    readable_->setEnabled(false);
    writable_->setEnabled(false);
    socket_.reset();
    if (onClosed) onClosed();
}

std::optional<std::pair<OwnedFd, OwnedFd>> previewSocketPair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return std::nullopt;
    return std::pair{OwnedFd(fds[0]), OwnedFd(fds[1])};
}

}  // namespace musha
