/*
 * Checks the two helper functions used for the finish camera's framing, then runs the camera
 * itself on a straight track. The fixture builds a race manager, a path with a finish marker and
 * three routers, and keeps raw pointers to nodes that the tree owns. lider_en() writes the
 * routers' progress and the manager's covered metres before it runs a frame, and the expected
 * camera place is worked out from the leader distance the manager then reports. In a fixture test
 * build() has to come first, and make_current() before any movement can be expected.
 */
#include "cameras_sound/Camara_de_Llegada.h"
#include "cameras_sound/CamerasSoundClasses.h"
#include "engine/core/Application.h"
#include "engine/math/Curve3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "race/GestorNivel.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using engine::Vector3;

TEST(ManteneEnCuadro, TurnsTheLookOnlyAsFarAsTheMargin) {
    const Vector3 c{0, 0, 0};
    const double lim = 10.0 * M_PI / 180.0;
    // Within the margin: untouched.
    Vector3 l{0, 0, -10};
    // At a depth of 10, tan(5°) × 10 is about 0.87 sideways, so X lies 5 degrees off the look and
    // inside the 10 degree margin.
    Vector3 x{std::tan(5.0f * float(M_PI) / 180.0f) * 10.0f, 0, -10};
    EXPECT_EQ(zrv::mantener_en_cuadro(c, l, x, lim), l);
    // Outside: turned until exactly the margin is left, at L's distance.
    Vector3 x2{10, 0, -10};  // 45 degrees off
    // X is 45 degrees off and 10 may remain, so the look turns by 35 degrees. Only its direction
    // changes; the length of 10 is kept.
    Vector3 r = zrv::mantener_en_cuadro(c, l, x2, lim);
    EXPECT_NEAR(glm::length(r), 10.0f, 1e-4);
    double ang = std::acos(glm::dot(glm::normalize(r), glm::normalize(x2)));
    EXPECT_NEAR(ang, lim, 1e-4);
    EXPECT_GT(r.x, 0.0f);  // toward X
    // Degenerate directions leave L.
    EXPECT_EQ(zrv::mantener_en_cuadro(c, l, c, lim), l);
}

TEST(HuecoTrasMeta, RunsAheadThenSlidesSmoothlyOntoTheLine) {
    struct Caso {
        double r, g;
    };
    // With a lead of 40 m the gap far out is r − 40, and from 30 m inward it is zero. Between 30
    // and 50 m the values fit (r − 30)² / 40: at 40 m that is 100 / 40 = 2.5, at 50 m it is 10.
    for (Caso k : {Caso{400, 360}, Caso{50, 10}, Caso{40, 2.5}, Caso{30, 0}, Caso{0, 0}}) {
        EXPECT_NEAR(zrv::hueco_tras_meta(k.r, 40.0), k.g, 1e-9) << k.r;
    }
    // Continuous at both ends of the knee.
    EXPECT_NEAR(zrv::hueco_tras_meta(50.0 - 1e-9, 40.0), 10.0, 1e-6);
    EXPECT_NEAR(zrv::hueco_tras_meta(30.0 + 1e-9, 40.0), 0.0, 1e-6);
}

namespace {

// A straight track along −Z: the point at distance o is (0, 0, −o) and the outside (right of
// travel) is +X. The finish line is at 1000 m.
struct Llegada : ::testing::Test {
    engine::Application app{[] {
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_llegada").string();
        o.seed = 4;
        o.manual_clock = true;
        return o;
    }()};
    zrv::GestorNivel* gestor = nullptr;
    std::vector<engine::PathFollow3D*> routers;
    zrv::Camara_de_Llegada* cam = nullptr;
    engine::Camera3D* otra = nullptr;

    void build() {
        zrv::register_cameras_sound_classes();
        gestor = &app.tree().root().add_child(std::make_unique<zrv::GestorNivel>());
        gestor->set_name("GestorNivel");
        auto scene = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto& path = scene->add_child(std::make_unique<engine::Path3D>("TrackPath"));
        auto curva = std::make_shared<engine::Curve3D>();
        curva->add_point({0, 0, 0});
        curva->add_point({0, 0, -3000});
        path.set_curve(curva);
        auto& meta = path.add_child(std::make_unique<engine::PathFollow3D>("Meta_LLegada"));
        meta.set_progress(1000.0);
        for (int i = 1; i <= 3; ++i) {
            routers.push_back(&path.add_child(
                std::make_unique<engine::PathFollow3D>("Enrutador_Caballo" + std::to_string(i))));
        }
        otra = &scene->add_child(std::make_unique<engine::Camera3D>("Otra"));
        cam = &scene->add_child(std::make_unique<zrv::Camara_de_Llegada>());
        cam->mostrar_diagnostico = false;
        // The pointers taken above stay valid, because moving the unique_ptr hands over ownership
        // without moving the nodes.
        app.tree().root().add_child_node(std::move(scene));
        gestor->registrar_longitud_pista(3000.0);
        gestor->configurar_meta(&meta, nullptr, false, 1);
        for (auto* r : routers) {
            gestor->registrar_corredor(r);
        }
    }
    // Leader at `a` m along the path, the others 5 and 10 m behind.
    void lider_en(double a, int frames = 1) {
        for (int f = 0; f < frames; ++f) {
            for (std::size_t i = 0; i < routers.size(); ++i) {
                routers[i]->set_progress(a - 5.0 * static_cast<double>(i));
                gestor->_recorrido.set(routers[i]->id(), a - 5.0 * static_cast<double>(i));
            }
            app.tree().frame(1.0 / 60);
        }
    }
};

}  // namespace

TEST_F(Llegada, StaysPutUntilCurrentThenRunsAheadOfTheLeaderLowAndWide) {
    build();
    Vector3 antes = cam->global_position();
    lider_en(300.0, 3);
    EXPECT_EQ(cam->global_position(), antes);  // not current: nothing
    cam->make_current();
    lider_en(300.0, 2);
    const double r = gestor->obtener_distancia_lider_hasta_meta();
    ASSERT_GT(r, 400.0);
    Vector3 p = cam->global_position();
    EXPECT_NEAR(p.x, 59.0, 1e-3);
    EXPECT_NEAR(p.y, 1.5, 1e-3);
    // The camera keeps 40 m ahead of the leader: with r = 700 it stands 660 m before the line, at
    // z = −340.
    EXPECT_NEAR(p.z, -(1000.0 - (r - 40.0)), 1e-2);
    EXPECT_NEAR(cam->fov, 50.0 / 1.5, 1e-4);
}

TEST_F(Llegada, EndsOnTheLineWithTheLookLockedOnIt) {
    build();
    cam->make_current();
    lider_en(600.0, 2);
    double a = 600.0;
    // One metre per frame brings the leader in gradually. The loop ends only because the reported
    // distance falls as the progress grows.
    while (gestor->obtener_distancia_lider_hasta_meta() > 20.0) {
        a += 1.0;
        lider_en(a);
    }
    const double r = gestor->obtener_distancia_lider_hasta_meta();
    // An ASSERT, so that the test stops here instead of dereferencing an empty optional below.
    ASSERT_TRUE(cam->_mira_fija.has_value());
    EXPECT_NEAR(cam->_mira_fija->z, -1000.0, 1e-2);  // on the finish line
    EXPECT_NEAR(cam->_mira_fija->y, 4.0, 1e-3);
    Vector3 p = cam->global_position();
    EXPECT_NEAR(p.z, -1000.0, 1e-2);  // the camera stands on the line
    // The loop leaves r at 20 or less, so (400 − r) / 300 is above 1.26 and clamps to 1. The
    // smoothstep e is then 1 too, which expects the camera 126 m to the side and 10 m up.
    const double t = std::clamp((400.0 - r) / 300.0, 0.0, 1.0);
    const double e = t * t * (3 - 2 * t);
    EXPECT_NEAR(p.x, 59.0 + (126.0 - 59.0) * e, 1e-2);
    EXPECT_NEAR(p.y, 1.5 + (10.0 - 1.5) * e, 1e-2);
}
