// The rider's pure rules.
#include "Caballos/JineteLogica.h"

#include <gtest/gtest.h>

#include <set>

namespace zrv {
namespace {

TEST(JineteLogica, BoneLookupTakesPrefixesEndingInColonOrUnderscore) {
    struct Caso {
        std::vector<std::string> huesos;
        const char* nombre;
        int esperado;
    };
    // The expected value is an index into the bone list, or -1 for no match. The second row shows
    // that a prefix ending in an underscore counts just like one ending in a colon.
    const Caso casos[] = {
        {{"Root", "mixamorig:Hips"}, "Hips", 1},
        {{"rig_LeftUpLeg"}, "LeftUpLeg", 0},
        {{"Spine1", "Spine"}, "Spine", 1},              // Spine1 never answers Spine
        {{"a:LeftUpLeg", "LeftUpLeg"}, "LeftUpLeg", 0},  // the lower index wins over an exact name
        {{"xHips"}, "Hips", -1},                         // no separator
        {{"Hips_"}, "Hips", -1},
        {{}, "Head", -1},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(hueso_por_nombre(c.huesos, c.nombre), c.esperado) << c.nombre;
    }
}

TEST(JineteLogica, StrokeWeightsThroughRaiseStrikeAndReturn) {
    struct Caso {
        double p, arriba, medio, abajo, muneca;
    };
    // With the default shares 0.35 and 0.35.
    const double q1 = std::pow(0.1 / 0.35, 1.5), q2 = std::pow(0.3 / 0.35, 1.5);
    // The raise takes p from 0 to 0.35, the strike from 0.35 to 0.70 and the return the rest. q1
    // and q2 are the strike's progress raised to 1.5, about 0.153 and 0.794. The first half of
    // that progress brings in medio and the second half abajo, while the wrist goes from -0.6 to
    // 1.0: at p = 0.45 medio is 0.305 and the wrist -0.36.
    const Caso casos[] = {
        {0.0, 0.0, 0.0, 0.0, 0.0},
        {0.175, 0.5, 0.0, 0.0, -0.3},
        {0.45, 1.0, q1 / 0.5, 0.0, -0.6 + 1.6 * q1},
        {0.65, 1.0, 1.0, (q2 - 0.5) / 0.5, -0.6 + 1.6 * q2},
        {0.70, 0.0, 1.0, 1.0, 1.0},
        {0.85, 0.0, 0.5, 0.5, 0.5},
        {0.9999, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.p);
        const PesosGolpe g = pesos_golpe(c.p, 0.35, 0.35);
        EXPECT_NEAR(g.arriba, c.arriba, 1e-3);
        EXPECT_NEAR(g.medio, c.medio, 1e-3);
        EXPECT_NEAR(g.abajo, c.abajo, 1e-3);
        EXPECT_NEAR(g.muneca, c.muneca, 1e-3);
    }
    // Shares are clamped to [0.05, 0.9]: a share of 0 raises over 5 % of the stroke.
    EXPECT_NEAR(pesos_golpe(0.025, 0.0, 0.35).arriba, 0.5, 1e-9);
}

TEST(JineteLogica, WhipIntervalsStayInTheirRanges) {
    // A fixed seed makes the draws repeatable. The four cases share one generator, so their order
    // decides which numbers each one gets.
    engine::Random azar(7);
    ReglasIntervalo r;
    struct Caso {
        bool final, corrido;
        double factor, minimo, maximo;
    };
    // The factor stretches the closing range: 0.9 to 2.7 times 2.5 gives 2.25 to 6.75. With
    // corrido set the same factor changes nothing and the short range stays.
    const Caso casos[] = {{false, false, 1.0, 3.0, 9.0}, {true, false, 2.5, 2.25, 6.75},
                          {true, false, 1.0, 0.9, 2.7}, {true, true, 2.5, 0.12, 0.18}};
    for (const Caso& c : casos) {
        for (int i = 0; i < 500; ++i) {
            const double v = intervalo_latigo(r, c.final, c.corrido, c.factor, azar);
            EXPECT_GE(v, c.minimo - 1e-9);
            EXPECT_LE(v, c.maximo + 1e-9);
        }
    }
}

TEST(JineteLogica, UrgingEasesAtThreePerSecond) {
    double a = 1.0;
    int cuadros = 0;
    // Each frame takes off 3 / 60 = 0.05. The loop ends because the value lands on the target and
    // does not creep towards it.
    while (a > 0.0) {
        a = acercar_arreo(a, 0.0, 1.0 / 60.0, 3.0);
        ++cuadros;
    }
    EXPECT_EQ(cuadros, 20);  // a third of a second
    // The step here could be 3.0, far more than the 0.6 that is left, so the result must stop at
    // the target.
    EXPECT_DOUBLE_EQ(acercar_arreo(0.0, 0.6, 1.0, 3.0), 0.6);  // never overshoots
}

TEST(JineteLogica, TheCandidatePairsAre126DistinctOrderedPairs) {
    const auto parejas = parejas_candidatas();
    ASSERT_EQ(parejas.size(), 126u);
    std::set<std::string> vistos;
    for (const auto& [a, b] : parejas) {
        // The joined text keeps the order, so a pair and its reverse count as two entries.
        vistos.insert(a + b);
    }
    EXPECT_EQ(vistos.size(), 126u);
    EXPECT_EQ(parejas[0], std::make_pair(std::string("c8102e"), std::string("1a1a1a")));
    // The list puts each pair's reverse right after it, as the first two entries show.
    EXPECT_EQ(parejas[1], std::make_pair(std::string("1a1a1a"), std::string("c8102e")));
    EXPECT_EQ(parejas[125], std::make_pair(std::string("ffd100"), std::string("e10098")));
}

TEST(JineteLogica, PatternsAtTheirEdges) {
    EXPECT_EQ(patron_sedas(12, false, 5, 0.5, 0.5), 0);  // outside the list: plain
    EXPECT_EQ(patron_sedas(-1, false, 5, 0.6, 0.6), 0);
    EXPECT_EQ(patron_sedas(2, true, 5, 0.9, 0.3), 1);    // cuffs
    EXPECT_EQ(patron_sedas(2, true, 5, 0.8, 0.3), 0);
    // The star is centred at (0.5, 0.72). The same distance of 0.29 is inside upwards and outside
    // downwards, which fixes which way up it is drawn.
    EXPECT_EQ(patron_sedas(9, false, 5, 0.5, 0.72 + 0.29), 1);  // the big star's top point
    EXPECT_EQ(patron_sedas(9, false, 5, 0.5, 0.72 - 0.29), 0);  // a notch faces down
    EXPECT_EQ(patron_sedas(11, false, 5, 0.55, 0.1), 1);
    EXPECT_EQ(patron_sedas(10, false, 5, 0.3, 0.3), patron_sedas(10, false, 5, 0.7, 0.3));  // symmetric
}

TEST(JineteLogica, SilksColoursFromOutsideMustBeSixHexDigits) {
    EXPECT_TRUE(hex_seis_digitos("6d1a2a"));
    EXPECT_TRUE(hex_seis_digitos("#D4AF37"));
    // One case per way to fail: empty, too short, too long, letters beyond f, a lone hash sign and
    // a space inside. The hash sign is optional and does not count as a digit.
    for (const char* malo : {"", "6d1a2", "6d1a2a00", "zz1a2a", "#", "6d 1a2a"}) {
        EXPECT_FALSE(hex_seis_digitos(malo)) << malo;
    }
}

}  // namespace
}  // namespace zrv
