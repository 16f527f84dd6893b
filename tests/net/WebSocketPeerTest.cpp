/*
 * Drives the WebSocket multiplayer peer against relays that run inside the test, through joining,
 * calls, closing, stalls, backlog, name lookup and TLS. A Member is a whole client, with an
 * application, its tree and a peer, and its handlers record what happens in plain fields. The
 * tests run the members' trees with run_until() until those fields show the awaited outcome.
 * quick() and impatient() set deadlines shorter than that wait, so that the peer reports a failure
 * before the test gives up.
 */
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

// The 2 s connect limit lies under the 3 s that run_until() waits by default.
WebSocketMultiplayerPeer::Settings quick(const std::string& ca_file = "") {
    WebSocketMultiplayerPeer::Settings s;
    s.connect_timeout_ms = 2000;
    s.ca_file = ca_file;
    return s;
}

// The order of the fields matters: app needs the path of folder, mp refers into the tree of app,
// and on destruction the folder is removed after app has gone. ws is a plain pointer to the peer
// handed over to mp by set_peer().
struct Member {
    Member(const std::string& tag, const std::string& url, const std::string& ca_file = "")
        : Member(tag, url, quick(ca_file)) {}
    Member(const std::string& tag, const std::string& url, const WebSocketMultiplayerPeer::Settings& settings)
        : folder(tag), app(folder.options()), mp(Multiplayer::of(app.tree())) {
        auto made = WebSocketMultiplayerPeer::create_client(url, settings);
        ws = made.get();
        mp.set_peer(std::move(made));
        mp.connected.connect([this] { ++connected; });
        mp.connection_failed.connect([this] { failed_reason = ws->close_reason(); failed_code = ws->close_code(); });
        mp.server_disconnected.connect([this] { lost_reason = ws->close_reason(); lost_code = ws->close_code(); });
        mp.peer_connected.connect([this](int id) { joined.push_back(id); });
        mp.register_rpc(owner, "say", [this](const Array& args) { calls.emplace_back(mp.remote_sender_id(), args[0]); });
        mp.server_disconnected.connect([this] { ++lost; });
        mp.connection_failed.connect([this] { ++failed; });
    }
    SceneTree* tree() { return &app.tree(); }

    nettest::TempFolder folder;
    Application app;
    Multiplayer& mp;
    WebSocketMultiplayerPeer* ws = nullptr;
    Node owner;
    int connected = 0, lost = 0, failed = 0;
    // -1 means nothing has happened yet. It cannot be 0, because that is the code a member gets
    // when no relay answers.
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

    // Target 0 addresses the others in the room, 2 just that member. The wait below wants exactly
    // one call at b, so its own broadcasts must not come back to it.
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
    // The argument 1 leaves room for one: the second member of /r is turned away with 4001.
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

WebSocketMultiplayerPeer::Settings impatient() {
    WebSocketMultiplayerPeer::Settings s = quick();
    s.id_timeout_ms = 300;
    s.idle_timeout_ms = 400;
    s.close_timeout_ms = 300;
    return s;
}

TEST(WebSocketPeer, EveryStallOfTheRelayEndsWithinItsDeadline) {
    // The relay's frame of 1 MiB is over what we read, so we refuse it and close; it never
    // answers the close either.
    fixtures::RoomRelay relay;
    // connects tells whether the relay gives an id before it stalls: without one the end counts as
    // a failed connection, with one as a lost link.
    const struct {
        const char* path;
        bool connects;
        const char* reason;
    } cases[] = {
        {"/silent", false, "the relay sent no peer id"},
        {"/mute", true, "the relay went silent"},
        {"/flood", true, "the relay sent a message over"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Member m(std::string("ws_stall") + (c.path + 1), relay.url(c.path), impatient());
        ASSERT_TRUE(run_until({m.tree()}, [&] { return m.lost + m.failed > 0; }, 3.0));
        EXPECT_EQ(m.connected, c.connects ? 1 : 0);
        EXPECT_EQ(c.connects ? m.lost : m.failed, 1);
        const std::string& reason = c.connects ? m.lost_reason : m.failed_reason;
        // rfind at position 0 tests for a prefix, so the full reason may go on with details.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        EXPECT_EQ(m.mp.status(), MultiplayerPeer::Status::Disconnected);
    }
}

TEST(WebSocketPeer, AQuietButLiveRelayKeepsTheLink) {
    fixtures::RoomRelay relay;
    Member m("ws_quiet", relay.url("/room/Q"), impatient());
    ASSERT_TRUE(run_until({m.tree()}, [&] { return m.connected == 1; }));
    // Three idle time-outs without a message: the pings keep it up.
    run_until({m.tree()}, [&] { return m.lost > 0; }, 1.2);
    // Running out of time is the good outcome here, so the result of run_until() goes unused and
    // the count decides.
    EXPECT_EQ(m.lost, 0) << m.lost_reason;
    EXPECT_EQ(m.mp.status(), MultiplayerPeer::Status::Connected);
}

TEST(WebSocketPeer, UnreliableMessagesAreDroppedWhileAWriteIsPending) {
    fixtures::RoomRelay relay;
    // Needs the quick() settings: with impatient() a mute relay could be given up after 400 ms, in
    // the middle of the test.
    Member m("ws_backlog", relay.url("/mute"));
    ASSERT_TRUE(run_until({m.tree()}, [&] { return m.connected == 1; }));
    // 200 frames with 5 messages of 32 KiB come to about 31 MiB.
    const std::string position(32 * 1024, 'p');
    // The relay reads nothing, so the socket's buffers fill and a write stays pending.
    for (int frame = 0; frame < 200; ++frame) {
        // The call returns true for a dropped message too; the drop shows in queued_messages().
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(m.mp.rpc(0, "say", {position}, false));
        m.tree()->frame(1.0 / 60.0);
    }
    EXPECT_LE(m.ws->queued_messages(), 1u);
    // Reliable ones are never dropped: they wait their turn.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(m.mp.rpc(0, "say", {i}));
    EXPECT_GE(m.ws->queued_messages(), 10u);
    EXPECT_EQ(m.mp.status(), MultiplayerPeer::Status::Connected);
}

TEST(WebSocketPeer, TheNameLookupNeverHoldsTheFrame) {
    fixtures::RoomRelay relay;
    // Good for one lookup: a second would set the thread promise again, which throws.
    nettest::GatedResolver names;
    WebSocketMultiplayerPeer::Settings s = quick();
    s.resolver = names.resolver();
    const std::string port = relay.url("").substr(std::string("ws://127.0.0.1:").size());
    // Names under .invalid are reserved and do not resolve in public DNS, so a connection shows
    // that the given resolver was used.
    Member m("ws_lookup", "ws://relay.invalid:" + port + "/room/L", s);
    for (int i = 0; i < 10; ++i) m.tree()->frame(1.0 / 60.0);
    EXPECT_EQ(m.mp.status(), MultiplayerPeer::Status::Connecting);
    // Must come after the status check, or the link could already be up by then.
    names.open();
    ASSERT_TRUE(run_until({m.tree()}, [&] { return m.connected == 1; })) << m.failed_reason;
    EXPECT_NE(names.lookup_thread(), std::this_thread::get_id());
}

TEST(WebSocketPeer, SecureLinksAreVerifiedAndNeverFallBack) {
    const nettest::TempFolder dir("ws_tls");
    fixtures::TestCertificate cert;
    ASSERT_TRUE(cert.make(dir.path()));
    fixtures::TlsRoomStub stub(cert.cert_file, cert.key_file);
    const std::string url = "wss://localhost:" + std::to_string(stub.port()) + "/room";

    Member trusted("ws_trusted", url, cert.cert_file);
    // Stops on failure as well, so that a refused link is reported with its reason at once.
    ASSERT_TRUE(run_until({trusted.tree()}, [&] { return trusted.connected == 1 || trusted.failed_code != -1; }));
    EXPECT_EQ(trusted.connected, 1) << trusted.failed_reason;
    EXPECT_EQ(trusted.mp.unique_id(), 1);

    // The system store does not know our certificate: the link must fail.
    Member stranger("ws_stranger", url);
    ASSERT_TRUE(run_until({stranger.tree()}, [&] { return stranger.connected == 1 || stranger.failed_code != -1; }));
    EXPECT_EQ(stranger.connected, 0);

    // A plain relay cannot pass for a secure one.
    fixtures::RoomRelay plain;
    // Has the same ca_file as the member that connected, so what differs is the relay, which does
    // not speak TLS.
    Member downgraded("ws_plain", "wss://localhost:" + plain.url("").substr(15), cert.cert_file);
    ASSERT_TRUE(run_until({downgraded.tree()}, [&] { return downgraded.connected == 1 || downgraded.failed_code != -1; }));
    EXPECT_EQ(downgraded.connected, 0);
}

}  // namespace
}  // namespace engine
