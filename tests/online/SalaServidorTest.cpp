// The room server program as the game's WebSocket transport meets it: ids and relaying with
// the true sender, the close reasons, its frame cap and its idle time-out.
#include "tests/fixtures/Procesos.h"

#include "engine/net/WebSocketMultiplayerPeer.h"

#include <gtest/gtest.h>

#include <thread>

namespace zrv::prueba {
namespace {

// One member of a room, polled by hand.
struct Miembro {
    // Tests read close_reason() and close_code() after the connection has ended, so the peer
    // object must outlive its own closing.
    std::unique_ptr<engine::WebSocketMultiplayerPeer> red;
    // Handed to each poll and never emptied by this struct. The counts in the tests are meant as
    // totals since the member was made, not since the last poll.
    std::vector<engine::PeerEvent> eventos;

    Miembro(const Sala& sala, const std::string& ruta)
        : red(engine::WebSocketMultiplayerPeer::create_client("ws://" + sala.servidor() + ruta)) {}
    void poll() { red->poll(eventos); }
    // The condition is asked before the first poll, so one that already holds returns at once, and
    // asked again after the deadline, so an event brought by the last poll still counts. Only this
    // member is polled meanwhile; the others stand still.
    bool hasta(const std::function<bool()>& hecho, std::chrono::milliseconds limite = 5s) {
        const auto fin = std::chrono::steady_clock::now() + limite;
        while (!hecho() && std::chrono::steady_clock::now() < fin) {
            poll();
            std::this_thread::sleep_for(2ms);
        }
        return hecho();
    }
    // A condition that is never true turns the wait into 100 ms of steady polling. It is needed
    // after send() when the test goes on to poll another member, because that wait does not move
    // this one.
    void un_rato() {  // lets its own writes go out
        hasta([] { return false; }, 100ms);
    }
    bool conectado() { return hasta([this] { return red->status() == engine::MultiplayerPeer::Status::Connected; }); }
    bool cerrado() { return hasta([this] { return red->status() == engine::MultiplayerPeer::Status::Disconnected; }); }
    // A negative peer means no filter, so cuantos(Message) counts messages from anyone and
    // cuantos(Message, 2) those of member 2.
    int cuantos(engine::PeerEvent::Kind tipo, int peer = -1) const {
        int n = 0;
        for (const engine::PeerEvent& e : eventos) {
            n += e.kind == tipo && (peer < 0 || e.peer == peer) ? 1 : 0;
        }
        return n;
    }
};

TEST(SalaServidor, MembersAreNumberedAndEveryMessageCarriesItsTrueSender) {
    Sala sala;
    ASSERT_NE(sala.puerto, 0);
    // The host must be in before anyone else tries: a guest does not open a room, it is turned
    // away with "no_existe".
    Miembro anfitrion(sala, "/sala/ABCDE?anfitrion=1");
    ASSERT_TRUE(anfitrion.conectado());
    EXPECT_EQ(anfitrion.red->unique_id(), 1);
    Miembro a(sala, "/sala/ABCDE");
    Miembro b(sala, "/sala/ABCDE");
    // The && waits for a to be connected before b is polled at all, in keeping with the ids
    // expected next: 2, then 3.
    ASSERT_TRUE(a.conectado() && b.conectado());
    EXPECT_EQ(a.red->unique_id(), 2);
    EXPECT_EQ(b.red->unique_id(), 3);
    // Newcomers also hear of those already inside: b, the last in, counts the host and a, while
    // the host counts a and b.
    EXPECT_TRUE(b.hasta([&] { return b.cuantos(engine::PeerEvent::Kind::PeerConnected) == 2; }));
    EXPECT_TRUE(anfitrion.hasta([&] { return anfitrion.cuantos(engine::PeerEvent::Kind::PeerConnected) == 2; }));

    // A message to one member, and one to all: both stamped with the sender the server knows.
    ASSERT_TRUE(a.red->send(1, "al anfitrion", true));
    // Target 0 reaches everyone but the sender. The host therefore ends with two messages from
    // member 2, and b with one.
    ASSERT_TRUE(a.red->send(0, "a todos", true));
    a.un_rato();
    EXPECT_TRUE(anfitrion.hasta([&] { return anfitrion.cuantos(engine::PeerEvent::Kind::Message, 2) == 2; }));
    EXPECT_TRUE(b.hasta([&] { return b.cuantos(engine::PeerEvent::Kind::Message, 2) == 1; }));
    EXPECT_EQ(a.cuantos(engine::PeerEvent::Kind::Message), 0);  // never to itself

    // Leaving is announced; a new member gets a fresh number.
    b.red->close();
    // Waiting for this notice makes sure the server has dealt with b's departure before c knocks.
    // Number 3 is vacant by then, yet c gets 4.
    EXPECT_TRUE(anfitrion.hasta([&] { return anfitrion.cuantos(engine::PeerEvent::Kind::PeerDisconnected, 3) == 1; }));
    Miembro c(sala, "/sala/ABCDE");
    ASSERT_TRUE(c.conectado());
    EXPECT_EQ(c.red->unique_id(), 4);
}

TEST(SalaServidor, RoomsCloseWithTheirReasons) {
    // The limit counts the host too: anfitrion and invitado fill the room, and de_mas is the one
    // too many.
    Sala sala({"--maximo-miembros", "2"});
    Miembro nadie(sala, "/sala/ZZZZZ");
    ASSERT_TRUE(nadie.cerrado());
    EXPECT_EQ(nadie.red->close_reason(), "no_existe");
    // WebSocket leaves codes 4000 to 4999 to applications, so these cannot be confused with the
    // protocol's own.
    EXPECT_EQ(nadie.red->close_code(), 4001);

    Miembro anfitrion(sala, "/sala/QWERT?anfitrion=1");
    ASSERT_TRUE(anfitrion.conectado());
    // The refused second host must not disturb the room: the guest below still gets in.
    Miembro otro_anfitrion(sala, "/sala/QWERT?anfitrion=1");
    ASSERT_TRUE(otro_anfitrion.cerrado());
    EXPECT_EQ(otro_anfitrion.red->close_reason(), "codigo_ocupado");

    Miembro invitado(sala, "/sala/QWERT");
    ASSERT_TRUE(invitado.conectado());
    Miembro de_mas(sala, "/sala/QWERT");
    ASSERT_TRUE(de_mas.cerrado());
    EXPECT_EQ(de_mas.red->close_reason(), "llena");

    anfitrion.red->close();
    ASSERT_TRUE(invitado.cerrado());
    EXPECT_EQ(invitado.red->close_reason(), "anfitrion_salio");
    EXPECT_EQ(invitado.red->close_code(), 4004);
    Miembro tarde(sala, "/sala/QWERT");  // the room went with its creator
    ASSERT_TRUE(tarde.cerrado());
    EXPECT_EQ(tarde.red->close_reason(), "no_existe");

    // Addresses that name no room are refused before any upgrade.
    for (const char* ruta : {"/sala/AB", "/sala/ABCD0", "/sala/ABCDE?anfitrion=2", "/sala/AB/CD", "/otra"}) {
        SCOPED_TRACE(ruta);
        Miembro malo(sala, ruta);
        ASSERT_TRUE(malo.cerrado());
        // A close reason travels in a WebSocket frame, which exists only after the upgrade, so
        // this refusal shows up as a failed connection instead.
        EXPECT_EQ(malo.cuantos(engine::PeerEvent::Kind::ConnectionFailed), 1);
    }
}

TEST(SalaServidor, AnOversizedFrameClosesItsSenderAndTheRoomGoesOn) {
    Sala sala({"--tope-mensaje", "1024"});
    Miembro anfitrion(sala, "/sala/GRAND?anfitrion=1");
    Miembro invitado(sala, "/sala/GRAND");
    ASSERT_TRUE(anfitrion.conectado() && invitado.conectado());
    // The send itself succeeds, since the cap of 1024 belongs to the server. 4000 bytes exceed it
    // whatever the transport adds around them.
    ASSERT_TRUE(invitado.red->send(1, std::string(4000, 'x'), true));
    ASSERT_TRUE(invitado.cerrado());
    EXPECT_TRUE(sala.proceso->esperar_texto("mensaje demasiado grande del 2: fuera", 2s));
    EXPECT_TRUE(anfitrion.hasta([&] { return anfitrion.cuantos(engine::PeerEvent::Kind::PeerDisconnected, 2) == 1; }));
    // Checked after the departure has arrived: a relayed message would have come ahead of it.
    EXPECT_EQ(anfitrion.cuantos(engine::PeerEvent::Kind::Message), 0);
    Miembro otro(sala, "/sala/GRAND");
    ASSERT_TRUE(otro.conectado());
    ASSERT_TRUE(otro.red->send(1, "corto", true));
    otro.un_rato();
    // The filter is 3 because the expelled guest's number 2 is not given out again.
    EXPECT_TRUE(anfitrion.hasta([&] { return anfitrion.cuantos(engine::PeerEvent::Kind::Message, 3) == 1; }));
}

TEST(SalaServidor, AMemberGoneSilentIsDroppedAfterTheIdleTime) {
    Sala sala({"--segundos-inactivo", "1"});
    Miembro anfitrion(sala, "/sala/CALMA?anfitrion=1");
    Miembro mudo(sala, "/sala/CALMA");
    ASSERT_TRUE(anfitrion.conectado() && mudo.conectado());
    // The silent one is never polled again, so it answers no ping; the host keeps answering.
    EXPECT_TRUE(anfitrion.hasta([&] { return anfitrion.cuantos(engine::PeerEvent::Kind::PeerDisconnected, 2) == 1; }, 5s));
    // Neither member sent any message, so answering pings is enough to outlast the one-second
    // limit.
    EXPECT_EQ(anfitrion.red->status(), engine::MultiplayerPeer::Status::Connected);
    EXPECT_TRUE(sala.proceso->esperar_texto("sale el 2", 2s));
}

}  // namespace
}  // namespace zrv::prueba
