/*
 * Checks the arithmetic of the gallop with plain numbers, without a scene, a window or a clock.
 * The functions take values and return values, so the tests share no state and can run in any
 * order. Together they follow a horse's motion: from progress to a measured speed, from speed to
 * stride targets, from the phase to the leg angles, and from there to the rider's cycle. The last
 * two cover a model's size by router name and the matching of bone names.
 */
#include "Caballos/ModeloGalope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

TEST(ModeloGalope, TargetsOverSpeeds) {
    struct Caso {
        double v, trancos, fuerza, estirar;
    };
    // Strides per second are 0.105 times the speed up to 20, force is speed over 12 and stops at
    // 1, and stretch is 0.7 + 0.3 * v / 20. At 1.5 that gives 0.1575, 0.125 and 0.7225. From 20 to
    // 30 the strides climb to 2.8 and the stretch to 1.3, then both hold. At exactly 1 the horse
    // still stands, and just above it the strides and the force jump in, which the last row
    // checks.
    const Caso casos[] = {
        {0.0, 0.0, 0.0, 0.7},
        {1.0, 0.0, 0.0, 0.715},
        {1.5, 0.1575, 0.125, 0.7225},
        {6.0, 0.63, 0.5, 0.79},
        {12.0, 1.26, 1.0, 0.88},
        {20.0, 2.1, 1.0, 1.0},
        {25.0, 2.45, 1.0, 1.15},
        {30.0, 2.8, 1.0, 1.3},
        {40.0, 2.8, 1.0, 1.3},
        {1.0001, 0.1050105, 1.0001 / 12.0, 0.700 + 0.3 * 1.0001 / 20.0},
    };
    const LeyVelocidad ley;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.v);
        const ObjetivosGalope o = objetivos_galope(c.v, ley);
        EXPECT_NEAR(o.trancos, c.trancos, 1e-6);
        EXPECT_NEAR(o.fuerza, c.fuerza, 1e-6);
        EXPECT_NEAR(o.estirar, c.estirar, 1e-6);
    }
}

TEST(ModeloGalope, ZeroDivisorsAreHeld) {
    LeyVelocidad ley;
    // The cruise and top speeds divide in the law. With both at zero the results need only be
    // finite, as an infinity or NaN would spread into the pose.
    ley.velocidad_crucero = 0.0;
    ley.velocidad_tope = 0.0;
    const ObjetivosGalope o = objetivos_galope(5.0, ley);
    EXPECT_TRUE(std::isfinite(o.trancos));
    EXPECT_TRUE(std::isfinite(o.fuerza));
    EXPECT_TRUE(std::isfinite(o.estirar));
}

TEST(ModeloGalope, SpeedSampleSkipsWrapsJumpsAndZeroFrames) {
    struct Caso {
        const char* que;
        double vel, progreso, dt, esperado;
    };
    // The sample is distance over time, blended in by 5 * dt. In the first row 0.2 / 0.1 = 2 and
    // the blend is 0.5, so 10 becomes 6. At 0.25 s the blend would be 1.25 and is held at 1, which
    // gives the raw 4 / 0.25 = 16.
    const Caso casos[] = {
        {"eases toward the sample at 5/s", 10.0, 0.2, 0.1, 10.0 + (2.0 - 10.0) * 0.5},
        {"a step back counts by its size", 0.0, -0.5, 0.1, 5.0 * 0.5},
        {"a frame of 0.2 s or more takes the raw sample", 3.0, 4.0, 0.25, 16.0},
        {"exactly 50 m is no sample", 7.0, 50.0, 1.0 / 60, 7.0},
        {"a wrap at the path's end is no sample", 7.0, -2400.0, 1.0 / 60, 7.0},
        {"a zero frame time is no sample", 7.0, 1.0, 0.0, 7.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_NEAR(medir_velocidad(c.vel, c.progreso, c.dt), c.esperado, 1e-9);
    }
}

TEST(ModeloGalope, PreviewStagesAndRestart) {
    const double t[3] = {1.6, 2.0, 2.4};
    const double f[3] = {0.7, 0.85, 1.0};
    struct Caso {
        double reloj, trancos, fuerza, e;
    };
    // Each of the three stages lasts 3 s to the next. At 1.5 s e is 0.5, halfway from 1.6 to 2.0,
    // hence 1.8 strides. From 6 s on the last stage holds.
    const Caso casos[] = {
        {0.0, 1.6, 0.7, 0.0}, {1.5, 1.8, 0.775, 0.5}, {3.0, 2.0, 0.85, 1.0},
        {6.0, 2.4, 1.0, 2.0}, {12.0, 2.4, 1.0, 2.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.reloj);
        const double reloj = reloj_previa(c.reloj, 3.0, true);
        const EtapaPrevia e = etapa_previa(reloj, 3.0, t, f);
        EXPECT_NEAR(e.trancos, c.trancos, 1e-9);
        EXPECT_NEAR(e.fuerza, c.fuerza, 1e-9);
        EXPECT_NEAR(e.e, c.e, 1e-9);
    }
    // The clock restarts only once it has passed four stage lengths: 12.0 itself stays and one
    // frame later it is 0. With the flag false it runs on.
    EXPECT_EQ(reloj_previa(12.0, 3.0, true), 12.0);
    EXPECT_EQ(reloj_previa(12.0 + 1.0 / 60, 3.0, true), 0.0);
    EXPECT_EQ(reloj_previa(50.0, 3.0, false), 50.0);
}

TEST(ModeloGalope, LegCycleAnglesOverTheStride) {
    ParametrosPata delantera;  // arabe defaults: T 0.3, reach 34, folds 10/60/25, K 20
    ParametrosPata trasera = delantera;
    trasera.delantera = false;
    trasera.alcance = 30.0;
    trasera.pliegue_1 = 25.0;
    trasera.pliegue_2 = 50.0;
    const double u_medio = 0.5;  // mid-flight
    const double q_vuelo = 0.3 + u_medio * 0.7;
    // Here the sine is about 0.78 and the flick about 0.69, so 25 * 0.69 = 17.3 stays below 35 and
    // the larger value, 35, decides the last angle.
    const double flick = std::pow(std::sin(M_PI * u_medio / 0.7), 1.5);
    struct Caso {
        const char* que;
        const ParametrosPata* p;
        double q, a0, a1, a2, a3;
    };
    // During stance the first angle runs from plus the reach to minus the reach and crosses zero
    // at q = 0.15, half of 0.3. The middle joints are straight at both ends of the stance, and
    // fore and hind legs fold in opposite directions.
    const Caso casos[] = {
        {"fore touch-down", &delantera, 0.0, 34.0, 0.0, 0.0, -35.0},
        {"fore mid-stance gives under the load", &delantera, 0.15, 0.0, 6.0, -6.0, 20.0},
        {"fore lift-off", &delantera, 0.3, 34.0 * -1.0, 0.0, 0.0, -35.0},
        {"fore mid-flight", &delantera, q_vuelo, 0.0, 10.0, -60.0, -std::max(25.0 * flick, 35.0)},
        {"hind mid-stance", &trasera, 0.15, 0.0, -8.0, 12.0, 20.0},
        {"hind mid-flight", &trasera, q_vuelo, 0.0, -25.0, 50.0, -std::max(25.0 * flick, 35.0)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const CicloPata ciclo = ciclo_pata(c.q, *c.p, 1.0);
        EXPECT_NEAR(ciclo.angulo[0], c.a0, 1e-9);
        EXPECT_NEAR(ciclo.angulo[1], c.a1, 1e-9);
        EXPECT_NEAR(ciclo.angulo[2], c.a2, 1e-9);
        EXPECT_NEAR(ciclo.angulo[3], c.a3, 1e-9);
    }
    // The flick is over after 70 % of the flight, and the stride stretch scales the reach.
    EXPECT_NEAR(ciclo_pata(0.3 + 0.8 * 0.7, delantera, 1.0).h, 0.0, 1e-12);
    EXPECT_NEAR(ciclo_pata(0.0, delantera, 1.3).s, 34.0 * 1.3, 1e-9);
    // The leg's offset is taken off the phase and wrapped: 0.1 - 0.35 = -0.25 becomes 0.75.
    EXPECT_NEAR(posicion_pata(0.1, 0.35), 0.75, 1e-12);
}

TEST(ModeloGalope, RiderLinkFollowsThePhase) {
    // At 0.049 strides per second the horse counts as standing: the rate is 0 and no time is
    // given, which also avoids dividing by a tiny rate.
    const EnlaceRitmo lento = enlace_ritmo(0.3, 0.049, 0.62);
    EXPECT_EQ(lento.trancos_por_segundo, 0.0);
    EXPECT_FALSE(lento.t.has_value());

    const double r = 2.1 * 1.05;
    const EnlaceRitmo e = enlace_ritmo(0.3, r, 0.62);
    EXPECT_NEAR(e.trancos_por_segundo, 2.205, 1e-12);
    ASSERT_TRUE(e.t.has_value());
    // The time stays inside one stride, so it is under 1 / 2.205 = 0.4535 s. Here 0.3 - 0.62 wraps
    // to 0.68, and 0.68 / 2.205 is about 0.308 s.
    EXPECT_LT(*e.t, 1.0 / 2.205);
    // The rider's cycle position equals the horse's phase minus the offset, wrapped.
    EXPECT_NEAR(*e.t * e.trancos_por_segundo, 0.68, 1e-12);
}

TEST(ModeloGalope, AmericanoSizeByRouter) {
    // Index 0 is only a filler. Router 1 takes the fixed 1.25, and the others follow 0.92 + 0.16
    // times the fractional part of 0.618034 * k. For k = 2 that part is 0.236, which gives 0.9578.
    const double esperado[11] = {0.0,    1.25,   0.9578, 1.0567, 0.9955, 0.9344,
                                 1.0333, 0.9722, 1.0711, 1.0100, 0.9489};
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(factor_tamano("Enrutador_Caballo" + std::to_string(k), 1.25, 0.92, 1.08),
                    esperado[k], 5e-5);
    }
    // A name without a number gives the lower limit, the same as k = 0 would in that formula.
    EXPECT_DOUBLE_EQ(factor_tamano("Enrutador_CaballoX", 1.25, 0.92, 1.08), 0.92);
    // The digits are too many for a 64-bit integer, yet the call must return a usable size and not
    // throw.
    EXPECT_TRUE(
        std::isfinite(factor_tamano("Enrutador_Caballo99999999999999999999999", 1.25, 0.92, 1.08)));
}

TEST(ModeloGalope, BoneNameRule) {
    struct Caso {
        const char* hueso;
        const char* buscado;
        bool coincide;
    };
    // The searched name must be the whole bone name or its end after a separator such as ':' or
    // '_'. "MyRoot" fails because a letter comes before "Root", and an empty search matches
    // nothing.
    const Caso casos[] = {
        {"Root", "Root", true},
        {"tripo::Root", "Root", true},
        {"tripo_Root", "Root", true},
        {"tripo__0_Left_Limb_0", "0_Left_Limb_0", true},
        {"MyRoot", "Root", false},
        {"Root_1", "Root", false},
        {"Spine_8", "Spine_8", true},
        {"Spine_18", "Spine_8", false},
        {"_", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.hueso) + " / " + c.buscado);
        EXPECT_EQ(nombre_de_hueso_coincide(c.hueso, c.buscado), c.coincide);
    }
}

}  // namespace
}  // namespace zrv
