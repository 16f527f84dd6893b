/*
 * Plays a host and its guests inside one process and checks ids, calls and connection events of
 * the multiplayer layer over ENet on loopback. Each participant has its own application and tree,
 * and its signal handlers log events into plain counters and lists. A room opens the host and
 * joins guests to it; the tests then run the trees together until the logs reach the expected
 * state. A tree left out of run_until gets no frames there, so each wait has to name all sides
 * whose progress it needs.
 */
#include "engine/core/Node.h"
#include "engine/net/EnetMultiplayerPeer.h"
#include "engine/net/Multiplayer.h"
#include "engine/net/UdpSocket.h"
#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

using nettest::run_until;
using Status = MultiplayerPeer::Status;

// A free UDP port on loopback for the ENet host.
std::uint16_t free_port() {
    // Binding port 0 makes the system pick a free port; its number is read while the probe still
    // holds it.
    UdpSocket probe;
    probe.bind(0, "127.0.0.1", false);
    return probe.local_port();
}

// One participant with a log of what it was told. The handlers capture this, so a Side must stay
// at its address; guests are therefore handed around by unique_ptr.
struct Side {
    explicit Side(const std::string& tag) : folder(tag), app(folder.options()), mp(Multiplayer::of(app.tree())) {
        mp.connected.connect([this] { ++connected; });
        mp.connection_failed.connect([this] { ++failed; });
        mp.server_disconnected.connect([this] { ++lost_server; });
        mp.peer_connected.connect([this](int id) { joined.push_back(id); });
        mp.peer_disconnected.connect([this](int id) { left.push_back(id); });
        // The sender id is read inside the handler because it goes back to 0 once the call is
        // over. A call without arguments is logged with an empty Variant.
        mp.register_rpc(owner, "say", [this](const Array& args) {
            calls.push_back({mp.remote_sender_id(), args.empty() ? Variant() : args[0]});
        });
    }
    SceneTree* tree() { return &app.tree(); }

    // Declaration order is initialisation order: app needs the folder's options and mp needs app's
    // tree.
    nettest::TempFolder folder;
    Application app;
    Multiplayer& mp;
    Node owner;
    int connected = 0, failed = 0, lost_server = 0;
    std::vector<int> joined, left;
    std::vector<std::pair<int, Variant>> calls;
};

struct Room {
    explicit Room(int max_clients = 4) : port(free_port()), host("host") {
        std::string error;
        auto server = EnetMultiplayerPeer::create_server(port, max_clients, "127.0.0.1", &error);
        EXPECT_TRUE(server) << error;
        host.mp.set_peer(std::move(server));
    }
    // Pass wait as false when the connection is meant to fail; otherwise the wait for connected
    // would run out and fail the test.
    std::unique_ptr<Side> join(const std::string& tag, bool wait = true) {
        auto guest = std::make_unique<Side>(tag);
        guest->mp.set_peer(EnetMultiplayerPeer::create_client("127.0.0.1", port, 1500));
        // Checked before any frame has run: a guest has no id until the host has accepted it, and
        // 0 stands for that.
        EXPECT_EQ(guest->mp.status(), Status::Connecting);
        EXPECT_EQ(guest->mp.unique_id(), 0);
        if (wait) {
            Side* g = guest.get();
            // Both trees run, since the host has to answer before the guest can connect.
            EXPECT_TRUE(run_until({host.tree(), g->tree()}, [g] { return g->connected == 1; }));
        }
        return guest;
    }
    std::uint16_t port;
    Side host;
};

TEST(Multiplayer, IdsAreHostOneThenFromTwoNeverReused) {
    Room room;
    EXPECT_EQ(room.host.mp.unique_id(), 1);
    EXPECT_TRUE(room.host.mp.is_server());
    auto a = room.join("a");
    EXPECT_EQ(a->mp.status(), Status::Connected);
    EXPECT_EQ(a->mp.unique_id(), 2);
    auto b = room.join("b");
    EXPECT_EQ(b->mp.unique_id(), 3);
    // A guest's own connected signal says nothing about the other guest, so wait until both have
    // heard of each other before comparing lists.
    ASSERT_TRUE(run_until({room.host.tree(), a->tree(), b->tree()},
                          [&] { return a->joined.size() == 2 && b->joined.size() == 2; }));
    EXPECT_EQ(room.host.joined, (std::vector<int>{2, 3}));
    // Each guest hears of the host and of the other guest, but not of itself: a has id 2 and sees
    // 1 and 3, b has id 3 and sees 1 and 2.
    EXPECT_EQ(a->joined, (std::vector<int>{1, 3}));
    EXPECT_EQ(b->joined, (std::vector<int>{1, 2}));

    a->mp.close();
    a.reset();
    // a is destroyed by now, so only the remaining two trees run; b learns of the departure from
    // the host.
    ASSERT_TRUE(run_until({room.host.tree(), b->tree()}, [&] { return !b->left.empty(); }, 8.0));
    EXPECT_EQ(room.host.left, (std::vector<int>{2}));
    EXPECT_EQ(b->left, (std::vector<int>{2}));
    auto c = room.join("c");
    EXPECT_EQ(c->mp.unique_id(), 4);  // 2 stays retired
}

TEST(Multiplayer, CallsReachEveryOtherPeerOrOneWithTheTrueSender) {
    Room room;
    auto a = room.join("a");
    auto b = room.join("b");
    // An initializer_list whose array lives as long as this variable, so it can be passed to
    // several waits.
    auto all = {room.host.tree(), a->tree(), b->tree()};
    // a must know both others before it addresses everybody.
    ASSERT_TRUE(run_until(all, [&] { return a->joined.size() == 2; }));

    ASSERT_TRUE(a->mp.rpc(MultiplayerPeer::TARGET_ALL, "say", {"from a"}));
    ASSERT_TRUE(room.host.mp.rpc(3, "say", {"host to b"}));
    ASSERT_TRUE(b->mp.rpc(2, "say", {"b to a"}));
    ASSERT_TRUE(run_until(all, [&] {
        // Ids are host 1, a 2, b 3. The call to all reaches host and b, the host's call goes to b
        // and b's call to a, which makes one, one and two.
        return room.host.calls.size() == 1 && a->calls.size() == 1 && b->calls.size() == 2;
    }));
    run_until(all, [] { return false; }, 0.1);  // anything extra would show up now
    EXPECT_TRUE(a->calls.size() == 1 && room.host.calls.size() == 1);  // never the caller
    EXPECT_EQ(room.host.calls[0], std::make_pair(2, Variant("from a")));
    EXPECT_EQ(a->calls[0], std::make_pair(3, Variant("b to a")));
    // The two calls to b come from different senders and may arrive in either order, so only their
    // presence is checked.
    std::vector<Variant> to_b{b->calls[0].second, b->calls[1].second};
    EXPECT_NE(std::find(to_b.begin(), to_b.end(), Variant("from a")), to_b.end());
    EXPECT_NE(std::find(to_b.begin(), to_b.end(), Variant("host to b")), to_b.end());
    EXPECT_FALSE(a->mp.rpc(2, "say", {"to myself"}));
}

// Two procedures log into one list, so a separate queue per procedure would show up as a wrong
// order.
TEST(Multiplayer, ReliableCallsKeepSendOrderAcrossProcedures) {
    Room room;
    auto a = room.join("a");
    std::vector<std::string> order;
    a->mp.register_rpc(a->owner, "one", [&](const Array& args) { order.push_back("one" + args[0].as_string()); });
    a->mp.register_rpc(a->owner, "two", [&](const Array& args) { order.push_back("two" + args[0].as_string()); });
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        // Every third call goes to "two", so the list begins two0, one1, one2, two3.
        const char* name = i % 3 == 0 ? "two" : "one";
        room.host.mp.rpc(2, name, {std::to_string(i)});
        // These may be lost, so their arrival is not checked; they must only leave the reliable
        // order alone.
        room.host.mp.rpc(2, "say", {i}, false);  // unreliable traffic in between
        expected.push_back(name + std::to_string(i));
    }
    ASSERT_TRUE(run_until({room.host.tree(), a->tree()}, [&] { return order.size() == expected.size(); }));
    EXPECT_EQ(order, expected);
}

// Covers a host that turns guests away and a port where nobody listens; both must end in
// connection_failed rather than in a lost server.
TEST(Multiplayer, RefusedAndUnreachableConnectionsFail) {
    Room room;
    room.host.mp.peer()->set_refuse_new_connections(true);
    auto refused = room.join("refused", false);
    ASSERT_TRUE(run_until({room.host.tree(), refused->tree()}, [&] { return refused->failed == 1; }));
    EXPECT_EQ(refused->connected, 0);
    EXPECT_EQ(refused->mp.status(), Status::Disconnected);
    EXPECT_TRUE(room.host.joined.empty());

    Side lonely("lonely");
    // A port nobody has opened for a host, so no answer can come and the attempt has to give up by
    // itself.
    lonely.mp.set_peer(EnetMultiplayerPeer::create_client("127.0.0.1", free_port(), 300));
    ASSERT_TRUE(run_until({lonely.tree()}, [&] { return lonely.failed == 1; }, 5.0));
    EXPECT_EQ(lonely.lost_server, 0);

    room.host.mp.peer()->set_refuse_new_connections(false);
    auto late = room.join("late");
    // The refused attempt used up no id, so the first guest admitted still gets 2.
    EXPECT_EQ(late->mp.unique_id(), 2);
}

TEST(Multiplayer, TheHostsNameIsLookedUpOffTheFrame) {
    Room room;
    Side guest("named");
    nettest::GatedResolver names;
    guest.mp.set_peer(EnetMultiplayerPeer::create_client("host.invalid", room.port, 1500, nullptr, names.resolver()));
    // The lookup is still held back here, so these frames would hang if it ran on this thread.
    for (int i = 0; i < 10; ++i) guest.tree()->frame(1.0 / 60.0);
    EXPECT_EQ(guest.mp.status(), Status::Connecting);
    names.open();
    ASSERT_TRUE(run_until({room.host.tree(), guest.tree()}, [&] { return guest.connected == 1; }));
    EXPECT_NE(names.lookup_thread(), std::this_thread::get_id());

    // A name nobody knows fails like an unreachable host.
    Side lost("unknown");
    lost.mp.set_peer(EnetMultiplayerPeer::create_client("", room.port, 300));
    EXPECT_EQ(lost.mp.peer(), nullptr);
    // This resolver reports failure by returning no addresses and filling in the error text.
    lost.mp.set_peer(EnetMultiplayerPeer::create_client(
        "nowhere.invalid", room.port, 300, nullptr,
        [](const std::string&, NameLookup::Family, std::string& error) {
            error = "no such host";
            return std::vector<std::string>{};
        }));
    ASSERT_TRUE(run_until({lost.tree()}, [&] { return lost.failed == 1; }));
}

TEST(Multiplayer, DroppedPeerAndLostHostAreReported) {
    Room room;
    auto a = room.join("a");
    auto b = room.join("b");
    auto all = {room.host.tree(), a->tree(), b->tree()};
    ASSERT_TRUE(run_until(all, [&] { return b->joined.size() == 2; }));

    room.host.mp.peer()->disconnect_peer(2);
    // The dropped guest sees the loss of its server, while the guest that stays sees peer 2 leave.
    ASSERT_TRUE(run_until(all, [&] { return a->lost_server == 1 && b->left.size() == 1; }, 8.0));
    EXPECT_EQ(room.host.left, (std::vector<int>{2}));
    EXPECT_EQ(b->left, (std::vector<int>{2}));

    // A handler may close the transport from inside the notification.
    b->mp.server_disconnected.connect([&] { b->mp.close(); });
    room.host.mp.close();
    // Only b's tree runs after the host has closed, so b must notice the loss without further
    // frames from the host.
    ASSERT_TRUE(run_until({b->tree()}, [&] { return b->lost_server == 1; }, 8.0));
    EXPECT_EQ(b->mp.status(), Status::Disconnected);
    EXPECT_EQ(b->mp.peer(), nullptr);
}

TEST(Multiplayer, BadCallsAreDroppedAndFreedOwnersMissNothingElse) {
    Room room;
    auto a = room.join("a");
    auto gone = std::make_unique<Node>();
    int ran = 0;
    a->mp.register_rpc(*gone, "orphan", [&](const Array&) { ++ran; });
    // Destroying the owner must take its handler along; the call to "orphan" then finds nothing to
    // run and the counter stays 0.
    gone.reset();
    room.host.mp.rpc(2, "orphan");
    room.host.mp.rpc(2, "nobody_has_this");
    // A raw message that is no call: the layer must drop it, not crash.
    room.host.mp.peer()->send(2, std::string("\x09\xff\xff\xff\xff", 5), true);
    // A valid call sent after the bad ones. Reliable messages keep their order, so its arrival
    // shows that the earlier ones were dealt with and the connection survived them.
    room.host.mp.rpc(2, "say", {"after"});
    ASSERT_TRUE(run_until({room.host.tree(), a->tree()}, [&] { return a->calls.size() == 1; }));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(a->calls[0].second, Variant("after"));
    EXPECT_EQ(a->mp.remote_sender_id(), 0);  // only set during a call
}

}  // namespace
}  // namespace engine
