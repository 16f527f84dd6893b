// The multiplayer challenge in the shipped race scene: hosts and guests, each a booted game on
// its own tree, over real loopback sockets; a raw transport stands in for a hostile player.
#include "tests/fixtures/Desafio.h"

#include "Caballos/Pelajes.h"
#include "Caballos/TablaPelajes.h"
#include "director/Jockey.h"
#include "menus/PantallaInicio.h"
#include "menus/SedasJugador.h"
#include "menus/SelectorDistancias.h"
#include "online/ReglasDesafio.h"
#include "race/ConfiguracionCarrera.h"
#include "race/EnrutadorCaballo.h"
#include "race/GestorNivel.h"

#include "engine/input/Input.h"
#include "engine/net/EnetMultiplayerPeer.h"
#include "engine/net/VariantCodec.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace zrv {
namespace {

using prueba::Juego;
using prueba::Mesa;

// Looked up from the tree's root rather than from escena(), and dereferenced at once, so the game
// must have booted before a test calls this.
GestorNivel& gestor(Juego& j) { return *j.app.tree().root().get_node_as<GestorNivel>("GestorNivel"); }

// n is the router's number on that machine, not the player's number in the race. A machine's own
// rider is on router 1, so the host's horse is enrutador(host, 1) but enrutador(guest, 2) to guest
// number 2.
engine::PathFollow3D* enrutador(Juego& j, int n) {
    return j.escena().get_node_as<engine::PathFollow3D>("TrackPath/Enrutador_Caballo" + std::to_string(n));
}

// Null means either that the scene has no jockey on router 1 or that its stored reference is no
// longer a Button, so callers assert on the result before they use it.
engine::ui::Button* boton_pausa(Juego& j) {
    auto* jockey = j.escena().get_node_as<Jockey>("TrackPath/Enrutador_Caballo1/Jockey");
    return jockey != nullptr ? dynamic_cast<engine::ui::Button*>(jockey->_boton_pausa.get()) : nullptr;
}

// A router can hold several children whose names begin with "Caballo"; the first one shown counts
// as its horse. Null when none is shown.
engine::Node3D* modelo_visible(engine::Node& r) {
    for (engine::Node* h : r.children_with_prefix("Caballo")) {
        if (auto* m = dynamic_cast<engine::Node3D*>(h); m != nullptr && m->is_visible()) {
            return m;
        }
    }
    return nullptr;
}

// Breadth-first search under the visible model. The rider is known by having the property
// "diseno_cuerpo", so the search does not depend on node names or on how deep the rider sits.
engine::Node* jinete(engine::Node& r) {
    engine::Node3D* m = modelo_visible(r);
    // The vector is the queue and grows while the loop walks it by index. With no visible model it
    // holds one null, and the loop's test of m ends the search before that null is read.
    std::vector<engine::Node*> cola{m};
    for (size_t i = 0; m != nullptr && i < cola.size(); ++i) {
        if (cola[i]->has_property("diseno_cuerpo")) {
            return cola[i];
        }
        for (const auto& h : cola[i]->children()) {
            cola.push_back(h.get());
        }
    }
    return nullptr;
}

// Membership in the level manager's list of runners, matched by object id. A router can exist in
// the scene and still be absent from this list, which is how the tests tell a ghost from a runner.
bool corren(Juego& j, const engine::Node& r) {
    for (const auto& c : gestor(j)._corredores) {
        if (c.id() == r.id()) {
            return true;
        }
    }
    return false;
}

// A player's hand on the keyboard: one key tapped in the next frame.
void tocar(Juego& j, std::int32_t tecla) {
    // The release is pushed after the frame has run, so that frame sees the key held down.
    j.app.tree().input().push_event(engine::InputEvent::key_event(tecla, true));
    j.cuadros(1, 1.0 / 60);
    j.app.tree().input().push_event(engine::InputEvent::key_event(tecla, false));
}

// Presses the host's start button and waits until every game at the table has lost its start
// screen, which is the sign that the race began there too. A failed ASSERT leaves this helper, not
// the test that called it.
void largar(Mesa& m) {
    m[0].pantalla()->boton_partida->activate();
    ASSERT_TRUE(m.hasta([&] {
        for (auto& j : m.juegos) {
            if (j->pantalla() != nullptr) {
                return false;
            }
        }
        return true;
    }, 10));
}

TEST(DesafioEscena, GuestTakesTheHostsRaceStallsAndLevelAndStartsWithTheHost) {
    Mesa m("desafio_carrera", 2);
    ASSERT_TRUE(m.reunir());
    Juego& a = m[0];
    Juego& b = m[1];
    // The host is number 1, so the first guest gets 2.
    EXPECT_EQ(m.d(1)._mi_numero, 2);
    EXPECT_EQ(m.d(1)._id_carrera, m.d(0)._id_carrera);

    auto* ca = a.app.tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera");
    auto* cb = b.app.tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera");
    EXPECT_EQ(cb->distancia_metros, ca->distancia_metros);
    // The host's level reaches the guest as nivel_de_prueba, a separate field from nivel_actual.
    // It goes back to 0 when the guest leaves, as the next test checks.
    EXPECT_EQ(gestor(b).nivel_de_prueba, gestor(a).nivel_actual);
    EXPECT_EQ(gestor(b).derrotas_seguidas, 0);
    // The guest rides router 1 in the stall the host drew for horse 2, and shows the host's
    // horse on router 2 in the host's stall.
    EXPECT_EQ(gestor(b).obtener_puesto(enrutador(b, 1)), gestor(a).obtener_puesto(enrutador(a, 2)));
    EXPECT_EQ(gestor(b).obtener_puesto(enrutador(b, 2)), gestor(a).obtener_puesto(enrutador(a, 1)));
    // Only the two players trade places between the machines. Horse 5 belongs to neither of them,
    // so it has the same router number on both.
    EXPECT_EQ(gestor(b).obtener_puesto(enrutador(b, 5)), gestor(a).obtener_puesto(enrutador(a, 5)));

    // The guest cannot start or choose the race; neither can pause it.
    EXPECT_FALSE(b.pantalla()->boton_partida->is_visible());
    EXPECT_FALSE(b.escena().get_node_as<engine::ui::CanvasLayer>("SelectorDistancias")->is_visible());
    engine::ui::Button* correr = a.pantalla()->boton_partida.get();
    EXPECT_TRUE(correr->is_visible());
    EXPECT_FALSE(correr->is_disabled());

    largar(m);
    m.cuadros(60 * 8);
    for (Juego* j : {&a, &b}) {
        ASSERT_NE(boton_pausa(*j), nullptr);
        EXPECT_FALSE(boton_pausa(*j)->is_visible());
    }
    // Each rides its own router 1; the other's horse follows it on router 2.
    EXPECT_NEAR(enrutador(b, 2)->progress(), enrutador(a, 1)->progress(), 3.0);
    // Positions of the other player's horse travel by message, so the two machines are compared
    // within 3 units of progress and not for equality.
    EXPECT_NEAR(enrutador(a, 2)->progress(), enrutador(b, 1)->progress(), 3.0);
    EXPECT_NEAR(enrutador(b, 7)->progress(), enrutador(a, 7)->progress(), 3.0);  // an AI rival
}

// Ready reports belong to one race id. The test follows the host's start button through each
// state: off with no guests, off again after a change of race until the guest reports the new id,
// on, off when the guest leaves, and on once the host is alone outside the challenge.
TEST(DesafioEscena, TheStartWaitsForEveryGuestOfTheCurrentRaceAndLeavingGivesItBack) {
    Mesa m("desafio_listos", 2);
    DesafioMultijugador& host = m.d(0);
    host._crear_carrera();
    m.cuadros(2);
    engine::ui::Button* correr = m[0].pantalla()->boton_partida.get();
    EXPECT_TRUE(correr->is_disabled());  // nobody to race yet
    m.d(1)._conectar("127.0.0.1");
    ASSERT_TRUE(m.hasta([&] { return host._todos_listos(); }));
    // Kept before the change of race, because the reload must raise the host's id by exactly one
    // and make the guest's earlier report out of date.
    const int id = host._id_carrera;

    // The host picks another race: it reloads, the guest follows, and the start waits for the
    // guest's ready report of the new race.
    auto* selector = m[0].escena().get_node_as<SelectorDistancias>("SelectorDistancias");
    // The list holds references that may have gone null, so each is tested before its text is
    // read. The race is picked by its label, as a player would.
    for (const auto& ref : selector->botones) {
        if (ref.get() != nullptr && ref->text() == "800m") {  // open on a fresh profile
            ref->activate();
        }
    }
    // Three frames land inside the host's wait: the new scene has been seen and the id raised, but
    // the routers are not ready yet, so _todos_listos() must still be false.
    m.cuadros(3);
    EXPECT_EQ(host._id_carrera, id + 1);
    EXPECT_FALSE(host._todos_listos());
    EXPECT_TRUE(m[0].pantalla()->boton_partida->is_disabled());
    ASSERT_TRUE(m.hasta([&] { return host._todos_listos(); }));
    EXPECT_EQ(m.d(1)._id_carrera, id + 1);
    EXPECT_TRUE(m[1].app.tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera")->modo_recta);
    // The start button follows _todos_listos() when a frame runs, so it gets one more frame before
    // it is checked.
    m.cuadros(1);
    EXPECT_FALSE(m[0].pantalla()->boton_partida->is_disabled());

    // "SALIR": the guest is alone again, with its start button, selector and level back.
    m.d(1)._al_pulsar_boton();
    m.cuadros(2);
    EXPECT_EQ(m.d(1)._rol, DesafioMultijugador::NADA);
    EXPECT_EQ(m.d(1).aviso(), "SALISTE DEL DESAFÍO MULTIJUGADOR");
    EXPECT_TRUE(m[1].pantalla()->boton_partida->is_visible());
    EXPECT_FALSE(m[1].pantalla()->boton_partida->is_disabled());
    EXPECT_TRUE(m[1].escena().get_node_as<engine::ui::CanvasLayer>("SelectorDistancias")->is_visible());
    EXPECT_EQ(gestor(m[1]).nivel_de_prueba, 0);
    // The host hears of the departure over the network, so this waits for the peer to drop out of
    // the table instead of counting frames.
    ASSERT_TRUE(m.hasta([&] { return host._numero_de_peer.empty(); }));
    EXPECT_EQ(host.aviso(), "SE FUE UN JUGADOR (QUEDAN 1)");
    EXPECT_TRUE(m[0].pantalla()->boton_partida->is_disabled());
    host._al_pulsar_boton();
    m.cuadros(1);
    EXPECT_FALSE(m[0].pantalla()->boton_partida->is_disabled());
}

TEST(DesafioEscena, ThePauseRowIsOutOfReachForTheWholeChallenge) {
    Mesa m("desafio_pausa", 1);
    m[0].pantalla()->esconder_pausa_en_inicio = false;  // only the challenge hides it now
    engine::ui::Button* pausa = boton_pausa(m[0]);
    ASSERT_NE(pausa, nullptr);
    for (const auto& hijo : pausa->parent()->children()) {
        if (auto* b = dynamic_cast<engine::ui::Button*>(hijo.get())) {
            b->show();  // the start screen had hidden them before we told it not to
        }
    }
    m.cuadros(2);
    ASSERT_TRUE(pausa->is_visible());
    m.d(0)._crear_carrera();
    m.cuadros(1);
    EXPECT_FALSE(pausa->is_visible());
    for (const auto& hijo : pausa->parent()->children()) {
        if (auto* b = dynamic_cast<engine::ui::Button*>(hijo.get())) {
            EXPECT_FALSE(b->is_visible()) << b->text();  // "REINICIAR" beside it too
        }
    }
    // No frame runs between leaving and the next check, so _salir() itself has to bring the row
    // back.
    m.d(0)._salir();
    EXPECT_TRUE(pausa->is_visible());
}

// Pins the exact frame count of the wait after a reload. Frame 1 swaps the scene at its end, so
// the old state still reads as ready. Frame 2 notices the new scene, empties the router table and
// raises the race id. Frame 3 still waits. Frame 4 fills the table with the ten routers and
// reports ready. Other tests here rely on these counts to stop in the middle of the wait.
TEST(DesafioEscena, ANewSceneIsReadyTwoFramesAfterTheFrameThatFirstSeesIt) {
    Mesa m("desafio_espera", 1);
    DesafioMultijugador& d = m.d(0);
    d._crear_carrera();
    const int id = d._id_carrera;
    m[0].app.tree().reload_current_scene();
    m.cuadros(1);  // the reload, at the end of this frame
    EXPECT_TRUE(d._escena_lista);
    m.cuadros(1);  // seen here
    EXPECT_FALSE(d._escena_lista);
    EXPECT_TRUE(d._nodos.empty());
    EXPECT_EQ(d._id_carrera, id + 1);
    m.cuadros(1);
    EXPECT_FALSE(d._escena_lista);
    m.cuadros(1);
    EXPECT_TRUE(d._escena_lista);
    EXPECT_EQ(d._nodos.size(), 10u);
    EXPECT_EQ(d._nodos.at(1).get(), enrutador(m[0], 1));
}

TEST(DesafioEscena, PlayingAgainInAChallengeReloadsToTheStartScreen) {
    // Alone, "JUGAR OTRA VEZ" skips the start screen...
    Mesa solo("desafio_otra_vez_solo", 1);
    // The flag is set on the tree's root, which is not part of the scene being replaced, so it is
    // still there when the new scene starts.
    solo[0].app.tree().root().set_meta("jugar_otra_vez", engine::Variant(true));
    solo[0].app.tree().reload_current_scene();
    solo.cuadros(5);
    EXPECT_EQ(solo[0].pantalla(), nullptr);
    EXPECT_FALSE(solo[0].app.tree().paused());
    // ...in a challenge it does not: only the host's start starts a race.
    Mesa m("desafio_otra_vez", 1);
    m.d(0)._crear_carrera();
    m[0].app.tree().root().set_meta("jugar_otra_vez", engine::Variant(true));
    m[0].app.tree().reload_current_scene();
    m.cuadros(5);
    // The challenge has to take the flag away as well as disobey it; left on the root, it would
    // still be waiting at a later reload.
    EXPECT_FALSE(m[0].app.tree().root().has_meta("jugar_otra_vez"));
    ASSERT_NE(m[0].pantalla(), nullptr);  // the countdown did not start by itself
    EXPECT_TRUE(m[0].app.tree().paused());
}

// A ghost is hidden, out of the runners' list and moved far to the side, yet it goes on advancing.
// The test checks both halves: the ghosts' distance keeps growing, and none of it counts for the
// leader or the number of runners.
TEST(DesafioEscena, ARaceWithoutAIParksTheRivalsAsGhostsThatNeverLeadTheRace) {
    Mesa m("desafio_fantasmas", 2);
    ASSERT_TRUE(m.reunir());
    Juego& a = m[0];
    auto* camara = a.escena().find_child_by_name("Camara_de_Partida");
    ASSERT_NE(camara, nullptr);
    ASSERT_TRUE(camara->get("seguir_a_todo_el_lote").as_bool());
    // Taken while the AI still rides, and checked again after the switch through the same pointer.
    // That works because switching the AI off changes the nodes in place and does not reload the
    // scene.
    engine::Node* galope = modelo_visible(*enrutador(a, 5));
    ASSERT_TRUE(galope != nullptr && galope->is_processing());

    m.d(0)._cambiar_ia();  // SIN IA: two people, eight ghosts
    ASSERT_TRUE(m.hasta([&] { return !m.d(1)._con_ia; }, 30));
    m.cuadros(2);
    for (Juego* j : {&m[0], &m[1]}) {
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE(std::to_string(n));
            engine::PathFollow3D* r = enrutador(*j, n);
            // With two players, routers 1 and 2 carry people on both machines, so the same test of
            // n holds for the host and for the guest.
            const bool fantasma = n > 2;
            EXPECT_EQ(r->is_visible(), !fantasma);
            EXPECT_EQ(corren(*j, *r), !fantasma);
            if (fantasma) {
                // The ghost leaves its lane through the sideways offset alone; its progress along
                // the track is untouched.
                EXPECT_EQ(r->h_offset(), -1500.0);
            }
        }
    }
    EXPECT_FALSE(camara->get("seguir_a_todo_el_lote").as_bool());
    EXPECT_FALSE(galope->is_processing());

    largar(m);
    m.cuadros(60 * 10);
    // The rivals run on, faster than two idle riders, yet only people lead the race.
    GestorNivel& g = gestor(a);
    const double humano = std::max(g.obtener_recorrido(enrutador(a, 1)), g.obtener_recorrido(enrutador(a, 2)));
    double fantasma = 0.0;
    for (int n = 3; n <= 10; ++n) {
        fantasma = std::max(fantasma, g.obtener_recorrido(enrutador(a, n)));
    }
    EXPECT_GT(fantasma, humano);  // their distance is still kept for their speed laws
    const double lider = g.obtener_offset_lider();
    // Compared exactly on purpose: the leader's offset is expected to be the progress of one of
    // the two people's routers, not a figure worked out from it.
    EXPECT_TRUE(lider == enrutador(a, 1)->progress() || lider == enrutador(a, 2)->progress());
    EXPECT_EQ(g.obtener_total_corredores(), 2);
    // On the guest the ghosts stand where the host's are.
    EXPECT_NEAR(enrutador(m[1], 6)->progress(), enrutador(a, 6)->progress(), 3.0);
}

// The reverse of the switch above: everything that made horse 5 a ghost must be undone, its
// visibility, its offset, its place among the runners and its model's processing, and the guest
// must hear of it as well.
TEST(DesafioEscena, BackWithAIGhostsReturnToTheirLanesAsRunners) {
    Mesa m("desafio_con_ia", 2);
    ASSERT_TRUE(m.reunir());
    Juego& a = m[0];
    engine::Node* galope = modelo_visible(*enrutador(a, 5));
    // The cast gives access to separacion_lateral, the router's own lane, which is the offset it
    // must return to from the ghosts' place.
    auto* r5 = dynamic_cast<EnrutadorCaballo*>(enrutador(a, 5));
    m.d(0)._cambiar_ia();
    m.cuadros(3);
    ASSERT_FALSE(corren(a, *r5));
    m.d(0)._cambiar_ia();
    m.cuadros(3);
    EXPECT_TRUE(r5->is_visible());
    EXPECT_EQ(r5->h_offset(), r5->separacion_lateral);
    EXPECT_TRUE(corren(a, *r5));
    EXPECT_TRUE(galope->is_processing());
    EXPECT_TRUE(a.escena().find_child_by_name("Camara_de_Partida")->get("seguir_a_todo_el_lote").as_bool());
    EXPECT_TRUE(m.hasta([&] { return m.d(1)._con_ia && enrutador(m[1], 5)->is_visible(); }, 30));
}

TEST(DesafioEscena, EachPlayersLooksAndGesturesShowOnTheOtherMachines) {
    Mesa m("desafio_sedas", 3, [](Juego& j, int i) {
        if (i != 1) {
            return;
        }
        // Only game 1 gets a saved look in its user folder; the callback has already returned for
        // games 0 and 2. What they later show for this player must therefore have come over the
        // network.
        SedasJugador s;
        s.color_principal = engine::Color::hex("123456");
        s.color_diseno = engine::Color::hex("abcdef");
        s.chaquetilla = 4;
        s.raza = "arabe";
        s.pelaje = 4;
        escribir_sedas(s).save(j.app.user_path("sedas_zrv_v2.cfg"));
    });
    ASSERT_TRUE(m.reunir());
    largar(m);
    m.cuadros(30);  // riders dress once the race runs
    Juego& a = m[0];
    // The host hands out the numbers, so the test asks game 1 for its own instead of assuming 2.
    // On the host's machine that number is also the router's.
    const int n = m.d(1)._mi_numero;
    engine::PathFollow3D* suyo = enrutador(a, n);
    engine::Node3D* modelo = modelo_visible(*suyo);
    ASSERT_NE(modelo, nullptr);
    engine::ResourceLoader& recursos = a.app.tree().resources();
    // Both sides go through resolve(), so a scene path and a resource name that lead to the same
    // model compare equal.
    EXPECT_EQ(recursos.resolve(modelo->scene_file_path()), recursos.resolve("Caballo_Arabe_Completo"));
    // Placed like the host's own Arabian rivals.
    for (int k = 2; k <= 10; ++k) {
        engine::Node3D* otro = modelo_visible(*enrutador(a, k));
        if (k != n && recursos.resolve(otro->scene_file_path()) == recursos.resolve("Caballo_Arabe_Completo")) {
            EXPECT_EQ(otro->transform().basis, modelo->transform().basis);
            break;
        }
    }
    engine::Node* rider = jinete(*suyo);
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->get("color_1").as_color().to_hex(), "123456");
    EXPECT_EQ(rider->get("diseno_cuerpo").as_int(), 4);
    // Another person's rider must not whip or urge by itself: its gestures are to be played when
    // that player makes them, as the end of this test checks.
    EXPECT_FALSE(rider->get("latigo_automatico").as_bool());
    EXPECT_FALSE(rider->get("arreo_automatico").as_bool());
    auto* pelajes = a.escena().get_node_as<Pelajes>("Pelajes");
    // Guards against a walk that met no coat material, in which case the colour check inside the
    // loop would not have run at all.
    bool pintado = false;
    for (engine::MeshInstance3D* malla : pelajes->_mallas_cuerpo(*pelajes->_esqueleto(*modelo))) {
        for (size_t s = 0; s < malla->surface_count(); ++s) {
            auto* mat = dynamic_cast<engine::ShaderMaterial*>(malla->active_material(s).get());
            if (mat != nullptr && Pelajes::es_material_pelaje(mat)) {
                // The expected colour takes the same trip through Color and back to text, so both
                // sides have the same form and rounding.
                EXPECT_EQ(mat->get_parameter("color_pelaje").as_color().to_hex(), engine::Color::hex(COLORES[4]).to_hex());
                pintado = true;
            }
        }
    }
    EXPECT_TRUE(pintado);

    // Guest 1 whips and urges: the host and guest 2 play it on that horse.
    tocar(m[1], engine::key::Space);
    tocar(m[1], engine::key::Up);
    m.cuadros(3);
    // Game 1 is left out because the gesture is its own; the two others can know of it only by
    // message.
    for (size_t i : {size_t{0}, size_t{2}}) {
        SCOPED_TRACE(i);
        // numero_local turns a race number into the router that shows it on the viewing machine.
        // For viewer 2, player 2 is on router 1, player 1 on router 2, and horse 5 stays on router
        // 5.
        engine::Node* r = jinete(*enrutador(m[i], numero_local(n, m.d(i)._mi_numero)));
        EXPECT_TRUE(r->get("_latigo_activo").as_bool());
        EXPECT_EQ(r->get("_arreo").as_real(), 1.0);
    }
}

// A player that talks to the host through the raw transport, saying whatever it likes.
struct Intruso {
    // The client belongs to this struct and hangs from no scene tree, so it moves forward only
    // when a test calls poll().
    std::unique_ptr<engine::EnetMultiplayerPeer> red;
    std::vector<std::pair<std::string, engine::Array>> recibido;

    explicit Intruso(int puerto) : red(engine::EnetMultiplayerPeer::create_client("127.0.0.1", static_cast<std::uint16_t>(puerto))) {}
    void poll() {
        std::vector<engine::PeerEvent> eventos;
        red->poll(eventos);
        for (const engine::PeerEvent& e : eventos) {
            if (e.kind != engine::PeerEvent::Kind::Message) {
                continue;
            }
            // A message is an array of two: the procedure's name and the array of its arguments.
            // What does not decode, or has another size, is dropped here.
            if (auto v = engine::VariantCodec::decode(e.data); v && v->as_array().size() == 2) {
                recibido.emplace_back(v->as_array()[0].as_string(), v->as_array()[1].as_array());
            }
        }
    }
    // Polls inside the wait's condition, so the client's side of the handshake advances along with
    // the games' frames.
    bool conectar(Mesa& m) {
        return m.hasta([this] {
            poll();
            return red->status() == engine::MultiplayerPeer::Status::Connected;
        });
    }
    // Builds the same pair that poll() takes apart. Arguments go out as given, with no check of
    // type or range, and a message that cannot be encoded is not sent.
    void llamar(int destino, const std::string& nombre, engine::Array args, bool fiable = true) {
        if (auto datos = engine::VariantCodec::encode(
                engine::Variant(engine::Array{engine::Variant(nombre), engine::Variant(std::move(args))}))) {
            red->send(destino, *datos, fiable);
        }
    }
    // Searches from the newest message back, since each new race brings another configuration.
    // Returns -1 when none has come or when it carries no id.
    int ultimo_id_config() const {
        for (auto it = recibido.rbegin(); it != recibido.rend(); ++it) {
            if (it->first == "_r_config") {
                return static_cast<int>(it->second[0].as_dictionary().get("id", -1).as_int());
            }
        }
        return -1;
    }
};

// A third player joins properly and then sends messages that are wrong in one way at a time. The
// state of the host and of the real guest is noted beforehand and compared after 60 frames.
TEST(DesafioEscena, HostileMessagesChangeNothingAndFreezeNothing) {
    Mesa m("desafio_hostil", 2);
    ASSERT_TRUE(m.reunir());
    DesafioMultijugador& host = m.d(0);
    DesafioMultijugador& guest = m.d(1);
    Intruso malo(m.puerto_juego);
    ASSERT_TRUE(malo.conectar(m));
    ASSERT_TRUE(m.hasta([&] { malo.poll(); return malo.ultimo_id_config() >= 0; }));
    // The current id is needed so that the bad messages are refused for their own defect and not
    // simply for naming an old race.
    const int id = malo.ultimo_id_config();
    const int numero = host._numero_de_peer.at(malo.red->unique_id());
    m.cuadros(5);
    // A reload would put a new scene object with another id in place, so an equal id afterwards
    // shows that none took place.
    const engine::ObjectId escena_invitado = m[1].escena().id();
    const std::vector<int> humanos = guest._humanos;
    ASSERT_EQ(humanos.size(), 3u);
    const int recibidas = host.posiciones_recibidas();

    // The host's procedures sent to the guest by somebody else: the guest ignores them all.
    const int invitado = 2;
    // Starts from the configuration the guest already accepted, so the message is well formed and
    // the sender is what should get it refused.
    engine::Dictionary cfg = guest._cfg;
    cfg.set("distancia_metros", 764.5);
    cfg.set("pista_arena", true);
    malo.llamar(invitado, "_r_config", {engine::Variant(cfg)});
    malo.llamar(invitado, "_r_arrancar", {engine::Variant(id)});
    malo.llamar(invitado, "_r_humanos", {engine::Variant(engine::Array{engine::Variant(1)}), engine::Variant(false)});
    malo.llamar(invitado, "_r_rechazado", {engine::Variant("FUERA")});
    malo.llamar(invitado, "_r_estado_anfitrion", {engine::Variant(id), engine::Variant(99.0),
                                                 engine::Variant(engine::Array(20, engine::Variant(5.0)))});
    // The guest's procedures, wrong: another race, wrong types, out of range, NaN on the wire.
    malo.llamar(1, "_r_estado_invitado", {engine::Variant(id + 5), engine::Variant(1.0), engine::Variant(10.0), engine::Variant(0.0)});
    malo.llamar(1, "_r_estado_invitado", {engine::Variant("4"), engine::Variant("1"), engine::Variant("10"), engine::Variant("0")});
    malo.llamar(1, "_r_estado_invitado", {engine::Variant(id), engine::Variant(1.0), engine::Variant(1e12), engine::Variant(0.0)});
    malo.llamar(1, "_r_listo", {engine::Variant("nunca")});
    engine::Dictionary unicornio;
    unicornio.set("raza", "unicornio");
    malo.llamar(1, "_r_mis_sedas", {engine::Variant(unicornio)});
    // The NaN is written into the finished bytes, so the case does not hang on what encode() does
    // with one. A recognisable number is encoded first and its eight bytes are then overwritten;
    // the length stays the same, so the rest of the message still reads correctly.
    std::string con_nan = *engine::VariantCodec::encode(engine::Variant(engine::Array{
        engine::Variant("_r_estado_invitado"),
        engine::Variant(engine::Array{engine::Variant(id), engine::Variant(2.0), engine::Variant(12345.678), engine::Variant(0.0)})}));
    double marca = 12345.678;
    const double nan = std::nan("");
    // Finds the marker by its bytes in memory, which works as long as the codec writes doubles in
    // that same form; the ASSERT stops the test if it does not.
    const size_t donde = con_nan.find(std::string(reinterpret_cast<const char*>(&marca), sizeof marca));
    ASSERT_NE(donde, std::string::npos);
    con_nan.replace(donde, sizeof nan, reinterpret_cast<const char*>(&nan), sizeof nan);
    malo.red->send(1, con_nan, true);
    // Deeply nested and oversized messages, written byte by byte as the codec reads them.
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // Writes just the tag and the element count; the caller appends the elements, or leaves them
    // out to make a false count.
    auto arreglo = [&](std::uint32_t n) { return std::string(1, '\x09') + u32(n); };
    auto cadena = [&](const std::string& t) { return std::string(1, '\x05') + u32(static_cast<std::uint32_t>(t.size())) + t; };
    // The outer layers are a proper call with one argument, so the decoder gets as far as the 40
    // arrays nested inside it.
    std::string hondo = arreglo(2) + cadena("_r_mis_sedas") + arreglo(1);
    for (int i = 0; i < 40; ++i) {
        hondo += arreglo(1);
    }
    hondo += '\x00';
    malo.red->send(1, hondo, true);
    malo.red->send(1, arreglo(2) + cadena("_r_mis_sedas") + arreglo(1) + cadena(std::string(200000, 'x')), true);
    // Announces 2147483647 elements and carries none, so room must not be set aside on the
    // strength of the count.
    malo.red->send(1, arreglo(0x7fffffff), true);  // a count no message could hold
    // A flood of positions.
    for (int i = 0; i < 5000; ++i) {
        // Well-formed positions, each newer and further on than the last: time runs from 10 to
        // 59.99 and distance from 50 to 99.99. They go unreliably, as the last argument says.
        malo.llamar(1, "_r_estado_invitado", {engine::Variant(id), engine::Variant(10.0 + i * 0.01), engine::Variant(50.0 + i * 0.01), engine::Variant(3.0)}, false);
    }
    for (int i = 0; i < 300; ++i) {
        malo.llamar(1, "_r_gesto_invitado", {engine::Variant(id), engine::Variant("latigo")});
    }
    const auto antes = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; ++i) {
        m.cuadros(1);
        malo.poll();
    }
    EXPECT_GT(host.posiciones_recibidas(), recibidas);  // the well-formed flood was read, in time
    EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(10));

    EXPECT_EQ(m[1].escena().id(), escena_invitado);  // no reload
    EXPECT_EQ(guest._rol, DesafioMultijugador::INVITADO);
    EXPECT_NE(m[1].pantalla(), nullptr);  // not started
    EXPECT_EQ(guest._humanos, humanos);  // only the host's own news counts
    EXPECT_TRUE(guest._con_ia);
    EXPECT_FALSE(m[1].app.tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera")->pista_arena);
    EXPECT_EQ(host._listos.count(malo.red->unique_id()), 0u);
    ASSERT_EQ(host._remotos.count(numero), 1u);
    EXPECT_TRUE(std::isfinite(host._remotos.at(numero).ver_off));
    // The limit separates the two kinds of position sent: the flood ends at 99.99, while the
    // refused message claimed 1e12.
    EXPECT_LT(host._remotos.at(numero).off, 1000.0);
    EXPECT_EQ(host._sedas.count(numero), 0u);
    // The whip went round at most at the relay's rate.
    int relevados = 0;
    for (const auto& [nombre, args] : malo.recibido) {
        relevados += nombre == "_r_gesto" ? 1 : 0;
    }
    // 300 gestures were sent, so the count stays under this bound only if the host drops those
    // above its rate.
    EXPECT_LE(relevados, 2 * static_cast<int>(host.gestos_por_segundo));
    // And the game goes on: the real guest's positions still arrive.
    const double t = host._remotos.count(2) ? host._remotos.at(2).t : -1.0;
    m[0].pantalla()->boton_partida->activate();
    m.cuadros(30);
    // t is -1 when the guest had sent no position before the start, so a first report counts as
    // progress too.
    EXPECT_GT(host._remotos.at(2).t, t);
}

TEST(DesafioEscena, NineGuestsGetTheNumbersTwoToTenAndATenthIsTurnedAway) {
    Mesa m("desafio_llena", 1);
    m.d(0)._crear_carrera();
    std::vector<std::unique_ptr<Intruso>> gente;
    for (int i = 0; i < 9; ++i) {
        gente.push_back(std::make_unique<Intruso>(m.puerto_juego));
        ASSERT_TRUE(gente.back()->conectar(m)) << i;
        m.cuadros(2);
    }
    // The tenth gets through to the transport, and the challenge lets it go at once.
    gente.push_back(std::make_unique<Intruso>(m.puerto_juego));
    // All ten clients are polled so that the nine accepted links stay alive during the wait. Its
    // result is not checked here; the status is checked at the end.
    m.hasta([&] {
        for (auto& g : gente) {
            g->poll();
        }
        return gente.back()->red->status() == engine::MultiplayerPeer::Status::Disconnected;
    }, 300);
    std::vector<int> numeros;
    for (const auto& [peer, numero] : m.d(0)._numero_de_peer) {
        numeros.push_back(numero);
    }
    // The table is ordered by peer and not by number, so the numbers are sorted before they are
    // compared.
    std::sort(numeros.begin(), numeros.end());
    EXPECT_EQ(numeros, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Nine guests and the host.
    EXPECT_EQ(m.d(0).personas(), 10);
    EXPECT_EQ(gente.back()->red->status(), engine::MultiplayerPeer::Status::Disconnected);
}

// Numbers must come from the table of peers, because the router table is empty while a reloaded
// scene settles.
TEST(DesafioEscena, AGuestJoiningWhileTheHostReloadsStillGetsANumber) {
    Mesa m("desafio_recarga", 1);
    DesafioMultijugador& host = m.d(0);
    host._crear_carrera();
    Intruso primero(m.puerto_juego);
    ASSERT_TRUE(primero.conectar(m));
    m.cuadros(2);
    ASSERT_EQ(host._numero_de_peer.size(), 1u);
    // The second link's handshake is held so that it completes during the reload's wait.
    Intruso segundo(m.puerto_juego);
    // A single poll starts the handshake and then leaves it pending, since nothing else drives
    // this client. The loop below resumes it at the chosen moment.
    segundo.poll();
    m.cuadros(1);
    m[0].app.tree().reload_current_scene();
    m.cuadros(2);  // the reload, then the frame that sees the new scene: its router table is empty
    ASSERT_GT(host._espera_escena, 0);
    ASSERT_TRUE(host._nodos.empty());
    bool en_la_espera = false;
    // At most two rounds, the frames left in the wait. The flag is read before each frame, so it
    // tells whether the host was still waiting as that frame began, including the one that gave
    // out the number.
    for (int k = 0; k < 2 && host._numero_de_peer.size() < 2; ++k) {
        segundo.poll();
        en_la_espera = host._espera_escena > 0;
        m.cuadros(1);
    }
    EXPECT_TRUE(en_la_espera);
    ASSERT_EQ(host._numero_de_peer.size(), 2u);
    ASSERT_TRUE(segundo.conectar(m));
    // The first guest holds 2, so the next free number is 3, even though it was given out during
    // the wait.
    EXPECT_EQ(host._numero_de_peer.at(segundo.red->unique_id()), 3);
}

}  // namespace
}  // namespace zrv
