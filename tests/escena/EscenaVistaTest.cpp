// The shipped scene drawn on the software renderer: the turf band shows on the finish straight
// with its mowing stripes, a forced night darkens the sky, a wet track darkens the grass; and
// the pictures people look at (the race from the start camera, the whole venue from the air,
// the night, a sand race with its hoof sand) are saved under build/capturas_escena.
#include "Escena.h"

#include "scenery/trackside/ControlClimaPista.h"

#include "engine/resources/ShaderMaterial.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/WorldEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vector3;
using zrv::prueba::brillo;
using zrv::prueba::Vista;

constexpr int W = Vista::ANCHO, H = Vista::ALTO;

struct VistaEscena : Vista {
    explicit VistaEscena(const std::string& etiqueta) : Vista(etiqueta) {
        if (abierta) {
            j.arrancar();
            j.cuadros(3);  // the open distance's reload, then the deferred builds
        }
    }
    engine::Node& escena() { return j.escena(); }
    engine::Camera3D& camara(const Vector3& desde, const Vector3& hacia, float fov = 60.0f) {
        auto* c = escena().get_node_as<engine::Camera3D>("CamaraPrueba");
        if (c == nullptr) {
            c = &escena().add_child(std::make_unique<engine::Camera3D>("CamaraPrueba"));
            c->far = 6000.0f;
        }
        c->fov = fov;
        c->look_at_from_position(desde, hacia);
        c->make_current();
        return *c;
    }
    // Above the turf band on the oval's finish straight, looking along the running direction.
    void sobre_la_recta() {
        auto* meta = escena().get_node_as<engine::Node3D>("TrackPath/Meta_LLegada");
        ASSERT_NE(meta, nullptr);
        const engine::Transform3D t = meta->global_transform();
        const Vector3 afuera = glm::normalize(t.basis[0]), avance = -glm::normalize(t.basis[2]);
        const Vector3 centro = t.origin + afuera * 60.0f;
        camara(centro - avance * 40.0f + Vector3(0, 45, 0), centro + avance * 30.0f);
    }
    zrv::ControlClimaPista& clima() { return *escena().get_node_as<zrv::ControlClimaPista>("Control_Clima_Pista"); }
    void forzar(const char* clima_, const char* condicion, const char* horario) {
        zrv::ControlClimaPista& c = clima();
        c.forzar_clima = clima_;
        c.forzar_condicion = condicion;
        c.forzar_horario = horario;
        c.nuevo_sorteo();
        j.cuadros(1);
    }
};

#define ABRIR(v)                                      \
    if (!(v).abierta) {                               \
        GTEST_SKIP() << "no GL context on this machine"; \
    }

TEST(EscenaVista, TurfBandShowsOnTheFinishStraightWithItsMowingStripes) {
    VistaEscena v("vista_grama");
    ABRIR(v);
    v.forzar("Seco", "Normal", "Dia");
    v.interfaz(false);
    v.sobre_la_recta();
    const engine::Image con = v.dibujar();
    Vista::guardar(con, "grama_recta_final.png");
    auto* banda = v.escena().get_node_as<engine::MeshInstance3D>("PistaGramagd/Superficie");
    ASSERT_NE(banda, nullptr);
    ASSERT_NE(banda->material_override(), nullptr) << "the band has no grass material";
    banda->hide();
    const engine::Image sin = v.dibujar();
    int cambiados = 0, total = 0;
    for (int y = H / 3; y < H; y += 3) {
        for (int x = 0; x < W; x += 3) {
            const engine::Color a = con.get_pixel(x, y), b = sin.get_pixel(x, y);
            const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            cambiados += d > 0.04f ? 1 : 0;
            ++total;
        }
    }
    EXPECT_GT(cambiados, total / 3) << cambiados << " of " << total << " pixels change without the band";
    // The stripes run along the track, so across the picture the grass gets lighter and darker
    // band after band.
    std::vector<float> perfil;
    for (int x = 0; x < W; x += 4) {
        perfil.push_back(brillo(con, x, 2 * H / 3, x + 4, H));
    }
    float media = 0;
    for (float b : perfil) {
        media += b / float(perfil.size());
    }
    int cruces = 0;
    for (size_t i = 1; i < perfil.size(); ++i) {
        cruces += (perfil[i - 1] - media) * (perfil[i] - media) < 0 ? 1 : 0;
    }
    EXPECT_GE(cruces, 4) << "no mowing stripes across the band";
}

TEST(EscenaVista, ForcedNightDarkensTheSkyAndAWetTrackTheGrass) {
    VistaEscena v("vista_noche");
    ABRIR(v);
    v.interfaz(false);
    v.forzar("Seco", "Normal", "Dia");
    v.sobre_la_recta();
    const float grama_seca = brillo(v.dibujar(), 0, H / 2, W, H);
    v.forzar("Seco", "Mojada", "Dia");
    const float grama_mojada = brillo(v.dibujar(), 0, H / 2, W, H);
    EXPECT_LT(grama_mojada, 0.8f * grama_seca) << "dry " << grama_seca << ", wet " << grama_mojada;
    auto* banda = v.escena().get_node_as<engine::MeshInstance3D>("PistaGramagd/Superficie");
    auto* shader = dynamic_cast<engine::ShaderMaterial*>(banda->material_override().get());
    ASSERT_NE(shader, nullptr);
    EXPECT_NEAR(shader->get_parameter("brillo_grama").as_real(), 1.35 * 0.55, 1e-6);

    // From the home straight toward the main stand, the sky above it.
    const Vector3 desde(-60, 30, 250), hacia(0, 40, 620);
    v.forzar("Seco", "Normal", "Dia");
    v.camara(desde, hacia, 70.0f);
    const float cielo_dia = brillo(v.dibujar(), 0, 0, W, H / 8);
    v.forzar("Seco", "Normal", "Noche");
    const engine::Image noche = v.dibujar();
    Vista::guardar(noche, "noche.png");
    const float cielo_noche = brillo(noche, 0, 0, W, H / 8);
    EXPECT_GT(cielo_dia, 0.3f);
    EXPECT_LT(cielo_noche, 0.1f) << "day sky " << cielo_dia;
}

TEST(EscenaVista, PicturesOfTheRaceTheVenueAndASandRace) {
    VistaEscena v("vista_fotos");
    ABRIR(v);
    v.forzar("Seco", "Normal", "Dia");
    v.interfaz(false);
    // The whole venue from high above the home straight's side, every box dressed; without the
    // haze, which at this height would veil it.
    v.camara({0, 1000, 1250}, {0, 0, 60}, 60.0f);
    auto* entorno = v.escena().get_node_as<engine::WorldEnvironment>("WorldEnvironment");
    ASSERT_NE(entorno, nullptr);
    entorno->environment->fog_enabled = false;
    const engine::Image aerea = v.dibujar();
    // The garden by the main stand: fountain with its logo disc, pond, logo bank, beds, palms.
    v.camara({455, 45, 545}, {500, 6, 625}, 60.0f);
    Vista::guardar(v.dibujar(), "jardin.png");
    entorno->environment->fog_enabled = true;
    Vista::guardar(aerea, "vista_aerea.png");
    EXPECT_GT(brillo(aerea, 0, H / 3, W, H), 0.05f);

    // The race ten seconds after the release, from the start camera.
    auto* prueba = v.escena().get_node_as<engine::Camera3D>("CamaraPrueba");
    prueba->clear_current();
    v.interfaz(true);
    ASSERT_TRUE(zrv::prueba::partir(v.j));
    v.j.cuadros(30 * 13);
    auto* partida = v.escena().get_node_as<engine::Camera3D>("Camara_de_Partida");
    ASSERT_NE(partida, nullptr);
    partida->make_current();
    v.j.cuadros(1);
    Vista::guardar(v.dibujar(), "carrera_10s_camara_partida.png");

    // A sand race a few seconds after the release: sand flies behind the horses near the camera.
    zrv::prueba::carrera_de_arena(v.j);
    v.forzar("Seco", "Normal", "Dia");
    ASSERT_TRUE(zrv::prueba::partir(v.j));
    v.j.cuadros(30 * 6);
    // Close beside the pack, so the sand near the camera flies in the picture.
    auto* jugador = v.escena().get_node_as<engine::Node3D>("TrackPath/Enrutador_Caballo1");
    ASSERT_NE(jugador, nullptr);
    const engine::Transform3D t = jugador->global_transform();
    const Vector3 avance = -glm::normalize(t.basis[2]), afuera = glm::normalize(t.basis[0]);
    v.camara(t.origin + avance * 14.0f + afuera * 12.0f + Vector3(0, 3.0f, 0), t.origin + Vector3(0, 1.0f, 0), 50.0f);
    v.j.cuadros(3);
    engine::Node* arenita = v.escena().get_node_or_null("ArenitaCascos");
    ASSERT_NE(arenita, nullptr);
    int encendidos = 0;
    for (const auto& c : arenita->children()) {
        auto* e = dynamic_cast<engine::CPUParticles3D*>(c.get());
        encendidos += e != nullptr && e->emitting ? 1 : 0;
    }
    EXPECT_GT(encendidos, 0);
    Vista::guardar(v.dibujar(), "carrera_arena_con_arenita.png");
}

}  // namespace
