// The race manager as a referee: distance covered, step wrapping, laps, finishing order,
// photo margin and verdict, nose lead, slowing of finished runners. Runners are plain path
// followers on the turf oval, moved by hand between frames.
#include "BancoCarrera.h"

#include "race/ReglasCarrera.h"

#include "engine/scene3d/Path3D.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(Pasos, StepsWrapIntoHalfALapBothWays) {
    const double L = 1000.0;
    struct Caso {
        double actual, previo, paso;
    } casos[] = {
        {110.0, 100.0, 10.0},  // forward
        {95.0, 100.0, -5.0},   // backward
        {3.0, 998.0, 5.0},     // forward over the end
        {998.0, 3.0, -5.0},    // pushed back over distance 0: a small step, never a lap
        {500.0, 0.0, 500.0},   // exactly half a lap stays forward
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.actual);
        EXPECT_NEAR(paso_en_pista(c.actual, c.previo, L), c.paso, 1e-9);
    }
    EXPECT_DOUBLE_EQ(paso_en_pista(30.0, 10.0, 0.0), 20.0);  // no course: no wrap
    EXPECT_TRUE(cruza_linea(95.0, 10.0, 100.0, L));
    EXPECT_TRUE(cruza_linea(100.0, 1.0, 100.0, L));  // on the line, moving forward
    EXPECT_FALSE(cruza_linea(95.0, 4.0, 100.0, L));
    EXPECT_TRUE(cruza_linea(998.0, 5.0, 1.0, L));   // over the end
    EXPECT_FALSE(cruza_linea(3.0, -5.0, 1.0, L));   // backward never crosses
}

// A manager outside any tree with `n` runners on the turf oval.
struct Arbitro : ::testing::Test {
    engine::Path3D pista{"TrackPath"};
    GestorNivel g;
    engine::PathFollow3D* meta = nullptr;
    std::vector<engine::PathFollow3D*> corredores;
    double L = 0.0;

    void SetUp() override {
        g.mostrar_diagnostico = false;
        pista.set_curve(construir_ovalo(804.0, 318.0, 24));
        L = pista.curve()->baked_length();
        meta = &pista.add_child(std::make_unique<engine::PathFollow3D>("Meta_LLegada"));
        meta->set_progress(2204.5);
        g.registrar_longitud_pista(L);
    }
    engine::PathFollow3D& corredor(const std::string& nombre, double offset, double carril = 5.0) {
        auto& c = pista.add_child(std::make_unique<engine::PathFollow3D>(nombre));
        c.set_progress(offset);
        c.set_h_offset(carril);
        g.registrar_corredor(&c);
        corredores.push_back(&c);
        return c;
    }
    void avanzar(engine::PathFollow3D& c, double metros) { c.set_progress(c.progress() + metros); }
};

TEST_F(Arbitro, DistanceCoveredIgnoresJumpsAndCountsWraps) {
    g.configurar_meta(meta, nullptr, false, 1);
    auto& a = corredor("A", L - 2.0);
    g.paso_de_carrera(1.0 / 60);
    avanzar(a, 5.0);  // over the end of the path
    g.paso_de_carrera(1.0 / 60);
    EXPECT_NEAR(g.obtener_recorrido(&a), 5.0, 1e-6);
    avanzar(a, 25.0);  // bigger than the 20 of one frame: a jump
    g.paso_de_carrera(1.0 / 60);
    EXPECT_NEAR(g.obtener_recorrido(&a), 5.0, 1e-6);
    g.salto_maximo_por_cuadro = 200.0;
    avanzar(a, 25.0);
    g.paso_de_carrera(1.0 / 60);
    EXPECT_NEAR(g.obtener_recorrido(&a), 30.0, 1e-6);
    g.registrar_corredor(&a);  // twice: one entry, distance kept
    EXPECT_EQ(g.obtener_total_corredores(), 1);
    EXPECT_NEAR(g.obtener_recorrido(&a), 30.0, 1e-6);
}

TEST_F(Arbitro, PushedBackOverDistanceZeroCountsNoLap) {
    // The finish sits just behind the start of the path, as on a lap that passes 0.
    meta->set_progress(L - 50.0);
    g.configurar_meta(meta, nullptr, false, 2);
    auto& a = corredor("A", 1.0);
    g.paso_de_carrera(1.0 / 60);
    a.set_progress(L - 2.0);  // carried back 3 units over 0
    g.paso_de_carrera(1.0 / 60);
    EXPECT_EQ(g.obtener_vueltas_completadas(&a), 0);
    EXPECT_NEAR(g.obtener_recorrido(&a), -3.0, 1e-6);
}

TEST_F(Arbitro, ThreeLapRaceFinishesOnlyAfterTheThirdCrossing) {
    g.configurar_meta(meta, nullptr, false, 3);
    g.juzgar_por_la_nariz = false;
    auto& a = corredor("A", 2100.0);
    g.paso_de_carrera(1.0 / 60);
    std::vector<int> vueltas_vistas;
    double restante_antes_de_ultima = 0.0;
    for (int i = 0; i < 3 * 380 && !g.ha_terminado(&a); ++i) {
        avanzar(a, 10.0);
        g.paso_de_carrera(1.0 / 60);
        const int v = g.obtener_vueltas_completadas(&a);
        if (vueltas_vistas.empty() || vueltas_vistas.back() != v) {
            vueltas_vistas.push_back(v);
        }
        if (v == 0) {
            restante_antes_de_ultima = g.obtener_distancia_hasta_meta(&a);
        }
    }
    EXPECT_EQ(vueltas_vistas, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(g.ha_terminado(&a));
    EXPECT_DOUBLE_EQ(restante_antes_de_ultima, -1.0);  // not on its last lap
    EXPECT_EQ(g.obtener_ganador(), &a);
    EXPECT_FALSE(g.es_photo_finish());  // a lone runner is no photo finish
}

TEST_F(Arbitro, SameFrameFinishesGoByTheShareOfTheStepBeyondTheLine) {
    g.configurar_meta(meta, nullptr, false, 1);
    g.juzgar_por_la_nariz = false;
    g.margen_photo_finish = 15.0;
    // B covered less distance but crosses earlier within the frame.
    // Lanes far apart: no push-back between them.
    auto& a = corredor("A", 2195.0, 5.0);
    auto& b = corredor("B", 2200.0, 25.0);
    auto& c = corredor("C", 2100.0, 45.0);
    int fotos = 0;
    double margen = -1.0;
    g.photo_finish_detectado.connect([&](Corredor*, double m) {
        ++fotos;
        margen = m;
    });
    g.paso_de_carrera(1.0 / 60);
    avanzar(a, 9.6);   // 0.1 beyond of 9.6
    avanzar(b, 8.0);   // 3.5 beyond of 8
    avanzar(c, 12.0);  // far behind
    g.paso_de_carrera(1.0 / 60);
    const auto orden = g.obtener_orden_llegada_congelado();
    ASSERT_EQ(orden.size(), 3u);
    EXPECT_EQ(orden[0], &b);
    EXPECT_EQ(orden[1], &a);
    EXPECT_EQ(orden[2], &c);
    EXPECT_EQ(fotos, 1);
    EXPECT_NEAR(margen, 1.6, 1e-6);  // frozen distances 8.0 and 9.6
    EXPECT_TRUE(g.es_photo_finish());
    EXPECT_EQ(g.obtener_posicion(&a), 2);
    // C overtakes nobody in the order until it finishes; then it is appended.
    int cambios = 0;
    g.orden_llegada_actualizado.connect([&] { ++cambios; });
    g.paso_de_carrera(1.0 / 60);
    EXPECT_EQ(cambios, 0);
    avanzar(c, 100.0);
    g.salto_maximo_por_cuadro = 200.0;
    g.paso_de_carrera(1.0 / 60);
    EXPECT_EQ(cambios, 1);
    EXPECT_TRUE(g.todos_terminaron());
    EXPECT_EQ(fotos, 1);  // once per race
}

TEST_F(Arbitro, PhotoMarginDependsOnTheSetting) {
    struct Caso {
        double margen_ajuste;
        bool foto;
    } casos[] = {{15.0, true}, {8.0, false}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.margen_ajuste);
        g.reiniciar_carrera();
        for (auto* c : corredores) {
            pista.remove_child(*c);
        }
        corredores.clear();
        g.configurar_meta(meta, nullptr, false, 1);
        g.juzgar_por_la_nariz = false;
        g.margen_photo_finish = caso.margen_ajuste;
        auto& a = corredor("A", 2200.0);
        auto& b = corredor("B", 2200.0);
        g.paso_de_carrera(1.0 / 60);
        avanzar(a, 14.0);
        avanzar(b, 2.0);
        g.paso_de_carrera(1.0 / 60);
        EXPECT_EQ(g.obtener_ganador(), &a);
        EXPECT_NEAR(g.obtener_diferencia_photo_finish(), 12.0, 1e-6);
        EXPECT_EQ(g.es_photo_finish(), caso.foto);
    }
}

TEST_F(Arbitro, PhotoVerdictBeforeOrAfterTheFirstFinishMakesTheWinner) {
    for (bool antes : {true, false}) {
        SCOPED_TRACE(antes);
        g.reiniciar_carrera();
        for (auto* c : corredores) {
            pista.remove_child(*c);
        }
        corredores.clear();
        g.configurar_meta(meta, nullptr, false, 1);
        g.juzgar_por_la_nariz = false;
        g.margen_photo_finish = 15.0;
        auto& a = corredor("A", 2200.0);
        auto& b = corredor("B", 2199.0);
        g.paso_de_carrera(1.0 / 60);
        int cambios = 0;
        g.orden_llegada_actualizado.connect(g, [&] { ++cambios; });
        if (antes) {
            g.confirmar_ganador_por_foto(&b, 0.3);  // B not finished yet
        }
        avanzar(a, 6.0);
        avanzar(b, 3.0);
        g.paso_de_carrera(1.0 / 60);
        if (!antes) {
            EXPECT_EQ(g.obtener_ganador(), &a);
            g.confirmar_ganador_por_foto(&b, 0.3);
            EXPECT_EQ(cambios, 1);
        }
        EXPECT_EQ(g.obtener_ganador(), &b);
        EXPECT_EQ(g.obtener_orden_llegada_congelado().front(), &b);
        EXPECT_NEAR(g.obtener_diferencia_photo_finish(), 0.3, 1e-9);
        // B finishing later is not appended twice.
        avanzar(b, 10.0);
        g.paso_de_carrera(1.0 / 60);
        EXPECT_EQ(g.obtener_orden_llegada_congelado().size(), 2u);
        g.orden_llegada_actualizado.disconnect_all(g);
    }
}

TEST_F(Arbitro, PhotoVerdictForANonRunnerIsIgnored) {
    g.configurar_meta(meta, nullptr, false, 1);
    g.juzgar_por_la_nariz = false;
    auto& a = corredor("A", 2200.0);
    auto& fantasma = pista.add_child(std::make_unique<engine::PathFollow3D>("Fantasma"));
    g.paso_de_carrera(1.0 / 60);
    g.confirmar_ganador_por_foto(&fantasma, 0.1);
    avanzar(a, 6.0);
    g.paso_de_carrera(1.0 / 60);
    EXPECT_EQ(g.obtener_ganador(), &a);
}

TEST_F(Arbitro, NoseLeadIsMeasuredOnceAfterOneSecond) {
    g.configurar_meta(meta, nullptr, false, 1);
    auto& a = corredor("A", 400.0);
    a.add_child(prueba::modelo_sustituto("Caballo_Americano"));
    EXPECT_DOUBLE_EQ(g.adelanto_nariz(&a), 0.0);  // clock below 1 s: nothing stored
    g._tiempo_carrera = 1.0;
    EXPECT_NEAR(g.adelanto_nariz(&a), 1.5, 1e-4);  // the box reaches 1.5 ahead along -Z
    // Measured once: a later change of the model does not move it.
    a.get_child(0)->free_now();
    EXPECT_NEAR(g.adelanto_nariz(&a), 1.5, 1e-4);
    g.juzgar_por_la_nariz = false;
    EXPECT_DOUBLE_EQ(g.adelanto_nariz(&a), 0.0);
}

TEST_F(Arbitro, FreedRunnersDropOutOfEveryQuery) {
    g.configurar_meta(meta, nullptr, false, 1);
    auto& a = corredor("A", 10.0);
    corredor("B", 12.0);
    corredor("C", 40.0);
    EXPECT_DOUBLE_EQ(g.obtener_diferencia_con_peloton(&a), 2.0);
    pista.remove_child(*corredores[2]);  // frees C
    EXPECT_EQ(g.obtener_total_corredores(), 2);
    EXPECT_DOUBLE_EQ(g.obtener_diferencia_con_peloton(&a), 1.0);  // mean of 0 and 2
    g.paso_de_carrera(1.0 / 60);
}

TEST(Arbitro2, FinishedRunnersSlowDownButNotBelowTheFloor) {
    prueba::Banco banco("frenado");
    banco.cargar();
    GestorNivel& g = banco.gestor();
    auto* rapido = dynamic_cast<EnrutadorRival*>(banco.enrutador(2));
    auto* lento = dynamic_cast<EnrutadorRival*>(banco.enrutador(3));
    g._vueltas_completadas.set(rapido->id(), g.vueltas_totales);
    g._vueltas_completadas.set(lento->id(), g.vueltas_totales);
    rapido->velocidad_actual = 22.0;
    lento->velocidad_actual = 10.0;
    g.paso_de_carrera(0.5);
    EXPECT_NEAR(rapido->velocidad_actual, 22.0 * (1.0 - 0.08 * 0.5), 1e-9);
    EXPECT_DOUBLE_EQ(lento->velocidad_actual, 15.0);
}

}  // namespace
}  // namespace zrv
