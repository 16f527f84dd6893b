// Level progress in progreso_zrv.cfg: counting races, completion, the legacy section, a
// corrupt file kept aside, the fixed level, the distance key and the difficulty curve.
#include "BancoCarrera.h"

#include "race/ReglasCarrera.h"

#include "engine/storage/ConfigFile.h"
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace zrv {
namespace {

// Runs the level manager's load, race and erase calls and checks what ends up in the progress file
// of the test's own user folder. The fixture's members depend on their order, since g and ruta are
// both initialised from banco. A test usually writes a ConfigFile at ruta, calls
// cargar_progreso_de_distancia, runs a race through subir_nivel_si_gano with a finishing place,
// and reads the file again through leer and entero. The loops keep the same g from case to case,
// so each case writes its file and loads it before racing. The last test needs no fixture and
// checks plain functions.
struct Progreso : ::testing::Test {
    prueba::Banco banco{"progreso"};
    GestorNivel& g = banco.gestor();
    std::string ruta = banco.app.user_path("progreso_zrv.cfg");

    // Reads from disk on each call, so the checks see what was saved and not what g holds in
    // memory. A load that is not Ok fails the test here but still returns f.
    engine::ConfigFile leer() {
        engine::ConfigFile f;
        EXPECT_EQ(f.load(ruta), engine::LoadResult::Ok);
        return f;
    }
    // A missing key gives -999, which no test expects, so a key that was not written shows up as a
    // failed comparison.
    std::int64_t entero(const std::string& seccion, const std::string& clave) {
        return leer().get_value(seccion, clave, -999).as_int();
    }
};

// Places 1, 3, 2, 1 take the level from 1 to 2, leave it there twice, then lift it to 3. The
// losing run goes 0, 1, 2, 0, because second place is a loss like third and a win clears it.
TEST_F(Progreso, WinsAndLossesAreCountedAndSaved) {
    EXPECT_EQ(g._clave_distancia(), "grama_1600");
    EXPECT_EQ(g.nivel_actual, 1);
    g.subir_nivel_si_gano(1);
    EXPECT_EQ(entero("grama_1600", "nivel"), 2);
    EXPECT_EQ(entero("grama_1600", "carreras_corridas"), 1);
    EXPECT_EQ(entero("grama_1600", "carreras_ganadas"), 1);
    EXPECT_EQ(entero("grama_1600", "derrotas_seguidas"), 0);
    g.subir_nivel_si_gano(3);
    g.subir_nivel_si_gano(2);
    EXPECT_EQ(entero("grama_1600", "derrotas_seguidas"), 2);
    g.subir_nivel_si_gano(1);
    EXPECT_EQ(entero("grama_1600", "derrotas_seguidas"), 0);
    EXPECT_EQ(entero("grama_1600", "nivel"), 3);
    // A reload of the scene loads the same ladder back.
    g.nivel_actual = 1;
    // The level was just put back to 1 in memory, so the 3 below has to come from the file.
    banco.cargar();
    EXPECT_EQ(g.nivel_actual, 3);
    EXPECT_EQ(g.carreras_corridas, 4);
    EXPECT_EQ(g.carreras_ganadas, 2);
}

// A win at 24 only reaches 25. The next win, raced at 25, leaves the level there and sets
// completada.
TEST_F(Progreso, CompletionNeedsAWinAtTheTopLevel) {
    g.nivel_actual = 24;
    g.subir_nivel_si_gano(1);
    EXPECT_EQ(entero("grama_1600", "nivel"), 25);
    EXPECT_FALSE(leer().has_section_key("grama_1600", "completada"));
    g.subir_nivel_si_gano(1);
    EXPECT_EQ(entero("grama_1600", "nivel"), 25);
    EXPECT_TRUE(leer().get_value("grama_1600", "completada", false).as_bool());
    EXPECT_FALSE(g.todas_completadas());
    engine::ConfigFile f = leer();
    // The flag is set for all the distances behind the manager's back. No load follows, so
    // todas_completadas must take its answer from the file.
    for (const std::string& clave : g.claves_todas_distancias) {
        f.set_value(clave, "completada", true);
    }
    ASSERT_TRUE(f.save(ruta));
    EXPECT_TRUE(g.todas_completadas());
}

TEST_F(Progreso, OtherKeysSurviveAndTheChosenLevelIsRaced) {
    engine::ConfigFile f;
    f.set_value("grama_1600", "nivel", 3);
    f.set_value("grama_1600", "nivel_alcanzado", 9);
    f.set_value("arena_765", "nivel", 7);
    ASSERT_TRUE(f.save(ruta));
    g.cargar_progreso_de_distancia();
    // The race is run at nivel, not at the higher nivel_alcanzado. The win then saves 4 and leaves
    // the 9 as it was.
    EXPECT_EQ(g.nivel_actual, 3);
    g.subir_nivel_si_gano(1);
    EXPECT_EQ(entero("grama_1600", "nivel"), 4);
    EXPECT_EQ(entero("grama_1600", "nivel_alcanzado"), 9);
    EXPECT_EQ(entero("arena_765", "nivel"), 7);
    // Erasing drops the current distance's whole section and puts the level in memory back to 1,
    // but leaves the other distances alone.
    g.borrar_progreso_de_distancia();
    EXPECT_EQ(g.nivel_actual, 1);
    EXPECT_FALSE(leer().has_section("grama_1600"));
    EXPECT_TRUE(leer().has_section("arena_765"));
}

// The old section's level 4 and 6 races are taken over only when grama_800 does not exist yet.
// Otherwise the existing level 2 stands and the race count is 0, not 6, so the two are not merged.
TEST_F(Progreso, LegacySectionMovesToTheStraightRace) {
    for (bool ya_existia : {false, true}) {
        SCOPED_TRACE(ya_existia);
        engine::ConfigFile f;
        f.set_value("jugador", "nivel", 4);
        f.set_value("jugador", "carreras_corridas", 6);
        if (ya_existia) {
            f.set_value("grama_800", "nivel", 2);
        }
        ASSERT_TRUE(f.save(ruta));
        banco.config().aplicar_carrera(CARRERAS[0]);
        g.cargar_progreso_de_distancia();
        EXPECT_EQ(g.nivel_actual, ya_existia ? 2 : 4);
        EXPECT_EQ(g.carreras_corridas, ya_existia ? 0 : 6);
        // No race is run here, so the load itself has to write the move to disk.
        EXPECT_FALSE(leer().has_section("jugador"));
        EXPECT_TRUE(leer().has_section("grama_800"));
    }
}

TEST_F(Progreso, ADamagedFileIsKeptAsideBeforeTheSaveAndItsGoodLinesCarryOn) {
    struct Caso {
        const char* que;
        const char* texto;
        std::int64_t nivel;  // what the race is run at
    };
    // The unreadable line and the oversized counter leave level 6 usable. The quoted "6" is text
    // and not a number, so that race starts from level 1.
    const Caso casos[] = {
        {"a line that does not parse", "[grama_1600]\nnivel=6\nthis is not a line\n[arena_765]\nnivel=3\n", 6},
        {"a level given as text", "[grama_1600]\nnivel=\"6\"\n[arena_765]\nnivel=3\n", 1},
        {"a counter too big for the file", "[grama_1600]\nnivel=6\ncarreras_ganadas=99999999999999999999\n[arena_765]\nnivel=3\n", 6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Clears the .bad copy of the previous case as well, which would otherwise be there before
        // this one is saved.
        std::filesystem::remove_all(banco.app.user_dir());
        std::filesystem::create_directories(banco.app.user_dir());
        {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the load.
            std::ofstream(ruta) << c.texto;
        }
        g.cargar_progreso_de_distancia();
        EXPECT_EQ(g.nivel_actual, c.nivel);
        g.subir_nivel_si_gano(1);
        // The copy is compared as a whole text, so the bad line has to survive in it unchanged.
        EXPECT_EQ(*engine::read_file(ruta + ".bad"), c.texto);
        EXPECT_EQ(entero("grama_1600", "nivel"), c.nivel + 1);
        EXPECT_EQ(entero("arena_765", "nivel"), 3);  // the other ladder was not wiped
    }
}

TEST_F(Progreso, AFifoWhereTheFileBelongsNeitherHangsNorIsLost) {
    // mkfifo fails if the name is taken, so this also needs the fixture not to have saved any
    // progress yet.
    ASSERT_EQ(::mkfifo(ruta.c_str(), 0644), 0);
    ::alarm(10);  // a blocking open would wait for a writer forever
    g.cargar_progreso_de_distancia();
    EXPECT_FALSE(g.todas_completadas());
    ::alarm(0);
    EXPECT_EQ(g.nivel_actual, 1);
    g.subir_nivel_si_gano(1);
    // The pipe itself was moved to the .bad name, not copied, and an ordinary file now stands in
    // its place.
    EXPECT_TRUE(std::filesystem::is_fifo(ruta + ".bad"));
    EXPECT_EQ(entero("grama_1600", "nivel"), 2);
}

// 2147483647 is the top of a 32-bit int, so those cases fail if a counter is narrowed on load,
// while adding or on save. At the 64-bit top one more race leaves the value as it is instead of
// wrapping to a negative number.
TEST_F(Progreso, CountersKeepTheFilesRangeAndStopAtItsTop) {
    constexpr std::int64_t TOPE = std::numeric_limits<std::int64_t>::max();
    struct Caso {
        const char* clave;
        std::int64_t guardado;
        // The place picks the counter that moves: 1 for wins, 2 or 3 for the losing run, while
        // races run counts with either.
        int puesto;
        std::int64_t esperado;
    };
    const Caso casos[] = {
        {"carreras_ganadas", 99999999999, 1, 100000000000},
        {"carreras_ganadas", 2147483647, 1, 2147483648},
        {"carreras_corridas", 2147483647, 3, 2147483648},
        {"derrotas_seguidas", 2147483647, 3, 2147483648},
        {"carreras_corridas", TOPE, 1, TOPE},
        {"derrotas_seguidas", TOPE, 2, TOPE},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.clave) + " " + std::to_string(c.guardado));
        engine::ConfigFile f;
        f.set_value("grama_1600", c.clave, c.guardado);
        ASSERT_TRUE(f.save(ruta));
        g.cargar_progreso_de_distancia();
        EXPECT_EQ(g.get(c.clave).as_int(), c.guardado);
        g.subir_nivel_si_gano(c.puesto);
        EXPECT_EQ(entero("grama_1600", c.clave), c.esperado);
    }
}

TEST_F(Progreso, MissingFileAndOutOfRangeValues) {
    EXPECT_FALSE(engine::file_exists(ruta));
    g.cargar_progreso_de_distancia();
    EXPECT_EQ(g.nivel_actual, 1);
    EXPECT_FALSE(g.todas_completadas());
    engine::ConfigFile f;
    f.set_value("grama_1600", "nivel", 40);
    ASSERT_TRUE(f.save(ruta));
    g.cargar_progreso_de_distancia();
    // A level above the top is cut to 25 on load.
    EXPECT_EQ(g.nivel_actual, 25);
}

TEST_F(Progreso, AFixedLevelCountsNothingAndSavesNothing) {
    engine::ConfigFile f;
    f.set_value("grama_1600", "nivel", 3);
    ASSERT_TRUE(f.save(ruta));
    const std::string antes = *engine::read_file(ruta);
    // The fixed level wins over the file's 3 and is cut to the same top, so 30 is raced as 25.
    g.nivel_de_prueba = 30;
    g.cargar_progreso_de_distancia();
    EXPECT_EQ(g.nivel_actual, 25);
    g.subir_nivel_si_gano(1);
    EXPECT_EQ(*engine::read_file(ruta), antes);
    EXPECT_EQ(g.carreras_corridas, 0);
}

TEST(Dificultad, KeysAndCurve) {
    // The length is rounded to whole metres: 764.5 gives 765 and 4934.799316 gives 4935. With the
    // first argument false, surface and length are ignored and the key is grama_1600.
    EXPECT_EQ(clave_distancia(true, true, 764.5), "arena_765");
    EXPECT_EQ(clave_distancia(true, false, 4934.799316), "grama_4935");
    EXPECT_EQ(clave_distancia(false, true, 764.5), "grama_1600");
    struct Caso {
        int nivel;
        double progreso, extra;
    } casos[] = {{1, 0.0, 0.0}, {5, 0.0878, 0.351}, {9, 0.7023, 2.809}, {10, 1.0, 4.0}, {25, 1.0, 4.0}};
    // The expected values follow ((nivel - 1) / 9) cubed, held at 1 from level 10. Level 5 gives
    // (4 / 9)^3 = 0.0878, and four times that is 0.351.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nivel);
        const double p = progreso_dificultad(c.nivel, 3.0);
        EXPECT_NEAR(p, c.progreso, 1e-3);
        EXPECT_NEAR(4.0 * p, c.extra, 1e-2);
    }
    EXPECT_DOUBLE_EQ(estamina_maxima(120.0, 100.0, 100.0, 0.7), 120.0);
    EXPECT_DOUBLE_EQ(estamina_maxima(100.0, 100.0, 150.0, 1.0), 150.0);
}

}  // namespace
}  // namespace zrv
