/*
 * Tests the cameras that ride on a horse's router: their resting shots, the approach trip, the
 * wheel input and the trip's fallback to time. The router stays at the origin and only the covered
 * metres change, so the expected world positions are simply offsets to the right, up and ahead.
 * metros() writes the distance and runs frames; many frames at one distance give the smoothed
 * motion time to settle. Tests pick the current camera before they push wheel events, since the
 * side camera ignores the wheel when it is not current.
 */
#include "cameras_sound/Camara_Lateral_Derecha.h"
#include "cameras_sound/Camara_PP_1.h"
#include "cameras_sound/Camara_PP_2.h"
#include "cameras_sound/CamerasSoundClasses.h"
#include "engine/core/Application.h"
#include "engine/input/InputEvent.h"
#include "engine/scene3d/Path3D.h"
#include "race/GestorNivel.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using engine::Vector3;

namespace {

struct Montadas : ::testing::Test {
    engine::Application app{[] {
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_montadas").string();
        o.seed = 5;
        o.manual_clock = true;
        return o;
    }()};
    zrv::GestorNivel* gestor = nullptr;
    engine::PathFollow3D* router = nullptr;
    zrv::Camara_PP_2* pp2 = nullptr;
    zrv::Camara_PP_1* pp1 = nullptr;
    zrv::Camara_Lateral_Derecha* lateral = nullptr;

    void build(bool panoramica) {
        zrv::register_cameras_sound_classes();
        gestor = &app.tree().root().add_child(std::make_unique<zrv::GestorNivel>());
        gestor->set_name("GestorNivel");
        auto scene = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto& path = scene->add_child(std::make_unique<engine::Path3D>("TrackPath"));
        router = &path.add_child(std::make_unique<engine::PathFollow3D>("Enrutador_Caballo1"));
        // The router heads along -Z at the origin, its right is +X.
        pp1 = &router->add_child(std::make_unique<zrv::Camara_PP_1>());
        // The path is relative to the camera, so \"..\" is the router it hangs from. It is set
        // while the scene is still outside the tree.
        pp1->objetivo_posicion = "..";
        pp1->objetivo_direccion = "..";
        pp2 = &router->add_child(std::make_unique<zrv::Camara_PP_2>());
        pp2->objetivo_posicion = "..";
        pp2->objetivo_direccion = "..";
        pp2->hacer_panoramica = panoramica;
        lateral = &router->add_child(std::make_unique<zrv::Camara_Lateral_Derecha>());
        lateral->hacer_panoramica = panoramica;
        app.tree().root().add_child_node(std::move(scene));
    }
    void metros(double m, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Only the metre count is written and the router's progress is left alone, which keeps
            // the reference point at the origin.
            gestor->_recorrido.set(router->id(), m);
            app.tree().frame(1.0 / 60);
        }
    }
    static double tilt_down_deg(const engine::Camera3D& c) {
        // A camera looks along its local −Z. The y of that unit vector is minus the sine of the
        // downward tilt, so a view with y = −0.5 gives 30 degrees.
        Vector3 v = c.global_transform().basis * Vector3(0, 0, -1);
        return std::asin(-v.y) * 180.0 / M_PI;
    }
};

}  // namespace

TEST_F(Montadas, OverTheRiderShowsItsOwnShotWithoutTheTrip) {
    build(false);
    pp2->angulo_giro_maximo = 0;  // no sway, to read the shot exactly
    metros(0, 3);
    Vector3 p = pp2->global_position();
    // With the router heading along −Z, this reads as 7 m to the right, 16 m up and 6 m ahead.
    EXPECT_NEAR(p.x, 7.0f, 1e-3);
    EXPECT_NEAR(p.y, 16.0f, 1e-3);
    EXPECT_NEAR(p.z, -6.0f, 1e-3);
    EXPECT_NEAR(tilt_down_deg(*pp2), 25.0, 1e-2);
}

TEST_F(Montadas, TripEndsInTheFirstPersonFramingPlusTheRaise) {
    build(true);
    pp2->make_current();
    metros(0, 2);  // the trip begins: far behind and high
    EXPECT_GT(pp2->global_position().z, 40.0f);
    EXPECT_NEAR(pp2->global_position().y, 40.0f, 1.0f);
    metros(200, 2);  // 140 m covered: the trip is over
    EXPECT_NEAR(pp2->viaje.avance, 1.0, 1e-9);
    // Progress has reached 1 already, but the camera still needs time to ease in; 300 frames are 5
    // s.
    metros(200, 300);
    Vector3 p = pp2->global_position();
    EXPECT_NEAR(p.x, 0.0f, 1e-2);
    EXPECT_NEAR(p.y, 7.0f, 1e-2);
    EXPECT_NEAR(p.z, -1.0f, 1e-2);
    // Raised to the top: 44 m up and tilted a further 30 degrees.
    for (int i = 0; i < 20; ++i) {
        app.input().push_event(engine::InputEvent::mouse_button(engine::mouse::WheelUp, true, {}));
    }
    metros(200, 240);
    EXPECT_NEAR(pp2->_subida, 44.0, 1e-3);
    // The first-person height of 7 m plus the full raise of 44 m. Twenty notches are more than
    // enough to reach that top.
    EXPECT_NEAR(pp2->global_position().y, 51.0f, 1e-2);
    EXPECT_NEAR(tilt_down_deg(*pp2), 30.0, 0.5);
}

TEST_F(Montadas, SideCameraSettlesAtTheMinimumHeightAndIgnoresInputWhenNotCurrent) {
    build(true);
    lateral->make_current();
    metros(0, 2);
    metros(500, 300);
    Vector3 p = lateral->global_position();
    EXPECT_NEAR(p.x, 16.0f, 1e-2);
    EXPECT_NEAR(p.y, 12.0f, 1e-2);
    EXPECT_NEAR(p.z, -10.0f, 1e-2);
    pp1->make_current();
    app.input().push_event(engine::InputEvent::mouse_button(engine::mouse::WheelDown, true, {}));
    metros(500, 2);
    // The wheel event came while another camera was current, so the wanted zoom must still be
    // exactly its starting value of 1.
    EXPECT_DOUBLE_EQ(lateral->_zoom_buscado, 1.0);
    lateral->make_current();
    app.input().push_event(engine::InputEvent::mouse_button(engine::mouse::WheelUp, true, {}));
    metros(500, 1);
    // This checks the wanted zoom and not the smoothed one, so a single frame is enough: one notch
    // takes 0.12 off 1.
    EXPECT_NEAR(lateral->_zoom_buscado, 0.88, 1e-9);  // wheel up brings it closer
}

TEST_F(Montadas, TripOfARouterThatIsNoRunnerIsTimedInSeconds) {
    build(true);
    pp2->make_current();
    // 480 frames are 8 s, long enough for the timed trip to finish. metros() is not used because
    // it would create the entry whose absence is being tested.
    for (int i = 0; i < 60 * 8; ++i) {  // no metres are ever written for this router
        app.tree().frame(1.0 / 60);
    }
    EXPECT_FALSE(pp2->viaje.por_metros);
    EXPECT_NEAR(pp2->viaje.avance, 1.0, 1e-9);
}
