// A contact sheet of the four breeds at full gallop, drawn offscreen from the generated breed
// scenes: one row per breed, eight frames over one stride. It only runs when
// ZRV_HOJA_GALOPE names a folder to write `galope_contacto.png` into; it is a picture to
// look at, not a check. Rows: americano castaño, arabe tordo, cuartomilla alazán, ingles
// blanco.
#include "Caballos/CaballoGalope.h"
#include "Caballos/ClasesCaballos.h"
#include "Caballos/Pelajes.h"

#include "engine/app/GfxClasses.h"
#include "engine/app/WindowDriver.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/WorldEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zrv {
namespace {

// The size of the window and of one cell on the sheet. The copy loops below walk this many pixels
// of each capture, so window and cell must keep the same size.
constexpr glm::ivec2 CUADRO{320, 240};
constexpr int COLUMNAS = 8;

TEST(HojaGalope, FourBreedsAtFullGallop) {
    // An unset variable and an empty one both skip the test, so a plain test run draws nothing.
    const char* carpeta = std::getenv("ZRV_HOJA_GALOPE");
    if (carpeta == nullptr || carpeta[0] == '\0') {
        GTEST_SKIP() << "set ZRV_HOJA_GALOPE to a folder to draw the contact sheet";
    }
    // The last argument 0 keeps a driver that is already set in the environment. This has to come
    // before the first window opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* escenas[4] = {"Caballos/Caballo_Americano_Completo", "Caballo_Arabe_Completo",
                              "Caballos/Caballo_CuartoMilla", "Caballos/Caballo_Ingles"};
    // Eight columns of 320 by four rows of 240 give a sheet of 2560 by 960 pixels. It lives
    // outside the row loop because each row's application and window are destroyed at the end of
    // their pass.
    engine::Image hoja(CUADRO.x * COLUMNAS, CUADRO.y * 4, engine::ImageFormat::RGB8);
    for (int fila = 0; fila < 4; ++fila) {
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_caballos_hoja").string();
        o.seed = 5 + fila;
        o.manual_clock = true;
        engine::Application app(o);
        engine::register_gfx_classes();
        engine::register_gfx_resources(app.resources());
        register_caballos_classes();
        engine::WindowDriver ventana(app);
        engine::WindowOptions w;
        w.size = CUADRO;
        ASSERT_TRUE(ventana.open(w)) << ventana.window().error();

        engine::Node& raiz = app.tree().root();
        auto& entorno = raiz.add_child(std::make_unique<engine::WorldEnvironment>("Env"));
        entorno.environment->background_color = engine::Color(0.55f, 0.68f, 0.85f);
        entorno.environment->ambient_light_color = engine::Color(0.6f, 0.6f, 0.65f);
        auto& sol = raiz.add_child(std::make_unique<engine::DirectionalLight3D>("Sol"));
        sol.look_at_from_position({10, 20, 10}, {0, 0, 0});
        auto& suelo = raiz.add_child(std::make_unique<engine::MeshInstance3D>("Suelo"));
        suelo.set_mesh(engine::primitives::plane({60, 600}));
        suelo.set_material_override(
            engine::StandardMaterial3D::create(engine::Color(0.61f, 0.45f, 0.28f)));
        suelo.set_position({0, 0, -250});

        auto& camino = raiz.add_child(std::make_unique<engine::Path3D>("TrackPath"));
        auto curva = std::make_shared<engine::Curve3D>();
        curva->add_point({0, 0, 0});
        curva->add_point({0, 0, -550});
        camino.set_curve(curva);
        auto& enrutador =
            camino.add_child(std::make_unique<engine::PathFollow3D>("Enrutador_Caballo2"));
        auto modelo = app.resources().instance(escenas[fila]);
        ASSERT_NE(modelo, nullptr) << escenas[fila];
        // The reference is taken while modelo still owns the horse; after the move below the
        // pointer is empty, but the node itself lives on under the router.
        engine::Node& caballo = *modelo;
        enrutador.add_child_node(std::move(modelo));
        // The camera hangs from the router and not from the root, so it travels with the horse and
        // each frame shows it from the same side, 6 units away.
        auto& camara = enrutador.add_child(std::make_unique<engine::Camera3D>("Lado"));
        camara.fov = 32.0f;
        camara.look_at_from_position({6.0f, 1.3f, 0.0f}, {0.0f, 1.0f, 0.0f});

        // Each row in another coat, so the coat material shows too.
        const int pelajes_por_fila[4] = {0, 5, 2, 7};
        auto& pelajes = raiz.add_child(std::make_unique<Pelajes>());
        pelajes._pintar(enrutador, color_de_pelaje(pelajes_por_fila[fila]));

        // The gait is the root node of the breed scene itself, so a cast of that node is enough
        // and no search below it is needed.
        auto* galope = dynamic_cast<CaballoGalope*>(&caballo);
        ASSERT_NE(galope, nullptr) << escenas[fila] << " has no gait";
        const double velocidad = 28.0;  // m/s, close to top speed
        // Moves the router first and steps the window after it, so each frame already sees the new
        // position. One frame covers 28 / 60, about 0.47 m.
        auto avanzar = [&](int cuadros) {
            for (int i = 0; i < cuadros; ++i) {
                enrutador.set_progress(enrutador.progress() + velocidad / 60.0);
                ventana.step();
            }
        };
        // 180 frames are 3 s at 60 frames per second and take the horse 84 m along the 550 m path,
        // which leaves ample track for the captures.
        avanzar(180);  // rate and strength ease up to the gallop
        // Seconds between two columns, with the product of the two rates taken as strides per
        // second. At 2.2 strides per second this is 1 / 17.6 = 0.057 s, which rounds to 3 frames
        // below. Read it only after the run-up, as the rate is still easing before that.
        const double paso = 1.0 / (COLUMNAS * galope->trancos_suaves() * galope->ritmo_propio());
        for (int c = 0; c < COLUMNAS; ++c) {
            // At least one frame passes between columns, even if the spacing rounds to zero. Whole
            // frames also mean that the eight columns span one stride only approximately.
            avanzar(std::max(1, static_cast<int>(std::lround(paso * 60.0))));
            const engine::Image foto = engine::capture(engine::main_viewport(app.tree()));
            ASSERT_EQ(foto.width(), CUADRO.x);
            for (int y = 0; y < CUADRO.y; ++y) {
                for (int x = 0; x < CUADRO.x; ++x) {
                    // Column and row shift the capture to its cell: column 2 of row 1 starts at
                    // pixel (640, 240).
                    hoja.set_pixel(c * CUADRO.x + x, fila * CUADRO.y + y, foto.get_pixel(x, y));
                }
            }
        }
    }
    // Written once, after the last row. A failed ASSERT in any row leaves the test early, so no
    // half-filled sheet is saved.
    EXPECT_TRUE(hoja.save_png(std::string(carpeta) + "/galope_contacto.png"));
}

}  // namespace
}  // namespace zrv
