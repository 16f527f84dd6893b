// The generated ovals, the straight test, the start and laps of every race, and the rail lane
// the course hands the race manager.
#include "BancoCarrera.h"

#include "race/LineaMarcador.h"

#include "engine/scene3d/MeshInstance3D.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(Ovalo, LengthsAndFirstPointMatchTheCourse) {
    struct Caso {
        double S, R, L;
    } casos[] = {{804.0, 318.0, 3606.05}, {341.7, 137.0, 1544.20}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.S);
        auto curva = construir_ovalo(c.S, c.R, 24);
        EXPECT_EQ(curva->point_count(), 51u);  // 50 points and the closing one
        EXPECT_NEAR(curva->baked_length(), c.L, 0.01);
        const engine::Vector3 p0 = curva->sample_baked(0.0);
        EXPECT_NEAR(p0.x, c.S / 2.0, 1e-3);
        EXPECT_NEAR(p0.z, -c.R, 1e-3);
    }
}

TEST(Ovalo, StraightZonesReachAFewMetresIntoTheTurns) {
    auto grama = construir_ovalo(804.0, 318.0, 24);
    auto arena = construir_ovalo(341.7, 137.0, 24);
    const double L = grama->baked_length();
    struct Caso {
        const engine::Curve3D* curva;
        double offset;
        bool recta;
    } casos[] = {
        {grama.get(), 400.0, true},   {grama.get(), 2204.0, true},   // mid straights
        {grama.get(), 1300.0, false}, {grama.get(), 3100.0, false},  // mid turns
        {grama.get(), 809.0, true},   {grama.get(), 815.0, false},   // ~7 m into the turn
        {grama.get(), 400.0 + L, true}, {grama.get(), 400.0 - L, true},  // wrapped
        {arena.get(), 170.0, true},   {arena.get(), 344.0, true},    {arena.get(), 348.0, false},
        {arena.get(), 550.0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(es_zona_recta_en(c.curva, c.offset), c.recta);
    }
    engine::Curve3D vacia;
    EXPECT_FALSE(es_zona_recta_en(&vacia, 10.0));
    EXPECT_FALSE(es_zona_recta_en(nullptr, 10.0));
}

TEST(Ovalo, AStartInATurnMovesBackOntoTheStraight) {
    auto grama = construir_ovalo(804.0, 318.0, 24);
    // 65 units into the turn: back in steps of 2 to the zone's end, then 60 more.
    const double salida = mover_a_recta(*grama, 869.0, 2.0, 60.0);
    EXPECT_NEAR(salida, 749.0, 2.5);
    EXPECT_TRUE(es_zona_recta_en(grama.get(), salida));
    EXPECT_DOUBLE_EQ(mover_a_recta(*grama, 400.0, 2.0, 60.0), 400.0);  // already straight
    // Just past the middle of a turn the far end is nearer: forward, 60 beyond it.
    const double adelante = mover_a_recta(*grama, 1400.0, 2.0, 60.0);
    EXPECT_GT(adelante, 1795.0);
    EXPECT_TRUE(es_zona_recta_en(grama.get(), adelante));
}

struct FilaSalida {
    const char* etiqueta;
    double salida;
    int vueltas;
};

// Starts with the scene's finish at 2205 on the turf front straight (centred to ~2204.5) and
// the sand finish at the middle of the sand front straight.
constexpr FilaSalida SALIDAS[9] = {
    {"800m", 56.0, 1},       {"1200m", 604.5, 1},   {"1600m", 204.5, 1},
    {"1800m", 749.75, 2},    {"2000m", 531.25, 2},  {"3000m", 751.0, 3},
    {"1100m", 177.95, 1},    {"1700m", 193.15, 2},  {"2500m", 208.35, 3},
};

TEST(Curso, StartLapsAndFinishOfEveryRace) {
    prueba::Banco banco("salidas");
    for (const FilaCarrera& fila : CARRERAS) {
        SCOPED_TRACE(fila.etiqueta);
        banco.config().aplicar_carrera(fila);
        banco.cargar();
        const FilaSalida* esperado = nullptr;
        for (const FilaSalida& s : SALIDAS) {
            if (std::string(s.etiqueta) == fila.etiqueta) {
                esperado = &s;
            }
        }
        ASSERT_NE(esperado, nullptr);
        TrackPath* pista = banco.pista();
        ASSERT_NE(pista, nullptr);
        GestorNivel& g = banco.gestor();
        EXPECT_NEAR(pista->salida(), esperado->salida, 1.0);
        EXPECT_EQ(g.vueltas_totales, esperado->vueltas);
        EXPECT_EQ(g.modo_recta, fila.modo_recta);
        EXPECT_NEAR(g._longitud_pista, fila.arena ? 1544.20 : 3606.05, 0.01);
        EXPECT_TRUE(pista->es_zona_recta(pista->salida()));
        // The rail lane follows the oval and the turf value comes back after sand.
        EXPECT_DOUBLE_EQ(g.carril_baranda, fila.arena ? 2.5 : 5.0);
        ASSERT_NE(g.meta_actual(), nullptr);
        if (fila.modo_recta) {
            EXPECT_EQ(g.meta_actual()->name(), "Meta_Recta");
            EXPECT_NEAR(g.offset_meta(), 780.0, 1e-6);
        } else {
            EXPECT_EQ(g.meta_actual()->name(), "Meta_LLegada");
            EXPECT_NEAR(g.offset_meta(), fila.arena ? 942.45 : 2204.5, 1.0);
        }
        auto* aparato = pista->get_node_as<engine::PathFollow3D>("Aparato_Partida");
        EXPECT_NEAR(aparato->progress(), pista->salida(), 1.0);
        // Every router registered at the start (it moved at most one frame since).
        EXPECT_EQ(g.obtener_total_corredores(), 10);
    }
    // A turf race after the sand ones is back to the turf rail lane.
    banco.config().aplicar_carrera(CARRERAS[1]);
    banco.cargar();
    EXPECT_DOUBLE_EQ(banco.gestor().carril_baranda, 5.0);
}

TEST(Curso, StraightRaceTargetsAndCreatedFinishLine) {
    prueba::Banco banco("recta");
    banco.config().aplicar_carrera(CARRERAS[0]);
    banco.cargar();
    TrackPath* pista = banco.pista();
    auto* meta_recta = pista->get_node_as<LineaMarcador>("Meta_Recta");
    ASSERT_NE(meta_recta, nullptr);
    EXPECT_FALSE(meta_recta->is_visible());
    EXPECT_EQ(pista->get_child(pista->get_child_count() - 1), meta_recta);  // added last
    ASSERT_NE(meta_recta->find_child_by_name("LineaVisual"), nullptr);
    // Each router must cover the 724 units to the line.
    GestorNivel& g = banco.gestor();
    for (int n = 1; n <= 10; ++n) {
        const engine::Node* e = banco.enrutador(n);
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(g._objetivo_recta.get(e->id()), 724.0, 1.0);
    }
    // Without a finish line on the oval the fallback start is 40 units in, one lap, no finish.
    banco.escena.con_meta = false;
    banco.config().aplicar_carrera(CARRERAS[1]);
    banco.cargar();
    EXPECT_NEAR(banco.pista()->salida(), 40.0, 1e-9);
    EXPECT_EQ(banco.gestor().meta_actual(), nullptr);
    EXPECT_DOUBLE_EQ(banco.gestor().offset_meta(), -1.0);
}

TEST(Curso, HorseModelsAlignAtTheCommonStartDepth) {
    prueba::Banco banco("alinear");
    banco.cargar();
    for (int n = 1; n <= 10; ++n) {
        auto* modelo = dynamic_cast<engine::Node3D*>(
            banco.enrutador(n)->children_with_prefix("Caballo").front());
        EXPECT_FLOAT_EQ(modelo->position().z, -4.72f);
    }
}

TEST(LineaMarcador, ASetterLeavesExactlyOneLineOfTheNewSize) {
    prueba::Banco banco("linea");
    banco.cargar();
    auto& linea = banco.pista()->add_child(std::make_unique<LineaMarcador>("Linea"));
    ASSERT_TRUE(linea.set("ancho_pista", 20.0));
    ASSERT_TRUE(linea.set("grosor_linea", 2.0));
    const auto visuales = linea.children_with_prefix("LineaVisual");
    ASSERT_EQ(visuales.size(), 1u);
    const auto* malla = dynamic_cast<const engine::MeshInstance3D*>(visuales.front());
    ASSERT_NE(malla, nullptr);
    const engine::AABB caja = malla->get_aabb();
    EXPECT_FLOAT_EQ(caja.size.x, 20.0f);
    EXPECT_FLOAT_EQ(caja.size.z, 2.0f);
    EXPECT_FLOAT_EQ(malla->position().y, 0.05f);
}

}  // namespace
}  // namespace zrv
