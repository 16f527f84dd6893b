/*
 * Checks how textures are placed and sampled, how a sub-viewport container passes input on, and
 * how the canvas clock behaves under pause. The placement table calls a plain function; the other
 * cases put nodes under the fixture's root or step its application. Drawing is judged either from
 * the collected command list or by rasterising that list into an image.
 */
#include "Raster.h"
#include "UiFixture.h"

#include "engine/ui/CanvasMaterial.h"
#include "engine/ui/Polygon2D.h"
#include "engine/ui/SubViewportContainer.h"
#include "engine/ui/TextureRect.h"

using namespace engine;
using namespace engine::ui;

namespace {

TEST(TexturePlacementTable, StretchModesFitTheirPicture) {
    struct Case {
        StretchMode mode;
        Rect2 rect, uv;
    };
    // A 200 x 100 picture in a 100 x 100 box.
    const Case cases[] = {
        {StretchMode::Scale, {0, 0, 100, 100}, {0, 0, 1, 1}},
        {StretchMode::KeepAspectCentered, {0, 25, 100, 50}, {0, 0, 1, 1}},
        {StretchMode::KeepAspectCovered, {0, 0, 100, 100}, {0.25f, 0, 0.5f, 1}},
        {StretchMode::Keep, {0, 0, 200, 100}, {0, 0, 1, 1}},
        {StretchMode::KeepCentered, {-50, 0, 200, 100}, {0, 0, 1, 1}},
    };
    // KeepAspectCentered scales by min(100/200, 100/100) = 0.5, giving 100 x 50 moved down (100 -
    // 50) / 2 = 25. KeepAspectCovered fills the box and crops the picture instead: half its width
    // is visible, starting a quarter in. KeepCentered does not scale, so x is (100 - 200) / 2 =
    // -50.
    for (const Case& k : cases) {
        const TexturePlacement p = place_texture({100, 100}, {200, 100}, k.mode);
        EXPECT_EQ(p.rect, k.rect) << int(k.mode);
        EXPECT_EQ(p.uv, k.uv) << int(k.mode);
    }
}

class ControlsTest : public uitest::UiTest {};

TEST_F(ControlsTest, TexturedPolygonSamplesItsUvs) {
    ui.set_visible_size({40, 20});
    auto img = Image::create(2, 1, ImageFormat::RGBA8);
    img->set_pixel(0, 0, Color(1, 0, 0, 1));
    img->set_pixel(1, 0, Color(0, 1, 0, 1));
    auto& poly = root().add_child(std::make_unique<Polygon2D>("flag"));
    poly.polygon = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
    poly.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    poly.texture = img;
    Image out(40, 20, ImageFormat::RGBA8);
    out.fill(Color(0, 0, 0, 1));
    uitest::rasterise(ui.collect(), out);
    // UVs run from 0 to 1 across the picture: x = 5 gives u of about 0.14, in the red texel, and x
    // = 35 about 0.89, in the green one.
    EXPECT_TRUE(uitest::near(out.get_pixel(5, 12), Color(1, 0, 0, 1)));
    EXPECT_TRUE(uitest::near(out.get_pixel(35, 12), Color(0, 1, 0, 1)));
}

TEST_F(ControlsTest, OffscreenViewContainerForwardsInputInTheViewsPixels) {
    auto& c = place<SubViewportContainer>(root(), "probador", {100, 100, 145, 130});
    c.viewport_size = {290, 260};
    c.viewport = 12345;
    std::vector<InputEvent> got;
    c.input_target = [&](const InputEvent& e) { got.push_back(e); };
    // The view has twice the container's size, 290 x 260 against 145 x 130. The touch is (10, 20)
    // from the container's corner and so arrives as (20, 40); the drag's relative motion is
    // doubled without subtracting the corner.
    EXPECT_TRUE(touch(0, {110, 120}, true));
    InputEvent drag = InputEvent::drag(0, {120, 120}, {10, 0});
    EXPECT_TRUE(ui.handle_input(drag));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].position, Vector2(20, 40));
    EXPECT_EQ(got[1].relative, Vector2(20, 0));
    // It shows the view's live picture over its rectangle.
    const CanvasDrawList list = ui.collect();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture.viewport, 12345u);
}

TEST_F(ControlsTest, TheCanvasClockKeepsRunningWhileThePauseHoldsTheTree) {
    HeadlessDriver driver(app, 0.1);
    const double before = canvas_time();
    app.tree().set_paused(true);
    driver.step(5);
    // Five steps of 0.1 add 0.5, or 0.4 if the first one just starts the clock; the tolerance
    // admits both.
    EXPECT_NEAR(canvas_time() - before, 0.4, 0.11);  // the first frame may only start the clock
}

}  // namespace
