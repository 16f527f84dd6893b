#include "engine/core/Node.h"
#include "engine/net/Multiplayer.h"
#include "engine/net/WebSocketMultiplayerPeer.h"
#include "tests/fixtures/RoomRelay.h"
#include "tests/fixtures/TestCertificate.h"
#include "tests/fixtures/TlsRoomStub.h"
#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using nettest::run_until;

struct Member {
    Member(const std::string& tag, const std::string& url, const std::string& ca_file = "")
        : app(nettest::options(tag)), mp(Multiplayer::of(app.tree())) {
        auto made = WebSocketMultiplayerPeer::create_client(url, 2000, nullptr, ca_file);
        ws = made.get();
        mp.set_peer(std::move(made));
        mp.connected.connect([this] { ++connected; });
        mp.connection_failed.connect([this] { failed_reason = ws->close_reason(); failed_code = ws->close_code(); });
        mp.server_disconnected.connect([this] { lost_reason = ws->close_reason(); lost_code = ws->close_code(); });
        mp.peer_connected.connect([this](int id) { joined.push_back(id); });
        mp.register_rpc(owner, "say", [this](const Array& args) { calls.emplace_back(mp.remote_sender_id(), args[0]); });
    }
    SceneTree* tree() { return &app.tree(); }

    Application app;
    Multiplayer& mp;
    WebSocketMultiplayerPeer* ws = nullptr;
    Node owner;
    int connected = 0;
    int failed_code = -1, lost_code = -1;
    std::string failed_reason, lost_reason;
    std::vector<int> joined;
    std::vector<std::pair<int, Variant>> calls;
};

TEST(WebSocketPeer, JoinsARoomAndRelaysCallsWithTheTrueSender) {
    fixtures::RoomRelay relay;
    Member a("ws_a", relay.url("/room/ABCD"));
    EXPECT_EQ(a.mp.status(), MultiplayerPeer::Status::Connecting);
    ASSERT_TRUE(run_until({a.tree()}, [&] { return a.connected == 1; }));
    EXPECT_EQ(a.mp.unique_id(), 1);
    Member b("ws_b", relay.url("/room/ABCD"));
    ASSERT_TRUE(run_until({a.tree(), b.tree()}, [&] { return b.connected == 1 && !a.joined.empty(); }));
    EXPECT_EQ(b.mp.unique_id(), 2);
    EXPECT_EQ(b.joined, (std::vector<int>{1}));

    for (int i = 0; i < 20; ++i) ASSERT_TRUE(b.mp.rpc(0, "say", {i}));
    a.mp.rpc(2, "say", {"hi b"});
    ASSERT_TRUE(run_until({a.tree(), b.tree()}, [&] { return a.calls.size() == 20 && b.calls.size() == 1; }));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.calls[i], std::make_pair(2, Variant(i)));
    EXPECT_EQ(b.calls[0], std::make_pair(1, Variant("hi b")));

    relay.close_room("/room/ABCD", 4002, "host left");
    ASSERT_TRUE(run_until({a.tree(), b.tree()}, [&] { return !b.lost_reason.empty() && !a.lost_reason.empty(); }));
    // The reason is there when the notification is handled.
    EXPECT_EQ(b.lost_code, 4002);
    EXPECT_EQ(b.lost_reason, "host left");
    EXPECT_EQ(b.mp.status(), MultiplayerPeer::Status::Disconnected);
}

TEST(WebSocketPeer, ClosedBeforeAnIdIsAFailureWithItsReason) {
    fixtures::RoomRelay relay(1);
    Member kicked("ws_kick", relay.url("/kick"));
    ASSERT_TRUE(run_until({kicked.tree()}, [&] { return kicked.failed_code != -1; }));
    EXPECT_EQ(kicked.failed_code, 4000);
    EXPECT_EQ(kicked.failed_reason, "go away");
    EXPECT_EQ(kicked.connected, 0);

    Member first("ws_first", relay.url("/r"));
    ASSERT_TRUE(run_until({first.tree()}, [&] { return first.connected == 1; }));
    Member second("ws_second", relay.url("/r"));
    ASSERT_TRUE(run_until({first.tree(), second.tree()}, [&] { return second.failed_code != -1; }));
    EXPECT_EQ(second.failed_code, 4001);
    EXPECT_EQ(second.failed_reason, "room full");
}

TEST(WebSocketPeer, UnusableAddressesAndNoRelayFail) {
    std::string error;
    EXPECT_FALSE(WebSocketMultiplayerPeer::create_client("wss://127.0.0.1/room", 1000, &error, "/nonexistent/ca.pem"));
    EXPECT_FALSE(WebSocketMultiplayerPeer::create_client("http://127.0.0.1/", 1000, &error));
    EXPECT_FALSE(WebSocketMultiplayerPeer::create_client("ws://127.0.0.1:99999x/", 1000, &error));

    std::uint16_t dead_port;
    {
        fixtures::RoomRelay gone;
        dead_port = static_cast<std::uint16_t>(std::stoi(gone.url("").substr(15)));
    }
    Member nobody("ws_nobody", "ws://127.0.0.1:" + std::to_string(dead_port) + "/r");
    ASSERT_TRUE(run_until({nobody.tree()}, [&] { return nobody.failed_code != -1; }));
    EXPECT_EQ(nobody.failed_code, 0);
    EXPECT_FALSE(nobody.failed_reason.empty());
}

TEST(WebSocketPeer, SecureLinksAreVerifiedAndNeverFallBack) {
    const std::string dir = nettest::options("ws_tls").user_dir;
    fixtures::TestCertificate cert;
    ASSERT_TRUE(cert.make(dir));
    fixtures::TlsRoomStub stub(cert.cert_file, cert.key_file);
    const std::string url = "wss://localhost:" + std::to_string(stub.port()) + "/room";

    Member trusted("ws_trusted", url, cert.cert_file);
    ASSERT_TRUE(run_until({trusted.tree()}, [&] { return trusted.connected == 1 || trusted.failed_code != -1; }));
    EXPECT_EQ(trusted.connected, 1) << trusted.failed_reason;
    EXPECT_EQ(trusted.mp.unique_id(), 1);

    // The system store does not know our certificate: the link must fail.
    Member stranger("ws_stranger", url);
    ASSERT_TRUE(run_until({stranger.tree()}, [&] { return stranger.connected == 1 || stranger.failed_code != -1; }));
    EXPECT_EQ(stranger.connected, 0);

    // A plain relay cannot pass for a secure one.
    fixtures::RoomRelay plain;
    Member downgraded("ws_plain", "wss://localhost:" + plain.url("").substr(15), cert.cert_file);
    ASSERT_TRUE(run_until({downgraded.tree()}, [&] { return downgraded.connected == 1 || downgraded.failed_code != -1; }));
    EXPECT_EQ(downgraded.connected, 0);
}

}  // namespace
}  // namespace engine
