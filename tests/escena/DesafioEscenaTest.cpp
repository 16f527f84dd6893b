// The multiplayer challenge in the shipped race scene: a host and guests, each a booted game on
// its own tree, over real loopback sockets.
#include "tests/fixtures/Desafio.h"

#include "menus/PantallaInicio.h"
#include "race/ConfiguracionCarrera.h"
#include "race/GestorNivel.h"

#include "engine/scene3d/PathFollow3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using prueba::Juego;
using prueba::Mesa;

engine::PathFollow3D* enrutador(Juego& j, int n) {
    return j.escena().get_node_as<engine::PathFollow3D>("TrackPath/Enrutador_Caballo" + std::to_string(n));
}

TEST(DesafioEscena, GuestTakesTheHostsRaceReloadsAndStartsWithTheHost) {
    Mesa m("desafio_carrera", 2);
    ASSERT_TRUE(m.reunir());
    Juego& a = m[0];
    Juego& b = m[1];
    EXPECT_EQ(m.d(1)._mi_numero, 2);
    EXPECT_EQ(m.d(1)._id_carrera, m.d(0)._id_carrera);

    // The guest runs the host's race at the host's level, and cannot start or choose it.
    auto* ca = a.app.tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera");
    auto* cb = b.app.tree().root().get_node_as<ConfiguracionCarrera>("ConfiguracionCarrera");
    EXPECT_EQ(cb->distancia_metros, ca->distancia_metros);
    auto* ga = a.app.tree().root().get_node_as<GestorNivel>("GestorNivel");
    auto* gb = b.app.tree().root().get_node_as<GestorNivel>("GestorNivel");
    EXPECT_EQ(gb->nivel_de_prueba, ga->nivel_actual);
    EXPECT_FALSE(b.pantalla()->boton_partida->is_visible());
    EXPECT_FALSE(b.escena().get_node_as<engine::ui::CanvasLayer>("SelectorDistancias")->is_visible());
    engine::ui::Button* correr = a.pantalla()->boton_partida.get();
    ASSERT_NE(correr, nullptr);
    EXPECT_TRUE(correr->is_visible());
    EXPECT_FALSE(correr->is_disabled());

    correr->activate();
    ASSERT_TRUE(m.hasta([&] { return b.pantalla() == nullptr && a.pantalla() == nullptr; }, 10));

    // Each rides its own router 1; the other's horse follows it on router 2.
    m.cuadros(60 * 8);
    engine::PathFollow3D* propio_a = enrutador(a, 1);
    engine::PathFollow3D* propio_b = enrutador(b, 1);
    EXPECT_NEAR(enrutador(b, 2)->progress(), propio_a->progress(), 3.0);
    EXPECT_NEAR(enrutador(a, 2)->progress(), propio_b->progress(), 3.0);
}

}  // namespace
}  // namespace zrv
