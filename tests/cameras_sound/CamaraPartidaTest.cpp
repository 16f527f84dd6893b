/*
 * Drives the start camera through its drone shot and its approach trip, and compares its position
 * with hand-computed points. The drone shot goes through phases 0 to 3: waiting, holding, flying
 * and landed on the normal framing. The trip is the other opening move and is measured in metres
 * covered. ir() moves the horse and the manager's metre count together and then runs frames of
 * 1/60 s, so a test controls both distance and time. Options that shape the opening are passed to
 * build(), which applies them before the camera enters the tree.
 */
#include "cameras_sound/Camara_de_Partida.h"
#include "cameras_sound/CamerasSoundClasses.h"
#include "engine/core/Application.h"
#include "engine/input/InputEvent.h"

#include <cmath>
#include <functional>
#include "engine/math/Curve3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "race/GestorNivel.h"

#include <filesystem>
#include <gtest/gtest.h>

using engine::Vector3;

namespace {

// A straight track along −Z from the origin: the direction of travel is (0, 0, −1), its
// right is +X, so the start camera's default bearing (35° counter-clockwise) lies toward −X.
struct Partida : ::testing::Test {
    engine::Application app{[] {
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_partida").string();
        o.seed = 9;
        o.manual_clock = true;
        return o;
    }()};
    zrv::GestorNivel* gestor = nullptr;
    engine::PathFollow3D* router = nullptr;
    zrv::Camara_de_Partida* cam = nullptr;
    engine::Camera3D* otra = nullptr;

    void build(const std::function<void(zrv::Camara_de_Partida&)>& ajustar = {}) {
        zrv::register_cameras_sound_classes();
        gestor = &app.tree().root().add_child(std::make_unique<zrv::GestorNivel>());
        gestor->set_name("GestorNivel");
        auto scene = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto& path = scene->add_child(std::make_unique<engine::Path3D>("TrackPath"));
        auto curva = std::make_shared<engine::Curve3D>();
        curva->add_point({0, 0, 0});
        curva->add_point({0, 0, -3000});
        path.set_curve(curva);
        router = &path.add_child(std::make_unique<engine::PathFollow3D>("Enrutador_Caballo1"));
        auto c = std::make_unique<zrv::Camara_de_Partida>();
        c->seguir_a_todo_el_lote = false;
        // An empty std::function tests false, so build() without an argument keeps the defaults.
        // The adjustment runs before add_child() because the drone variant is already drawn by the
        // time that call returns.
        if (ajustar) {
            ajustar(*c);
        }
        cam = &scene->add_child(std::move(c));
        otra = &scene->add_child(std::make_unique<engine::Camera3D>("Otra"));
        app.tree().root().add_child_node(std::move(scene));
    }
    // The horse at `metros` along the track, covered as far.
    void ir(double metros, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            router->set_progress(metros);
            // The covered metres are stored under the router's id, apart from its progress on the
            // path. Both are set before the frame so that the camera sees one consistent state.
            gestor->_recorrido.set(router->id(), metros);
            app.tree().frame(1.0 / 60);
        }
    }
};

}  // namespace

TEST_F(Partida, DroneVariantFollowsTheChance) {
    build();
    struct Caso {
        double porcentaje;
        bool de_antes;
    };
    // The two ends of the range leave nothing to chance: 0 percent must give the same-side variant
    // in all ten draws, 100 percent the crossing one.
    for (Caso c : {Caso{0.0, true}, Caso{100.0, false}}) {
        for (int i = 0; i < 10; ++i) {
            auto n = std::make_unique<zrv::Camara_de_Partida>("Dron");
            n->porcentaje_toma_dron = c.porcentaje;
            auto& puesta = app.tree().root().add_child(std::move(n));
            EXPECT_EQ(puesta._partida_de_antes, c.de_antes) << c.porcentaje;
            puesta.free_now();
        }
    }
    int de_antes = 0;  // an even chance gives both over a few draws
    for (int i = 0; i < 40; ++i) {
        // The percentage stays at its default here. The bounds accept 6 to 34 hits out of 40, wide
        // enough for an uneven run but not for a draw stuck on one side.
        auto& puesta = app.tree().root().add_child(std::make_unique<zrv::Camara_de_Partida>("Dron"));
        de_antes += puesta._partida_de_antes ? 1 : 0;
        puesta.free_now();
    }
    EXPECT_GT(de_antes, 5);
    EXPECT_LT(de_antes, 35);
}

TEST_F(Partida, DroneWaitsHoldsFliesAndLandsOnTheNormalFraming) {
    build([](zrv::Camara_de_Partida& c) { c.porcentaje_toma_dron = 0.0; });  // same side
    ir(0.0, 3);
    EXPECT_EQ(cam->_fase_dron, 0);
    // The waiting point is 60 m out at 35 degrees and 20 m up: about 34.4 m to the side and 49.1 m
    // ahead of the horse.
    const double s35 = std::sin(35.0 * M_PI / 180.0), c35 = std::cos(35.0 * M_PI / 180.0);
    Vector3 p = cam->global_position();
    EXPECT_NEAR(p.x, -60.0 * s35, 1e-3);
    EXPECT_NEAR(p.y, 20.0, 1e-3);
    EXPECT_NEAR(p.z, -60.0 * c35, 1e-3);
    ir(1.0);  // the start: the waiting point freezes
    EXPECT_EQ(cam->_fase_dron, 1);
    EXPECT_NEAR(cam->_avance_inicio, 60.0 * c35, 1e-3);
    EXPECT_NEAR(cam->_lado_inicio, 60.0 * s35, 1e-3);
    ir(30.0, 10);  // holding still while the pack comes
    EXPECT_EQ(cam->_fase_dron, 1);
    // The point froze when the horse was at 1 m, so it stays at z = −1 − 49.1 although the horse
    // is now at 30 m.
    EXPECT_NEAR(cam->global_position().z, -1.0 - 60.0 * c35, 1e-3);
    ir(1.0 + 60.0 * c35 + 0.5);  // level with the camera: the flight begins
    EXPECT_EQ(cam->_fase_dron, 2);
    double m = 60.0;
    // 660 frames of 1/60 s make 11 s, just short of the 11.5 s flight. The 40 frames after that
    // add 0.67 s and carry it past the end.
    for (int i = 0; i < 60 * 11; ++i) {
        m += 0.25;
        ir(m);
    }
    EXPECT_EQ(cam->_fase_dron, 2);  // 11 s of 11.5
    for (int i = 0; i < 40; ++i) {
        m += 0.25;
        ir(m);
    }
    EXPECT_EQ(cam->_fase_dron, 3);
    p = cam->global_position();
    EXPECT_NEAR(p.x, -45.0 * s35, 1e-2);
    EXPECT_NEAR(p.y, 12.0, 1e-2);
    // After landing, the camera travels with the horse again, 45 m out at the same bearing, so the
    // expected z depends on the final m.
    EXPECT_NEAR(p.z, -m - 45.0 * c35, 1e-2);
}

TEST_F(Partida, CrossingVariantWaitsOnTheOtherSide) {
    build([](zrv::Camara_de_Partida& c) { c.porcentaje_toma_dron = 100.0; });
    ir(0.0, 2);
    EXPECT_FALSE(cam->_partida_de_antes);
    EXPECT_GT(cam->global_position().x, 30.0f);
    // Mirrored bearing: the crossing variant waits on the default side.
    zrv::Camara_de_Partida* c = cam;
    // The side is flipped on a camera already in the tree, and one frame is enough for the waiting
    // point to move across.
    c->invertir_lado = true;
    ir(0.0, 1);
    EXPECT_LT(cam->global_position().x, -30.0f);
}

TEST_F(Partida, TripFliesInByMetresAndTheWheelEndsIt) {
    build([](zrv::Camara_de_Partida& c) { c.hacer_toma_dron = false; });
    cam->make_current();
    ir(0.0, 2);
    EXPECT_TRUE(cam->_en_panoramica);
    const double s35 = std::sin(35.0 * M_PI / 180.0);
    EXPECT_NEAR(cam->global_position().y, 45.0, 1e-3);  // measured in metres: stays put
    EXPECT_NEAR(cam->global_position().x, -140.0 * s35, 1e-3);
    ir(75.0, 2);  // half of 200 × 0.75
    EXPECT_NEAR(cam->avance_panoramica(), 0.5, 1e-9);
    // Halfway between the trip's heights of 45 and 12 m: (45 + 12) / 2 = 28.5.
    EXPECT_NEAR(cam->global_position().y, 28.5, 1e-3);
    ir(150.0, 2);
    EXPECT_NEAR(cam->global_position().y, 12.0, 1e-3);
    EXPECT_NEAR(cam->global_position().x, -18.0 * s35, 1e-3);
    app.input().push_event(engine::InputEvent::mouse_button(engine::mouse::WheelDown, true, {}));
    ir(150.0, 1);
    EXPECT_FALSE(cam->_en_panoramica);
    EXPECT_NEAR(cam->_zoom_buscado, 24.0, 1e-9);  // from the trip's end distance, +6
    // Leaving and coming back flies the trip again from the far start.
    otra->make_current();
    // This frame runs with the other camera current, so the return that follows is a new
    // activation. The trip then starts at the 150 m already covered, not at zero.
    ir(150.0, 1);
    cam->make_current();
    ir(150.0, 1);
    EXPECT_TRUE(cam->_en_panoramica);
    EXPECT_NEAR(cam->global_position().y, 45.0, 1e-3);
}

TEST_F(Partida, ComingBackDuringTheDroneShotFliesNoTrip) {
    build();
    cam->make_current();
    ir(0.0, 2);
    otra->make_current();
    ir(0.0, 2);
    cam->make_current();
    ir(0.0, 2);
    // The drone shot is still in an early phase because the horse has not left 0 m, and while it
    // lasts a return must not start the trip.
    EXPECT_LT(cam->_fase_dron, 3);
    EXPECT_FALSE(cam->_en_panoramica);
}
