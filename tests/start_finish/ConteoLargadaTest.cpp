/*
 * Checks the start countdown by driving a ConteoLargada frame by frame and reading back its label,
 * its release flag and the angle of its doors. The usual order is to set the public settings, call
 * retener to hold the field, and then feed frame times to paso; two tests leave out the hold to
 * see what a step does then. The returned PasoConteo reports the release for a single frame, while
 * the lasting state stays in the object's underscore fields. The last two tests call free
 * functions, the swing curve and the hiding rule, which need no countdown object.
 */
#include "start_finish/ConteoLargada.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zrv {
namespace {

// What the countdown label shows after each frame ("" when hidden), with "*" appended in the
// frame of the release.
std::vector<std::string> linea_de_tiempo(ConteoLargada& c, int frames, double dt) {
    std::vector<std::string> salida;
    for (int i = 0; i < frames; ++i) {
        // The step runs before the label is read, so entry 0 already shows the state after one
        // frame time has been taken off.
        const PasoConteo paso = c.paso(dt);
        std::string s = c.texto_visible() ? c.texto() : "";
        if (paso.larga) {
            s += "*";
        }
        salida.push_back(s);
    }
    return salida;
}

TEST(ConteoLargada, TimelineShowsDigitsReleasesAndHidesTheStartText) {
    const std::string GO = "¡A CORRER!";
    struct Caso {
        const char* what;
        int segundos;
        double duracion;
        bool conteo;
        // Its length also sets how many frames are run, so a case can stop as soon as its point is
        // made.
        std::vector<std::string> esperado;  // per frame of 0.25 s
    };
    // The digit is the remaining time rounded up: with 3 s and frames of 0.25 s, three frames
    // leave 2.75, 2.5 and 2.25 and show 3, and the fourth leaves 2.0 and shows 2. The release
    // comes in frame 12, and a start text of 1.2 s lasts four frames more, since the fifth brings
    // its age to 1.25 s.
    const Caso casos[] = {
        {"default three seconds",
         3,
         1.2,
         true,
         {"3", "3", "3", "2", "2", "2", "2", "1", "1", "1", "1", GO + "*", GO, GO, GO, GO, ""}},
        {"one second", 1, 1.2, true, {"1", "1", "1", GO + "*", GO, GO, GO, GO, "", ""}},
        {"zero seconds counts one", 0, 1.2, true, {"1", "1", "1", GO + "*", GO}},
        {"negative seconds counts one", -2, 1.2, true, {"1", "1", "1", GO + "*", GO}},
        {"start text of 0 shows none", 1, 0.0, true, {"1", "1", "1", "*", "", ""}},
        {"start text below 0 shows none", 1, -1.0, true, {"1", "1", "1", "*", "", ""}},
        {"start text of one frame", 1, 0.25, true, {"1", "1", "1", GO + "*", "", ""}},
        {"countdown off shows nothing", 3, 1.2, false, {"", "", "", ""}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.what);
        ConteoLargada c;
        c.segundos_de_conteo = caso.segundos;
        c.duracion_texto_largada = caso.duracion;
        c.hacer_conteo_de_largada = caso.conteo;
        c.retener();
        EXPECT_EQ(linea_de_tiempo(c, static_cast<int>(caso.esperado.size()), 0.25), caso.esperado);
    }
}

TEST(ConteoLargada, ReleaseFlagAndRemainingTime) {
    ConteoLargada c;
    EXPECT_EQ(c._conteo_restante, 0.0);
    c.retener();
    EXPECT_EQ(c._conteo_restante, 3.0);
    // Eleven frames take 2.75 s off the 3.0. The step 0.25 is exact in binary, so no rounding
    // blurs the comparison with zero.
    for (int i = 0; i < 11; ++i) {
        EXPECT_FALSE(c.paso(0.25).larga);
        EXPECT_FALSE(c._largaron);
        EXPECT_GT(c._conteo_restante, 0.0);
    }
    EXPECT_TRUE(c.paso(0.25).larga);  // the summed time reaches 3.0 in frame 12
    EXPECT_TRUE(c._largaron);
    const double final = c._conteo_restante;
    EXPECT_LE(final, 0.0);
    // larga is a signal for one frame while _largaron stays set, so twenty more frames must not
    // raise it again.
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(c.paso(0.25).larga);
    }
    EXPECT_EQ(c._conteo_restante, final);  // kept after the release
    EXPECT_TRUE(c._largaron);
}

TEST(ConteoLargada, SteadyFrameRatesReleaseInTheFrameTheSummedTimeReachesTheCountdown) {
    // Frame times such as 1/60 do not sum to exactly 3.0; the release must not slip a frame,
    // and each digit must give way in the frame its second is over.
    for (const int fps : {24, 30, 50, 60, 120, 144}) {
        SCOPED_TRACE(fps);
        ConteoLargada c;
        c.retener();
        const std::vector<std::string> linea = linea_de_tiempo(c, 3 * fps + 2, 1.0 / fps);
        const auto cuantos = [&](const std::string& s) {
            return std::count(linea.begin(), linea.end(), s);
        };
        // The first frame already takes time off, so 3 shows for one frame less than the other
        // digits: at 60 fps that is 59, 60 and 60 frames, which puts the release at index 179.
        EXPECT_EQ(cuantos("3"), fps - 1);
        EXPECT_EQ(cuantos("2"), fps);
        EXPECT_EQ(cuantos("1"), fps);
        EXPECT_EQ(linea[size_t(3 * fps - 1)], "¡A CORRER!*");
        EXPECT_LE(c._conteo_restante, 0.0);
    }
}

TEST(ConteoLargada, CountdownOffStillRaisesTheReleaseFlag) {
    ConteoLargada c;
    c.hacer_conteo_de_largada = false;
    c.retener();
    EXPECT_FALSE(c._largaron);
    const PasoConteo paso = c.paso(1.0 / 60.0);
    EXPECT_FALSE(paso.larga);  // nothing was held, so nothing to switch back on
    EXPECT_TRUE(paso.seguir);
    EXPECT_TRUE(c._largaron);
    EXPECT_EQ(c._conteo_restante, 0.0);
    EXPECT_FALSE(c.texto_visible());
    // -1.0 means that no door swing is running; with the countdown off none is started.
    EXPECT_EQ(c._t_apertura, -1.0);
}

TEST(ConteoLargada, NoTrackPathCountsAsStarted) {
    ConteoLargada c;
    // Takes the place of retener here: the start is marked as done without a countdown, so the
    // later step has nothing to count and the doors stay shut.
    c.sin_pista();
    EXPECT_TRUE(c._largaron);
    c.paso(0.5);
    EXPECT_EQ(c._conteo_restante, 0.0);
    EXPECT_FALSE(c.texto_visible());
    EXPECT_EQ(c.angulo_puertas(), 0.0);
}

TEST(ConteoLargada, NothingCountsBeforeTheHold) {
    ConteoLargada c;
    // Without the hold the remaining time is still 0.0, and the step must not take that for a
    // countdown that has just run out.
    const PasoConteo paso = c.paso(0.25);
    EXPECT_FALSE(paso.larga);
    EXPECT_FALSE(c._largaron);
    EXPECT_FALSE(c.texto_visible());
}

TEST(ConteoLargada, DoorsSwingFromTheFrameAfterTheReleaseAndStayOpen) {
    const double full = engine::deg_to_rad(95.0);
    ConteoLargada c;
    c.segundos_de_conteo = 1;
    c.segundos_apertura = 0.5;
    c.retener();
    // Three frames use up 0.75 s of the one-second countdown, so the next call is the releasing
    // one.
    for (int i = 0; i < 3; ++i) {
        c.paso(0.25);
    }
    ASSERT_TRUE(c.paso(0.25).larga);
    EXPECT_EQ(c.angulo_puertas(), 0.0);
    EXPECT_EQ(c._t_apertura, 0.0);
    c.paso(0.25);  // halfway
    // Progress 0.5 on a cubic ease-out gives 1 - 0.5^3 = 7/8 of the full angle, which is 83.125
    // degrees.
    EXPECT_NEAR(c.angulo_puertas(), full * 7.0 / 8.0, 1e-12);
    c.paso(0.25);
    EXPECT_NEAR(c.angulo_puertas(), full, 1e-12);
    // The swing's timer returns to -1.0 when it ends, yet the angle must hold until cerrar_puertas
    // resets it.
    EXPECT_EQ(c._t_apertura, -1.0);
    c.paso(0.25);
    EXPECT_NEAR(c.angulo_puertas(), full, 1e-12);
    c.cerrar_puertas();
    EXPECT_EQ(c.angulo_puertas(), 0.0);
}

TEST(ConteoLargada, SwingCurve) {
    struct Caso {
        double t, segundos, esperado_deg;
    };
    // A duration of zero or less acts as 0.01 s, so nothing is divided by zero: 0.005 s is then
    // half of the swing and 0.02 s is past its end.
    const Caso casos[] = {
        {0.0, 0.35, 0.0},     {0.175, 0.35, 95.0 * 7 / 8}, {0.35, 0.35, 95.0},
        {1.0, 0.35, 95.0},    {0.005, 0.0, 95.0 * 7 / 8},  {0.02, -1.0, 95.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(engine::rad_to_deg(angulo_apertura_en(c.t, c.segundos, 95.0)), c.esperado_deg,
                    1e-9);
    }
}

TEST(ConteoLargada, HidingRuleOnAPathOf2000) {
    struct Caso {
        const char* what;
        VarianteGatera variante;
        double lider, d;
        bool guardada, cambio;
        DecisionOcultar esperado;
    };
    using D = DecisionOcultar;
    const auto R = VarianteGatera::Reducida, C = VarianteGatera::Completa;
    // The distance out is the leader's offset minus d, wrapped by the path length: 25 - 1990 +
    // 2000 = 35 m, past the 30 m limit. A leader 1 m behind the line would wrap to 1999 m, so half
    // a lap or more counts as not out.
    const Caso casos[] = {
        {"reduced: 29.9 m out", R, 129.9, 100.0, false, false, D::Nada},
        {"reduced: 30 m out", R, 130.0, 100.0, false, false, D::Ocultar},
        {"reduced: wraps past the path's end", R, 25.0, 1990.0, false, false, D::Ocultar},
        {"reduced: leader behind the line", R, 99.0, 100.0, false, false, D::Nada},
        {"reduced: half a lap out", R, 1100.0, 100.0, false, false, D::Nada},
        {"full: first frame stores the camera", C, 150.0, 100.0, false, false, D::GuardarCamara},
        {"full: still at the gate", C, 100.5, 100.0, true, true, D::GuardarCamara},
        {"full: behind the line", C, 90.0, 100.0, true, true, D::GuardarCamara},
        {"full: camera changed 1.2 m out", C, 101.2, 100.0, true, true, D::Ocultar},
        {"full: same camera 10 m out", C, 110.0, 100.0, true, false, D::Nada},
        {"full: same camera 30 m out", C, 130.0, 100.0, true, false, D::Ocultar},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EntradaOcultar e;
        e.offset_lider = c.lider;
        e.d = c.d;
        e.L = 2000.0;
        e.hay_camara_guardada = c.guardada;
        e.camara_cambio = c.cambio;
        EXPECT_EQ(decidir_ocultar(c.variante, e), c.esperado);
    }
    // L keeps its default here; without a path length to wrap by, the rule must answer Nada.
    EntradaOcultar sin_largo;
    sin_largo.offset_lider = 50.0;
    EXPECT_EQ(decidir_ocultar(VarianteGatera::Reducida, sin_largo), DecisionOcultar::Nada);
}

}  // namespace
}  // namespace zrv
