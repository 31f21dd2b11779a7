// SPDX-License-Identifier: GPL-3.0-or-later
// The channel between musha and its preview helper, one end a PreviewChannel, the other a raw socket
// written as a broken or hostile helper would: whole messages are handed on; a length past the bound or
// an unknown kind ends the channel at once, before any payload is waited for.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>
#include <vector>

#include <QtEndian>

#include "ui/preview/preview_channel.h"
#include "window_fixture.h"

namespace musha {
namespace {

using testing::waitFor;

// A channel on one end of a socket pair, the raw other end, and what the channel handed on.
struct ChannelEnds {
    ChannelEnds() {
        auto pair = previewSocketPair();
        EXPECT_TRUE(pair.has_value());
        raw = std::move(pair->second);
        channel = std::make_unique<PreviewChannel>(std::move(pair->first));
        channel->onMessage = [this](const PreviewMessage& m) { received.push_back(m); };
        channel->onClosed = [this] { closed = true; };
    }

    void write(const QByteArray& bytes) const {
        ASSERT_EQ(::send(raw.get(), bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL), bytes.size());
    }

    OwnedFd raw;
    std::unique_ptr<PreviewChannel> channel;
    std::vector<PreviewMessage> received;
    bool closed = false;
};

QByteArray header(quint32 length, char kind) {
    QByteArray bytes(5, '\0');
    qToBigEndian(length, bytes.data());
    bytes[4] = kind;
    return bytes;
}

TEST(PreviewChannel, HandsOnWholeMessagesOfKnownKinds) {
    ChannelEnds ends;
    ends.write(header(3, PreviewMessage::ShowFragment) + "<p>" + header(0, PreviewMessage::BringBack) +
               header(4, PreviewMessage::ReadState).left(3));
    ASSERT_TRUE(waitFor([&] { return ends.received.size() == 2; }));
    EXPECT_EQ(ends.received[0].kind, PreviewMessage::ShowFragment);
    EXPECT_EQ(ends.received[0].payload, "<p>");
    EXPECT_EQ(ends.received[1].kind, PreviewMessage::BringBack);
    ends.write(header(4, PreviewMessage::ReadState).mid(3) + "text");
    ASSERT_TRUE(waitFor([&] { return ends.received.size() == 3; }));
    EXPECT_EQ(ends.received[2].payload, "text");
    EXPECT_FALSE(ends.closed);
}

// What a broken helper writes after one good message: the good one is handed on, then the channel ends.
TEST(PreviewChannel, EndsAtALengthPastTheBoundOrAnUnknownKind) {
    for (const QByteArray& bad : {header(static_cast<quint32>(kMaxPreviewMessageBytes) + 1, PreviewMessage::State),
                                  header(0xFFFFFFFFu, PreviewMessage::ShowFragment), header(2, 'Z') + "zz",
                                  header(0, '\0')}) {
        ChannelEnds ends;
        ends.write(header(0, PreviewMessage::Shown) + bad);
        ASSERT_TRUE(waitFor([&] { return ends.closed; })) << bad.toHex().toStdString();
        ASSERT_EQ(ends.received.size(), 1u);
        EXPECT_EQ(ends.received[0].kind, PreviewMessage::Shown);
        EXPECT_FALSE(ends.channel->isOpen());
    }
}

TEST(PreviewChannel, SendsNoMessagePastTheBound) {
    ChannelEnds ends;
    EXPECT_FALSE(ends.channel->send({PreviewMessage::ShowFragment, QByteArray(kMaxPreviewMessageBytes + 1, 'x')}));
    EXPECT_TRUE(ends.channel->send({PreviewMessage::ShowFragment, QByteArray(16, 'x')}));
    char buffer[64];
    EXPECT_EQ(::recv(ends.raw.get(), buffer, sizeof buffer, 0), 5 + 16);  // the small message alone
}

}  // namespace
}  // namespace musha
