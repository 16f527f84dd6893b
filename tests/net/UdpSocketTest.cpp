/*
 * Checks UDP sockets with real datagrams over loopback, and the listing of the machine's own
 * addresses. Port 0 lets the system pick a free port, which the sender then learns from
 * local_port(). Packets are taken in two ways: by calling receive() directly, or by attaching the
 * socket to a scene tree, whose frames hand them to a callback.
 */
#include "engine/core/Node.h"
#include "engine/net/LocalAddresses.h"
#include "engine/net/UdpSocket.h"
#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

TEST(UdpSocket, ReceivesWithSenderAndNeverBlocks) {
    UdpSocket listener;
    ASSERT_TRUE(listener.bind(0, "127.0.0.1")) << listener.last_error();
    EXPECT_FALSE(listener.receive());  // nothing waiting: returns at once

    UdpSocket sender;
    ASSERT_TRUE(sender.bind(0, "127.0.0.1"));
    sender.set_broadcast(true);
    // The explicit length 6 keeps the zero byte and the x after it; built from the bare literal,
    // the string would stop at ZRV1.
    ASSERT_TRUE(sender.send_to("127.0.0.1", listener.local_port(), std::string("ZRV1\0x", 6)));

    std::optional<UdpPacket> got;
    // Tries for about a second at most (200 times, 5 ms apart), since receive() does not wait for
    // the datagram.
    for (int i = 0; i < 200 && !got; ++i) {
        got = listener.receive();
        if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data, std::string("ZRV1\0x", 6));
    EXPECT_EQ(got->address, "127.0.0.1");
    EXPECT_EQ(got->port, sender.local_port());
    EXPECT_FALSE(sender.send_to("not an address", 1, "x"));
}

TEST(UdpSocket, TwoListenersShareAPortAndTheTreePollsWithACap) {
    const nettest::TempFolder folder("udp");
    Application app(folder.options());
    auto owner = std::make_unique<Node>();
    UdpSocket first;
    ASSERT_TRUE(first.bind(0, "127.0.0.1"));
    UdpSocket second;
    EXPECT_TRUE(second.bind(first.local_port(), "127.0.0.1", true)) << second.last_error();
    second.close();  // so every datagram below reaches `first`

    std::vector<std::string> seen;
    // With a cap of 2 the first frame delivers 0 and 1, and the later ones bring the other three
    // in sending order.
    first.attach(app.tree(), *owner, 2, [&](const UdpPacket& p) { seen.push_back(p.data); });
    UdpSocket sender;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(sender.send_to("127.0.0.1", first.local_port(), std::to_string(i)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    app.tree().set_paused(true);  // polling goes on while paused
    app.tree().frame(1.0 / 60.0);
    EXPECT_EQ(seen.size(), 2u);
    for (int i = 0; i < 5; ++i) app.tree().frame(1.0 / 60.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    const size_t before = seen.size();
    owner.reset();  // a freed owner stops the polling
    sender.send_to("127.0.0.1", first.local_port(), "late");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    app.tree().frame(1.0 / 60.0);
    EXPECT_EQ(seen.size(), before);
    first.detach();
}

TEST(LocalAddresses, ListsLoopbackOnlyWhenAsked) {
    const auto with = LocalAddresses::list(true);
    EXPECT_NE(std::find(with.begin(), with.end(), "127.0.0.1"), with.end());
    const auto without = LocalAddresses::list();
    EXPECT_EQ(std::find(without.begin(), without.end(), "127.0.0.1"), without.end());
}

}  // namespace
}  // namespace engine
