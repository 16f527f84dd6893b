/*
 * Checks the distance selector together with the start screen: which distances it opens, how level
 * changes reach the progress file, and when it reloads the scene. Tests that need progress write
 * it before open(), which starts the app, because the selector reads it as the scene is built.
 * Most choices take effect through a reload, so cargas is the main evidence, with 1 being the
 * first load. config and gestor are singletons and carry the choice across that reload.
 */
#include "MenusFixture.h"

#include "engine/storage/ConfigFile.h"
#include "menus/PantallaInicio.h"
#include "menus/SelectorDistancias.h"

using test::MenusFixture;
using zrv::SelectorDistancias;

namespace {

struct Selector : MenusFixture {
    // Looked up afresh each time, since a reload replaces the selector and a kept pointer would
    // dangle.
    SelectorDistancias* selector() const {
        engine::Node* s = tree.current_scene();
        return s != nullptr ? s->get_node_as<SelectorDistancias>("SelectorDistancias") : nullptr;
    }
    // Saves to the path that progreso() names, inside the test's own folder, so real progress is
    // not touched.
    void with_progress(std::initializer_list<std::pair<const char*, int>> niveles) {
        engine::ConfigFile cfg;
        for (auto [clave, nivel] : niveles) {
            cfg.set_value(clave, "nivel", nivel);
        }
        ASSERT_TRUE(cfg.save(progreso()));
    }
    void open() {
        // The start screen is added first, so the tree is already paused when the selector is
        // built.
        poblar = [](engine::Node& root) {
            root.add_child(std::make_unique<zrv::PantallaInicio>());
            root.add_child(std::make_unique<SelectorDistancias>());
        };
        start();
    }
    // Finds a button by its caption and skips references whose button no longer exists. Null means
    // that no distance has that caption.
    engine::ui::Button* boton(const std::string& etiqueta) const {
        for (const auto& r : selector()->botones) {
            if (r.get() != nullptr && r.get()->text() == etiqueta) {
                return r.get();
            }
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(Selector, FreshInstallSwitchesFromTheLocked1200mTo800m) {
    open();
    EXPECT_EQ(cargas, 1);
    EXPECT_EQ(selector()->botones.size(), 9u);
    frames(1);  // the switch is made at the end of the first frame and reloads then
    EXPECT_EQ(cargas, 2);
    EXPECT_DOUBLE_EQ(config->distancia_metros, 800.0);
    EXPECT_TRUE(config->modo_recta);
    EXPECT_TRUE(config->distancia_elegida);
    EXPECT_EQ(config->arreo_limite, 60);
    // The reload shows the level block, since a distance has now been chosen.
    ASSERT_NE(selector()->etiqueta_nivel(), nullptr);
    EXPECT_EQ(selector()->etiqueta_nivel()->text(), "NIVEL 1");
    EXPECT_EQ(selector()->etiqueta_rango()->text(), "800m GRAMA  -  Gana para pasar al nivel 2");
    // Level 1 is both the lowest level and the highest one reached, so there is nowhere to go in
    // either direction.
    EXPECT_TRUE(selector()->flecha_menos()->is_disabled());
    EXPECT_TRUE(selector()->flecha_mas()->is_disabled());
}

TEST_F(Selector, LockedButtonShowsItsReason) {
    // An open distance that counts as chosen avoids the automatic switch, so a second load could
    // only come from the press.
    config->distancia_metros = 800.0;
    config->distancia_elegida = true;
    open();
    boton("2000m")->activate();
    ASSERT_NE(selector()->mensaje(), nullptr);
    EXPECT_EQ(selector()->mensaje()->text(),
              "Llega al nivel 15 en los 1600m para abrir esta distancia.");
    frames(1);
    EXPECT_EQ(cargas, 1);  // nothing reloads
}

TEST_F(Selector, QuickArrowPressesWriteOnceWithTheLastLevel) {
    with_progress({{"grama_800", 5}});
    config->distancia_metros = 800.0;
    config->distancia_elegida = true;
    open();
    gestor->nivel_actual = 2;  // as if level 2 had been chosen before
    engine::ConfigFile cfg;
    // Puts the file at current level 2 with 5 reached, which leaves exactly three steps upwards;
    // the reload then makes the selector read it.
    cfg.load(progreso());
    cfg.set_value("grama_800", "nivel", 2);
    cfg.set_value("grama_800", "nivel_alcanzado", 5);
    cfg.save(progreso());
    tree.reload_current_scene();
    frames(1);
    ASSERT_EQ(cargas, 2);
    ASSERT_EQ(selector()->_nivel_alcanzado, 5);
    // Three presses go from 2 to 5. Each comes 0.5 s after the last, before the delay has run out,
    // and so restarts it.
    for (int i = 0; i < 3; ++i) {
        selector()->flecha_mas()->activate();
        frames(30);  // 0.5 s between presses
    }
    EXPECT_EQ(cargas, 2);
    // Another second without a press lets the delay end, and the three presses cause one reload in
    // total.
    frames(60);
    EXPECT_EQ(cargas, 3);
    cfg.load(progreso());
    EXPECT_EQ(cfg.get_value("grama_800", "nivel").as_int(), 5);
    EXPECT_EQ(cfg.get_value("grama_800", "nivel_alcanzado").as_int(), 5);
}

TEST_F(Selector, EraseNeedsASecondTapWithinThreeSeconds) {
    with_progress({{"grama_800", 4}});
    config->distancia_metros = 800.0;
    config->distancia_elegida = true;
    open();
    selector()->boton_borrar()->activate();
    EXPECT_EQ(selector()->boton_borrar()->text(), "¿SEGURO? TOCA OTRA VEZ");
    // 200 frames are about 3.3 s, just past the limit, so the next tap counts as a first one
    // again.
    frames(200);  // past 3 s: back to the plain text, nothing erased
    EXPECT_EQ(selector()->boton_borrar()->text(), "BORRAR AVANCE");
    // Both taps fall within the same frame, well inside the limit, and the section is erased.
    selector()->boton_borrar()->activate();
    selector()->boton_borrar()->activate();
    frames(1);
    EXPECT_EQ(cargas, 2);
    engine::ConfigFile cfg;
    cfg.load(progreso());
    EXPECT_FALSE(cfg.has_section("grama_800"));
}

TEST_F(Selector, HidesOnceTheRaceRuns) {
    config->distancia_metros = 800.0;
    open();
    frames(1);
    EXPECT_TRUE(selector()->is_visible());
    // Calls the start screen's own method to begin the race, as its button would; the selector is
    // expected to hide by itself.
    tree.current_scene()->get_node_as<zrv::PantallaInicio>("PantallaInicio")->_iniciar_cuenta();
    frames(2);
    EXPECT_FALSE(selector()->is_visible());
}

TEST_F(Selector, ALevelChosenJustBeforePartidaIsAppliedWhenItsDelayRunsOut) {
    with_progress({{"grama_800", 3}});
    config->distancia_metros = 800.0;
    config->distancia_elegida = true;
    engine::ConfigFile cfg;
    cfg.load(progreso());
    // Level 1 with 3 reached: the arrow can go up even though nothing was won in this run.
    cfg.set_value("grama_800", "nivel", 1);
    cfg.set_value("grama_800", "nivel_alcanzado", 3);
    cfg.save(progreso());
    open();
    selector()->flecha_mas()->activate();
    tree.current_scene()->get_node_as<zrv::PantallaInicio>("PantallaInicio")->_iniciar_cuenta();
    // 30 frames are 0.5 s and the next 30 complete one second; the delay ends between the two
    // checks although the race is already running.
    frames(30);
    EXPECT_EQ(cargas, 1);  // still within the delay
    frames(30);
    // The race that started at the old level is thrown away: the next one runs at the level
    // chosen, and a finish at the old level can no longer overwrite the choice.
    EXPECT_EQ(cargas, 2);
    EXPECT_EQ(gestor->nivel_actual, 2);
    cfg.load(progreso());
    EXPECT_EQ(cfg.get_value("grama_800", "nivel").as_int(), 2);
    EXPECT_EQ(cfg.get_value("grama_800", "nivel_alcanzado").as_int(), 3);
}

namespace {

// Takes the place of the multiplayer singleton, of which the selector needs only the role, read by
// name; 2 is the guest's role here.
struct DesafioFalso : engine::Node {
    int _rol = 2;
    static void bind_class(engine::ClassInfo<DesafioFalso>& info) {
        info.tunable("_rol", &DesafioFalso::_rol);
    }
};

}  // namespace

TEST_F(Selector, AGuestKeepsTheHostsDistanceEvenWhereItIsLockedHere) {
    engine::register_class<DesafioFalso, engine::Node>("DesafioFalsoSelector");
    auto d = std::make_unique<DesafioFalso>();
    // The singleton is looked up by this node name, not by the class name registered above, so it
    // must be set before it is added.
    d->set_name("DesafioMultijugador");
    app.add_singleton(std::move(d));
    config->distancia_metros = 2293.5;  // 1700m sand: locked without progress
    config->pista_arena = true;
    open();
    frames(2);
    // On a locked distance the selector would otherwise switch and load a second time, as on a
    // fresh install.
    EXPECT_EQ(cargas, 1);
    EXPECT_DOUBLE_EQ(config->distancia_metros, 2293.5);
}
