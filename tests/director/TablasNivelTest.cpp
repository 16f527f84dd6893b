/*
 * Checks the tables that give strength, tap boost and tap cost by level and race suffix, and the
 * player's strength built on them. Levels share a row in pairs, and a stored 0 means "no value
 * here": the lookup then tries the row for levels 9 and 10, and gives 1.0 if that is 0 too. Tests
 * that alter cells or settings do so on their own TablasNivel, so the defaults stay intact for the
 * others.
 */
#include "director/TablasNivel.h"

#include <gtest/gtest.h>

#include <set>

namespace zrv {
namespace {

TEST(TablasNivel, LookupFollowsThePrintedTablesAndFallsBack) {
    const TablasNivel t;
    struct Caso {
        const char* what;
        TipoTabla que;
        const char* sufijo;
        int nivel;
        double esperado;
    };
    // Both levels of a pair read the same cell, so 4 stands for the row 3-4 and 14 for 13-14.
    // Level 0 is raised to 1, and an unknown suffix gives the neutral 1.0.
    const Caso casos[] = {
        {"straight strength level 1", TipoTabla::Fuerza, "800", 1, 1.25},
        {"straight stored 0 at 15 falls back to 9-10", TipoTabla::Fuerza, "800", 15, 1.25},
        {"straight stored 0 at 16 too", TipoTabla::Fuerza, "800", 16, 1.25},
        {"straight tap boost level 1", TipoTabla::Empuje, "800", 1, 0.16},
        {"straight tap boost level 9", TipoTabla::Empuje, "800", 9, 0.19},
        {"straight tap boost level 15", TipoTabla::Empuje, "800", 15, 0.2},
        {"straight tap cost", TipoTabla::Gasto, "800", 20, 2.0},
        {"1200 turf level 9", TipoTabla::Fuerza, "1200_grama", 9, 1.05},
        {"1200 turf level 3", TipoTabla::Fuerza, "1200_grama", 4, 1.015},
        {"1600 turf level 13", TipoTabla::Fuerza, "1600_grama", 13, 1.04},
        {"1600 turf level 13 boost", TipoTabla::Empuje, "1600_grama", 13, 1.01},
        {"1600 turf level 11", TipoTabla::Fuerza, "1600_grama", 11, 1.02},
        {"1100 sand level 13", TipoTabla::Fuerza, "1100_arena", 14, 1.05},
        {"1100 sand level 17", TipoTabla::Fuerza, "1100_arena", 17, 1.08},
        {"1100 sand boost 15", TipoTabla::Empuje, "1100_arena", 15, 1.01},
        {"2500 sand boost 15", TipoTabla::Empuje, "2500_arena", 15, 1.02},
        {"level 25 uses 25-26", TipoTabla::Fuerza, "3000_grama", 25, 1.06},
        {"level 0 counts as 1", TipoTabla::Fuerza, "1200_grama", 0, 1.01},
        {"unknown suffix gives 1.0", TipoTabla::Fuerza, "999_grama", 5, 1.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(t.valor_casilla_nivel(c.que, c.sufijo, c.nivel), c.esperado, 1e-12);
    }
}

TEST(TablasNivel, EveryCellHasAUniqueNameAndAPositiveDefaultButTheStraight1516) {
    const auto valores = valores_tablas_por_defecto();
    std::set<std::string> nombres;
    int ceros = 0;
    for (int p = 0; p < PARES_TABLA; ++p) {
        for (int k = 0; k < 3; ++k) {
            for (int s = 0; s < 9; ++s) {
                // A repeated name would be swallowed by the set and leave fewer than 351, which is
                // 13 pairs by 3 kinds by 9 suffixes.
                nombres.insert(nombre_casilla(p, k, s));
                if (valores[indice_casilla(p, k, s)] <= 0.0) {
                    ++ceros;
                    EXPECT_EQ(nombre_casilla(p, k, s), "niveles_15_y_16_fuerza_800");
                }
            }
        }
    }
    EXPECT_EQ(nombres.size(), 351u);
    EXPECT_EQ(ceros, 1);
    EXPECT_EQ(nombre_casilla(0, 1, 2), "niveles_1_y_2_empuje_1200_grama");
    // The last cell of all: pair p covers levels 2p + 1 and 2p + 2, so pair 12 is 25 and 26.
    EXPECT_EQ(nombre_casilla(12, 2, 8), "niveles_25_y_26_gasto_2500_arena");
}

TEST(TablasNivel, ZeroAtLowLevelsFallsBackInsteadOfStoppingTheHorse) {
    TablasNivel t;
    t.tablas[indice_casilla(1, 0, indice_sufijo("1200_grama"))] = 0.0;  // 3-4
    // 1.05 is the value of the 9-10 row for the same suffix.
    EXPECT_DOUBLE_EQ(t.valor_casilla_nivel(TipoTabla::Fuerza, "1200_grama", 3), 1.05);
    t.tablas[indice_casilla(4, 0, indice_sufijo("1200_grama"))] = 0.0;  // 9-10 too
    EXPECT_DOUBLE_EQ(t.valor_casilla_nivel(TipoTabla::Fuerza, "1200_grama", 3), 1.0);
}

TEST(TablasNivel, GrowthAndImprovementsApplyWhereTheyShould) {
    TablasNivel t;
    t.crecimiento_fuerza_desde_17 = 0.01;
    // Stored values above 16 get no growth; fallbacks do.
    EXPECT_DOUBLE_EQ(t.valor_casilla_nivel(TipoTabla::Fuerza, "1600_grama", 20), 1.06);
    t.tablas[indice_casilla(9, 0, indice_sufijo("1600_grama"))] = 0.0;  // 19-20
    // The fallback grows by 0.01 for each level above 16: four levels at level 20 give a factor of
    // 1.04.
    EXPECT_NEAR(t.valor_casilla_nivel(TipoTabla::Fuerza, "1600_grama", 20), 1.06 * 1.04, 1e-12);
    t.ventaja_empuje_por_mejoras = 1.1;
    // A saving of 0.9 would leave a tenth of the cost; limited to 0.5, it takes the cost of 2.0
    // down to 1.0.
    t.ahorro_gasto_por_mejoras = 0.9;  // clamped to half
    EXPECT_NEAR(t.valor_casilla_nivel(TipoTabla::Empuje, "800", 1), 0.176, 1e-12);
    EXPECT_NEAR(t.valor_casilla_nivel(TipoTabla::Gasto, "800", 1), 1.0, 1e-12);
}

TEST(TablasNivel, StrengthWithHelpAfterLosses) {
    const TablasNivel t;
    struct Caso {
        const char* what;
        EntradaFuerza e;
        double esperado;
    };
    // Help multiplies the table strength by 1.06 from the third loss on, so 1.05 becomes 1.113.
    // Without a race manager the result is 1.0 even after five losses, and without a loss counter
    // the losses are ignored.
    const Caso casos[] = {
        {"no race manager", {false, true, 5, 9, false, "1200_grama"}, 1.0},
        {"straight level 1", {true, true, 0, 1, true, ""}, 1.25},
        {"two losses: no help", {true, true, 2, 9, false, "1200_grama"}, 1.05},
        {"three losses: help", {true, true, 3, 9, false, "1200_grama"}, 1.06 * 1.05},
        {"help on the straight", {true, true, 4, 1, true, ""}, 1.06 * 1.25},
        {"no loss counter", {true, false, 9, 9, false, "1200_grama"}, 1.05},
        {"no code keeps the help only", {true, true, 3, 9, false, ""}, 1.06},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(fuerza_del_jugador(t, c.e), c.esperado, 1e-12);
    }
    TablasNivel nunca = t;
    // A threshold of 0 switches the help off; read as a plain minimum, it would be met by any
    // number of losses.
    nunca.derrotas_para_ayuda = 0;
    EXPECT_NEAR(fuerza_del_jugador(nunca, {true, true, 10, 9, false, "1200_grama"}), 1.05, 1e-12);
}

TEST(TablasNivel, PerDistanceCosts) {
    const TablasNivel t;
    // Here 0.0 is a valid answer, a race without that cost, and does not lead to a fallback as in
    // the level tables.
    EXPECT_EQ(t.costo(0, "1200_grama"), 0.0);
    EXPECT_EQ(t.costo(0, "1600_grama"), 5.0);
    EXPECT_EQ(t.costo(1, "2500_arena"), 2.5);
    EXPECT_EQ(t.costo(2, "3000_grama"), 0.0);
    EXPECT_EQ(t.costo(0, ""), 0.0);
}

}  // namespace
}  // namespace zrv
