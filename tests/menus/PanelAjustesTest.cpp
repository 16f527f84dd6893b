/*
 * Checks how a settings panel reads numbers from a JSON file, pushes them into the race manager
 * and the rival routers, and writes them back. The reader is tested alone first; the fixture tests
 * then build a track with ten routers and a panel, start the app and run a frame before they look
 * at the applied values. Rows are addressed by index, shared by slider and label: 0 is the lateral
 * smoothing, 1 the outer rail limit, 2 the lateral distance and 10 the tie margin. The race
 * manager is a singleton and outlives a scene reload, while routers and panel are built anew.
 */
#include "MenusFixture.h"

#include "engine/core/ClassInfo.h"
#include "engine/input/InputEvent.h"
#include "engine/storage/Files.h"
#include "menus/PanelAjustes.h"
#include "menus/PanelJuego.h"
#include "race/ClasesCarrera.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

using zrv::PanelAjustes;

// A rival router as the panel sees it: a node with the lane smoothing tunable.
struct RivalDePrueba : engine::Node {
    // The starting value of 2.0 is what the tests expect on a router that the panel has left alone
    // or reset.
    double velocidad_ajuste_lateral = 2.0;
    using engine::Node::Node;
    static void bind_class(engine::ClassInfo<RivalDePrueba>& c) {
        c.tunable("velocidad_ajuste_lateral", &RivalDePrueba::velocidad_ajuste_lateral);
    }
};

struct PanelAjustesTest : test::MenusFixture {
    void SetUp() override {
        MenusFixture::SetUp();
        zrv::register_race_classes();  // the race manager's tunables by name
        engine::register_class<RivalDePrueba, engine::Node>("RivalDePrueba");
        // Runs at each scene build, so a reload gives fresh routers at 2.0 and a fresh panel that
        // reads the file again.
        poblar = [](engine::Node& root) {
            auto& pista = root.add_child(std::make_unique<engine::Node>("TrackPath"));
            for (int i = 1; i <= 9; ++i) {
                pista.add_child(std::make_unique<RivalDePrueba>("Enrutador_Caballo" + std::to_string(i)));
            }
            // The tenth lies below another match and must be reached too.
            pista.find_child_by_name("Enrutador_Caballo9")
                ->add_child(std::make_unique<RivalDePrueba>("Enrutador_Caballo10"));
            root.add_child(std::make_unique<PanelAjustes>());
        };
    }
    std::string archivo() const { return dir + "/ajustes_zrv.json"; }
    PanelAjustes& panel() { return *dynamic_cast<PanelAjustes*>(tree.current_scene()->find_child_by_name("PanelAjustes")); }
    // Reads the number through the tunable's name, the same way the file names it, and searches
    // all descendants because router 10 hangs below router 9.
    double rival(int i) {
        return tree.current_scene()->find_descendant("Enrutador_Caballo" + std::to_string(i))->get("velocidad_ajuste_lateral").as_real();
    }
};

// Two kinds of trouble are told apart: text that is no JSON object gives no result at all and
// leaves the flag down, while an object with an unusable value for a known row still gives its
// good rows and raises the flag.
TEST(LeerAjustesJson, KeepsOnlyFiniteNumbersOfKnownRowsWithinRangeAndFlagsTheRest) {
    using V = std::vector<std::pair<std::string, double>>;
    struct Caso {
        const char* texto;
        std::optional<V> esperado;  // none: not a JSON object at all
        bool malos;
    };
    // A number outside its row's range is clamped without raising the flag: 999 becomes 170 and -4
    // becomes 0. A text such as "9" is not converted; its row is dropped and flagged.
    const Caso casos[] = {
        {R"({"margen_empate_recorrido": 1.5})", V{{"margen_empate_recorrido", 1.5}}, false},
        {R"({"limite_baranda_exterior": 999, "margen_cambio_bloqueo": -4})",
         V{{"limite_baranda_exterior", 170.0}, {"margen_cambio_bloqueo", 0.0}}, false},
        {R"({"distancia_minima_lateral": "9", "otra_cosa": 3, "margen_liberacion_freno": 2})",
         V{{"margen_liberacion_freno", 2.0}}, true},
        {R"({"distancia_minima_lateral": null, "velocidad_ajuste_lateral": true})", V{}, true},
        {R"({"otra_cosa": "x"})", V{}, false},  // keys of no row are ignored
        {R"([1, 2, 3])", std::nullopt, false},
        {R"({"margen_empate_recorrido": 1.5)", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        bool malos = false;
        EXPECT_EQ(zrv::leer_ajustes_json(c.texto, malos), c.esperado);
        EXPECT_EQ(malos, c.malos);
    }
}

TEST_F(PanelAjustesTest, TheFileIsAppliedByNameAtStartSkippingBadEntries) {
    // The file must exist before start(), since the panel applies it while starting. The middle
    // entry is a text on purpose, with good entries on both sides of it.
    ASSERT_TRUE(engine::write_file_atomic(
        archivo(), R"({"limite_baranda_exterior": 100, "distancia_minima_lateral": "ancho", "velocidad_ajuste_lateral": 3.5})"));
    start();
    frames(1);
    ASSERT_TRUE(panel().iniciado());
    EXPECT_EQ(gestor->limite_baranda_exterior, 100.0);
    // The text entry is skipped, so the manager keeps its own 8.0 while the entry after it is
    // still applied.
    EXPECT_EQ(gestor->distancia_minima_lateral, 8.0);
    EXPECT_EQ(rival(1), 2.0);  // the player's router is no rival
    // Router 10 is in the loop to prove that the search goes on below a router that already
    // matched.
    for (int i = 2; i <= 10; ++i) {
        EXPECT_EQ(rival(i), 3.5) << i;
    }
    EXPECT_TRUE(logged("[ZRV-Ajustes] Numeros guardados cargados."));
    EXPECT_EQ(panel().etiqueta(1)->text(), "2. Limite baranda exterior:  100.0");
    EXPECT_EQ(panel().slider(1)->value(), 100.0);
    EXPECT_EQ(panel().etiqueta(0)->text(), "1. Suavidad lateral rivales:  3.5");
    EXPECT_FALSE(panel().abierto());
}

// The damaged file stays readable for the player: saving moves its exact content to a .bad copy
// before a valid file takes its place.
TEST_F(PanelAjustesTest, AMissingFileIsQuietAndADamagedOneIsToldAndKeptAsideAtGuardar) {
    start();
    frames(1);
    EXPECT_FALSE(logged("[ZRV-Ajustes]"));
    EXPECT_FALSE(logged("ajustes_zrv.json"));
    // The first four are not complete JSON objects, even the one that opens with a good entry; the
    // last is an object whose value has the wrong type. Hence the two possible messages checked
    // below.
    const char* danados[] = {"[1,2]", "{roto", "\"texto\"", R"({"limite_baranda_exterior": 100, "margen)",
                             R"({"limite_baranda_exterior": "100"})"};
    for (const char* contenido : danados) {
        SCOPED_TRACE(contenido);
        lineas.clear();
        // Without this the copy from the previous round could satisfy the check on the .bad
        // content.
        std::filesystem::remove(archivo() + ".bad");
        std::ofstream(archivo()) << contenido;
        tree.reload_current_scene();
        frames(2);
        ASSERT_TRUE(panel().iniciado());
        // The manager survives the reload, so this also shows that the readable 100 at the head of
        // the truncated text was not applied.
        EXPECT_EQ(gestor->limite_baranda_exterior, 150.0);
        EXPECT_TRUE(logged(archivo() + " is not a JSON object") || logged(archivo() + " holds a value"));
        panel().guardar();
        EXPECT_EQ(*engine::read_file(archivo() + ".bad"), contenido);
        EXPECT_TRUE(nlohmann::json::parse(*engine::read_file(archivo())).is_object());
    }
}

// Reset goes back to the values the targets had before the file was applied, not to those in the
// file: the tie margin was loaded as 2.0 and returns to 0.5.
TEST_F(PanelAjustesTest, ResetRestoresTheStartValuesAndSaveThenWritesThem) {
    ASSERT_TRUE(engine::write_file_atomic(archivo(), R"({"margen_empate_recorrido": 2.0, "velocidad_ajuste_lateral": 6.0})"));
    start();
    frames(1);
    panel().slider(2)->set_value(12.0);  // a slider move writes its target
    EXPECT_EQ(gestor->distancia_minima_lateral, 12.0);
    EXPECT_EQ(panel().etiqueta(2)->text(), "3. Separacion entre caballos:  12.0");
    panel().reset();
    EXPECT_EQ(gestor->distancia_minima_lateral, 8.0);
    EXPECT_EQ(gestor->margen_empate_recorrido, 0.5);
    EXPECT_EQ(rival(10), 2.0);
    // The slider has to follow the reset as well, or it would show a number its target no longer
    // has.
    EXPECT_EQ(panel().slider(10)->value(), 0.5);
    EXPECT_TRUE(logged("[ZRV-Ajustes] Volvio a los numeros originales."));
    panel().guardar();
    EXPECT_TRUE(logged("[ZRV-Ajustes] Numeros guardados."));
    const nlohmann::json doc = nlohmann::json::parse(*engine::read_file(archivo()));
    // Saving writes all eleven rows, although the file that was loaded held just two.
    EXPECT_EQ(doc.size(), 11u);
    EXPECT_EQ(doc["margen_empate_recorrido"], 0.5);
    EXPECT_EQ(doc["velocidad_ajuste_lateral"], 2.0);
    EXPECT_EQ(doc["limite_baranda_exterior"], 150.0);
}

TEST_F(PanelAjustesTest, PrintListsEveryRowBetweenTheBanners) {
    start();
    frames(1);
    lineas.clear();
    panel().imprimir();
    // Eleven rows and two banners make 13 lines, so row i is found at line i + 1. The log is
    // cleared beforehand to keep start-up messages out of the count.
    ASSERT_EQ(lineas.size(), 13u);
    EXPECT_EQ(lineas[0], "=== AJUSTES ZRV - valores actuales ===");
    EXPECT_EQ(lineas[1], "velocidad_ajuste_lateral = 2.0");
    EXPECT_EQ(lineas[4], "velocidad_regreso_baranda_curva = 0.4");
    EXPECT_EQ(lineas[12], std::string(38, '='));
}

TEST_F(PanelAjustesTest, AnOutOfRangeTargetIsShownAsReadAndNotWrittenBack) {
    // Set before start() so that the panel meets the odd value when it first reads its targets.
    gestor->limite_baranda_exterior = 400.0;
    start();
    frames(1);
    EXPECT_EQ(panel().etiqueta(1)->text(), "2. Limite baranda exterior:  400.0");
    // The slider stops at its maximum of 170 while the label shows the real 400. Placing the
    // slider must not count as a move, or the manager would drop to 170 just by opening the scene.
    EXPECT_EQ(panel().slider(1)->value(), 170.0);
    EXPECT_EQ(gestor->limite_baranda_exterior, 400.0);
    // A real move does write, and from then on the target is back within the range.
    panel().slider(1)->set_value(160.0);
    EXPECT_EQ(gestor->limite_baranda_exterior, 160.0);
}

TEST_F(PanelAjustesTest, F1TogglesOncePerPressAlsoWhilePaused) {
    start();
    frames(1);
    tree.set_paused(true);
    // Each event gets its own frame so that it is handled before the next one is pushed. The tree
    // stays paused, so the panel has to receive input during a pause.
    auto f1 = [this](bool abajo, bool repetida) {
        app.input().push_event(engine::InputEvent::key_event(PanelAjustes::TECLA_F1, abajo, repetida));
        frames(1);
    };
    f1(true, false);
    f1(true, true);
    f1(true, true);
    EXPECT_TRUE(panel().abierto());
    // If the release toggled too, it would close the panel and the next press would open it again,
    // and the last check would fail.
    f1(false, false);
    f1(true, false);
    EXPECT_FALSE(panel().abierto());
}

TEST_F(PanelAjustesTest, PauseAndRestartButtons) {
    start();
    frames(1);
    engine::ui::Button* pausa = panel().boton_pausa();
    ASSERT_NE(pausa, nullptr);
    EXPECT_EQ(pausa->text(), "PAUSAR");
    // The pause and the new caption are checked with no frame between, so both must change within
    // the press.
    pausa->activate();
    EXPECT_TRUE(tree.paused());
    EXPECT_EQ(pausa->text(), "REANUDAR");
    // Restarting lifts the pause at once, while the reload is counted after the next frame.
    const int antes = cargas;
    panel().boton_reiniciar()->activate();
    EXPECT_FALSE(tree.paused());
    frames(1);
    EXPECT_EQ(cargas, antes + 1);
}

TEST_F(PanelAjustesTest, PanelJuegoHasNoPauseRow) {
    // Replaces the scene set in SetUp, which works because start() has not built anything yet. The
    // track is left out, so row 0 has no router to read and shows 0.0.
    poblar = [](engine::Node& root) { root.add_child(std::make_unique<zrv::PanelJuego>()); };
    start();
    frames(1);
    // The cast succeeds only if the node is a PanelAjustes, so the rows can be reached through the
    // same methods.
    auto* juego = dynamic_cast<PanelAjustes*>(tree.current_scene()->find_child_by_name("PanelJuego"));
    ASSERT_NE(juego, nullptr);
    ASSERT_TRUE(juego->iniciado());
    EXPECT_EQ(juego->boton_pausa(), nullptr);
    EXPECT_EQ(juego->etiqueta(0)->text(), "1. Suavidad lateral rivales:  0.0");  // no rivals
}

}  // namespace
