// SPDX-License-Identifier: GPL-3.0-or-later
// PreviewChannel: one end of the Unix stream socket between musha and its preview helper (musha-preview),
// carrying whole messages: a kind and a payload. Neither end ever blocks its event loop on the other:
// what the socket cannot take yet waits in a buffer, and what arrives is handed on once a message is whole.
//
//   PreviewChannel channel(std::move(socket));
//   channel.onMessage = [](const PreviewMessage& m) { ... };
//   channel.onClosed = [] { ... };                         // the other end is gone
//   channel.send({PreviewMessage::ShowFragment, html.toUtf8()});
//
// The other end is another program, so what arrives is checked before it is believed: a message whose
// length passes kMaxPreviewMessageBytes, or whose kind is none of PreviewMessage's, ends the channel at
// once (nothing after it could be read right), without waiting for or keeping its payload.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QRect>
#include <QSocketNotifier>
#include <QString>

#include "files/owned_fd.h"

namespace musha {

// The longest payload a message may carry: a fragment of a detail page, or the state with the view's
// document, is far shorter.
inline constexpr qsizetype kMaxPreviewMessageBytes = qsizetype{16} << 20;  // 16 MiB

struct PreviewMessage {
    enum Kind : char {
        ShowFragment = 'F',  // musha -> helper: the fragment (UTF-8 HTML) that becomes the page
        ShowLoading = 'L',   // musha -> helper: the loading note in place of the page, until the next fragment
        BringBack = 'B',     // musha -> helper: restore the window if minimised, else raise it
        ReadState = 'R',     // musha -> helper: answer with State; the payload, if any, is a text to count
        State = 'S',         // helper -> musha: a PreviewState
        Shown = 'W',         // helper -> musha: the window shows its loading note (first painted, or put back)
        FragmentShown = 'D', // helper -> musha: a fragment has loaded and shows in place of the note
    };
    Kind kind;
    QByteArray payload;

    // True for a byte that is one of the kinds above.
    static bool isKind(char byte);
};

// What the helper's window shows, as the window system and the view have it.
struct PreviewState {
    QString title;
    QRect outerFrame;  // frame included, in screen coordinates
    QRect view;        // the web view inside the window
    bool minimised = false;
    QString html;          // the view's document
    bool loading = false;  // the view is loading a page (a fragment, or wherever the page was sent)
    // How often the view shows the text ReadState asked for, in every frame (FragmentView::countText);
    // 0 when none was asked.
    int matches = 0;
    QString note;  // the note shown in place of the view while a fragment is awaited; empty when the view shows

    QByteArray encode() const;
    static std::optional<PreviewState> decode(const QByteArray& bytes);
};

class PreviewChannel {
public:
    explicit PreviewChannel(OwnedFd socket);
    ~PreviewChannel();
    PreviewChannel(const PreviewChannel&) = delete;
    PreviewChannel& operator=(const PreviewChannel&) = delete;

    // Sends `message`, or nothing and false when its payload is longer than kMaxPreviewMessageBytes
    // (the other end would refuse it) or the channel is closed.
    bool send(const PreviewMessage& message);
    bool isOpen() const { return socket_.get() >= 0; }
    // Closes this end at once (the other end sees it closed); onClosed is called.
    void close();

    std::function<void(const PreviewMessage&)> onMessage;
    std::function<void()> onClosed;  // called once, when the other end has gone or the stream broke

private:
    void readAvailable();
    // Hands on every whole message received; false when what arrived breaks the bounds above.
    bool deliverWholeMessages();
    void writePending();

    OwnedFd socket_;
    std::unique_ptr<QSocketNotifier> readable_;
    std::unique_ptr<QSocketNotifier> writable_;
    QByteArray received_;
    QByteArray pending_;
};

// A connected pair of Unix stream sockets, both closed on exec.
std::optional<std::pair<OwnedFd, OwnedFd>> previewSocketPair();

}  // namespace musha
