/*
 * Checks the rules that open race distances, without any scene or app. A distance and its surface
 * become a key such as grama_800, under which the progress is stored, and the lock test answers
 * with nothing when the distance is open or with the text shown to the player. Wins follow from
 * the level reached, one less than it, so level 4 means 3 wins.
 */
#include "menus/ReglasDesbloqueo.h"

#include <gtest/gtest.h>

using zrv::ReglasDesbloqueo;

namespace {

// Writes only the current level of each distance; keys not listed have no section at all.
engine::ConfigFile progreso(std::initializer_list<std::pair<const char*, int>> niveles) {
    engine::ConfigFile cfg;
    for (auto [clave, nivel] : niveles) {
        cfg.set_value(clave, "nivel", nivel);
    }
    return cfg;
}

}  // namespace

TEST(Desbloqueo, DistanceKeysRoundHalvesAwayFromZero) {
    // 764.5 tells the rounding modes apart: rounding to the even neighbour would give 764 and miss
    // the stored key.
    EXPECT_EQ(zrv::clave_distancia(764.5, true), "arena_765");
    EXPECT_EQ(zrv::clave_distancia(2293.5, true), "arena_2294");
    EXPECT_EQ(zrv::clave_distancia(4934.799316, false), "grama_4935");
    EXPECT_EQ(zrv::nombre_de_clave("arena_2294"), "1700m de arena");
    EXPECT_EQ(zrv::nombre_de_clave("grama_9999"), "grama_9999");
    // The lookup rounds too, so 800.4 finds the 800 m row, but the surface must match as well.
    EXPECT_NE(zrv::fila_de(800.4, false), nullptr);
    EXPECT_EQ(zrv::fila_de(800.0, true), nullptr);
}

TEST(Desbloqueo, WinQuotaTable) {
    ReglasDesbloqueo r;
    // The quota moves in steps, not win by win: 3 to 5 wins give 3, and 9 wins already give 10. So
    // it may be higher than the wins themselves.
    const std::pair<int, int> cases[] = {{0, 0},   {2, 0},   {3, 3},   {5, 3},   {6, 6},
                                         {9, 10},  {11, 10}, {12, 13}, {15, 16}, {18, 16},
                                         {19, 20}, {23, 20}, {24, 24}};
    for (auto [wins, quota] : cases) {
        EXPECT_EQ(r.cupo_de_victorias(wins), quota) << wins;
    }
}

TEST(Desbloqueo, ReachedLevels) {
    engine::ConfigFile cfg = progreso({{"grama_800", 4}});
    // The highest level wins over the current one, so going back to level 4 does not lose the 9
    // already reached.
    cfg.set_value("grama_800", "nivel_alcanzado", 9);
    cfg.set_value("arena_765", "nivel", 3);
    cfg.set_value("arena_765", "completada", true);
    EXPECT_EQ(zrv::nivel_alcanzado_de(&cfg, "grama_800"), 9);
    // A completed distance counts as 25 although its stored level is 3. A distance without a
    // section, or no file at all, counts as level 1.
    EXPECT_EQ(zrv::nivel_alcanzado_de(&cfg, "arena_765"), 25);
    EXPECT_EQ(zrv::nivel_alcanzado_de(&cfg, "grama_2000"), 1);
    EXPECT_EQ(zrv::nivel_alcanzado_de(nullptr, "grama_800"), 1);
}

TEST(Desbloqueo, LockTest) {
    ReglasDesbloqueo r;
    // No file: only the short head and keys outside the groups are open.
    EXPECT_EQ(r.motivo_bloqueo("grama_800", nullptr), std::nullopt);
    EXPECT_EQ(r.motivo_bloqueo("grama_123", nullptr), std::nullopt);
    EXPECT_EQ(r.motivo_bloqueo("arena_765", nullptr),
              "Gana 3 carreras más en los 800m para seguir aquí.");
    EXPECT_EQ(r.motivo_bloqueo("grama_2000", nullptr),
              "Llega al nivel 10 en los 800m para abrir esta distancia.");

    // 3 wins on the previous distance open the next one below its own level 4, not at it.
    engine::ConfigFile cfg = progreso({{"grama_800", 4}, {"arena_765", 3}});
    EXPECT_EQ(r.motivo_bloqueo("arena_765", &cfg), std::nullopt);
    // Now the own wins equal the quota, so the distance closes until the 800 m reach the next step
    // at 6 wins, three more than now.
    cfg.set_value("arena_765", "nivel", 4);
    EXPECT_EQ(r.motivo_bloqueo("arena_765", &cfg),
              "Gana 3 carreras más en los 800m para seguir aquí.");

    // 24 wins: open for good whatever its own wins.
    cfg = progreso({{"grama_800", 25}, {"arena_765", 25}});
    EXPECT_EQ(r.motivo_bloqueo("arena_765", &cfg), std::nullopt);
    EXPECT_EQ(r.motivo_bloqueo("grama_2000", &cfg), std::nullopt);  // level 10 on the short head
    EXPECT_EQ(r.motivo_bloqueo("grama_5279", &cfg),
              "Llega al nivel 15 en los 1600m para abrir esta distancia.");
}
