// What the window shows, drawn offscreen (SDL's offscreen driver on Mesa's software renderer)
// and written under build/capturas_escena/ for people to look at: the start screen with PARTIDA
// holding the focus. (The whole-game suite draws the finish into build/capturas_juego/.)
#include "tests/fixtures/Juego.h"
#include "tests/fixtures/Ventana.h"

#include "engine/app/WindowDriver.h"
#include "engine/render/Viewport.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/ui/Button.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(CapturasEscena, StartScreenShowsPartidaHoldingTheFocus) {
    const glm::ivec2 tam{1280, 720};
    zrv::prueba::Juego j("capturas", false);
    std::string error;
    auto ventana = zrv::prueba::abrir_ventana(j.app, tam, error);
    if (!ventana) {
        GTEST_SKIP() << "no GL context: " << error;
    }
    j.arrancar();
    j.cuadros(3);
    auto dibujar = [&](const std::string& archivo) {
        engine::Image img = zrv::prueba::dibujar(*ventana, j.app, tam);
        zrv::prueba::guardar_captura(img, "capturas_escena", archivo);
        return img;
    };
    engine::ui::Button* partida = j.pantalla()->boton_partida.get();
    ASSERT_NE(partida, nullptr);
    ASSERT_TRUE(partida->has_focus());
    const engine::Image inicio = dibujar("inicio_partida_enfocada.png");
    ASSERT_EQ(inicio.width(), tam.x);
    // The focus ring runs 4 to 7 px outside the button, bright over the dark veil.
    const engine::ui::Rect2 r = partida->get_global_rect();
    const int x = static_cast<int>(r.position.x + r.size.x / 2);
    const engine::Color anillo = inicio.get_pixel(x, static_cast<int>(r.position.y - 5.5f));
    const engine::Color velo = inicio.get_pixel(x, static_cast<int>(r.position.y - 20.0f));
    EXPECT_GT(anillo.r + anillo.g + anillo.b, 2.4f);
    EXPECT_LT(velo.r + velo.g + velo.b, 1.5f);

    ventana.reset();
}

}  // namespace
