// The preview shader through the real renderer (SDL's offscreen driver on Mesa's software GL).
#include "engine/app/WindowDriver.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/UiSystem.h"
#include "menus/FigurasSedas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using engine::Color;

// Allows 0.1 per channel, about 25 steps of 255, and ignores alpha. The test's red and blue differ
// by about 0.78 in red and 0.45 in blue, so neither can pass for the other.
bool cerca(Color a, Color b) {
    return std::abs(a.r - b.r) <= 0.1f && std::abs(a.g - b.g) <= 0.1f && std::abs(a.b - b.b) <= 0.1f;
}

TEST(FigurasRender, TheJacketShaderDrawsHalvesAndTheBigStar) {
    // The final 0 keeps a driver already chosen in the environment. It has to run before the
    // window is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::ApplicationOptions o;
    o.user_dir = (std::filesystem::temp_directory_path() / "zrv_figuras_offscreen").string();
    o.manual_clock = true;
    engine::Application app(o);
    engine::WindowDriver driver(app);
    engine::WindowOptions w;
    w.size = {200, 200};
    if (!driver.open(w)) {
        GTEST_SKIP() << "no GL context: " << driver.window().error();
    }
    auto& env = app.tree().root().add_child(std::make_unique<engine::WorldEnvironment>("Env"));
    // A known black background lets the pixel outside the figure be checked.
    env.environment->background_color = Color(0, 0, 0);
    engine::ui::UiSystem::install(app.tree());
    auto& capa = app.tree().root().add_child(std::make_unique<engine::ui::CanvasLayer>("capa"));

    zrv::FigurasSedas fig;
    // The layer takes the nodes, while fig keeps the records through which refrescar recolours
    // them.
    capa.add_child_node(fig.figura_jinete({200, 200}, false, "vista", 0));
    const Color rojo = Color::hex("c8102e"), azul = Color::hex("0033a0");
    zrv::EstadoFiguras e;
    e.color_principal = rojo;
    e.color_diseno = azul;
    e.color_gorra = rojo;
    e.chaquetilla = 5;
    fig.refrescar(e);
    driver.step();
    // Pixels (60, 118) and (140, 118) are frame points (30, 60) and (70, 60), 20 units either side
    // of the middle, so design 5 must give one of each colour.
    engine::Image img = engine::capture(engine::main_viewport(app.tree()));
    // Frame point (x, y) lands at (2x, 2y - 2).
    EXPECT_TRUE(cerca(img.get_pixel(60, 118), rojo));
    EXPECT_TRUE(cerca(img.get_pixel(140, 118), azul));
    EXPECT_TRUE(cerca(img.get_pixel(10, 150), Color(0, 0, 0)));  // outside the figure

    e.chaquetilla = 9;
    fig.refrescar(e);
    driver.step();
    img = engine::capture(engine::main_viewport(app.tree()));
    // The star's centre: u 0.5, v 0.72 -> frame (50, 12 + 0.28 * 56).
    EXPECT_TRUE(cerca(img.get_pixel(100, static_cast<int>(2 * (12 + 0.28 * 56)) - 2), azul));
    // Frame point (50, 81) is on the same centre line but well below the star, so it shows the
    // main colour.
    EXPECT_TRUE(cerca(img.get_pixel(100, 160), rojo));
    img.save_png((std::filesystem::temp_directory_path() / "zrv_figuras_offscreen.png").string());
}

}  // namespace
