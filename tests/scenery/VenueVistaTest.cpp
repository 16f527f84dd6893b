// One picture of a grandstand with its crowd, drawn by the GL renderer offscreen: saved for a
// look, with the crowd's cards checked to reach the frame and the triangle budget printed.
#include "BancoVenue.h"

#include "scenery/venue/Establos.h"
#include "scenery/venue/Jardines.h"
#include "scenery/venue/Laguna.h"
#include "scenery/venue/PaddockPaseo.h"
#include "scenery/venue/Paddock_de_Vencedores.h"
#include "scenery/venue/Tribunas.h"

#include "engine/app/WindowDriver.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/WorldEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace zrv {
namespace {

using engine::Vector3;

// Builds a scene in code, draws it through a WindowDriver on SDL's offscreen driver, saves the
// captured frame as a PNG and holds loose limits on pixels and triangles. This function does so
// for one grandstand and a given fiebre; the first test calls it twice and compares the pictures,
// the second runs much the same steps for the grounds. Without a window it returns an empty image
// and leaves stats unwritten, so callers look at the image first.
engine::Image foto_tribuna(double fiebre, const std::string& archivo, engine::RenderStats* stats) {
    // The last argument 0 keeps a value already set in the environment, so another driver can
    // still be chosen from outside. It has to run before the window is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    prueba::BancoEscenografia banco("venue_vista");
    prueba::registrar_venue();
    engine::WindowDriver ventana(banco.app);
    engine::WindowOptions w;
    w.size = {640, 360};
    if (!ventana.open(w)) {
        return {};
    }
    banco.armar = [](engine::Node3D& raiz) {
        auto luz = std::make_unique<engine::DirectionalLight3D>("Sol");
        luz->look_at_from_position({0, 0, 0}, {-0.4f, -1.0f, 0.5f});
        raiz.add_child(std::move(luz));
        auto entorno = std::make_unique<engine::WorldEnvironment>("Entorno");
        entorno->environment->background_color = engine::Color(0.55f, 0.72f, 0.92f);
        entorno->environment->ambient_light_color = engine::Color(0.6f, 0.6f, 0.6f);
        raiz.add_child(std::move(entorno));
        prueba::agregar_caja(raiz, {"Tribuna_Principal", {0, 0, 300}, 240, 40});
        raiz.add_child(std::make_unique<Tribunas>());
    };
    banco.cargar();
    // One frame runs before the camera exists; the Tribunas node and its material are looked up
    // after it.
    ventana.step();
    auto& t = banco.nodo<Tribunas>("Tribunas");
    if (t.material_publico() != nullptr) {
        t.material_publico()->set_parameter("fiebre", fiebre);
        t.set_process(false);  // keep the value we set for the picture
    }
    auto& camara = banco.raiz().add_child(std::make_unique<engine::Camera3D>("Camara"));
    camara.fov = 60.0f;
    camara.look_at_from_position({-70, 18, 230}, {10, 22, 350});
    camara.make_current();
    // Two frames are drawn with the new camera before the capture reads the viewport.
    ventana.step();
    ventana.step();
    engine::Image foto = engine::capture(engine::main_viewport(banco.app.tree()));
    const auto ruta = std::filesystem::path(ZRV_ASSET_BUILD_DIR).parent_path() / archivo;
    foto.save_png(ruta.string());
    *stats = ventana.renderer()->stats();
    std::cout << "[vista] " << ruta.string() << " triangles=" << stats->triangles
              << " draws=" << stats->draw_calls << "\n";
    return foto;
}

TEST(VenueVista, GrandstandWithItsCrowd) {
    engine::RenderStats sentados, de_pie;
    // An empty first picture means no window and skips the test. Once it has worked, an empty
    // second picture counts as a failure.
    const engine::Image calma = foto_tribuna(0.0, "venue_tribuna_calma.png", &sentados);
    if (calma.is_empty()) {
        GTEST_SKIP() << "no GL context";
    }
    const engine::Image fiesta = foto_tribuna(1.0, "venue_tribuna_fiesta.png", &de_pie);
    ASSERT_FALSE(fiesta.is_empty());
    // Standing spectators cover more of the terraces than seated ones.
    int distintos = 0;
    // Every second pixel in both directions gives 320 * 180 = 57600 samples; more than 500 of
    // them, just under one percent, have to differ.
    for (int y = 0; y < calma.height(); y += 2) {
        for (int x = 0; x < calma.width(); x += 2) {
            const engine::Color a = calma.get_pixel(x, y), b = fiesta.get_pixel(x, y);
            // The sum of the three channel differences is compared with 0.1 first, and the
            // resulting true or false adds 1 or 0.
            distintos += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1f;
        }
    }
    EXPECT_GT(distintos, 500);
    // The budget is read from the seated picture alone.
    EXPECT_LT(sentados.triangles, 120000u);
    EXPECT_LT(sentados.draw_calls, 40u);
}

// The grounds from above: a garden around the winners' enclosure, the walking ring, the
// stables and the lagoon. Saved for a look; the budget printed and held.
TEST(VenueVista, GroundsFromAbove) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    prueba::BancoEscenografia banco("venue_grounds");
    prueba::registrar_venue();
    engine::WindowDriver ventana(banco.app);
    engine::WindowOptions w;
    w.size = {640, 360};
    if (!ventana.open(w)) {
        GTEST_SKIP() << "no GL context";
    }
    banco.armar = [](engine::Node3D& raiz) {
        auto luz = std::make_unique<engine::DirectionalLight3D>("Sol");
        luz->look_at_from_position({0, 0, 0}, {-0.4f, -1.0f, 0.5f});
        raiz.add_child(std::move(luz));
        auto entorno = std::make_unique<engine::WorldEnvironment>("Entorno");
        entorno->environment->background_color = engine::Color(0.55f, 0.72f, 0.92f);
        entorno->environment->ambient_light_color = engine::Color(0.6f, 0.6f, 0.6f);
        raiz.add_child(std::move(entorno));
        prueba::agregar_caja(raiz, {"Jardin_1", {0, 0, 0}, 420, 260});
        prueba::agregar_caja(raiz, {"Paddock_de_Vencedores", {0, 0, 70}, 40, 60, {1, 1, 1}, 90});
        // The garden is 420 m wide around the origin and ends at x = 210 on either side; the ring
        // covers -330 to -270 and the stables 240 to 360, so neither overlaps it.
        prueba::agregar_caja(raiz, {"Paddock_de_Paseo_1", {-300, 0, 0}, 60, 40});
        prueba::agregar_caja(raiz, {"Caballerizas_1", {300, 0, 0}, 120, 60});
        raiz.add_child(std::make_unique<Jardines>());
        raiz.add_child(std::make_unique<Paddock_de_Vencedores>("Vencedores"));
        raiz.add_child(std::make_unique<PaddockPaseo>());
        raiz.add_child(std::make_unique<Establos>());
        auto laguna = std::make_unique<Laguna>();
        // The lagoon gets no box here, so its place is set directly, beyond the garden's edge at z
        // = -130.
        laguna->set_position({0, 0, -250});
        raiz.add_child(std::move(laguna));
    };
    banco.cargar();
    ventana.step();
    auto& camara = banco.raiz().add_child(std::make_unique<engine::Camera3D>("Camara"));
    camara.fov = 60.0f;
    camara.look_at_from_position({0, 260, 330}, {0, 0, -20});
    camara.make_current();
    ventana.step();
    ventana.step();
    const engine::Image foto = engine::capture(engine::main_viewport(banco.app.tree()));
    ASSERT_FALSE(foto.is_empty());
    const auto ruta = std::filesystem::path(ZRV_ASSET_BUILD_DIR).parent_path() / "venue_terrenos.png";
    foto.save_png(ruta.string());
    // A reference into the renderer is enough here because ventana lives until the test ends.
    const engine::RenderStats& stats = ventana.renderer()->stats();
    std::cout << "[vista] " << ruta.string() << " triangles=" << stats.triangles << " draws=" << stats.draw_calls << "\n";
    EXPECT_LT(stats.triangles, 120000u);
    // The lawn fills the middle of the picture.
    const engine::Color c = foto.get_pixel(320, 200);
    // If the sky showed here instead, blue at 0.92 would beat green at 0.72 and the check would
    // fail.
    EXPECT_GT(c.g, c.b);
}

}  // namespace
}  // namespace zrv
