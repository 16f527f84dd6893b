/*
 * Tests the director that decides which camera is current during a race. Plain cameras stand in
 * for the real ones, and the director gets node paths for the start, finish and aerial cameras,
 * the player's router and the jockey. recorrido() sets the covered metres and runs one frame, in
 * which the director may cut by distance, react to the key or hand over to the finish camera.
 * pulsar() only queues key events, so a recorrido() call has to follow before their effect can be
 * checked.
 */
#include "cameras_sound/GestorCamaras.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/scene3d/Path3D.h"
#include "race/GestorNivel.h"

#include <filesystem>
#include <gtest/gtest.h>

using engine::Camera3D;

namespace {

struct JockeyFalso : engine::Node {
    bool carrera_terminada = false;
    static void bind_class(engine::ClassInfo<JockeyFalso>& info) {
        // Exposes the flag as a named property, so it can be read from the node without knowing
        // this C++ type.
        info.tunable("carrera_terminada", &JockeyFalso::carrera_terminada);
    }
};

struct Escena : ::testing::Test {
    engine::Application app{[] {
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_camaras").string();
        o.seed = 3;
        o.manual_clock = true;
        return o;
    }()};
    zrv::GestorNivel* gestor = nullptr;
    engine::PathFollow3D* jugador = nullptr;
    Camera3D *partida = nullptr, *pp2 = nullptr, *lateral = nullptr, *llegada = nullptr,
             *aerea = nullptr;
    JockeyFalso* jockey = nullptr;
    zrv::GestorCamaras* director = nullptr;

    void build(bool with_start = true, bool aerial = false) {
        engine::register_class<JockeyFalso, engine::Node>("JockeyFalsoCamaras");
        app.input().add_action("cambiar_camara");
        // The action needs a key before pulsar() can trigger it with that key's events.
        app.input().bind_key("cambiar_camara", 'c');
        gestor = &app.tree().root().add_child(std::make_unique<zrv::GestorNivel>());
        gestor->set_name("GestorNivel");
        auto scene = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto& d = scene->add_child(std::make_unique<zrv::GestorCamaras>());
        auto& path = scene->add_child(std::make_unique<engine::Path3D>("TrackPath"));
        jugador = &path.add_child(std::make_unique<engine::PathFollow3D>("Enrutador_Caballo1"));
        pp2 = &jugador->add_child(std::make_unique<Camera3D>("Camara_PP_2"));
        lateral = &jugador->add_child(std::make_unique<Camera3D>("CamaraJugador_LateralD"));
        jockey = &jugador->add_child(std::make_unique<JockeyFalso>());
        jockey->set_name("Jockey");
        if (with_start) {
            partida = &scene->add_child(std::make_unique<Camera3D>("CamaraPartida"));
            // Relative to the director, which is a sibling of the camera. Without a start camera
            // the path is left unset, and the wheel has one camera fewer.
            d.camara_partida_path = "../CamaraPartida";
        }
        llegada = &scene->add_child(std::make_unique<Camera3D>("CamaraLlegada"));
        aerea = &scene->add_child(std::make_unique<Camera3D>("CamaraAerea"));
        d.camara_llegada_path = "../CamaraLlegada";
        d.camara_aerea_path = "../CamaraAerea";
        d.usar_camara_aerea = aerial;
        d.enrutador_jugador_path = "../TrackPath/Enrutador_Caballo1";
        d.jockey_path = "../TrackPath/Enrutador_Caballo1/Jockey";
        director = &d;
        // The director must have its paths and settings by now: the opening camera is already
        // current when this call returns, before a frame has run.
        app.tree().root().add_child_node(std::move(scene));
    }
    void pulsar() {
        app.input().push_event(engine::InputEvent::key_event('c', true));
        // The release ends the press, so the next call counts as a new one.
        app.input().push_event(engine::InputEvent::key_event('c', false));
    }
    void recorrido(double metros) {
        gestor->_recorrido.set(jugador->id(), metros);
        app.tree().frame(1.0 / 60);
    }
};

}  // namespace

TEST_F(Escena, OvalWheelCutsByDistanceAndWraps) {
    build();
    EXPECT_TRUE(partida->is_current());
    // Wheel: over-the-rider, side, start (no first-person camera in this scene).
    const std::pair<double, Camera3D**> cuts[] = {{5, &partida}, {10, &pp2},  {209, &pp2},
                                                  {210, &lateral}, {410, &partida}, {610, &pp2}};
    for (auto [metros, cam] : cuts) {
        recorrido(metros);
        EXPECT_TRUE((*cam)->is_current()) << metros;
    }
}

TEST_F(Escena, ManualSwitchStopsAutomaticCutsAndTheFinishTakesOver) {
    build();
    recorrido(20);
    EXPECT_TRUE(pp2->is_current());
    pulsar();
    recorrido(30);
    EXPECT_TRUE(lateral->is_current());  // from the automatic index 0 to the next camera
    EXPECT_TRUE(director->_manual);
    recorrido(250);  // no automatic cut any more
    EXPECT_EQ(director->indice_actual, 1);
    jockey->carrera_terminada = true;
    // The finish flag and a key press arrive in the same frame, and the finish camera must win.
    pulsar();
    recorrido(260);
    EXPECT_TRUE(llegada->is_current());
    EXPECT_EQ(director->_fase, "llegada");
    pulsar();
    recorrido(270);
    EXPECT_TRUE(llegada->is_current());  // presses are ignored from then on
}

TEST_F(Escena, WithoutStartCameraNothingCutsBelowTheFirstStretch) {
    build(false);
    EXPECT_TRUE(pp2->is_current());  // the wheel's first camera opens the race
    // Made current behind the director's back, to show that a frame below 10 m leaves the choice
    // alone. The index of −1 means that no cut has been made yet.
    lateral->make_current();
    recorrido(5);
    EXPECT_TRUE(lateral->is_current());
    EXPECT_EQ(director->indice_actual, -1);
}

TEST_F(Escena, AerialCameraIsRefusedBefore400Metres) {
    build(true, true);
    director->metros_por_camara = 50;
    // Wheel: over-the-rider, side, start, aerial; stretch 3 lands on the aerial camera.
    recorrido(10 + 3 * 50);
    EXPECT_TRUE(pp2->is_current());
    EXPECT_EQ(director->indice_actual, 3);
    recorrido(10 + 7 * 50);  // the same index again: no new cut
    EXPECT_TRUE(pp2->is_current());
    // Stretch 12 of a wheel of four gives index 0. This step is needed because a cut happens only
    // when the index changes; stretch 15 then returns to 3 at 760 m.
    recorrido(10 + 12 * 50);
    recorrido(10 + 15 * 50);  // past 400 m a new cut to it lands there
    EXPECT_TRUE(aerea->is_current());
}
