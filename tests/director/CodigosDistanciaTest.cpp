/*
 * Checks the rules that turn a race's data into a distance code, a style distance, the rivals'
 * factor and a formation scale. The same DatosCarrera record feeds the code, the style distance
 * and the test for the long block. The level gives a target factor, and a separate ramp brings it
 * in over the last metres. Odd input such as NaN, negative or missing values has to end in a fixed
 * fallback.
 */
#include "director/Azar.h"
#include "director/CodigosDistancia.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace zrv {
namespace {

// The fields of DatosCarrera are, in order: configuration present, length, sand, straight. The
// code and the style metres are separate answers: 4934.8 on turf gives "2000_grama" but 1800, and
// a race without a code still gets metres.
TEST(CodigosDistancia, CodesAndStyleDistances) {
    struct Caso {
        const char* what;
        DatosCarrera d;
        const char* codigo;
        int metros;
    };
    // Turf lengths must match a known one by less than 1: 1600.5 passes and 1601.0 does not. Sand
    // goes by ranges instead, with 3000.0 still in the middle one. Infinity on sand gets no code,
    // although it is above 3000.
    const Caso casos[] = {
        {"1800m turf", {true, 4934.8, false, false}, "2000_grama", 1800},
        {"1800m turf as stored", {true, 4934.799316, false, false}, "2000_grama", 1800},
        {"1200m turf within 1", {true, 1600.5, false, false}, "1200_grama", 1200},
        {"just outside", {true, 1601.0, false, false}, "", 1200},
        {"1600m turf", {true, 2000.0, false, false}, "1600_grama", 1600},
        {"2000m turf", {true, 5279.299316, false, false}, "2400_grama", 2000},
        {"3000m turf", {true, 8269.598632, false, false}, "3000_grama", 3000},
        {"sand short", {true, 1499.9, true, false}, "1100_arena", 1100},
        {"sand 3000 is middle", {true, 3000.0, true, false}, "1900_arena", 1700},
        {"sand above 3000", {true, 3000.1, true, false}, "2500_arena", 2500},
        {"straight whatever the length", {true, 1600.0, false, true}, "", 800},
        {"no configuration", {false, 1600.0, false, false}, "", 1200},
        {"NaN length", {true, std::nan(""), true, false}, "", 1200},
        {"infinite length", {true, std::numeric_limits<double>::infinity(), true, false}, "", 1200},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codigo_distancia(c.d), c.codigo);
        EXPECT_EQ(metros_del_estilo(c.d), c.metros);
    }
}

TEST(CodigosDistancia, LongBlock) {
    EXPECT_TRUE(es_bloque_largas({true, 4934.8, false, false}, 3000.0));
    EXPECT_TRUE(es_bloque_largas({true, 3822.5, true, false}, 3000.0));
    EXPECT_FALSE(es_bloque_largas({true, 2293.5, true, false}, 3000.0));
    EXPECT_FALSE(es_bloque_largas({true, 4934.8, false, true}, 3000.0));
    EXPECT_FALSE(es_bloque_largas({false, 4934.8, false, false}, 3000.0));
}

TEST(CodigosDistancia, LevelFactors) {
    const AjustesFactorRivales a;
    struct Caso {
        int nivel;
        bool recta;
        bool largas;
        double esperado;
    };
    // Above level 10 each level adds 0.03, and a straight multiplies that excess by 1.5: level 15
    // gives 1.15, or 1.225 on a straight. Factors of 1 or less are not changed by a straight.
    const Caso casos[] = {
        {1, false, false, 0.85},  {3, false, false, 0.85},  {4, false, false, 0.92},
        {6, true, false, 0.92},   {7, false, false, 1.0},   {10, true, false, 1.0},
        {11, false, false, 1.03}, {11, true, false, 1.045}, {15, false, false, 1.15},
        {15, true, false, 1.225}, {20, false, false, 1.3},  {20, true, false, 1.45},
        {25, false, false, 1.45}, {25, true, false, 1.675}, {12, false, true, 1.06},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "level " << c.nivel << " straight " << c.recta);
        EXPECT_NEAR(factor_rivales_por_nivel(a, c.nivel, c.recta, c.largas), c.esperado, 1e-12);
    }
}

TEST(CodigosDistancia, FactorRampsOverTheLastMetres) {
    EXPECT_DOUBLE_EQ(factor_rivales_para(0.85, 400.0, 500.0), 1.0);
    EXPECT_DOUBLE_EQ(factor_rivales_para(0.85, 400.0, 400.0), 1.0);
    // With 100 of the 400 m left, three quarters of the change applies: 1 - 0.15 * 0.75 = 0.8875.
    EXPECT_NEAR(factor_rivales_para(0.85, 400.0, 100.0), 0.8875, 1e-12);
    EXPECT_DOUBLE_EQ(factor_rivales_para(0.85, 400.0, 0.0), 0.85);
    EXPECT_DOUBLE_EQ(factor_rivales_para(0.85, 400.0, -1.0), 1.0);
    EXPECT_DOUBLE_EQ(factor_rivales_para(1.0, 400.0, 100.0), 1.0);
    // A ramp of zero length leaves the factor at 1 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(factor_rivales_para(1.2, 0.0, 100.0), 1.0);
}

TEST(CodigosDistancia, RaceTypeAndFormationScale) {
    AzarSembrado azar(7);
    EXPECT_EQ(elegir_tipo_de_carrera("Fuga", azar), "Fuga");
    std::set<std::string> vistos;
    // Both words ask for a random type. The fixed seed makes the 200 draws repeatable, and
    // together they must reach all six types.
    for (int i = 0; i < 200; ++i) {
        const std::string t = elegir_tipo_de_carrera(i % 2 ? "Al azar" : "Cualquiera", azar);
        EXPECT_TRUE(es_tipo_de_carrera(t));
        vistos.insert(t);
    }
    EXPECT_EQ(vistos.size(), 6u);
    // The scale is the length over 1600, held between 0.45 and 1.3: 500 would give 0.3125 and
    // becomes 0.45. NaN gives 1.
    EXPECT_NEAR(escala_formacion(764.5), 764.5 / 1600.0, 1e-12);
    EXPECT_DOUBLE_EQ(escala_formacion(8269.6), 1.3);
    EXPECT_NEAR(escala_formacion(724.0), 0.4525, 1e-12);
    EXPECT_DOUBLE_EQ(escala_formacion(500.0), 0.45);
    EXPECT_DOUBLE_EQ(escala_formacion(2000.0), 1.25);
    EXPECT_DOUBLE_EQ(escala_formacion(std::nan("")), 1.0);
}

TEST(CodigosDistancia, OutsideValuesAreChecked) {
    EXPECT_EQ(arreo_limite_valido(40.0, 30), 40);
    EXPECT_EQ(arreo_limite_valido(-3.0, 30), 30);
    EXPECT_EQ(arreo_limite_valido(std::nan(""), 30), 30);
    EXPECT_EQ(valores_carrera_validos({true, -5.0, false, false}).distancia_metros, 0.0);
}

}  // namespace
}  // namespace zrv
