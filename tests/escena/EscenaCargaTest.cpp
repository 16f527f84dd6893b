// The shipped race scene, loaded as the game loads it: every node the race relies on is there.
#include "tests/fixtures/Juego.h"

#include <gtest/gtest.h>

namespace {

using zrv::prueba::Juego;

TEST(Escena, ShippedSceneLoadsWithItsTrackAndTenRouters) {
    Juego j("escena_carga");
    j.arrancar();
    j.cuadros(2);
    engine::Node& raiz = j.escena();
    ASSERT_EQ(raiz.name(), "PistaDeCarrera");
    engine::Node* pista = raiz.find_child_by_name("TrackPath");
    ASSERT_NE(pista, nullptr);
    EXPECT_EQ(pista->children_with_prefix("Enrutador_Caballo").size(), 10u);
}

}  // namespace
