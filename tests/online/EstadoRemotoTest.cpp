// How another machine's horse is shown from its irregular samples.
#include "online/EstadoRemoto.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

TEST(EstadoRemoto, SpeedFollowsTheWrappedStepAndIsClamped) {
    struct Caso {
        const char* que;
        double off1, off2, dt, L, vel;
    };
    const Caso casos[] = {
        {"1.5 m in 0.05 s", 100.0, 101.5, 0.05, 3606.0, 30.0},
        {"10 m in 0.05 s is clamped", 100.0, 110.0, 0.05, 3606.0, 90.0},
        {"backwards is clamped too", 100.0, 90.0, 0.05, 3606.0, -20.0},
        {"599 then 1 on 600 m is 2 m forward", 599.0, 1.0, 0.1, 600.0, 20.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        EstadoRemoto e = estado_inicial(1.0, c.off1, 0.0, 0.0);
        ASSERT_TRUE(guardar_muestra(e, 1.0 + c.dt, c.off2, 0.0, 0.0, c.L));
        EXPECT_NEAR(e.vel, c.vel, 1e-6);
    }
    EstadoRemoto e = estado_inicial(1.0, 100.0, 0.0, 0.0);
    e.vel = 12.0;
    ASSERT_TRUE(guardar_muestra(e, 1.0005, 130.0, 0.0, 0.0, 600.0));  // too close to divide
    EXPECT_EQ(e.vel, 12.0);
    EXPECT_EQ(e.off, 130.0);
}

TEST(EstadoRemoto, AnOlderOrRepeatedSampleChangesNothing) {
    EstadoRemoto e = estado_inicial(5.0, 100.0, 3.0, 0.0);
    ASSERT_TRUE(guardar_muestra(e, 5.1, 102.0, 4.0, 0.2, 600.0));
    const EstadoRemoto antes = e;
    EXPECT_FALSE(guardar_muestra(e, 5.05, 200.0, 9.0, 0.3, 600.0));
    EXPECT_FALSE(guardar_muestra(e, 5.1, 200.0, 9.0, 0.3, 600.0));
    EXPECT_EQ(e.off, antes.off);
    EXPECT_EQ(e.vel, antes.vel);
    EXPECT_EQ(e.llegada, antes.llegada);
}

TEST(EstadoRemoto, ASilentHorseIsExtrapolatedAQuarterSecondAtMost) {
    const AjustesSeguimiento a;
    EstadoRemoto e = estado_inicial(1.0, 100.0, 6.0, 10.0);
    e.vel = 20.0;
    EXPECT_NEAR(seguir_muestra(e, 10.1, 1.0 / 60, 3606.0, a), 102.0, 1e-9);  // first show: the target
    double ultimo = 0.0;
    double penultimo = 0.0;
    for (int i = 0; i < 120; ++i) {  // two seconds with no news
        penultimo = ultimo;
        ultimo = seguir_muestra(e, 10.1 + i / 60.0, 1.0 / 60, 3606.0, a);
    }
    // It stops: a quarter second ahead of the sample, plus the glide's own lead of one frame's
    // step kept a/(1-a) times over.
    const double decaimiento = std::exp(-8.0 / 60);
    EXPECT_NEAR(ultimo, 100.0 + 20.0 * 0.25 + (20.0 / 60) * decaimiento / (1 - decaimiento), 1e-6);
    EXPECT_NEAR(ultimo, penultimo, 1e-6);
}

TEST(EstadoRemoto, SmallErrorsFadeAndLargeOnesJump) {
    const AjustesSeguimiento a;
    const double dt = 1.0 / 60;
    EstadoRemoto e = estado_inicial(1.0, 100.0, 0.0, 0.0);
    seguir_muestra(e, 0.0, dt, 3606.0, a);
    // A new sample 10 m ahead: the shown place glides, keeping exp(-8 dt) of the error.
    ASSERT_TRUE(guardar_muestra(e, 1.5, 110.0, 0.0, 0.0, 3606.0));
    e.vel = 0.0;
    const double visto = seguir_muestra(e, 0.0, dt, 3606.0, a);
    EXPECT_NEAR(visto, 110.0 - 10.0 * std::exp(-8.0 * dt), 1e-9);
    // 50 m ahead is too far to glide: it jumps.
    ASSERT_TRUE(guardar_muestra(e, 2.0, 160.0, 0.0, 0.0, 3606.0));
    e.vel = 0.0;
    EXPECT_NEAR(seguir_muestra(e, 0.0, dt, 3606.0, a), 160.0, 1e-9);
}

TEST(EstadoRemoto, CrossingThePathsStartGoesOnWithoutAJump) {
    const AjustesSeguimiento a;
    const double L = 600.0;
    EstadoRemoto e = estado_inicial(1.0, 598.0, 0.0, 0.0);
    e.vel = 20.0;
    double previo = seguir_muestra(e, 0.0, 1.0 / 60, L, a);
    ASSERT_TRUE(guardar_muestra(e, 1.2, 2.0, 0.0, 0.0, L));
    for (int i = 1; i <= 30; ++i) {
        const double ahora = seguir_muestra(e, i / 60.0, 1.0 / 60, L, a);
        EXPECT_GE(ahora, 0.0);
        EXPECT_LT(ahora, L);
        double paso = ahora - previo;
        if (paso < -L / 2) {
            paso += L;
        }
        EXPECT_GE(paso, -0.01);
        EXPECT_LT(paso, 5.0);
        previo = ahora;
    }
}

TEST(EstadoRemoto, TheLaneFollowsItsTargetAtItsRate) {
    const AjustesSeguimiento a;
    EstadoRemoto e = estado_inicial(1.0, 100.0, 5.0, 0.0);
    seguir_muestra(e, 0.0, 0.01, 0.0, a);
    ASSERT_TRUE(guardar_muestra(e, 1.1, 100.0, 15.0, 0.0, 0.0));
    seguir_muestra(e, 0.0, 0.01, 0.0, a);
    EXPECT_NEAR(e.ver_h, 5.0 + 10.0 * 0.12, 1e-9);
    seguir_muestra(e, 0.0, 1.0, 0.0, a);  // a long frame lands on the target
    EXPECT_NEAR(e.ver_h, 15.0, 1e-9);
}

}  // namespace
}  // namespace zrv
