#include "director/AntiCruce.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(AntiCruce, WrappedGapAndAngles) {
    EXPECT_DOUBLE_EQ(brecha_envuelta(10, 990, 1000), 20);
    EXPECT_DOUBLE_EQ(brecha_envuelta(990, 10, 1000), -20);
    EXPECT_DOUBLE_EQ(brecha_envuelta(500, 0, 1000), -500);
    EXPECT_DOUBLE_EQ(normalizar_angulo(180), -180);
    EXPECT_DOUBLE_EQ(normalizar_angulo(540), -180);
    EXPECT_DOUBLE_EQ(normalizar_angulo(-190), 170);
}

TEST(AntiCruce, PairsKeepTheirSideAndWidth) {
    struct Caso {
        const char* what;
        CarrilCruce a, b;  // avance, h (now), ultimo (before)
        double ha, hb;
    };
    const Caso casos[] = {
        {"both move 1 m in from 6 m", {0, 11, 10}, {2, 15, 16}, 10.5, 15.5},
        {"only a moves in: only a is held", {0, 12, 10}, {2, 16, 16}, 11.0, 16.0},
        {"already 4 m apart: kept, not pushed", {0, 10, 10}, {2, 14, 14}, 10.0, 14.0},
        {"4 m apart and closing: kept at 4", {0, 10.5, 10}, {2, 14, 14}, 10.0, 14.0},
        {"9 m along the path: ignored", {0, 13, 10}, {9, 14, 16}, 13.0, 14.0},
        {"crossing over is undone",
         {0, 20, 10},
         {3, 14, 16},
         20.0 - 11.0 * 10.0 / 12.0,
         14.0 + 11.0 * 2.0 / 12.0},
        {"far apart: fine", {0, 30, 30}, {2, 10, 10}, 30.0, 10.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        CarrilCruce par[2] = {c.a, c.b};
        impedir_cruces(par, 1000.0, 9.0, 5.0);
        EXPECT_NEAR(par[0].h, c.ha, 1e-9);
        EXPECT_NEAR(par[1].h, c.hb, 1e-9);
        // Side order is kept and the gap never falls below min(5, gap before).
        const double antes = c.a.ultimo - c.b.ultimo;
        if (std::abs(brecha_envuelta(c.a.avance, c.b.avance, 1000.0)) < 9.0) {
            EXPECT_GE((par[0].h - par[1].h) * (antes < 0 ? -1 : 1),
                      std::min(5.0, std::abs(antes)) - 1e-9);
        }
    }
}

TEST(AntiCruce, StraighteningTurns) {
    struct Caso {
        double yaw, rumbo;
        bool girar;
        double giro, calibracion;
    };
    const Caso casos[] = {
        {90.005, 90.0, false, -0.005, 0.0}, {170.0, 0.0, true, 10.0, 180.0},
        {45.0, 0.0, true, -45.0, 0.0},      {-100.0, 80.0, false, 0.0, 180.0},
        {-170.0, 175.0, true, -15.0, 0.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.yaw);
        const Enderezado e = enderezado(c.yaw, c.rumbo);
        EXPECT_EQ(e.girar, c.girar);
        EXPECT_NEAR(e.giro, c.giro, 1e-9);
        EXPECT_EQ(e.calibracion, c.calibracion);
    }
}

TEST(AntiCruce, GateSquaringPicksTheNearerEndAndMovesStallOneOntoThePlayer) {
    GeometriaGatera g;
    g.casillas = 10;
    g.ancho_casilla = 3.0;
    engine::Transform3D gate;
    gate.origin = {100.0f, 0.0f, 50.0f};
    // Stall centres at x = 100 - 15 + 1.5 + 3k.
    {
        const PlanGatera p = planear_gatera(g, gate, {86.0f, 1.0f, 50.0f});
        EXPECT_TRUE(p.uno_en_menos_x);
        EXPECT_EQ(indice_de_casilla(p, 4), 3);
        EXPECT_NEAR(p.movimiento.x, 86.0 - 86.5, 1e-5);
        EXPECT_EQ(p.movimiento.y, 0.0f);
    }
    {
        const PlanGatera p = planear_gatera(g, gate, {114.0f, 0.0f, 52.0f});
        EXPECT_FALSE(p.uno_en_menos_x);
        EXPECT_EQ(indice_de_casilla(p, 1), 9);
        EXPECT_EQ(indice_de_casilla(p, 4), 6);
        EXPECT_NEAR(p.movimiento.x, 114.0 - 113.5, 1e-5);
        EXPECT_NEAR(p.movimiento.z, 2.0, 1e-5);
    }
    {
        // A tie goes to the -x end.
        const PlanGatera p = planear_gatera(g, gate, {100.0f, 0.0f, 50.0f});
        EXPECT_TRUE(p.uno_en_menos_x);
    }
}

TEST(AntiCruce, LateralDifferenceFollowsTheFollowersSidewaysDirection) {
    // A router turned 180 degrees: its own x axis points against the path's outward side.
    // The correction measured along the follower's lateral vector still brings the horse
    // onto its stall; measured along the router's x axis it would double the error.
    const engine::Vector3 afuera{0.0f, 0.0f, 1.0f};  // +offset moves the horse toward +z
    const engine::Vector3 objetivo{5.0f, 0.0f, 13.0f};
    const engine::Vector3 centro{5.0f, 0.0f, 10.0f};
    const double d = diferencia_lateral(objetivo, centro, afuera);
    EXPECT_NEAR(d, 3.0, 1e-6);
    EXPECT_NEAR(diferencia_lateral(objetivo, centro, -afuera), -3.0, 1e-6);
    // A scaled follower moves 2 m per unit of offset.
    EXPECT_NEAR(diferencia_lateral(objetivo, centro, afuera * 2.0f), 1.5, 1e-6);
    EXPECT_EQ(diferencia_lateral(objetivo, centro, engine::Vector3(0.0f)), 0.0);
}

TEST(AntiCruce, ContactEdgesAndCooldown) {
    Tropezones t;
    using T = Tropezones::Toque;
    const double dt = 1.0 / 60.0;
    // A touch that exists at the release is not felt.
    EXPECT_FALSE(t.paso(dt, false, std::vector<T>{{2, true}}, 0.8));
    EXPECT_FALSE(t.paso(dt, true, std::vector<T>{{2, true}}, 0.8));
    // Parting and touching again is.
    EXPECT_FALSE(t.paso(dt, true, std::vector<T>{{2, false}}, 0.8));
    EXPECT_TRUE(t.paso(dt, true, std::vector<T>{{2, true}}, 0.8));
    // A second rival within 0.8 s gives none; staying in contact gives none.
    EXPECT_FALSE(t.paso(dt, true, std::vector<T>{{2, true}, {3, true}}, 0.8));
    for (int i = 0; i < 60; ++i) {
        EXPECT_FALSE(t.paso(dt, true, std::vector<T>{{2, true}, {3, true}}, 0.8));
    }
    EXPECT_FALSE(t.paso(dt, true, std::vector<T>{{2, true}}, 0.8));
    EXPECT_TRUE(t.paso(dt, true, std::vector<T>{{2, true}, {3, true}}, 0.8));
    EXPECT_NEAR(amplitud_temblor(0.25, 0.125, 0.25), 0.125, 1e-12);
    EXPECT_NEAR(amplitud_temblor(0.25, 0.1, 0.0), 2.5, 1e-12);
}

}  // namespace
}  // namespace zrv
