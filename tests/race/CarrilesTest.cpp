// Collision push-back, free lanes with hysteresis, rail seeking and the straight-start metres.
#include "BancoCarrera.h"

#include "race/ReglasCarrera.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zrv {
namespace {

// The director's values: braking length 9, width 2.5, spacing 10, push-back 30 u/s.
ParametrosChoque parametros_director() {
    ParametrosChoque p;
    p.frenado_longitudinal = 9.0;
    p.velocidad_maxima_retroceso = 30.0;
    p.distancia_minima_lateral = 10.0;
    return p;
}

TEST(Choques, PushBackTable) {
    const double L = 3606.05;
    const double dt = 0.1;
    struct Caso {
        const char* nombre;
        double detras;         // lead of the runner ahead in distance covered
        double lateral;        // lane gap
        bool bloqueado_antes;  // release margin applies
        bool es_jugador;
        bool bloqueado;
        double retroceso;
        bool se_abre;
    } casos[] = {
        {"alongside", 1.0, 0.0, false, false, false, 0.0, false},
        {"blocked, capped at 30 u/s", 3.0, 0.0, false, false, true, 3.0, true},
        {"blocked, small excess", 8.5, 0.0, false, false, true, 0.5, true},
        {"far enough", 9.5, 0.0, false, false, false, 0.0, false},
        {"still held inside the release length", 10.0, 0.0, true, false, true, 0.0, true},
        {"released at 10.5", 10.5, 0.0, true, false, false, 0.0, false},
        {"wide enough", 3.0, 2.6, false, false, false, 0.0, false},
        {"held inside the release width", 3.0, 3.9, true, false, true, 3.0, true},
        {"released at 4.0 across", 3.0, 4.0, true, false, false, 0.0, false},
        {"the player is pushed but never steered", 3.0, 0.0, false, true, true, 3.0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CorredorChoque corredores[2];
        corredores[0] = {1, 100.0 + c.detras, 500.0 + c.detras, 5.0, true, 5.0, false, false};
        corredores[1] = {2, 100.0, 500.0, 5.0 + c.lateral, true, 8.0, c.bloqueado_antes, c.es_jugador};
        ResultadoChoque r[2];
        resolver_choques(corredores, parametros_director(), L, dt, r);
        EXPECT_FALSE(r[0].bloqueado);
        EXPECT_EQ(r[1].bloqueado, c.bloqueado);
        EXPECT_NEAR(r[1].retroceso, c.retroceso, 1e-9);
        EXPECT_EQ(r[1].h_offset > 5.0 + c.lateral, c.se_abre);
    }
}

TEST(Choques, OrderIsAheadFirstAndTiesGoByStartLane) {
    CorredorChoque corredores[3] = {
        {10, 50.0, 50.0, 8.0, true, 8.0},
        {11, 50.3, 50.3, 5.0, true, 5.0},  // level with 10 but inside it
        {12, 80.0, 80.0, 11.0, true, 11.0},
    };
    ResultadoChoque r[3];
    resolver_choques(corredores, parametros_director(), 3606.05, 1.0 / 60, r);
    EXPECT_EQ(corredores[0].id, 12u);
    EXPECT_EQ(corredores[1].id, 11u);
    EXPECT_EQ(corredores[2].id, 10u);
}

TEST(CarrilLibre, FreeLaneTable) {
    struct Caso {
        std::vector<double> ocupados;
        double baranda;
        double libre;
    } casos[] = {
        {{}, 5.0, 5.0},
        {{}, 2.5, 2.5},
        {{5.0}, 5.0, 15.0},
        {{12.0}, 5.0, 22.0},      // 5 is within 10 of 12
        {{20.0}, 5.0, 5.0},       // far enough outside
        {{5.0, 15.0}, 5.0, 25.0},
        {{5.0, 30.0}, 5.0, 15.0},  // the gap between them fits
        {{145.0}, 140.0, 150.0},   // capped at the outer rail
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.libre);
        std::vector<double> o = c.ocupados;
        EXPECT_DOUBLE_EQ(carril_libre(o, c.baranda, 10.0, 150.0), c.libre);
    }
}

TEST(CarrilLibre, HysteresisDropsAtOnceButRisesOnlyInBigSteps) {
    struct Caso {
        double guardado, nuevo, resultado;
    } casos[] = {{5.0, 6.5, 5.0}, {5.0, 7.5, 7.5}, {5.0, 4.0, 4.0}, {5.0, 7.0, 5.0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nuevo);
        EXPECT_DOUBLE_EQ(carril_estable(c.guardado, c.nuevo, 2.0), c.resultado);
    }
    EXPECT_DOUBLE_EQ(carril_estable(std::nullopt, 9.0, 2.0), 9.0);
}

TEST(CarrilLibre, RailSeekingNeverMovesOutward) {
    EXPECT_DOUBLE_EQ(acercar_a_baranda(5.0, 15.0, 1.5, 6.0, 0.1), 5.0);
    EXPECT_NEAR(acercar_a_baranda(25.0, 5.0, 1.5, 6.0, 0.1), 24.4, 1e-9);  // speed limit 6 u/s
    EXPECT_NEAR(acercar_a_baranda(6.0, 5.0, 1.5, 6.0, 0.1), 5.85, 1e-9);
    EXPECT_NEAR(acercar_a_baranda(25.0, 5.0, 1.5, 0.0, 0.1), 22.0, 1e-9);  // limit off
}

TEST(CarrilLibre, StraightStartMetresPerRace) {
    const MetrosDerechos m;
    struct Caso {
        bool arena;
        double distancia;
        double metros;
    } casos[] = {{false, 800.0, 150.0},         {false, 1600.0, 100.0}, {false, 2000.0, 150.0},
                 {false, 4934.799316, 150.0},   {false, 1599.2, 100.0}, {false, 1234.0, 0.0},
                 {true, 764.5, 75.0},           {true, 2293.5, 150.0},  {true, 1500.0, 150.0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.distancia);
        EXPECT_DOUBLE_EQ(metros_derechos(true, c.arena, c.distancia, m), c.metros);
    }
    EXPECT_DOUBLE_EQ(metros_derechos(false, false, 1600.0, m), 0.0);
}

// Through the manager: level rivals and the lane queries of the routers.
TEST(CarrilLibre, LevelRivalsResolveByStartLaneAndTheLastStretchWidens) {
    prueba::Banco banco("carriles");
    banco.cargar();
    GestorNivel& g = banco.gestor();
    g.distancia_minima_lateral = 10.0;
    auto* interior = dynamic_cast<EnrutadorRival*>(banco.enrutador(2));  // start lane 8
    auto* exterior = dynamic_cast<EnrutadorRival*>(banco.enrutador(3));  // start lane 11
    // Both well past the straight-start metres and level.
    g._recorrido.set(interior->id(), 500.0);
    g._recorrido.set(exterior->id(), 500.2);
    for (int n = 1; n <= 10; ++n) {
        if (n != 2 && n != 3) {
            g._recorrido.set(banco.enrutador(n)->id(), 0.0);
        }
    }
    interior->set_h_offset(8.0);
    exterior->set_h_offset(11.0);
    EXPECT_DOUBLE_EQ(g.carril_libre_estable(interior), 5.0);
    EXPECT_GE(g.carril_libre_estable(exterior), 18.0);
    // Inside the first 100 units of the "1200m" race a rival keeps its lane.
    g._recorrido.set(interior->id(), 50.0);
    EXPECT_DOUBLE_EQ(g.obtener_h_offset_hacia_baranda(interior), 8.0);
    EXPECT_DOUBLE_EQ(g.separar_si_esta_pegado(interior, 8.0, 2.0, 0.1), 8.0);
    // The last stretch: within 400 of the finish on the last lap, the lane widens by up to 6.
    g._recorrido.set(interior->id(), 1400.0);
    interior->set_progress(g.offset_meta() - 300.0);
    interior->set_h_offset(20.0);
    const double objetivo = g.obtener_h_offset_hacia_baranda(interior);
    EXPECT_GE(objetivo, 20.0);
    EXPECT_LE(objetivo, 26.0);
    EXPECT_DOUBLE_EQ(g.obtener_h_offset_hacia_baranda(interior), objetivo);  // drawn once
}

}  // namespace
}  // namespace zrv
