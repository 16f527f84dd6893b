/*
 * Checks the silks selector: reading and repairing its file, marking the choice on its buttons,
 * dressing the player's rider and writing each choice back. The fixture builds a track with a
 * hidden and a visible horse, each with a rider that records its paints, plus the coat painter if
 * wanted. A choice updates the selection, repaints the rider and rewrites the whole file at once,
 * while a new breed needs a reload when the panel closes. The tree is paused from the start, and
 * lifting that pause means the race has begun.
 */
#include "MenusFixture.h"

#include "Caballos/ConSedas.h"
#include "Caballos/Pelajes.h"
#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"
#include "engine/storage/Files.h"
#include "menus/SelectorSedas.h"
#include "menus/TextoUtf8.h"
#include "tests/fixtures/SinPrivilegios.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using engine::Color;
using zrv::SelectorSedas;

// The race rider as the selector sees it: its silks record by name, and the jacket design
// and cap colour it had each time it was painted.
struct JineteDePrueba : engine::Node3D, zrv::ConSedas {
    Color color_1 = Color::hex("000000");
    Color color_2 = Color::hex("000000");
    int diseno_cuerpo = 0;
    // Starts at 3 because the default sleeves are 0; a start at 0 would hide a rider that was not
    // dressed.
    int diseno_mangas = 3;
    bool mangas_color_2 = false;
    Color color_casco = Color::hex("000000");
    // One entry for each paint, oldest first. The values are taken at paint time, so a paint made
    // before the fields were set would show the old ones.
    std::vector<std::pair<int, std::string>> pinturas;
    using engine::Node3D::Node3D;
    void _pintar() override { pinturas.emplace_back(diseno_cuerpo, color_casco.to_hex()); }
    static void bind_class(engine::ClassInfo<JineteDePrueba>& c) {
        c.tunable("color_1", &JineteDePrueba::color_1)
            .tunable("color_2", &JineteDePrueba::color_2)
            .tunable("diseno_cuerpo", &JineteDePrueba::diseno_cuerpo)
            .tunable("diseno_mangas", &JineteDePrueba::diseno_mangas)
            .tunable("mangas_color_2", &JineteDePrueba::mangas_color_2)
            .tunable("color_casco", &JineteDePrueba::color_casco);
    }
};

struct SelectorSedasTest : test::MenusFixture {
    // Read at each scene build, so a test can change it before start() or between reloads.
    bool con_pelajes = true;

    void SetUp() override {
        MenusFixture::SetUp();
        engine::register_class<JineteDePrueba, engine::Node3D>("JineteDePrueba");
        poblar = [this](engine::Node& root) {
            if (con_pelajes) {
                auto& p = root.add_child(std::make_unique<zrv::Pelajes>());
                // The painter is switched off; the tests only look at the coat number it is given.
                p.activo = false;
            }
            auto& enrutador = root.add_child(std::make_unique<engine::Node3D>("TrackPath"))
                                  .add_child(std::make_unique<engine::Node3D>("Enrutador_Caballo1"));
            // A hidden spare model first: the visible one is the player's.
            for (const char* nombre : {"CaballoOculto", "CaballoVisible"}) {
                auto& modelo = enrutador.add_child(std::make_unique<engine::Node3D>(nombre));
                // Both models carry a scene path, so the path alone cannot tell the player's
                // horse; visibility must.
                modelo.set_scene_file_path("caballos/prueba.json");
                // The rider sits one level deeper than the model's own children, so it must be
                // searched for below them.
                modelo.add_child(std::make_unique<engine::Node3D>("Esqueleto"))
                    .add_child(std::make_unique<JineteDePrueba>("Jinete"));
                modelo.set_visible(std::string_view(nombre) == "CaballoVisible");
            }
            root.add_child(std::make_unique<SelectorSedas>());
        };
        tree.set_paused(true);  // as under the start screen
    }
    std::string archivo() const { return dir + "/sedas_zrv_v2.cfg"; }
    SelectorSedas& selector() { return *dynamic_cast<SelectorSedas*>(tree.current_scene()->find_child_by_name("SelectorSedas")); }
    // Goes through the visible model by name, since a search for the rider from the root could end
    // at the hidden one.
    JineteDePrueba& jinete() {
        return *dynamic_cast<JineteDePrueba*>(tree.current_scene()->find_descendant("CaballoVisible")->find_descendant("Jinete"));
    }
    zrv::Pelajes* pelajes() { return dynamic_cast<zrv::Pelajes*>(tree.current_scene()->find_child_by_name("Pelajes")); }
    // A button without the mark counts as not chosen.
    static bool marcado(const engine::ui::Button* b) { return b->get_meta("elegido", false).as_bool(); }
    // Counts the marked swatches of one grid: 1 is the main colour, 2 the design colour and 3 the
    // cap.
    int marcados(int grilla) {
        int n = 0;
        for (const auto& m : selector().muestras(grilla)) {
            n += marcado(m.get()) ? 1 : 0;
        }
        return n;
    }
    // Also gives false when the palette has no such colour, so a true result proves both that it
    // exists and that it is marked.
    bool marcada(int grilla, const std::string& hex) {
        for (const auto& m : selector().muestras(grilla)) {
            if (m->get_meta("color").as_string() == hex) {
                return marcado(m.get());
            }
        }
        return false;
    }
};

// These letters take two bytes in UTF-8, so a conversion byte by byte would leave them in lower
// case. The title form must also handle one at the start of a word.
TEST(TextoUtf8, SpanishLettersChangeCase) {
    EXPECT_EQ(zrv::mayusculas_utf8("alazán tostado"), "ALAZÁN TOSTADO");
    EXPECT_EQ(zrv::mayusculas_utf8("castaño ü"), "CASTAÑO Ü");
    EXPECT_EQ(zrv::titulo_utf8("alazán tostado"), "Alazán Tostado");
    EXPECT_EQ(zrv::titulo_utf8("ñandú árabe"), "Ñandú Árabe");
}

TEST(LeerSedas, ChecksEachKeyAndFlagsValuesItCannotUse) {
    struct Caso {
        const char* texto;
        zrv::SedasJugador esperado;
        bool malos;
    };
    zrv::SedasJugador base;
    // Builds an expected result from the defaults plus the fields a case changes, so that each row
    // states only its difference.
    auto con = [&](auto cambio) {
        zrv::SedasJugador s = base;
        cambio(s);
        return s;
    };
    // Numbers out of range are fitted without a flag: design 15 becomes 11, sleeves -2 become 0,
    // and a huge coat number is capped at 1 << 20, or 1048576. A wrong type, or a colour that is
    // not six hex digits, keeps the default and raises the flag.
    const Caso casos[] = {
        {"[jugador]\nchaquetilla=15\nmangas=-2\n", con([](auto& s) { s.chaquetilla = 11; s.mangas = 0; }), false},
        {"[jugador]\ncolor_principal=\"#00A3E0\"\ngorra=\"0b1f4b\"\n",
         con([](auto& s) { s.color_principal = Color::hex("00a3e0"); s.color_gorra = Color::hex("0b1f4b"); }), false},
        {"[jugador]\ncolor_principal=\"rojo\"\ncolor_diseno=\"ffffff80\"\ngorra=12\n", base, true},
        {"[jugador]\nchaquetilla=\"3\"\nmangas=1.5\nraza=7\npelaje=\"2\"\n", base, true},
        {"[jugador]\nraza=\"unicornio\"\npelaje=4\n", con([](auto& s) { s.raza = "unicornio"; s.pelaje = 4; }), false},
        {"[jugador]\npelaje=99999999999\n", con([](auto& s) { s.pelaje = 1 << 20; }), false},
        {"[otro]\nchaquetilla=2\n", base, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        engine::ConfigFile f;
        f.parse(c.texto);
        bool malos = false;
        const zrv::SedasJugador s = zrv::leer_sedas(f, base, malos);
        // Colours are compared in their hex form, which avoids comparing floating-point channels
        // and reads well when a check fails.
        EXPECT_EQ(s.color_principal.to_hex(), c.esperado.color_principal.to_hex());
        EXPECT_EQ(s.color_diseno.to_hex(), c.esperado.color_diseno.to_hex());
        EXPECT_EQ(s.color_gorra.to_hex(), c.esperado.color_gorra.to_hex());
        EXPECT_EQ(s.chaquetilla, c.esperado.chaquetilla);
        EXPECT_EQ(s.mangas, c.esperado.mangas);
        EXPECT_EQ(s.raza, c.esperado.raza);
        EXPECT_EQ(s.pelaje, c.esperado.pelaje);
        EXPECT_EQ(malos, c.malos);
    }
}

TEST_F(SelectorSedasTest, AFreshInstallMarksTheDefaultsAndDressesTheRiderWithoutWriting) {
    start();
    frames(1);
    SelectorSedas& s = selector();
    EXPECT_EQ(s.seleccion().chaquetilla, 9);
    EXPECT_TRUE(marcada(1, "6d1a2a"));
    EXPECT_TRUE(marcada(2, "d4af37"));
    EXPECT_TRUE(marcada(3, "6d1a2a"));
    // One mark in each grid: the default is marked and nothing else is.
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(marcados(g), 1) << g;
    }
    EXPECT_EQ(s.seleccion().pelaje, 7);
    EXPECT_TRUE(marcado(s.botones_pelaje()[7].get()));
    EXPECT_TRUE(marcado(s.botones_raza()[0].get()));
    EXPECT_EQ(s.titulo_pelaje()->text(), "PELAJE: BLANCO");
    JineteDePrueba& j = jinete();
    EXPECT_EQ(j.diseno_cuerpo, 9);
    EXPECT_EQ(j.diseno_mangas, 0);
    EXPECT_EQ(j.color_1.to_hex(), "6d1a2a");
    EXPECT_EQ(j.color_2.to_hex(), "d4af37");
    EXPECT_EQ(j.color_casco.to_hex(), "6d1a2a");
    EXPECT_FALSE(j.mangas_color_2);
    auto* oculto = dynamic_cast<JineteDePrueba*>(tree.current_scene()->find_descendant("CaballoOculto")->find_descendant("Jinete"));
    // The hidden horse's rider keeps its 0, so only the visible model was dressed.
    EXPECT_EQ(oculto->diseno_cuerpo, 0);
    s._abrir();
    s._cerrar();
    // One second also covers the later second dressing of the rider; neither that nor opening and
    // closing the panel may create the file.
    frames(60);
    EXPECT_FALSE(engine::file_exists(archivo()));
}

TEST_F(SelectorSedasTest, EveryChoiceRepaintsThePlayersRiderAtOnce) {
    start();
    frames(1);
    SelectorSedas& s = selector();
    JineteDePrueba& j = jinete();
    ASSERT_FALSE(j.pinturas.empty());  // the start-up application paints too
    s._elegir_chaquetilla(4);
    // The start-up paint leaves an entry in the list, so the last entry is what shows the new
    // choice.
    ASSERT_FALSE(j.pinturas.empty());
    EXPECT_EQ(j.pinturas.back().first, 4);
    s._elegir_color(3, Color::hex("0033a0"));
    // The pair holds the jacket from the earlier choice and the new cap colour, so one choice must
    // not undo another.
    EXPECT_EQ(j.pinturas.back(), std::make_pair(4, std::string("0033a0")));
    const size_t antes = j.pinturas.size();
    s._al_azar();
    // The count is compared because a random draw could repeat the former design; only a longer
    // list proves a new paint.
    EXPECT_GT(j.pinturas.size(), antes);
    EXPECT_EQ(j.pinturas.back().first, j.diseno_cuerpo);
}

TEST_F(SelectorSedasTest, EveryChoiceRewritesTheWholeFileWhichReadsBackAfterAReload) {
    start();
    frames(1);
    // A single choice is enough to write the file, and the checks that follow expect all seven
    // keys in it, in this order.
    selector()._elegir_pelaje(3);
    {
        engine::ConfigFile f;
        ASSERT_EQ(f.load(archivo()), engine::LoadResult::Ok);
        const std::vector<std::string> claves = {"color_principal", "color_diseno", "chaquetilla", "mangas",
                                                 "gorra",           "raza",         "pelaje"};
        EXPECT_EQ(f.sections(), std::vector<std::string>{"jugador"});
        EXPECT_EQ(f.section_keys("jugador"), claves);
        EXPECT_EQ(f.get_value("jugador", "pelaje").as_int(), 3);
        // This colour was not chosen by anyone; the default is stored along with the choice.
        EXPECT_EQ(f.get_value("jugador", "color_principal").as_string(), "6d1a2a");
    }
    EXPECT_EQ(selector().titulo_pelaje()->text(), "PELAJE: ALAZÁN TOSTADO");
    EXPECT_EQ(pelajes()->pelaje_jugador, 3);
    selector()._elegir_color(2, Color::hex("009a44"));
    selector()._elegir_chaquetilla(5);
    selector()._elegir_mangas(2);
    selector()._elegir_color(3, Color::hex("0033a0"));
    EXPECT_EQ(jinete().diseno_cuerpo, 5);
    EXPECT_EQ(jinete().color_casco.to_hex(), "0033a0");

    // The new scene starts with undressed riders and a new painter, so what they show afterwards
    // must come from the file.
    tree.reload_current_scene();
    frames(2);
    const zrv::SedasJugador& sel = selector().seleccion();
    EXPECT_EQ(sel.color_diseno.to_hex(), "009a44");
    EXPECT_EQ(sel.chaquetilla, 5);
    EXPECT_EQ(sel.mangas, 2);
    EXPECT_EQ(sel.color_gorra.to_hex(), "0033a0");
    EXPECT_EQ(sel.pelaje, 3);
    EXPECT_EQ(pelajes()->pelaje_jugador, 3);
    EXPECT_EQ(jinete().diseno_mangas, 2);
}

TEST_F(SelectorSedasTest, OutOfRangeValuesFromTheFileAreClamped) {
    struct Caso {
        const char* texto;
        int chaquetilla, mangas, pelaje;
        bool con_pelajes;
    };
    // A coat number has its range checked only when a painter is there to give the number of
    // coats: 42 and -5 both end as 7 with it, while 42 stays 42 without it.
    const Caso casos[] = {
        {"[jugador]\nchaquetilla=15\nmangas=-2\npelaje=42\n", 11, 0, 7, true},
        {"[jugador]\npelaje=-5\n", 9, 0, 7, true},
        {"[jugador]\npelaje=4\n", 9, 0, 4, true},
        {"[jugador]\npelaje=42\n", 9, 0, 42, false},  // no painter: kept as read
    };
    bool primero = true;
    for (const Caso& c : casos) {
        // Must be set before the scene is built, since the factory reads it at that moment.
        con_pelajes = c.con_pelajes;
        ASSERT_TRUE(engine::write_file_atomic(archivo(), c.texto));
        // The app is started once; the later cases reload the scene to make the selector read the
        // new file.
        if (primero) {
            start();
            primero = false;
        } else {
            tree.reload_current_scene();
        }
        frames(2);
        EXPECT_EQ(selector().seleccion().chaquetilla, c.chaquetilla) << c.texto;
        EXPECT_EQ(selector().seleccion().mangas, c.mangas) << c.texto;
        EXPECT_EQ(selector().seleccion().pelaje, c.pelaje) << c.texto;
        if (c.con_pelajes) {
            EXPECT_EQ(pelajes()->pelaje_jugador, c.pelaje) << c.texto;
        } else {
            // Without a painter there are no coats to list, so the buttons are absent and the
            // title has no coat name.
            EXPECT_TRUE(selector().botones_pelaje().empty());
            EXPECT_EQ(selector().titulo_pelaje()->text(), "PELAJE");
        }
    }
}

TEST_F(SelectorSedasTest, AColourOutsideThePaletteMarksNothingButIsAppliedAndKept) {
    ASSERT_TRUE(engine::write_file_atomic(archivo(), "[jugador]\ncolor_principal=\"123456\"\nraza=\"unicornio\"\n"));
    start();
    frames(1);
    // No swatch has this colour, so nothing is marked, not even the default, while the rider still
    // wears it.
    EXPECT_EQ(marcados(1), 0);
    EXPECT_EQ(jinete().color_1.to_hex(), "123456");
    for (const auto& b : selector().botones_raza()) {
        EXPECT_FALSE(marcado(b.get()));
    }
    // An unrelated choice rewrites the whole file. The unknown colour and breed have to survive
    // that, or the selector would replace them unasked.
    selector()._elegir_mangas(1);
    engine::ConfigFile f;
    ASSERT_EQ(f.load(archivo()), engine::LoadResult::Ok);
    EXPECT_EQ(f.get_value("jugador", "color_principal").as_string(), "123456");
    EXPECT_EQ(f.get_value("jugador", "raza").as_string(), "unicornio");
}

TEST_F(SelectorSedasTest, ABreedChangeReloadsOnListoOnlyWhenItDiffersFromTheLoadedOne) {
    start();
    frames(1);
    const int antes = cargas;
    selector()._abrir();
    selector()._elegir_raza("arabe");
    // Back to the breed that is on the track, so closing finds no difference and the count must
    // not move.
    selector()._elegir_raza("americano");
    selector()._cerrar();
    frames(2);
    EXPECT_EQ(cargas, antes);

    selector()._abrir();
    selector()._elegir_raza("arabe");
    // Choosing a breed neither closes the panel nor reloads; the difference is looked at on
    // closing.
    EXPECT_TRUE(selector().panel_abierto());
    selector()._cerrar();
    EXPECT_FALSE(selector().panel_abierto());
    frames(2);
    EXPECT_EQ(cargas, antes + 1);
    // The loaded breed is updated by the reload, so a further close without a change has nothing
    // left to do.
    EXPECT_EQ(selector().raza_en_pista(), "arabe");
    EXPECT_TRUE(marcado(selector().botones_raza()[1].get()));
}

TEST_F(SelectorSedasTest, TheRaceStartClosesThePanelWithoutTheBreedCheck) {
    start();
    frames(1);
    selector()._abrir();
    // Leaves a pending breed difference, which an ordinary close would turn into a reload and so
    // throw away the race that is starting.
    selector()._elegir_raza("ingles");
    const int antes = cargas;
    tree.set_paused(false);
    frames(3);
    EXPECT_EQ(cargas, antes);
    EXPECT_FALSE(selector().panel_abierto());
    EXPECT_FALSE(selector().boton_uniforme()->is_visible());
    // With the race running the selector has no more work, so it stops being processed each frame.
    EXPECT_FALSE(selector().is_processing());
}

TEST_F(SelectorSedasTest, RandomSilksNeverRepeatTheJacketColourAndLeaveBreedAndCoat) {
    start();
    frames(1);
    SelectorSedas& s = selector();
    // Coat and breed are moved off their defaults first, so a draw that reset them would be
    // noticed.
    s._elegir_pelaje(2);
    s._elegir_raza("arabe");
    // A fixed seed makes the draws the same in each run, so the count of designs below cannot fail
    // by chance.
    s.azar().set_seed(99);
    std::set<int> dibujos;
    for (int i = 0; i < 5000; ++i) {
        s._al_azar();
        const zrv::SedasJugador& sel = s.seleccion();
        // Equal colours would make the design invisible on the jacket. The check runs on each
        // draw, not just on the last.
        ASSERT_NE(sel.color_principal.to_hex(), sel.color_diseno.to_hex());
        ASSERT_TRUE(sel.color_gorra.to_hex() == sel.color_principal.to_hex() ||
                    sel.color_gorra.to_hex() == sel.color_diseno.to_hex());
        // With four sleeve designs, 0 to 3, this gives each pair its own number: jacket 11 with
        // sleeves 3 is 47. Twelve jackets by four sleeves make the 48 expected.
        dibujos.insert(sel.chaquetilla * 4 + sel.mangas);
    }
    EXPECT_EQ(dibujos.size(), 48u);
    EXPECT_EQ(s.seleccion().raza, "arabe");
    EXPECT_EQ(s.seleccion().pelaje, 2);
}

TEST_F(SelectorSedasTest, TheSilksReachTheRiderAgainAtSixTenthsOfASecond) {
    start();
    frames(1);
    // Changes the rider behind the selector's back, so that only a second dressing can bring the 9
    // back.
    jinete().diseno_cuerpo = 1;  // as if a new model had been put in place
    frames(30);                  // 0.5 s
    // 31 frames have passed, about 0.52 s, which is too early. Eight more make 39 frames, or 0.65
    // s, past the mark.
    EXPECT_EQ(jinete().diseno_cuerpo, 1);
    frames(8);
    EXPECT_EQ(jinete().diseno_cuerpo, 9);
}

TEST_F(SelectorSedasTest, TheButtonBeatsOnlyWhileThePanelIsClosed) {
    start();
    double mayor = 1.0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Keeps the largest scale seen, because a single frame could fall anywhere in the beat.
        // The peak should lie between 1.06 and 1.07.
        mayor = std::max(mayor, static_cast<double>(selector().boton_uniforme()->scale().x));
    }
    EXPECT_GT(mayor, 1.06);
    EXPECT_LE(mayor, 1.07 + 1e-6);
    selector()._abrir();
    frames(1);
    // Opening the panel must put the size back exactly, not leave it at the point the beat had
    // reached.
    EXPECT_EQ(selector().boton_uniforme()->scale().x, 1.0f);
}

TEST_F(SelectorSedasTest, ADamagedFileIsKeptAsideBeforeItIsRewritten) {
    struct Caso {
        const char* que;
        const char* texto;
    };
    // One case breaks the syntax and the other only a type, yet both must lead to a copy. In each
    // the jacket line is good and is still used.
    const Caso casos[] = {
        {"a broken line", "[jugador]\nchaquetilla=4\n%%%\n"},
        {"a design as text", "[jugador]\nchaquetilla=4\nmangas=\"2\"\n"},
    };
    start();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Removes the copy made by the previous case, so the check below sees only the present
        // one.
        std::filesystem::remove(archivo() + ".bad");
        std::ofstream(archivo()) << c.texto;
        tree.reload_current_scene();
        frames(1);
        EXPECT_EQ(selector().seleccion().chaquetilla, 4);
        EXPECT_EQ(*engine::read_file(archivo()), c.texto);  // nothing is written at start
        // The first choice triggers the write, and the damaged content has to be put aside before
        // it is overwritten.
        selector()._elegir_mangas(3);
        EXPECT_EQ(*engine::read_file(archivo() + ".bad"), c.texto);
        engine::ConfigFile f;
        EXPECT_EQ(f.load(archivo()), engine::LoadResult::Ok);
        EXPECT_EQ(f.get_value("jugador", "mangas").as_int(), 3);
    }
}

TEST_F(SelectorSedasTest, AFailedSaveIsLoggedAndReportedToThePlayer) {
    std::vector<std::string> avisos;
    // The handler holds a reference to avisos and collects each notice, so the check below also
    // proves that there was just one.
    app.save_failed.connect([&](std::string que) { avisos.push_back(que); });
    start();
    frames(1);
    // Read and enter but not write: existing files stay visible, while no new file can be created
    // in the folder.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    {
        zrv::prueba::SinPrivilegios sin_privilegios;
        // For root the folder permissions do not stop a write, so the test is skipped when the
        // privileges cannot be dropped. The folder is made writable again before leaving on this
        // path too.
        if (!sin_privilegios.activo()) {
            ::chmod(dir.c_str(), 0755);
            GTEST_SKIP() << "running as root without the right to act as another user: a "
                            "read-only folder cannot be made";
        }
        // The only step made under reduced privileges. The block ends here, so the guard is gone
        // before the folder is restored.
        selector()._elegir_mangas(3);
    }
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(avisos, std::vector<std::string>{"UNIFORME"});
    EXPECT_TRUE(logged("could not save " + archivo()));
    // Checked after the folder is writable again, and no partly written file may be left under the
    // final name.
    EXPECT_FALSE(engine::file_exists(archivo()));
}

}  // namespace
