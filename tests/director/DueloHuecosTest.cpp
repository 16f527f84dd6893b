/*
 * Checks the duel and gap functions on plain numbers, with no scene or application. Inputs go in
 * as arguments; the one value carried between calls is the speed that velocidad_duelo keeps in the
 * caller's variable. Several expected numbers depend on the defaults of AjustesDuelo, so changing
 * one of those defaults breaks them.
 */
#include "director/DueloHuecos.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(DueloHuecos, DuelTargets) {
    const AjustesDuelo a;
    struct Caso {
        const char* what;
        double falta, falta_lider, margen;
        double esperado;  // target, reached in one step with dt = 1 / suavidad
    };
    // In the first row the rider is 10 m behind and wants to be 4.5 m ahead, so 14.5 m are to be
    // gained: 20 + 0.2 * 14.5 = 22.9. In the second the speed stops falling at 0.8 * 20 = 16.
    const Caso casos[] = {
        {"ahead by 4.5 m", 110.0, 100.0, 4.5, 22.9},
        {"raised to 80 % of the leader", 50.0, 100.0, 4.5, 16.0},
        {"capped", 300.0, 50.0, 4.5, 36.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EntradaDuelo e;
        e.falta = c.falta;
        e.velocidad_propia = 18.0;
        e.hay_lider = true;
        e.falta_lider = c.falta_lider;
        e.velocidad_lider = 20.0;
        e.margen = c.margen;
        double vel = -1.0;
        EXPECT_NEAR(velocidad_duelo(e, a, 0.5, vel), c.esperado, 1e-9);
    }
}

TEST(DueloHuecos, DuelSpeedFollowsAndHolds) {
    const AjustesDuelo a;
    EntradaDuelo e;
    e.falta = 110.0;
    e.velocidad_propia = 18.0;
    e.hay_lider = true;
    e.falta_lider = 100.0;
    e.margen = 4.5;
    // With -1 stored, the first call starts from the rider's own 18 m/s and moves 4.9 * 2 / 60
    // towards the target, to about 18.163.
    double vel = -1.0;
    const double dt = 1.0 / 60.0;
    const double v1 = velocidad_duelo(e, a, dt, vel);
    EXPECT_NEAR(v1, 18.0 + (22.9 - 18.0) * 2.0 * dt, 1e-9);  // leader unmeasured: 20 m/s
    e.lider_terminado = true;
    EXPECT_EQ(velocidad_duelo(e, a, dt, vel), v1);  // held
    // The leader still counts as finished here, so the distance limit has to win over the held
    // speed.
    e.falta = 500.0;
    EXPECT_EQ(velocidad_duelo(e, a, dt, vel), -1.0);  // outside the last 400 m
    e.falta = 100.0;
    e.lider_terminado = false;
    e.falta_lider = -1.0;
    EXPECT_EQ(velocidad_duelo(e, a, dt, vel), -1.0);  // leader without a distance
    e.terminado = true;
    EXPECT_EQ(velocidad_duelo(e, a, dt, vel), -1.0);
}

TEST(DueloHuecos, SpeedMeasureIgnoresJumps) {
    EXPECT_NEAR(medir_velocidad(std::nullopt, 10.0, 9.7, 1.0 / 60.0).value(), 18.0, 1e-9);
    EXPECT_NEAR(medir_velocidad(18.0, 10.0, 9.6, 0.1).value(), 18.0 + (4.0 - 18.0) * 0.5, 1e-9);
    EXPECT_EQ(medir_velocidad(18.0, 100.0, 0.0, 0.1).value(), 18.0);         // 1000 m/s
    EXPECT_EQ(medir_velocidad(18.0, 0.0, 1.0, 0.1).value(), 18.0);           // backward
    EXPECT_FALSE(medir_velocidad(std::nullopt, 1.0, 0.0, 0.0).has_value());  // no time
}

TEST(DueloHuecos, GapSearch) {
    struct Caso {
        const char* what;
        std::vector<OtroCorredor> otros;
        double esperado;
    };
    // The separation is 10, so 8 and 17 both block lane 10; 8 + 10 = 18 is still too close to 17,
    // which leaves 17 + 10 = 27. In the last row the horse is 9.5 m back, past the 9 m window.
    const Caso casos[] = {
        {"ahead at 8 and 17: outside to 27", {{1010, 8}, {1020, 17}}, 27.0},
        {"a horse beside between: keeps its lane", {{1010, 8}, {1020, 17}, {1000, 15}}, 10.0},
        {"nobody within 40 m ahead", {{1050, 10}, {900, 10}}, 10.0},
        {"just behind the beside window: no block", {{1010, 8}, {1020, 17}, {990.5, 15}}, 27.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(buscar_hueco(1000.0, 10.0, c.otros, 10.0, 9.0, 40.0, 130.0, 0.0),
                         c.esperado);
    }
    // Outside beyond the widest lane: the inside one when the rail allows it.
    const std::vector<OtroCorredor> uno = {{1010, 125}};
    // Outside would be 125 + 10 = 135, over the limit of 130, so 125 - 10 = 115 is taken. A rail
    // at 120 closes that too, and the horse stays at 128.
    EXPECT_DOUBLE_EQ(buscar_hueco(1000.0, 128.0, uno, 10.0, 9.0, 40.0, 130.0, 0.0), 115.0);
    EXPECT_DOUBLE_EQ(buscar_hueco(1000.0, 128.0, uno, 10.0, 9.0, 40.0, 130.0, 120.0), 128.0);
}

TEST(DueloHuecos, WayFree) {
    const std::vector<double> al_lado = {5.0};
    EXPECT_TRUE(paso_libre(4.6, 5.4, al_lado));  // under 1 m: always free
    EXPECT_FALSE(paso_libre(0.0, 10.0, al_lado));
    // A horse 0.5 m from either end of the move does not count as in the way.
    EXPECT_TRUE(paso_libre(0.0, 5.5, al_lado));
    EXPECT_TRUE(paso_libre(4.5, 10.0, al_lado));
}

TEST(DueloHuecos, BreakawayLimiter) {
    const AjustesDuelo a;
    // The limit works out at 108 m, twelve bodies of 9 m, and one frame takes back at most 0.25 m.
    // A lead of 108.1 m gives back just the 0.1 m above it.
    EXPECT_NEAR(retroceso_escapada(1110.0, 1000.0, 9.0, a, 1.0 / 60.0), 0.25, 1e-12);
    EXPECT_NEAR(retroceso_escapada(1108.5, 1000.0, 9.0, a, 1.0 / 60.0), 0.25, 1e-12);
    EXPECT_NEAR(retroceso_escapada(1108.1, 1000.0, 9.0, a, 1.0 / 60.0), 0.1, 1e-9);
    EXPECT_EQ(retroceso_escapada(1100.0, 1000.0, 9.0, a, 1.0 / 60.0), 0.0);
    AjustesDuelo apagado;
    apagado.ventaja_maxima_cuerpos = 0.0;
    EXPECT_EQ(retroceso_escapada(2000.0, 1000.0, 9.0, apagado, 1.0 / 60.0), 0.0);

    const std::vector<double> empate = {500.0, 700.0, 700.0, 100.0};
    const PuntaYSegundo p = punta_y_segundo(empate);
    EXPECT_EQ(p.primero, 1);
    EXPECT_EQ(p.segundo, 2);
    const std::vector<double> orden = {100.0, 900.0, 300.0};
    EXPECT_EQ(punta_y_segundo(orden).primero, 1);
    EXPECT_EQ(punta_y_segundo(orden).segundo, 2);
    EXPECT_EQ(punta_y_segundo(std::vector<double>{5.0}).segundo, -1);
}

}  // namespace
}  // namespace zrv
