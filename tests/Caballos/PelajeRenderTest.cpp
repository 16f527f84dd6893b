// The coat shader drawn offscreen (SDL's offscreen driver on Mesa's software renderer).
#include "Caballos/Pelajes.h"

#include "engine/app/WindowDriver.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/resources/Image.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/WorldEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zrv {
namespace {

// Small pictures are enough, since only the centre pixel is read.
constexpr glm::ivec2 LADO{48, 48};

// The texture is one flat grey, so each texel equals the mean. The 0.6 must cancel out, leaving
// only the coat colour and the brightness in the picture.
TEST(PelajeRender, AFlatTextureAtItsOwnMeanShowsTheCoatColourTimesBrightness) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::ApplicationOptions o;
    o.user_dir = (std::filesystem::temp_directory_path() / "zrv_caballos_render").string();
    o.seed = 1;
    o.manual_clock = true;
    engine::Application app(o);
    engine::WindowDriver ventana(app);
    engine::WindowOptions w;
    w.size = LADO;
    if (!ventana.open(w)) {
        GTEST_SKIP() << "no GL context: " << ventana.window().error();
    }
    auto& entorno = app.tree().root().add_child(std::make_unique<engine::WorldEnvironment>("Env"));
    // Black matches neither expected colour, so a cube that was not drawn fails the test.
    entorno.environment->background_color = engine::Color(0, 0, 0);

    auto& pelajes = app.tree().root().add_child(std::make_unique<Pelajes>());
    auto imagen = engine::Image::create(8, 8, engine::ImageFormat::RGB8);
    imagen->fill(engine::Color(0.6f, 0.6f, 0.6f));
    const auto base = engine::Texture::from_image(imagen);

    struct Caso {
        engine::Color color;
        double brillo;
    };
    const Caso casos[] = {{engine::Color(0.8f, 0.4f, 0.2f), 1.0},
                          {engine::Color(0.7f, 0.7f, 0.7f), 0.5}};
    auto& cubo = app.tree().root().add_child(std::make_unique<engine::MeshInstance3D>("Cubo"));
    cubo.set_mesh(engine::primitives::box({2, 2, 2}));
    auto& camara = app.tree().root().add_child(std::make_unique<engine::Camera3D>("Cam"));
    camara.look_at_from_position({0, 0, 4}, {0, 0, 0});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.brillo);
        // The brightness is set before the material is made, and each case makes its own, so no
        // value carries over from the case before.
        pelajes.brillo = c.brillo;
        auto material = pelajes.material_pelaje(base, c.color);
        material->unshaded = true;  // the albedo alone, no light
        cubo.set_material_override(material);
        ventana.step();
        const engine::Image foto = engine::capture(engine::main_viewport(app.tree()));
        ASSERT_EQ(foto.width(), LADO.x);
        // Brightness multiplies linear light, not the stored sRGB value. For 0.7 at half
        // brightness, the linear 0.448 becomes 0.224, which is about 0.51 in sRGB and not 0.35.
        const engine::Color lineal = c.color.srgb_to_linear();
        const engine::Color esperado =
            engine::Color(lineal.r * c.brillo, lineal.g * c.brillo, lineal.b * c.brillo)
                .linear_to_srgb();
        // The camera looks straight at the origin, so the centre pixel lies on the cube's front
        // face, away from its edges.
        const engine::Color visto = foto.get_pixel(LADO.x / 2, LADO.y / 2);
        // The tolerance of 0.03 is between seven and eight steps of an 8-bit channel, room for
        // rounding on the way through the texture and the frame.
        EXPECT_NEAR(visto.r, esperado.r, 0.03f);
        EXPECT_NEAR(visto.g, esperado.g, 0.03f);
        EXPECT_NEAR(visto.b, esperado.b, 0.03f);
    }
}

}  // namespace
}  // namespace zrv
