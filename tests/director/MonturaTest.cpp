/*
 * Drives a Montura through short scripted rides and checks the pace step, stamina, live boosts and
 * gallop time left afterwards. Settings such as estamina_maxima and modo_arreo_ritmo are written
 * before iniciar_montura, while a test that needs a special pace or reserve overwrites it after
 * that call. For whips and urges time passes through estamina_paso in 1/60 s frames, whereas taps
 * carry their own millisecond stamps. Gestures come back through a reference argument and are
 * checked apart from boosts and stamina, because a refused urge may still set one.
 */
#include "director/Azar.h"
#include "director/Montura.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

constexpr double DT = 1.0 / 60.0;

// Runs the rhythm clock (and stamina) forward by `segundos` in frames.
void esperar(Montura& m, double segundos, bool salida_pasada = false) {
    // The 1e-9 slack absorbs rounding in t. Without it eighteen steps could sum to just under 0.3
    // and let a nineteenth frame run, pushing tests that sit on the edge of a time window past it.
    for (double t = 0.0; t < segundos - 1e-9; t += DT) {
        m.estamina_paso(DT, salida_pasada);
    }
}

TEST(Montura, BoostEnvelope) {
    struct Caso {
        double transcurrido, restante;
        double esperado;
    };
    // The boost lasts 2 s, rises over 0.45 s and falls over 0.4 s. Elapsed 0.225 is half the rise
    // and 0.2 left is half the fall, so both weigh 0.5.
    const Caso casos[] = {
        {0.225, 1.775, 0.5}, {1.0, 1.0, 1.0}, {1.8, 0.2, 0.5}, {2.0, 0.0, 0.0}, {0.0, 2.0, 0.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.transcurrido);
        EXPECT_NEAR(peso_empujon(c.transcurrido, c.restante, 2.0, 0.45, 0.4), c.esperado, 1e-12);
    }
    // Zero ramps (a tunable or a duration of 0) give full weight instead of a division by 0.
    EXPECT_DOUBLE_EQ(peso_empujon(0.0, 1.0, 2.0, 0.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(peso_empujon(0.0, 0.0, 0.0, 0.45, 0.4), 1.0);
}

TEST(Montura, WhipStreaksGiveFullGallopTimes) {
    struct Caso {
        double gap;
        int latigazos;
        double galope;  // after the last whip
    };
    // From the second whip of a streak the gallop doubles, 4, 8, 16 s, and the 16.0 argument caps
    // the fifth. A 1.5 s gap is 90 frames and keeps the streak; 1.51 s needs a 91st frame and
    // breaks it. Five whips of one step each would climb from -2 to 3, yet without a streak the
    // pace must stay below 3.
    const Caso casos[] = {{1.5, 2, 4.0},  {1.5, 3, 8.0},  {1.5, 4, 16.0},
                          {1.5, 5, 16.0}, {1.51, 2, 0.0}, {1.51, 5, 0.0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.gap << " s x" << c.latigazos);
        Montura m;
        m.estamina_maxima = 1000.0;
        m.iniciar_montura(20.0);
        Gesto g = Gesto::Ninguno;
        for (int i = 0; i < c.latigazos; ++i) {
            if (i > 0) {
                // Waiting only between whips means the gallop time is read before any of it runs
                // down.
                esperar(m, c.gap);
            }
            m.latigazo_accion(false, 4.0, 16.0, g);
        }
        if (c.galope > 0.0) {
            EXPECT_EQ(m.ritmo_actual, 3.0);
            EXPECT_NEAR(m.galope_restante(), c.galope, 1e-9);
        } else {
            EXPECT_EQ(m.galope_restante(), 0.0);
            EXPECT_LT(m.ritmo_actual, 3.0);
        }
    }
}

TEST(Montura, UrgeAndWhipWindow) {
    // An urge within 0.3 s of a whip does nothing at all.
    {
        Montura m;
        m.iniciar_montura(20.0);
        Gesto g = Gesto::Ninguno;
        m.latigazo_accion(false, 4.0, 16.0, g);
        const double estamina = m.estamina_actual;
        const double ritmo = m.ritmo_actual;
        const size_t empujones = m.empujones().size();
        esperar(m, 0.3);
        // Cleared so that a gesture left over from the whip can't be taken for one set by the
        // urge.
        g = Gesto::Ninguno;
        m.arreo_accion(false, g);
        EXPECT_EQ(g, Gesto::Ninguno);
        EXPECT_NEAR(m.estamina_actual, estamina + 0.3, 1e-9);  // only 0.3 s of recovery at -1
        EXPECT_EQ(m.ritmo_actual, ritmo);
        EXPECT_EQ(m.empujones().size(), empujones);
        EXPECT_EQ(m.conteo_arreos, 1);  // still counted
    }
    // A whip within 0.3 s of an urge removes the urge's boost but keeps its step.
    {
        Montura m;
        m.iniciar_montura(20.0);
        Gesto g = Gesto::Ninguno;
        m.arreo_accion(false, g);
        EXPECT_EQ(g, Gesto::Arreo);
        EXPECT_NEAR(m.ritmo_actual, -2.0 + 1.0 / 3.0, 1e-12);
        esperar(m, 0.25);
        m.latigazo_accion(false, 4.0, 16.0, g);
        // The single boost left must be the whip's, while the pace keeps both gains: a third of a
        // step from the urge and a whole one from the whip.
        ASSERT_EQ(m.empujones().size(), 1u);
        EXPECT_NEAR(m.empujones()[0].factor, 1.15, 1e-12);
        EXPECT_NEAR(m.ritmo_actual, -2.0 + 1.0 / 3.0 + 1.0, 1e-12);
    }
    // Past the window both stack.
    {
        Montura m;
        m.iniciar_montura(20.0);
        Gesto g = Gesto::Ninguno;
        m.arreo_accion(false, g);
        esperar(m, 0.35);
        m.latigazo_accion(false, 4.0, 16.0, g);
        EXPECT_EQ(m.empujones().size(), 2u);
    }
}

TEST(Montura, UrgeStopsOneStepBelowTheTop) {
    struct Caso {
        double ritmo, esperado;
    };
    // From 1.9 a third of a step would reach 2.23, so the result is held at 2.0; the last step up
    // to 3 is out of an urge's reach.
    for (const Caso& c : {Caso{2.0, 2.0}, Caso{1.9, 2.0}, Caso{1.0, 1.0 + 1.0 / 3.0}}) {
        SCOPED_TRACE(c.ritmo);
        Montura m;
        m.iniciar_montura(20.0);
        m.ritmo_actual = c.ritmo;
        Gesto g;
        m.arreo_accion(false, g);
        EXPECT_NEAR(m.ritmo_actual, c.esperado, 1e-12);
    }
}

TEST(Montura, RefusedActionsWithoutStamina) {
    Montura m;
    m.iniciar_montura(20.0);
    m.estamina_actual = 1.0;
    Gesto g = Gesto::Ninguno;
    // The refused whip leaves g untouched, so the gesture checked after the urge can only come
    // from the urge.
    m.latigazo_accion(false, 4.0, 16.0, g);
    EXPECT_EQ(g, Gesto::Ninguno);
    EXPECT_TRUE(m.empujones().empty());
    m.arreo_accion(false, g);
    EXPECT_EQ(g, Gesto::Arreo);  // a refused urge still plays its gesture
    EXPECT_TRUE(m.empujones().empty());
    EXPECT_EQ(m.estamina_actual, 1.0);
}

TEST(Montura, TirednessTakesAStepEvery1_5s) {
    Montura m;
    m.iniciar_montura(20.0);
    m.ritmo_actual = 3.0;
    m.estamina_actual = 0.0;
    // 87 frames are not enough for a fall; three more complete 1.5 s and take one step, and the
    // next 3 s take two.
    esperar(m, 1.45);
    EXPECT_EQ(m.ritmo_actual, 3.0);
    esperar(m, 0.05);
    EXPECT_EQ(m.ritmo_actual, 2.0);
    esperar(m, 3.0);
    EXPECT_EQ(m.ritmo_actual, 0.0);
    // At 0 the reserve recovers, so the fall stops.
    esperar(m, 3.0);
    EXPECT_EQ(m.ritmo_actual, 0.0);
    EXPECT_GT(m.estamina_actual, 0.0);
}

TEST(Montura, StepDriftsBackOnlyAfterTheStartAndAnIdleSecond) {
    Montura m;
    m.iniciar_montura(20.0);
    m.ritmo_actual = 1.0;
    esperar(m, 3.0, false);
    EXPECT_EQ(m.ritmo_actual, 1.0);  // the first 150 m
    Montura n;
    n.iniciar_montura(20.0);
    n.ritmo_actual = 1.0;
    // One idle second passes first, then one second of drift at 0.3 per second gives 0.7. The 0.01
    // tolerance covers about two frames of drift.
    esperar(n, 2.0, true);
    EXPECT_NEAR(n.ritmo_actual, 1.0 - 0.3 * 1.0, 0.01);
}

TEST(Montura, TapRhythmWithWallClock) {
    struct Caso {
        const char* what;
        std::vector<int64_t> ms;
        bool en_ritmo;  // of the last tap
    };
    // The rhythm window includes both ends, 300 and 550 ms. A first tap has no earlier one to be
    // measured against, so it counts as off rhythm.
    const Caso casos[] = {
        {"first tap", {1000}, false},    {"0.30 s", {1000, 1300}, true},
        {"0.55 s", {1000, 1550}, true},  {"0.56 s", {1000, 1560}, false},
        {"0.29 s", {1000, 1290}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        Montura m;
        m.modo_arreo_ritmo = true;
        m.iniciar_montura(20.0);
        Gesto g;
        for (int64_t t : c.ms) {
            m.toque_accion(false, t, g);
        }
        EXPECT_EQ(m.ultimo_toque_en_ritmo(), c.en_ritmo);
        EXPECT_NEAR(m.empujones().back().factor, c.en_ritmo ? 1.16 : 1.05, 1e-12);
    }
}

TEST(Montura, TapCapAtLevel11) {
    for (bool limites : {true, false}) {
        SCOPED_TRACE(limites);
        Montura m;
        m.modo_arreo_ritmo = true;
        m.estamina_maxima = 1000.0;
        m.iniciar_montura(20.0);
        Gesto g;
        for (int i = 0; i < 60; ++i) {
            // Taps 400 ms apart all fall inside the rhythm window, so it is the cap that turns the
            // 61st into a free but slowing one.
            m.toque_accion(limites, 1000 + i * 400, g);
        }
        const double antes = m.estamina_actual;
        m.toque_accion(limites, 1000 + 60 * 400, g);
        if (limites) {
            EXPECT_EQ(m.estamina_actual, antes);
            EXPECT_NEAR(m.empujones().back().factor, 0.95, 1e-12);
            EXPECT_NEAR(m.empujones().back().duracion, 1.0, 1e-12);
        } else {
            EXPECT_EQ(m.estamina_actual, antes - 2.0);
        }
    }
}

TEST(Montura, BoostProductStaysWithinBoundsWhateverThePlayerDoes) {
    // The fixed seed makes a failure repeatable. Both passes share the source, so the second sees
    // a different run of actions.
    AzarSembrado azar(12345);
    for (bool escalones : {true, false}) {
        Montura m;
        m.usar_ritmo = escalones;
        m.estamina_maxima = 100000.0;
        m.iniciar_montura(20.0);
        for (int f = 0; f < 5000; ++f) {
            Gesto g;
            const uint32_t r = azar.randi() % 8;
            if (r == 0) {
                m.arreo_accion(false, g);
            } else if (r == 1) {
                m.latigazo_accion(false, 4.0, 16.0, g);
            } else if (r == 2) {
                m.frenar_accion(g);
            }
            const double p = m.producto_empujones(DT);
            ASSERT_GE(p, 0.7);
            // The upper bound depends on the mode: 1.25 with pace steps, 1.4 without them.
            ASSERT_LE(p, escalones ? 1.25 : 1.4);
            m.estamina_paso(DT, true);
            ASSERT_GE(m.ritmo_actual, -5.0);
            ASSERT_LE(m.ritmo_actual, 3.0);
        }
    }
}

TEST(Montura, PaceStepSpeedAndPackMedian) {
    Montura m;
    m.iniciar_montura(20.0);
    m.ritmo_actual = 3.0;
    // Three steps up add 7.5 %, while five steps down take 20 %, so a step down weighs more than a
    // step up.
    EXPECT_NEAR(m.base_por_escalon(1.0), 20.0 * 1.075, 1e-12);
    m.ritmo_actual = -5.0;
    EXPECT_NEAR(m.base_por_escalon(1.1), 20.0 * 1.1 * 0.8, 1e-12);
    std::vector<double> impar = {3.0, 1.0, 2.0};
    EXPECT_EQ(mediana_paso(impar), 2.0);
    std::vector<double> par = {4.0, 1.0, 3.0, 2.0};
    EXPECT_EQ(mediana_paso(par), 3.0);  // upper middle
    std::vector<double> vacia;
    EXPECT_EQ(mediana_paso(vacia), 0.0);
}

TEST(Montura, LaneChange) {
    Montura m;
    m.iniciar_montura(20.0);
    double h = 10.0;
    for (int i = 0; i < 120; ++i) {
        m.cambio_carril(+1, DT, h);
    }
    EXPECT_GT(h, 50.0);
    // Ten more seconds of holding the same side must stop exactly at 170 and not overshoot.
    for (int i = 0; i < 600; ++i) {
        m.cambio_carril(+1, DT, h);
    }
    EXPECT_EQ(h, 170.0);
    Montura n;
    n.iniciar_montura(20.0);
    double quieto = 5.0;
    EXPECT_FALSE(n.cambio_carril(0, DT, quieto));
    EXPECT_EQ(quieto, 5.0);
}

}  // namespace
}  // namespace zrv
