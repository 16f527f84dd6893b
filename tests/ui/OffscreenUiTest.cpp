// The UI drawn by the real renderer offscreen (SDL's offscreen driver, Mesa's software GL):
// a rounded, bordered panel holding an outlined label, and a button held down.
#include "engine/app/WindowDriver.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;
using namespace engine::ui;

namespace {

bool near_rgb(Color a, Color b, float tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The same picture rasterised on the CPU is checked in DrawTest; this one goes through GL.
TEST(OffscreenUi, PanelOutlinedLabelAndPressedButton) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ApplicationOptions o;
    o.user_dir = (std::filesystem::temp_directory_path() / "zrv_ui_offscreen").string();
    o.seed = 3;
    o.manual_clock = true;
    Application app(o);
    WindowDriver driver(app);
    WindowOptions w;
    w.size = {320, 200};
    if (!driver.open(w)) {
        GTEST_SKIP() << "no GL context: " << driver.window().error();
    }
    auto& env = app.tree().root().add_child(std::make_unique<WorldEnvironment>("Env"));
    env.environment->background_color = Color(0, 0, 0);
    UiSystem& ui = UiSystem::install(app.tree());
    Font::set_default_size(14);

    const Color navy(0.1f, 0.1f, 0.4f), gold(0.77f, 0.63f, 0.35f), red(0.8f, 0.0f, 0.0f);
    auto& layer = app.tree().root().add_child(std::make_unique<CanvasLayer>("hud"));
    auto& panel = layer.add_child(std::make_unique<Panel>("panel"));
    panel.set_position({20, 20});
    panel.set_size({200, 120});
    auto style = StyleBoxFlat::make(navy);
    style->set_border_width_all(4);
    style->border_color = gold;
    style->set_corner_radius_all(16);
    panel.panel = style;
    auto& label = panel.add_child(std::make_unique<Label>("label", "GANADOR"));
    label.set_font_size(28);
    label.outline_size = 3;
    label.set_position({20, 30});
    auto& button = layer.add_child(std::make_unique<Button>("ok", "OK"));
    button.set_position({240, 140});
    button.set_size({60, 40});
    button.style_normal = StyleBoxFlat::make(Color(0.3f, 0.3f, 0.3f));
    button.style_pressed = StyleBoxFlat::make(red);
    ui.handle_input(InputEvent::mouse_button(mouse::Left, true, {270, 160}));
    ASSERT_TRUE(button.is_pressing());

    driver.step();
    const Image img = capture(main_viewport(app.tree()));
    ASSERT_EQ(img.width(), 320);
    img.save_png((std::filesystem::temp_directory_path() / "zrv_ui_offscreen.png").string());

    EXPECT_TRUE(near_rgb(img.get_pixel(21, 21), Color(0, 0, 0), 0.08f));  // outside the round corner
    EXPECT_TRUE(near_rgb(img.get_pixel(21, 80), gold, 0.08f));            // left border
    EXPECT_TRUE(near_rgb(img.get_pixel(30, 130), navy, 0.08f));           // fill
    EXPECT_TRUE(near_rgb(img.get_pixel(243, 143), red, 0.08f));           // pressed style
    int white = 0, black = 0;
    for (int y = 50; y < 90; ++y) {
        for (int x = 40; x < 200; ++x) {
            const Color c = img.get_pixel(x, y);
            white += near_rgb(c, Color(1, 1, 1), 0.12f);
            black += near_rgb(c, Color(0, 0, 0), 0.12f);
        }
    }
    EXPECT_GT(white, 100);  // the letters
    EXPECT_GT(black, 100);  // their outline
}

}  // namespace

// A window smaller than the base size shows the UI scaled down; a click lands on the control
// drawn under it, not on the one at the same number of UI units.
TEST(OffscreenUi, PointerPositionsFollowTheStretchedWindow) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ApplicationOptions o;
    o.user_dir = (std::filesystem::temp_directory_path() / "zrv_ui_stretch").string();
    o.manual_clock = true;
    Application app(o);
    UiSystem::install(app.tree());
    auto driver = std::make_unique<WindowDriver>(app);
    WindowOptions w;
    w.size = {640, 360};
    if (!driver->open(w)) {
        GTEST_SKIP() << "no GL context";
    }
    driver->set_stretch(StretchMode::Viewport, {1280, 720});
    app.tree().set_service<WindowDriver>(std::shared_ptr<WindowDriver>(driver.get(), [](WindowDriver*) {}));
    auto& layer = app.tree().root().add_child(std::make_unique<CanvasLayer>("Capa"));
    auto& b = layer.add_child(std::make_unique<Button>("B", "OK"));
    b.set_position({600, 340});
    b.set_size({80, 40});
    int pressed = 0;
    b.pressed.connect(b, [&] { ++pressed; });
    app.tree().frame(1.0 / 60);
    app.input().push_event(InputEvent::mouse_button(mouse::Left, true, {320, 180}));
    app.input().push_event(InputEvent::mouse_button(mouse::Left, false, {320, 180}));
    app.tree().frame(1.0 / 60);
    EXPECT_EQ(pressed, 1);
    driver.reset();
}
