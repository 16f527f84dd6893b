// One picture of the track from a race camera: turf band, rails, distance posts and the
// judges' tower drawn by the GL renderer offscreen. Saved for a look; a few pixels checked.
#include "BancoEscenografia.h"

#include "scenery/trackside/Arbustos.h"
#include "scenery/trackside/Barandas.h"
#include "scenery/trackside/MetaCarrera.h"
#include "scenery/trackside/PistaGramagd.h"
#include "scenery/trackside/PostesDistancia.h"
#include "scenery/trackside/TorreJueces.h"
#include "scenery/trackside/VallasCurvas.h"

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

// Sun, sky, the striped turf and the rails: what every view of the track stands on.
void armar_base(engine::Node3D& raiz) {
    auto luz = std::make_unique<engine::DirectionalLight3D>("Sol");
    luz->look_at_from_position({0, 0, 0}, {-0.4f, -1.0f, -0.3f});
    raiz.add_child(std::move(luz));
    auto entorno = std::make_unique<engine::WorldEnvironment>("Entorno");
    entorno->environment->background_color = engine::Color(0.55f, 0.72f, 0.92f);
    entorno->environment->ambient_light_color = engine::Color(0.6f, 0.6f, 0.6f);
    raiz.add_child(std::move(entorno));
    auto grama = std::make_unique<PistaGramagd>();
    grama->textura = "Pista/Cesped.png";
    grama->textura_franjas = "Pista/Franjas.png";
    raiz.add_child(std::move(grama));
    raiz.add_child(std::make_unique<Barandas>());
}

TEST(VistaCarrera, TurfRailsAndPostsFromARaceCamera) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    prueba::BancoEscenografia banco("vista");
    engine::WindowDriver ventana(banco.app);
    engine::WindowOptions w;
    w.size = {480, 270};
    if (!ventana.open(w)) {
        GTEST_SKIP() << "no GL context: " << ventana.window().error();
    }
    banco.armar = [](engine::Node3D& raiz) {
        armar_base(raiz);
        raiz.add_child(std::make_unique<PostesDistancia>());
        raiz.add_child(std::make_unique<TorreJueces>());
    };
    banco.cargar();
    // Behind the field, 200 m before the finish, 6 m out from the rail, at a rider's eye height.
    const double F = banco.gestor().offset_meta();
    const PuntoCarrera desde = punto_de_carrera(banco.pista(), F - 230.0);
    const PuntoCarrera hacia = punto_de_carrera(banco.pista(), F - 80.0);
    auto& camara = banco.raiz().add_child(std::make_unique<engine::Camera3D>("Camara"));
    camara.fov = 55.0f;
    camara.look_at_from_position(desde.posicion + desde.lateral * 6.0f + Vector3(0, 3.5f, 0),
                                 hacia.posicion + hacia.lateral * 3.0f + Vector3(0, 1.0f, 0));
    camara.make_current();
    ventana.step();
    ventana.step();
    const engine::Image foto = engine::capture(engine::main_viewport(banco.app.tree()));
    ASSERT_FALSE(foto.is_empty());
    const auto ruta = std::filesystem::path(ZRV_ASSET_BUILD_DIR).parent_path() / "vista_carrera.png";
    foto.save_png(ruta.string());
    const engine::RenderStats& stats = ventana.renderer()->stats();
    std::cout << "[vista] " << ruta.string() << " triangles=" << stats.triangles
              << " draws=" << stats.draw_calls << " culled=" << stats.culled << "\n";

    // Grass fills the bottom middle (green wins), the sky the top.
    const engine::Color abajo = foto.get_pixel(240, 260);
    EXPECT_GT(abajo.g, abajo.r);
    EXPECT_GT(abajo.g, abajo.b);
    const engine::Color arriba = foto.get_pixel(240, 5);
    EXPECT_NEAR(arriba.b, 0.92f, 0.1f);
    EXPECT_LT(stats.triangles, 120000u);
}

// The last bend from the track: hoardings with their pictures, palms and bushes beyond the
// outer fence. Prints what the renderer drew for the triangle budget.
TEST(VistaCarrera, HoardingsPalmsAndBushesInTheLastBend) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    prueba::BancoEscenografia banco("vista_curva");
    engine::WindowDriver ventana(banco.app);
    engine::WindowOptions w;
    w.size = {480, 270};
    if (!ventana.open(w)) {
        GTEST_SKIP() << "no GL context: " << ventana.window().error();
    }
    banco.armar = [](engine::Node3D& raiz) {
        armar_base(raiz);
        raiz.add_child(std::make_unique<Arbustos>());
        raiz.add_child(std::make_unique<VallasCurvas>());
    };
    banco.cargar();
    const PuntoCarrera desde = punto_de_carrera(banco.pista(), 1250.0);
    const PuntoCarrera hacia = punto_de_carrera(banco.pista(), 1420.0);
    auto& camara = banco.raiz().add_child(std::make_unique<engine::Camera3D>("Camara"));
    camara.fov = 60.0f;
    camara.look_at_from_position(desde.posicion + desde.lateral * 60.0f + Vector3(0, 5.0f, 0),
                                 hacia.posicion + hacia.lateral * 187.0f + Vector3(0, 12.0f, 0));
    camara.make_current();
    ventana.step();
    ventana.step();
    const engine::Image foto = engine::capture(engine::main_viewport(banco.app.tree()));
    ASSERT_FALSE(foto.is_empty());
    const auto ruta = std::filesystem::path(ZRV_ASSET_BUILD_DIR).parent_path() / "vista_curva.png";
    foto.save_png(ruta.string());
    const engine::RenderStats& stats = ventana.renderer()->stats();
    std::cout << "[vista] " << ruta.string() << " triangles=" << stats.triangles
              << " draws=" << stats.draw_calls << " culled=" << stats.culled << "\n";
    // Hoardings and palms break the sky along the horizon band.
    int no_cielo = 0;
    for (int y = 90; y < 140; ++y) {
        for (int x = 0; x < 480; ++x) {
            const engine::Color c = foto.get_pixel(x, y);
            no_cielo += std::abs(c.b - 0.92f) + std::abs(c.r - 0.55f) > 0.2f ? 1 : 0;
        }
    }
    EXPECT_GT(no_cielo, 1500);
}

}  // namespace
}  // namespace zrv
