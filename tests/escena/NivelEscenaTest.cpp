// The level chooser of the shipped start screen: a level picked just before PARTIDA is the
// level of the race that follows, and it stays in the progress file.
#include "menus/SelectorDistancias.h"
#include "race/GestorNivel.h"
#include "tests/fixtures/Juego.h"

#include "engine/storage/ConfigFile.h"

#include <gtest/gtest.h>

namespace {

using zrv::prueba::Juego;

TEST(NivelEscena, ALevelPickedJustBeforePartidaIsTheLevelRaced) {
    Juego j("nivel_partida");
    {
        engine::ConfigFile progreso;
        progreso.set_value("grama_800", "nivel", 1);
        progreso.set_value("grama_800", "nivel_alcanzado", 3);
        ASSERT_TRUE(progreso.save(j.app.user_path("progreso_zrv.cfg")));
    }
    j.arrancar();
    j.cuadros(2);  // the locked 1200 m gives way to the 800 m, with the level block
    auto* gestor = j.app.tree().root().get_node_as<zrv::GestorNivel>("GestorNivel");
    auto* selector = j.escena().get_node_as<zrv::SelectorDistancias>("SelectorDistancias");
    ASSERT_NE(gestor, nullptr);
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(selector->flecha_mas(), nullptr);
    ASSERT_EQ(gestor->nivel_actual, 1);
    selector->flecha_mas()->activate();
    j.pantalla()->boton_partida.get()->activate();
    j.cuadros(30);  // past the chooser's delay
    EXPECT_EQ(gestor->nivel_actual, 2);
    engine::ConfigFile progreso;
    ASSERT_EQ(progreso.load(j.app.user_path("progreso_zrv.cfg")), engine::LoadResult::Ok);
    EXPECT_EQ(progreso.get_value("grama_800", "nivel", 0).as_int(), 2);
    EXPECT_EQ(progreso.get_value("grama_800", "nivel_alcanzado", 0).as_int(), 3);
    // The reloaded scene waits on its start screen; the race from there runs at level 2.
    ASSERT_NE(j.pantalla(), nullptr);
    j.pantalla()->boton_partida.get()->activate();
    j.cuadros(30 * 5);
    EXPECT_EQ(gestor->nivel_actual, 2);
}

}  // namespace
