// The weather draw and what it does to the scene: sun, the private environment copy, surface
// tints, particles over the camera and the patches on the lanes.
#include "BancoEscenografia.h"

#include "scenery/trackside/ControlClimaPista.h"
#include "scenery/trackside/PistaGramagd.h"

#include "engine/render/Viewport.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/WorldEnvironment.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using engine::Color;
using engine::Vector3;
using prueba::BancoEscenografia;

// An aggregate filled by position, so field order matters: {"Seco", "Normal", "Noche", true}
// forces the three draws and turns on the scene's fog. New fields belong at the end.
struct Forzado {
    std::string clima = "Azar", condicion = "Azar", horario = "Azar";
    bool niebla_escena = false;
    int charcos = 80;
};

// The race scene with a sun of energy 1.2, an environment, the turf band, a sand surface with a
// standard material, and the weather node last.
struct BancoClima {
    BancoEscenografia banco;
    // Held here as well as by the node, so a test can still inspect the scene's own environment
    // after the weather has put another in its place.
    std::shared_ptr<engine::Environment> env_escena;

    // Everything the builder reads must be set before cargar() runs at the end: the environment,
    // the armar callback and the sand switch in the configuration.
    BancoClima(const std::string& etiqueta, const Forzado& f, bool arena = false) : banco(etiqueta) {
        env_escena = std::make_shared<engine::Environment>();
        env_escena->fog_enabled = f.niebla_escena;
        env_escena->fog_light_color = Color(0.9f, 0.9f, 0.9f);
        // The callback keeps this, so the fixture must not be copied or moved while the bench can
        // still call it. The forced values are captured by value and do not depend on the caller's
        // object.
        banco.armar = [this, f](engine::Node3D& raiz) {
            auto sol = std::make_unique<engine::DirectionalLight3D>("Sol");
            sol->light_energy = 1.2f;
            raiz.add_child(std::move(sol));
            auto ent = std::make_unique<engine::WorldEnvironment>("Entorno");
            ent->environment = env_escena;
            raiz.add_child(std::move(ent));
            auto grama = std::make_unique<PistaGramagd>();
            grama->textura = "Pista/Cesped.png";
            raiz.add_child(std::move(grama));
            auto suelo = std::make_unique<engine::MeshInstance3D>("SueloArena");
            suelo->set_mesh(engine::primitives::box({10, 0.4f, 10}));
            // The alpha of 0.5 is deliberate: a wet surface must come out with alpha 1, which a
            // material that was opaque from the start could not show.
            suelo->set_material_override(engine::StandardMaterial3D::create(Color(0.8f, 0.6f, 0.4f, 0.5f)));
            raiz.add_child(std::move(suelo));
            auto clima = std::make_unique<ControlClimaPista>();
            clima->forzar_clima = f.clima;
            clima->forzar_condicion = f.condicion;
            clima->forzar_horario = f.horario;
            clima->cantidad_charcos = f.charcos;
            // The path is relative to the weather node, so the sand surface has to be its sibling
            // under the root.
            clima->superficie_arena = "../SueloArena";
            raiz.add_child(std::move(clima));
        };
        banco.config().pista_arena = arena;
        banco.cargar();
    }
    ControlClimaPista& clima() { return banco.nodo<ControlClimaPista>("Control_Clima_Pista"); }
    engine::DirectionalLight3D& sol() { return banco.nodo<engine::DirectionalLight3D>("Sol"); }
    // Reads whatever the node holds now, which after the weather has run is the private copy and
    // not env_escena.
    engine::Environment& env() { return *banco.nodo<engine::WorldEnvironment>("Entorno").environment; }
    // Precondition: the turf has built its surface with a ShaderMaterial as override. The cast
    // result is used without a null check, and so is the one in arena().
    double brillo() {
        auto* m = dynamic_cast<engine::ShaderMaterial*>(
            banco.nodo<engine::MeshInstance3D>("PistaGramagd/Superficie").material_override().get());
        return m->get_parameter("brillo_grama").as_real();
    }
    engine::StandardMaterial3D& arena() {
        return *dynamic_cast<engine::StandardMaterial3D*>(
            banco.nodo<engine::MeshInstance3D>("SueloArena").material_override().get());
    }
    // The container may not exist when no patches were laid, and that counts as zero.
    size_t manchas() { return clima().manchas() ? clima().manchas()->get_child_count() : 0; }
};

// Probabilities of 0 and 1 make each draw certain, whatever the seed. In the rain row the
// snow-remnant chance is also 1, yet the result is "Mojada": rain settles the condition before
// that chance is considered. In the dry rows the remnants and wet chances decide.
TEST(Clima, DrawFollowsTheProbabilitiesInOrder) {
    struct Caso {
        double nieve, lluvia, restos, mojada, noche;
        const char *clima, *condicion, *horario;
    } casos[] = {
        {1, 0, 0, 0, 0, "Nieve", "Restos de nieve", "Dia"},
        {0, 1, 1, 0, 1, "Lluvia", "Mojada", "Noche"},
        {0, 0, 1, 0, 0, "Seco", "Restos de nieve", "Dia"},
        {0, 0, 0, 1, 0, "Seco", "Mojada", "Dia"},
        {0, 0, 0, 0, 0, "Seco", "Normal", "Dia"},
    };
    // The node is never added to a tree, so sortear() has to work from its fields and the
    // generator alone. Each row overwrites all five probabilities, and nothing carries over.
    ControlClimaPista clima;
    engine::Random azar(5);
    for (const Caso& c : casos) {
        clima.probabilidad_nieve = c.nieve;
        clima.probabilidad_lluvia = c.lluvia;
        clima.probabilidad_restos_nieve_sin_nieve = c.restos;
        clima.probabilidad_mojada_sin_lluvia = c.mojada;
        clima.probabilidad_noche = c.noche;
        const SorteoClima s = clima.sortear(azar);
        EXPECT_EQ(s.clima, c.clima);
        EXPECT_EQ(s.condicion, c.condicion);
        EXPECT_EQ(s.horario, c.horario);
    }
    // Forced values win and draw nothing.
    clima.forzar_clima = "Lluvia";
    clima.forzar_condicion = "Normal";
    clima.forzar_horario = "Noche";
    // Two generators with one seed stay in step only if neither is used more than the other. One
    // number taken inside sortear() would put a ahead, and the next randi() values would be
    // expected to differ.
    engine::Random a(9), b(9);
    const SorteoClima s = clima.sortear(a);
    EXPECT_EQ(s.condicion, "Normal");
    EXPECT_EQ(a.randi(), b.randi());
}

TEST(Clima, EffectsOnTheSunAndAPrivateEnvironment) {
    // Rain halves the sun, 1.2 to 0.6, and night multiplies by 0.45, so a snowy night gives 0.8 ×
    // 0.45 = 0.36. Rain and snow switch fog on with their own distances. Night alone does not: it
    // only recolours fog that the scene or the weather already has, and leaves the distances as
    // they were.
    struct Caso {
        Forzado f;
        float energia;
        bool niebla;
        Color color_niebla;
        float inicio, fin;
        bool particulas;
    } casos[] = {
        {{"Seco", "Normal", "Dia"}, 1.2f, false, Color(0.9f, 0.9f, 0.9f), 10, 100, false},
        {{"Lluvia", "Normal", "Dia"}, 0.6f, true, Color::hex("8c949e"), 250, 1100, true},
        {{"Nieve", "Normal", "Noche"}, 0.8f * 0.45f, true, Color::hex("0d121f"), 120, 700, true},
        {{"Seco", "Normal", "Noche"}, 1.2f * 0.45f, false, Color(0.9f, 0.9f, 0.9f), 10, 100, false},
        {{"Seco", "Normal", "Noche", true}, 1.2f * 0.45f, true, Color::hex("0d121f"), 10, 100, false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.f.clima + " " + c.f.horario);
        BancoClima b("weather_fx_" + std::to_string(n++), c.f);
        EXPECT_NEAR(b.sol().light_energy, c.energia, 1e-5f);
        EXPECT_EQ(b.env().fog_enabled, c.niebla);
        EXPECT_EQ(b.env().fog_light_color, c.color_niebla);
        EXPECT_FLOAT_EQ(b.env().fog_depth_begin, c.inicio);
        EXPECT_FLOAT_EQ(b.env().fog_depth_end, c.fin);
        EXPECT_EQ(b.clima().emisor() != nullptr, c.particulas);
        EXPECT_NE(&b.env(), b.env_escena.get());  // the scene's own is never edited
        // Fog may be on in the scene's own environment only if the case asked for it; otherwise
        // the weather wrote through to the shared resource.
        EXPECT_FALSE(b.env_escena->fog_enabled && !c.f.niebla_escena);
        if (c.f.horario == "Noche") {
            EXPECT_EQ(b.sol().light_color, Color::hex("9eb3e6"));
            EXPECT_EQ(b.env().background_color, Color::hex("0a0f1f"));
        }
        EXPECT_EQ(b.manchas(), 0u);  // "Normal": no patches, no tint
        // 1.35 is the turf's untouched brightness, the base for the tint factors in the next test.
        EXPECT_DOUBLE_EQ(b.brillo(), 1.35);
    }
}

TEST(Clima, WetAndSnowRemnantsTintTheSurfacesAndLayPatches) {
    {
        BancoClima b("weather_wet", {"Seco", "Mojada", "Dia"});
        // Wet turf darkens to 1.35 × 0.55 = 0.7425, and the sand's red goes from 0.8 to 0.8 × 0.85
        // = 0.68.
        EXPECT_NEAR(b.brillo(), 1.35 * 0.55, 1e-9);
        EXPECT_NEAR(b.arena().albedo_color.r, 0.8f * 0.85f, 1e-5f);
        EXPECT_FLOAT_EQ(b.arena().albedo_color.a, 1.0f);
        EXPECT_FLOAT_EQ(b.arena().roughness, 0.6f);
        EXPECT_EQ(b.clima().emisor(), nullptr);
        EXPECT_FALSE(b.env().fog_enabled);
        ASSERT_EQ(b.manchas(), 80u);
        // Patches lie on the lanes, 5 cm over the turf top, casting no shadow.
        const float tope = b.banco.nodo<engine::MeshInstance3D>("PistaGramagd/Superficie").global_aabb().position.y +
                           b.banco.nodo<engine::MeshInstance3D>("PistaGramagd/Superficie").global_aabb().size.y;
        for (const auto& h : b.clima().manchas()->children()) {
            auto* m = dynamic_cast<engine::MeshInstance3D*>(h.get());
            ASSERT_NE(m, nullptr);
            EXPECT_NEAR(m->global_position().y, tope + 0.05f, 1e-4f);
            EXPECT_FALSE(m->cast_shadow);
        }
        // A second draw starts from the scene's own values: no compounding.
        b.clima().nuevo_sorteo();
        // The condition is forced, so the second draw gives the same result, and one frame lets it
        // take effect. Starting from the tinted value would give 1.35 × 0.55 × 0.55, about 0.41.
        b.banco.driver.step();
        EXPECT_NEAR(b.brillo(), 1.35 * 0.55, 1e-9);
        // Still 80 and not 160: the patches of the first draw are gone before the count is taken.
        EXPECT_EQ(b.manchas(), 80u);
    }
    {
        BancoClima b("weather_snow_night", {"Seco", "Restos de nieve", "Noche"});
        EXPECT_NEAR(b.brillo(), 1.35 * 1.35, 1e-9);
        // The tint moves 35 % of the way from the scene's colour to a near white. For green that
        // is 0.6 + 0.35 × (0.941 − 0.6), about 0.72.
        const Color esperado = Color(0.8f, 0.6f, 0.4f, 0.5f).lerp(Color::hex("edf0f7"), 0.35f);
        EXPECT_NEAR(b.arena().albedo_color.g, esperado.g, 1e-5f);
        auto* m = dynamic_cast<engine::MeshInstance3D*>(b.clima().manchas()->get_child(0));
        auto* mat = dynamic_cast<engine::StandardMaterial3D*>(m->material_override().get());
        // An unshaded material ignores the dimmed sun, so the darkness of the night has to be in
        // the patch colour itself.
        EXPECT_NEAR(mat->albedo_color.r, 0.6f, 1e-5f);  // grey at night, fully opaque
        EXPECT_FLOAT_EQ(mat->albedo_color.a, 1.0f);
        EXPECT_TRUE(mat->unshaded);
    }
}

TEST(Clima, PatchCountsOnSandAndTheOffSwitch) {
    {
        BancoClima b("weather_sand", {"Seco", "Mojada", "Dia"}, true);
        // On a sand track the default amount of 80 gives twice as many patches.
        EXPECT_EQ(b.manchas(), 160u);
    }
    {
        Forzado f{"Seco", "Mojada", "Dia"};
        // The condition is still "Mojada", so the zero amount alone must keep the patches away.
        f.charcos = 0;
        BancoClima b("weather_sand_off", f, true);
        EXPECT_EQ(b.manchas(), 0u);
    }
}

TEST(Clima, BlobShapesAreOpaqueInsideAndClearAtTheCorners) {
    engine::Random azar(3);
    // The outline is drawn from the generator, so the checks keep to the centre and the four
    // corners, which must hold for any outline. Clear corners hide the square edge of the quad.
    const auto img = imagen_mancha(azar, 64, 0.03);
    EXPECT_FLOAT_EQ(img->get_pixel(32, 32).a, 1.0f);
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) {
        EXPECT_FLOAT_EQ(img->get_pixel(x, y).a, 0.0f);
    }
    const auto copo = imagen_copo();
    EXPECT_GT(copo->get_pixel(16, 16).a, 0.9f);
    EXPECT_FLOAT_EQ(copo->get_pixel(0, 0).a, 0.0f);
}

TEST(Clima, EmitterRidesAboveTheCameraButNotWhilePaused) {
    // Snow is forced because the emitter exists only when something falls; "Seco" would leave it
    // null.
    BancoClima b("weather_follow", {"Nieve", "Normal", "Dia"});
    auto& camara = b.banco.raiz().add_child(std::make_unique<engine::Camera3D>("Camara"));
    camara.make_current();
    // The emitter keeps the camera's x and z and rides 18 m higher: 3 + 18 = 21.
    camara.set_global_position({100, 3, -50});
    b.banco.driver.step();
    ASSERT_NE(b.clima().emisor(), nullptr);
    EXPECT_LT(glm::length(b.clima().emisor()->global_position() - Vector3(100, 21, -50)), 1e-4f);
    b.banco.arbol().set_paused(true);
    camara.set_global_position({0, 3, 0});
    // A frame still passes while paused, so an unchanged position shows that the follow step was
    // skipped, not that no time went by.
    b.banco.driver.step();
    EXPECT_LT(glm::length(b.clima().emisor()->global_position() - Vector3(100, 21, -50)), 1e-4f);
    b.banco.arbol().set_paused(false);
    // One frame after the pause the emitter is over the camera's new place, with no gradual
    // catching up.
    b.banco.driver.step();
    EXPECT_LT(glm::length(b.clima().emisor()->global_position() - Vector3(0, 21, 0)), 1e-4f);
}

}  // namespace
}  // namespace zrv
