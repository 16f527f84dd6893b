// Offscreen pictures: a dressed rider on a galloping horse, and the twelve jacket designs.
#include "JineteEscena.h"

#include "Caballos/CaballoGalope.h"
#include "Caballos/Guardrapas.h"
#include "Caballos/Jockey_Tripo_250926.h"
#include "Caballos/JineteLogica.h"

#include "engine/app/WindowDriver.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/resources/Image.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zrv {
namespace {

// ZRV_FOTOS_JINETE chooses where the pictures go. Unset and set to an empty string count the same:
// both fall back to the system's temporary directory, so a caller's path is never a bare
// "/name.png".
std::string carpeta_fotos() {
    const char* c = std::getenv("ZRV_FOTOS_JINETE");
    return c != nullptr && c[0] != '\0' ? c : std::filesystem::temp_directory_path().string();
}

// Both tests call this before their first step. It owns nothing itself: the environment and the
// sun are handed to the root, and the references only live long enough to set them up.
void luz_y_fondo(engine::Node& raiz) {
    auto& entorno = raiz.add_child(std::make_unique<engine::WorldEnvironment>("Env"));
    entorno.environment->background_color = engine::Color(0.55f, 0.68f, 0.85f);
    entorno.environment->ambient_light_color = engine::Color(0.6f, 0.6f, 0.65f);
    auto& sol = raiz.add_child(std::make_unique<engine::DirectionalLight3D>("Sol"));
    sol.look_at_from_position({10, 20, 10}, {0, 0, 0});
}

TEST(JineteRender, DressedRiderOnAGallopingHorse) {
    // The last argument 0 keeps a video driver that the caller already chose. The variable must be
    // set before the window opens, since SDL reads it when its video part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    prueba::AppJinete a(11);
    engine::WindowDriver ventana(*a.app);
    engine::WindowOptions w;
    w.size = {480, 360};
    // A machine without a GL context skips the test instead of failing it, so a skip here says
    // nothing about the rider.
    if (!ventana.open(w)) {
        GTEST_SKIP() << "no GL context: " << ventana.window().error();
    }
    engine::ui::UiSystem::install(a.tree());  // lays out the stall numbers
    luz_y_fondo(a.tree().root());
    auto& suelo = a.tree().root().add_child(std::make_unique<engine::MeshInstance3D>("Suelo"));
    suelo.set_mesh(engine::primitives::plane({60, 600}));
    suelo.set_material_override(engine::StandardMaterial3D::create(engine::Color(0.3f, 0.55f, 0.25f)));
    suelo.set_position({0, 0, -250});
    engine::Node& escena = a.escena();
    engine::Node* caballo = a.caballo("Caballos/Caballo_Ingles", "Enrutador_Caballo7", &escena);
    ASSERT_NE(caballo, nullptr);
    auto& guardrapas = escena.add_child(std::make_unique<Guardrapas>());
    // The random sets are off and a single colour is given, so the saddle cloth does not change
    // the picture from run to run.
    guardrapas.juegos_al_azar = false;
    guardrapas.colores = {"1f2f5a"};
    guardrapas.mostrar_diagnostico = false;
    auto* enrutador = dynamic_cast<engine::PathFollow3D*>(caballo->parent());
    auto* jinete = caballo->find_descendant_of_type<Jockey_Tripo_250926>();
    ASSERT_NE(jinete, nullptr);
    // With the automatic whip off, the stroke asked for in the loop is the only one, and the
    // picture catches it at a known moment.
    jinete->latigo_automatico = false;
    // The camera hangs from the router, not from the root, so it travels with the horse and the
    // rider stays framed while the ground slides past.
    auto& camara = enrutador->add_child(std::make_unique<engine::Camera3D>("Lado"));
    camara.fov = 24.0f;
    camara.look_at_from_position({3.4f, 2.3f, -2.6f}, {0.0f, 1.7f, -0.5f});
    for (int i = 0; i < 150; ++i) {
        // Each turn moves the router 25/60 of a unit, which is 25 units a second at 60 turns a
        // second. Over 150 turns the horse covers 62.5 units.
        enrutador->set_progress(enrutador->progress() + 25.0 / 60.0);
        // The stroke starts at turn 138, so turns 138 to 149 are the twelve steps it has run when
        // the picture is taken.
        if (i == 138) {
            jinete->latigazo(1);
        }
        ventana.step();
    }
    EXPECT_TRUE(jinete->_vestido);
    EXPECT_NE(caballo->find_descendant("Guardrapa"), nullptr);
    const engine::Image foto = engine::capture(engine::main_viewport(a.tree()));
    ASSERT_EQ(foto.width(), 480);
    // The picture is meant for the eye. The test itself checks only its width and that it could be
    // written.
    EXPECT_TRUE(foto.save_png(carpeta_fotos() + "/jinete_galope.png"));
}

TEST(JineteRender, TwelveJacketDesignsOnAPlane) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    prueba::AppJinete a(2);
    engine::WindowDriver ventana(*a.app);
    engine::WindowOptions w;
    w.size = {64, 64};
    if (!ventana.open(w)) {
        GTEST_SKIP() << "no GL context: " << ventana.window().error();
    }
    luz_y_fondo(a.tree().root());
    // A quad whose second UV set spans it, so the picture shows the design in (u, v).
    engine::SurfaceArrays s;
    // The corners span -1 to 1 on both axes. The first UV set has v running down and the second
    // has v running up, so a shader that read the wrong set would show the designs upside down.
    s.positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    s.normals.assign(4, {0, 0, 1});
    s.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    s.uv2s = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    s.indices = {0, 2, 1, 0, 3, 2};
    auto malla = std::make_shared<engine::ArrayMesh>();
    malla->add_surface(s);
    auto& cuadro = a.tree().root().add_child(std::make_unique<engine::MeshInstance3D>("Cuadro"));
    cuadro.set_mesh(malla);
    auto material = std::make_shared<engine::ShaderMaterial>(codigo_sedas());
    material->unshaded = true;
    // With culling off, the order of the triangle corners cannot hide the quad.
    material->cull_mode = engine::CullMode::Disabled;
    // Pure red and pure blue let the comparison below tell the two colours apart by asking which
    // channel is larger.
    material->set_parameter("color_1", engine::Variant(engine::Color(1, 0, 0)));
    material->set_parameter("color_2", engine::Variant(engine::Color(0, 0, 1)));
    material->set_parameter("cantidad", engine::Variant(5.0));
    cuadro.set_material_override(material);
    auto& camara = a.tree().root().add_child(std::make_unique<engine::Camera3D>("Cam"));
    camara.fov = 30.0f;  // the quad fills the view exactly from 1 / tan(15 degrees)
    camara.look_at_from_position({0, 0, 3.7320508f}, {0, 0, 0});
    engine::Image hoja(64 * 6, 64 * 2, engine::ImageFormat::RGB8);
    int malos = 0;
    for (int d = 0; d < 12; ++d) {
        // The one material serves all twelve designs. The parameter has to be set before the step,
        // because the capture reads what that step drew.
        material->set_parameter("diseno", engine::Variant(static_cast<int64_t>(d)));
        ventana.step();
        const engine::Image foto = engine::capture(engine::main_viewport(a.tree()));
        ASSERT_EQ(foto.width(), 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const engine::Color c = foto.get_pixel(x, y);
                // The sheet holds six designs a row. Design 7 goes to column 1, row 1, so its top
                // left pixel lands at (64, 64).
                hoja.set_pixel((d % 6) * 64 + x, (d / 6) * 64 + y, c);
                // The pixel centre in (u, v): v grows upward, rows grow downward.
                const double u = (x + 0.5) / 64.0, v = 1.0 - (y + 0.5) / 64.0;
                // The CPU rule is asked at the same point that the GPU coloured. Pixel (0, 63),
                // the bottom left one, gives u = 0.5/64 and v = 1 - 63.5/64, both about 0.0078.
                const int k = patron_sedas(d, false, 5.0, u, v);
                const bool azul = c.b > c.r;
                // Pixels on a pattern edge may go either way.
                const double e = 1.5 / 64.0;
                // The rule is probed one and a half pixels to the left, right, above and below. If
                // one probe differs from the centre, the pixel is left out of the count.
                const bool borde = patron_sedas(d, false, 5.0, u + e, v) != k ||
                                   patron_sedas(d, false, 5.0, u - e, v) != k ||
                                   patron_sedas(d, false, 5.0, u, v + e) != k ||
                                   patron_sedas(d, false, 5.0, u, v - e) != k;
                if (!borde && azul != (k == 1)) {
                    ++malos;
                }
            }
        }
    }
    // The limit is 12 * 64 * 64 / 200 = 245 in whole numbers, about half a percent of all pixels,
    // and it is shared by the twelve designs together.
    EXPECT_LT(malos, 12 * 64 * 64 / 200) << "the GPU pattern differs from the CPU rule";
    EXPECT_TRUE(hoja.save_png(carpeta_fotos() + "/jinete_disenos.png"));
}

}  // namespace
}  // namespace zrv
