/*
 * Covers the overhead, ground-front, chase and top-down cameras on one straight track. The fixture
 * makes a plain camera current and leaves it so, which means the cameras under test have to follow
 * the horse, and in two cases take the wheel, without being current. poner() adds a camera to a
 * scene already in the tree, so its target path and options must be set beforehand. The tests then
 * move the router, run frames and compare world positions, and two of them also pause the tree.
 */
#include "cameras_sound/Camara_Jugador.h"
#include "cameras_sound/Camara_Piso_Frontal.h"
#include "cameras_sound/Camara_Trasera.h"
#include "cameras_sound/Camera.h"
#include "cameras_sound/CamerasSoundClasses.h"
#include "engine/core/Application.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Curve3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using engine::Vector3;

namespace {

struct Otras : ::testing::Test {
    engine::Application app{[] {
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_otras").string();
        o.seed = 2;
        o.manual_clock = true;
        return o;
    }()};
    engine::PathFollow3D* router = nullptr;
    engine::Node3D* scene_ = nullptr;
    engine::Camera3D* actual = nullptr;

    void build() {
        zrv::register_cameras_sound_classes();
        auto scene = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto& path = scene->add_child(std::make_unique<engine::Path3D>("TrackPath"));
        auto curva = std::make_shared<engine::Curve3D>();
        curva->add_point({0, 0, 0});
        curva->add_point({0, 0, -3000});
        path.set_curve(curva);
        router = &path.add_child(std::make_unique<engine::PathFollow3D>("Enrutador_Caballo1"));
        actual = &scene->add_child(std::make_unique<engine::Camera3D>("Actual"));
        // Taken before the move below empties the unique_ptr. The node itself does not move, so
        // the pointer stays good for poner().
        scene_ = scene.get();
        app.tree().root().add_child_node(std::move(scene));
        actual->make_current();
    }
    // Passes ownership to the scene and returns a reference to the node, which is valid as long as
    // the scene keeps it.
    template <class T>
    T& poner(std::unique_ptr<T> c) {
        return scene_->add_child(std::move(c));
    }
    void cuadros(int n) {
        for (int i = 0; i < n; ++i) {
            app.tree().frame(1.0 / 60);
        }
    }
    // One pressed event is one notch of the wheel. It is only queued here and takes effect in a
    // later frame.
    void rueda(int boton) { app.input().push_event(engine::InputEvent::mouse_button(boton, true, {})); }
};

}  // namespace

TEST_F(Otras, OverheadCameraFollowsAndZoomsWhilePausedAndNotCurrent) {
    build();
    auto c = std::make_unique<zrv::Camera>();
    // The path starts at the camera, so \"..\" is the scene and the rest leads down to the router.
    c->objetivo_node = "../TrackPath/Enrutador_Caballo1";
    c->altura = 500.0;  // kept within 25..350
    auto& cam = poner(std::move(c));
    // The height is limited as the camera enters the tree, before any frame: 500 becomes 350.
    EXPECT_DOUBLE_EQ(cam.altura, 350.0);
    EXPECT_NEAR(cam.global_position().y, 350.0, 1e-3);  // placed at once
    // Looks straight down, top of the image toward −Z.
    Vector3 mira = cam.global_transform().basis * Vector3(0, 0, -1);
    Vector3 arriba = cam.global_transform().basis * Vector3(0, 1, 0);
    EXPECT_NEAR(mira.y, -1.0f, 1e-5);
    EXPECT_NEAR(arriba.z, -1.0f, 1e-5);
    app.tree().set_paused(true);
    router->set_progress(100.0);
    rueda(engine::mouse::WheelUp);
    // Two seconds of frames let the smoothed motion arrive. The router moved 100 m along −Z, and
    // one notch up lowers the camera by 40 m, from 350 to 310, all during the pause.
    cuadros(120);
    EXPECT_NEAR(cam.global_position().z, -100.0, 1e-2);
    EXPECT_NEAR(cam.global_position().y, 310.0, 1e-2);
}

TEST_F(Otras, GroundFrontCameraTakesTheWheelEvenWhenNotCurrent) {
    build();
    auto& cam = poner(std::make_unique<zrv::Camara_Piso_Frontal>());
    cuadros(2);
    const double s35 = std::sin(35.0 * M_PI / 180.0), c35 = std::cos(35.0 * M_PI / 180.0);
    // Alone on the track the pack is the player: 45 m out at 35 degrees, 10 m up.
    EXPECT_NEAR(cam.global_position().x, -45.0 * s35, 1e-3);
    EXPECT_NEAR(cam.global_position().y, 10.0, 1e-3);
    EXPECT_NEAR(cam.global_position().z, -45.0 * c35, 1e-3);
    rueda(engine::mouse::WheelDown);
    cuadros(1);
    // One notch adds 40 m to the starting distance of 45. The wanted value changes at once, while
    // the camera itself eases toward it.
    EXPECT_DOUBLE_EQ(cam._zoom_buscado, 85.0);
    for (int i = 0; i < 5; ++i) {
        rueda(engine::mouse::WheelDown);
    }
    cuadros(1);
    // Five more notches of 40 would make 285, so the value has to stop at the upper limit of 160.
    EXPECT_DOUBLE_EQ(cam._zoom_buscado, 160.0);
    // It stands still during the pause.
    cuadros(120);
    Vector3 antes = cam.global_position();
    app.tree().set_paused(true);
    router->set_progress(50.0);
    cuadros(10);
    EXPECT_EQ(cam.global_position(), antes);
}

TEST_F(Otras, ChaseAndTopDownCameras) {
    build();
    auto j = std::make_unique<zrv::Camara_Jugador>();
    j->objetivo_path = "../TrackPath/Enrutador_Caballo1";
    auto& chase = poner(std::move(j));
    auto perdida = std::make_unique<zrv::Camara_Jugador>("Perdida");
    // This path leads to no node. The camera is given a position of its own so that the test can
    // tell that it was left in place.
    perdida->objetivo_path = "../NoExiste";
    perdida->set_position({5, 6, 7});
    auto& sola = poner(std::move(perdida));
    auto t = std::make_unique<zrv::Camara_Trasera>();
    t->objetivo_node = "../TrackPath/Enrutador_Caballo1";
    t->desplazamiento_x = 3.0;
    auto& arriba = poner(std::move(t));
    router->set_progress(20.0);
    // A single frame is enough, since these cameras reach their places without easing.
    cuadros(1);
    // The horse is at z = −20 and heads toward −Z, so 8 m behind it is z = −12.
    EXPECT_NEAR(chase.global_position().z, -12.0, 1e-3);  // 8 m behind
    EXPECT_NEAR(chase.global_position().y, 3.0, 1e-3);
    EXPECT_EQ(sola.global_position(), Vector3(5, 6, 7));
    // The sideways offset of 3 m set above appears directly in x, while z matches the horse
    // exactly.
    EXPECT_NEAR(arriba.global_position().x, 3.0, 1e-3);
    EXPECT_NEAR(arriba.global_position().y, 40.0, 1e-3);
    EXPECT_NEAR(arriba.global_position().z, -20.0, 1e-3);
}
