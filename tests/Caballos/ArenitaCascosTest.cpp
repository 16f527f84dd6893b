/*
 * Checks when a horse throws sand, what the puff picture looks like, and how the emitter node
 * behaves in a small race. The first two call plain functions with no scene. The race fixture puts
 * the settings node, routers and camera in place, and ArenitaCascos decides on entering the tree
 * whether to make emitters. Moving a router between driver steps then gives the speed that turns
 * its emitter on.
 */
#include "Caballos/ArenitaCascos.h"
#include "Caballos/ClasesCaballos.h"

#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/resources/Image.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zrv {
namespace {

using engine::Vector3;

TEST(ArenitaCascos, WhoThrowsSand) {
    const ReglasArena reglas;
    const Vector3 cerca(0, 5, 10);
    const Vector3 lejos(0, 5, 200);
    // An eighth of a second is exact in binary, so the limit cases land right on their limits:
    // 0.375 / 0.125 is 3 m/s and 50 / 0.125 is 400 m/s, and both must be off. The galloping case
    // is 12 m/s.
    const double dt = 0.125;
    struct Caso {
        const char* que;
        Vector3 antes, ahora;
        const Vector3* camara;
        bool encendido;
    };
    const Caso casos[] = {
        {"galloping near the camera", {0, 0, 0}, {0, 0, -1.5f}, &cerca, true},
        {"standing in the gate", {0, 0, 0}, {0, 0, 0}, &cerca, false},
        {"at the minimum speed", {0, 0, 0}, {0, 0, -0.375f}, &cerca, false},
        {"beyond 120 of the camera", {0, 0, 0}, {0, 0, -1.5f}, &lejos, false},
        {"a jump of 400 m/s or more", {0, 0, 0}, {0, 0, -50.0f}, &cerca, false},
        {"no camera", {0, 0, 0}, {0, 0, -1.5f}, nullptr, false},
        {"a climb alone is no speed", {0, 0, 0}, {0, 2.0f, 0}, &cerca, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(arena_de_caballo(c.antes, c.ahora, c.ahora, c.camara, dt, reglas).encendido,
                  c.encendido);
    }
    // Placed behind the horse's centre, against the travel, at ground height + 0.1.
    const ArenaDeCaballo a =
        arena_de_caballo({0, 3, 0}, {1.5f, 3, 0}, {2, 4, 0}, &cerca, dt, reglas);
    // The travel is along +X and the centre is at x = 2, so 1.5 behind it is 0.5. The height stays
    // 1.2 although the router is at 3 and the centre at 4.
    EXPECT_NEAR(a.posicion.x, 0.5f, 1e-6f);
    EXPECT_NEAR(a.posicion.y, 1.2f, 1e-6f);
    EXPECT_NEAR(a.posicion.z, 0.0f, 1e-6f);
}

TEST(ArenitaCascos, PuffFadesFromTheCentre) {
    const auto puff = imagen_bocanada();
    ASSERT_EQ(puff->width(), 32);
    // Pixel (16, 16) lies half a pixel off the centre, where the fade formula gives nearly 3 and
    // is clamped to 1. The corner is farther than the radius and clamps to 0.
    EXPECT_FLOAT_EQ(puff->get_pixel(16, 16).a, 1.0f);
    EXPECT_FLOAT_EQ(puff->get_pixel(0, 0).a, 0.0f);
    EXPECT_FLOAT_EQ(puff->get_pixel(16, 16).r, 1.0f);
    // Pixel (4, 16) has its centre 11.5 and 0.5 from the picture's centre.
    const float d = std::hypot(11.5f, 0.5f) / 16.0f;
    // d is about 0.72, so alpha is about 0.84; the tolerance is one step of an 8-bit channel.
    EXPECT_NEAR(puff->get_pixel(4, 16).a, (1.0f - d) * 3.0f, 1.0f / 255);
}

// Offers pista_arena as a tunable on a node named ConfiguracionCarrera, so the setting can be read
// by name without the real class.
struct ConfigDePrueba final : engine::Node {
    bool pista_arena = false;
    ConfigDePrueba() : engine::Node("ConfiguracionCarrera") {}
    static void bind_class(engine::ClassInfo<ConfigDePrueba>& c) {
        c.tunable("pista_arena", &ConfigDePrueba::pista_arena);
    }
};

struct Carrera {
    engine::Application app;
    // Declared after `app`, which it refers to. Each step lasts 0.1 s.
    engine::HeadlessDriver driver{app, 0.1};
    ArenitaCascos* arena = nullptr;
    std::vector<engine::PathFollow3D*> enrutadores;

    static engine::ApplicationOptions opciones() {
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_caballos_arena").string();
        o.seed = 3;
        o.manual_clock = true;
        return o;
    }

    explicit Carrera(bool sand) : app(opciones()) {
        register_caballos_classes();
        engine::register_class<ConfigDePrueba, engine::Node>("ConfigDePrueba");
        auto config = std::make_unique<ConfigDePrueba>();
        config->pista_arena = sand;
        // The settings must be in place before the scene enters the tree below: the turf test
        // reads the emitter count without running a frame.
        app.add_singleton(std::move(config));
        auto escena = std::make_unique<engine::Node3D>("PistaDeCarrera");
        auto& pista = escena->add_child(std::make_unique<engine::Node3D>("TrackPath"));
        for (int k = 1; k <= 3; ++k) {
            auto& r = pista.add_child(
                std::make_unique<engine::PathFollow3D>("Enrutador_Caballo" + std::to_string(k)));
            r.set_position({static_cast<float>(k) * 3.0f, 0, 0});
            enrutadores.push_back(&r);
        }
        // The finish is a PathFollow3D like the horses' routers, so the type alone cannot tell
        // them apart.
        pista.add_child(std::make_unique<engine::PathFollow3D>("Meta_LLegada"));
        auto& camara = escena->add_child(std::make_unique<engine::Camera3D>("Camara"));
        camara.set_position({0, 5, 20});
        arena = &escena->add_child(std::make_unique<ArenitaCascos>());
        engine::Node3D& s = app.tree().root().add_child(std::move(escena));
        // Without a current camera the rule leaves every horse dark, so the sand test depends on
        // this call.
        engine::main_viewport(app.tree())
            .set_current_camera(s.get_node_as<engine::Camera3D>("Camara"));
    }
};

TEST(ArenitaCascos, TurfRaceMakesNoEmitters) {
    Carrera turf(false);
    EXPECT_EQ(turf.arena->cantidad_emisores(), 0u);
    // On turf the node must also stop asking for frames.
    EXPECT_FALSE(turf.arena->is_processing());
}

TEST(ArenitaCascos, SandRaceLightsOnlyGallopingHorses) {
    Carrera arena(true);
    ASSERT_EQ(arena.arena->cantidad_emisores(), 3u);  // one per router, not the finish line
    engine::CPUParticles3D* emisor = arena.arena->emisor_de(*arena.enrutadores[0]);
    ASSERT_NE(emisor, nullptr);
    EXPECT_FALSE(emisor->emitting);
    EXPECT_EQ(emisor->amount, 18);
    for (int i = 0; i < 3; ++i) {
        engine::PathFollow3D* r = arena.enrutadores[0];
        r->set_position(r->position() + Vector3(0, 0, -1.5f));  // 15 m/s
        arena.driver.step();
    }
    EXPECT_TRUE(emisor->emitting);
    // The horse runs toward -Z, so 1.5 behind it means a larger z.
    EXPECT_NEAR(emisor->global_position().z, arena.enrutadores[0]->position().z + 1.5f, 1e-4f);
    EXPECT_NEAR(emisor->global_position().y, 1.2f, 1e-5f);
    EXPECT_FALSE(arena.arena->emisor_de(*arena.enrutadores[1])->emitting);  // standing
}

}  // namespace
}  // namespace zrv
