// The race nodes of the shipped scene at work: the race music on the "Musica" bus from the
// start until the menu music takes over after the finish, a numbered saddle cloth on every
// horse, hoof sand on a sand race (and none on turf), and the weather tinting the sand.
#include "Escena.h"

#include "cameras_sound/GestorCamaras.h"
#include "race/GestorNivel.h"
#include "scenery/trackside/ControlClimaPista.h"

#include "engine/audio/AudioStreamPlayer.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/CollisionShape3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using engine::Vector2;
using engine::Vector3;
using zrv::prueba::Juego;

// Boots the game up to the start screen and leaves the race unstarted, so each test chooses when
// to call partir. escena() asks the Juego again on every call, so it still gives the current scene
// after a reload, while node pointers taken before the reload must be looked up again.
struct Carrera {
    Juego j;
    explicit Carrera(const std::string& etiqueta) : j(etiqueta) {
        j.arrancar();
        j.cuadros(3);
    }
    engine::Node& escena() { return j.escena(); }
    std::vector<engine::PathFollow3D*> enrutadores() {
        std::vector<engine::PathFollow3D*> r;
        for (engine::Node* n : escena().get_node_or_null("TrackPath")->children_with_prefix("Enrutador_Caballo")) {
            r.push_back(dynamic_cast<engine::PathFollow3D*>(n));
        }
        return r;
    }
};

// Walks depth first and appends to out without clearing it. The test is a prefix match (rfind at
// position 0 matches only at the start), so "Numero" also finds a node called "Numero2". The
// starting node itself can match, and the search goes on below a match.
void buscar(engine::Node& n, const std::string& nombre, std::vector<engine::Node*>& out) {
    if (n.name().rfind(nombre, 0) == 0) {
        out.push_back(&n);
    }
    for (const auto& c : n.children()) {
        buscar(*c, nombre, out);
    }
}

TEST(EscenaCarrera, RaceMusicPlaysOnTheMusicBusUntilTheMenuSongTakesOverAfterTheFinish) {
    Carrera c("escena_musica");
    auto* musica = c.escena().get_node_as<engine::AudioStreamPlayer>("MusicaCarrera");
    auto* previa = c.escena().get_node_as<engine::AudioStreamPlayer>("MusicaPrevia");
    engine::Node* jockey = c.escena().get_node_or_null("TrackPath/Enrutador_Caballo1/Jockey");
    ASSERT_TRUE(musica != nullptr && previa != nullptr && jockey != nullptr);
    // Silence here is what lets the later is_playing() check show that pressing PARTIDA brought
    // the music in.
    EXPECT_FALSE(musica->is_playing()) << "race music before the start";
    ASSERT_TRUE(zrv::prueba::partir(c.j));
    c.j.cuadros(30 * 5);  // the countdown, the release, and the race song's delay
    EXPECT_TRUE(musica->is_playing());
    EXPECT_EQ(musica->bus(), "Musica");
    // Well above the -40 dB that counts as ducked further down, so the later dip is a real change
    // of level.
    EXPECT_GT(musica->volume_db(), -20.0);
    int cuadros = 0;
    // Steps one frame at a time, at most 3600, to stop right at the finish and leave the ducking
    // that follows to be watched from its beginning. The loop also ends when the frames run out,
    // so the flag is asserted again afterwards.
    while (!jockey->get("carrera_terminada").as_bool() && cuadros++ < 30 * 120) {
        c.j.cuadros(1);
    }
    ASSERT_TRUE(jockey->get("carrera_terminada").as_bool());
    // The crowd's climax ducks the race music, then the menu song comes back over it and the
    // race music stops.
    bool callada = false;
    for (int i = 0; i < 30 * 12 && musica->is_playing(); ++i) {
        c.j.cuadros(1);
        // Latches the dip: the volume is sampled after each frame because a later level could not
        // tell whether the music had been ducked before it stopped.
        callada = callada || musica->volume_db() <= -40.0;
    }
    EXPECT_TRUE(callada);
    EXPECT_FALSE(musica->is_playing());
    EXPECT_TRUE(previa->is_playing());
    EXPECT_GT(previa->volume_db(), 0.0);
}

TEST(EscenaCarrera, EveryHorseWearsSaddleClothsWithItsStallNumber) {
    Carrera c("escena_guardrapas");
    c.j.cuadros(15);  // 0.3 s on the paused start screen
    auto* gestor = c.j.app.tree().root().get_node_as<zrv::GestorNivel>("GestorNivel");
    ASSERT_NE(gestor, nullptr);
    const auto routers = c.enrutadores();
    ASSERT_EQ(routers.size(), 10u);
    std::set<int> puestos;
    for (engine::PathFollow3D* r : routers) {
        std::vector<engine::Node*> panos;
        for (const auto& hijo : r->children()) {
            auto* modelo = dynamic_cast<engine::Node3D*>(hijo.get());
            // Cloths on hidden models are not counted, so the single cloth required below belongs
            // to the horse model that is showing.
            if (modelo != nullptr && modelo->is_visible() && modelo->name().rfind("Caballo", 0) == 0) {
                buscar(*modelo, "Guardrapa", panos);
            }
        }
        ASSERT_EQ(panos.size(), 1u) << r->name();
        const int puesto = gestor->obtener_puesto(r);
        // A set drops repeats: if two horses shared stall 4, ten routers would leave only nine
        // entries and the final size check would fail.
        puestos.insert(puesto);
        std::vector<engine::Node*> numeros, telas;
        buscar(*panos.front(), "Numero", numeros);
        buscar(*panos.front(), "Pano", telas);
        EXPECT_EQ(telas.size(), 2u) << r->name() << ": one cloth on each flank";
        ASSERT_EQ(numeros.size(), 2u) << r->name();
        for (engine::Node* n : numeros) {
            // The label must be the plain decimal number, so stall 7 reads "7" and not "07".
            EXPECT_EQ(dynamic_cast<engine::Label3D*>(n)->text, std::to_string(puesto)) << r->name();
        }
    }
    EXPECT_EQ(puestos.size(), 10u) << "two horses share a stall number";
}

// Counts the direct children that are particle emitters switched on at this moment; other kinds of
// node count as zero.
int emitiendo(engine::Node& arenita) {
    int n = 0;
    for (const auto& c : arenita.children()) {
        auto* e = dynamic_cast<engine::CPUParticles3D*>(c.get());
        n += e != nullptr && e->emitting ? 1 : 0;
    }
    return n;
}

TEST(EscenaCarrera, HoofSandFliesOnASandRaceOnlyOnceTheHorsesGallop) {
    Carrera c("escena_arenita");
    engine::Node* arenita = c.escena().get_node_or_null("ArenitaCascos");
    ASSERT_NE(arenita, nullptr);
    EXPECT_EQ(arenita->get_child_count(), 0u) << "emitters on a turf race";

    // This reloads the scene, so the ArenitaCascos pointer from the turf race no longer serves and
    // is fetched again below. The configuration node sits under the tree's root, outside the
    // scene.
    zrv::prueba::carrera_de_arena(c.j);
    auto* cfg = c.j.app.tree().root().get_node_as<zrv::ConfiguracionCarrera>("ConfiguracionCarrera");
    ASSERT_TRUE(cfg->pista_arena);
    arenita = c.escena().get_node_or_null("ArenitaCascos");
    ASSERT_NE(arenita, nullptr);
    EXPECT_EQ(arenita->get_child_count(), 10u);
    ASSERT_TRUE(zrv::prueba::partir(c.j));
    c.j.cuadros(30 * 2);
    EXPECT_EQ(emitiendo(*arenita), 0) << "sand from horses standing in the gate";
    int mas = 0;
    for (int i = 0; i < 30 * 6; ++i) {
        c.j.cuadros(1);
        // Keeps the peak over 180 frames, since emitters may switch off again before the last one.
        mas = std::max(mas, emitiendo(*arenita));
    }
    EXPECT_GT(mas, 0);
    // The sand sits just above the ground the track lies on (near y = 0), not a metre over it.
    for (const auto& e : arenita->children()) {
        auto* p = dynamic_cast<engine::CPUParticles3D*>(e.get());
        if (p != nullptr && p->emitting) {
            // Accepts heights from 0.05 to 0.15, measured only on emitters still running in the
            // last frame.
            EXPECT_NEAR(p->global_transform().origin.y, 0.1f, 0.05f);
        }
    }
}

TEST(EscenaCarrera, WetAndSnowyConditionsTintTheSandSurface) {
    Carrera c("escena_arena_mojada");
    auto* arena = c.escena().get_node_as<engine::MeshInstance3D>("PistaArena/Superficie_Arena");
    ASSERT_NE(arena, nullptr);
    auto* clima = c.escena().get_node_as<zrv::ControlClimaPista>("Control_Clima_Pista");
    clima->forzar_clima = "Seco";
    clima->forzar_horario = "Dia";
    clima->forzar_condicion = "Normal";  // whatever the load drew, the sand's own look
    // The forced values are plain fields; the draw is what applies them, so every change of
    // condition below is followed by another call.
    clima->nuevo_sorteo();
    auto* propia = dynamic_cast<engine::StandardMaterial3D*>(arena->material_override().get());
    ASSERT_NE(propia, nullptr) << "the sand surface has no material of its own to tint";
    // Copied by value, so the dry colour survives even if a later draw tints this same material in
    // place.
    const engine::Color seca = propia->albedo_color;
    clima->forzar_condicion = "Mojada";
    clima->nuevo_sorteo();
    auto* mojada = dynamic_cast<engine::StandardMaterial3D*>(arena->material_override().get());
    ASSERT_NE(mojada, nullptr);
    // Wet sand keeps 85% of the dry red: 0.80 would become 0.68.
    EXPECT_NEAR(mojada->albedo_color.r, seca.r * 0.85f, 1e-4f);
    clima->forzar_condicion = "Restos de nieve";
    clima->nuevo_sorteo();
    auto* nieve = dynamic_cast<engine::StandardMaterial3D*>(arena->material_override().get());
    // Measured against the dry colour, although this draw follows the wet one.
    EXPECT_GT(nieve->albedo_color.b, seca.b + 0.1f);
}

TEST(EscenaCarrera, OverheadCameraJoinsTheWheelAndHoversOverThePlayersHorse) {
    Carrera c("escena_aerea");
    auto* director = c.escena().get_node_as<zrv::GestorCamaras>("GestorCamaras");
    auto* aerea = c.escena().get_node_as<engine::Camera3D>("Camera");
    ASSERT_TRUE(director != nullptr && aerea != nullptr);
    // A local copy, so begin and end passed to find belong to the same container.
    const auto rueda = director->rueda();
    EXPECT_NE(std::find(rueda.begin(), rueda.end(), aerea), rueda.end());
    ASSERT_TRUE(zrv::prueba::partir(c.j));
    c.j.cuadros(30 * 6);
    auto* jugador = c.escena().get_node_as<engine::Node3D>("TrackPath/Enrutador_Caballo1");
    const Vector3 arriba = aerea->global_transform().origin, caballo = jugador->global_transform().origin;
    // Height is left out by comparing x and z alone: an offset of 3 along x and 4 along z gives 5,
    // just at the limit. The next check covers the height.
    EXPECT_NEAR(glm::distance(Vector2(arriba.x, arriba.z), Vector2(caballo.x, caballo.z)), 0.0f, 5.0f);
    EXPECT_GT(arriba.y, caballo.y + 20.0f);
}

TEST(EscenaCarrera, GroundCarriesAStaticBodyWhoseConcaveShapeIsTheGroundMesh) {
    Carrera c("escena_colision");
    auto* cuerpo = c.escena().get_node_as<engine::StaticBody3D>("ColisionSuelo");
    ASSERT_NE(cuerpo, nullptr);
    auto* forma = cuerpo->get_node_as<engine::CollisionShape3D>("CollisionShape3D");
    ASSERT_NE(forma, nullptr);
    // Holding this shared pointer keeps the loaded shape alive through the regeneration, so the
    // two addresses compared below belong to two living objects.
    auto guardada = std::dynamic_pointer_cast<engine::ConcavePolygonShape3D>(forma->shape);
    ASSERT_NE(guardada, nullptr) << "the scene file carries no shape";
    // The stored shape is what the tool makes of the ground mesh now; loading did not redo it.
    ASSERT_TRUE(cuerpo->set("regenerar_colision", true));
    // The property works as a trigger: it accepts true, yet reads false afterwards.
    EXPECT_FALSE(cuerpo->get("regenerar_colision").as_bool());
    auto nueva = std::dynamic_pointer_cast<engine::ConcavePolygonShape3D>(forma->shape);
    ASSERT_NE(nueva, nullptr);
    // A different object shows that the shape was really rebuilt; otherwise the comparison of
    // faces would be the loaded shape against itself.
    EXPECT_NE(nueva, guardada);
    // Rules out two empty shapes passing as equal.
    EXPECT_GT(nueva->triangle_count(), 0u);
    EXPECT_EQ(nueva->faces, guardada->faces);
}

}  // namespace
