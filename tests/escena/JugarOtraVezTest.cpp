// "JUGAR OTRA VEZ" on the shipped scene: the reloaded race skips the start screen and the
// gate counts down at once; "REINICIAR" comes back to the paused start screen.
#include "director/Jockey.h"
#include "start_finish/AparatoPartida.h"
#include "tests/fixtures/Juego.h"

#include <gtest/gtest.h>

namespace {

using zrv::prueba::Juego;

zrv::Jockey* jockey(Juego& j) {
    return j.escena().get_node_as<zrv::Jockey>("TrackPath/Enrutador_Caballo1/Jockey");
}

zrv::AparatoPartida* gatera(Juego& j) {
    return j.escena().get_node_as<zrv::AparatoPartida>("TrackPath/Aparato_Partida/Gate");
}

TEST(JugarOtraVez, ReloadedRaceStartsTheCountdownWithoutTheStartScreen) {
    Juego j("jugar_otra_vez");
    j.arrancar();
    j.cuadros(3);  // a fresh install reloads once onto the open distance
    ASSERT_NE(j.pantalla(), nullptr);
    ASSERT_TRUE(j.app.tree().paused());
    ASSERT_NE(jockey(j), nullptr);

    jockey(j)->_jugar_otra_vez();
    j.cuadros(2);

    EXPECT_EQ(j.pantalla(), nullptr);
    EXPECT_FALSE(j.app.tree().paused());
    EXPECT_FALSE(j.app.tree().root().has_meta("jugar_otra_vez"));
    zrv::AparatoPartida* g = gatera(j);
    ASSERT_NE(g, nullptr);
    const double antes = g->conteo_restante();
    j.cuadros(15);  // half a second
    EXPECT_LT(g->conteo_restante(), antes);
    EXPECT_FALSE(g->largaron());
    j.cuadros(90);
    EXPECT_TRUE(g->largaron());
}

TEST(JugarOtraVez, RestartComesBackToThePausedStartScreen) {
    Juego j("reiniciar");
    j.arrancar();
    j.cuadros(3);
    ASSERT_NE(jockey(j), nullptr);
    jockey(j)->_reiniciar_carrera();
    j.cuadros(30);
    EXPECT_NE(j.pantalla(), nullptr);
    EXPECT_TRUE(j.app.tree().paused());
    EXPECT_FALSE(gatera(j)->largaron());
}

}  // namespace
