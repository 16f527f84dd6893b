/*
 * Draws controls, layers, polygons and style boxes in software and checks single pixels of the
 * result. Most pictures come from the fixture's UI, collected into a draw list and rasterised over
 * opaque black; the shadow case fills a list straight from the style box. A picture is a snapshot,
 * so a test that changes the scene has to take a new one before checking again.
 */
#include "Raster.h"
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/Line2D.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Polygon2D.h"

#include <filesystem>

using namespace engine;
using namespace engine::ui;

namespace {

class DrawTest : public uitest::UiTest {
protected:
    // Collects the draw list anew at each call and paints it on opaque black, so a black pixel in
    // a check means that nothing was drawn there, unless something black was.
    Image picture(int w, int h) {
        Image img(w, h, ImageFormat::RGBA8);
        img.fill(Color(0, 0, 0, 1));
        uitest::rasterise(ui.collect(), img);
        return img;
    }
};

const Color NAVY(0.1f, 0.1f, 0.4f, 1), GOLD(0.77f, 0.63f, 0.35f, 1), RED(0.8f, 0.0f, 0.0f, 1);

TEST_F(DrawTest, PanelLabelAndPressedButtonPicture) {
    ui.set_visible_size({320, 200});
    auto& l = layer(1, "hud");
    auto& panel = place<Panel>(l, "panel", {20, 20, 200, 120});
    auto style = StyleBoxFlat::make(NAVY);
    style->set_border_width_all(4);
    style->border_color = GOLD;
    style->set_corner_radius_all(16);
    panel.panel = style;
    auto& label = place<Label>(panel, "label", {20, 30, 160, 40});
    label.set_text("GANADOR");
    label.font_size = 28;
    label.outline_size = 3;
    label.font_outline_color = Color(0, 0, 0, 1);
    auto& button = place<Button>(l, "ok", {240, 140, 60, 40});
    button.set_text("OK");
    button.style_normal = StyleBoxFlat::make(Color(0.3f, 0.3f, 0.3f, 1));
    button.style_pressed = StyleBoxFlat::make(RED);
    // The release is held back until the first picture has been checked, because the pressed style
    // lasts as long as the button is down.
    click({270, 160}, true);  // held down
    ASSERT_EQ(button.get_draw_mode(), Button::DrawMode::Pressed);

    const Image img = picture(320, 200);
    img.save_png((std::filesystem::temp_directory_path() / "zrv_ui_picture.png").string());

    // The rounded corner leaves its very corner empty; the border is gold, the inside navy.
    EXPECT_TRUE(uitest::near(img.get_pixel(21, 21), Color(0, 0, 0, 1)));
    // The panel starts at x = 20 with a border of 4, so x = 21 is inside the border, and y = 80 is
    // far from the rounded corners.
    EXPECT_TRUE(uitest::near(img.get_pixel(21, 80), GOLD));
    EXPECT_TRUE(uitest::near(img.get_pixel(120, 21), GOLD));
    // This point is 10 in from the left and 10 up from the bottom, past the 4 pixel border even
    // where the corner curves.
    EXPECT_TRUE(uitest::near(img.get_pixel(30, 130), NAVY));
    // Half way round the corner arc the edge is blended, neither empty nor solid gold.
    const Color arc = img.get_pixel(24, 24);
    // The corner's arc has its centre at (36, 36) and radius 16. The middle of pixel (24, 24) is
    // about 16.3 away from it, right on the edge, where coverage is partial.
    EXPECT_FALSE(uitest::near(arc, GOLD, 0.02f));
    // The outlined label: white letters and black outline pixels inside its box.
    int white = 0, black = 0;
    // The label's position is relative to the panel: (20, 30) plus (20, 20) puts its 160 x 40 box
    // at x 40 to 200 and y 50 to 90. The panel is navy there, so black can come only from the
    // outline.
    for (int y = 50; y < 90; ++y) {
        for (int x = 40; x < 200; ++x) {
            const Color c = img.get_pixel(x, y);
            white += uitest::near(c, Color(1, 1, 1, 1), 0.1f);
            black += uitest::near(c, Color(0, 0, 0, 1), 0.1f);
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(black, 100);
    // The held button shows its pressed style.
    EXPECT_TRUE(uitest::near(img.get_pixel(243, 143), RED));
    click({270, 160}, false);
    EXPECT_TRUE(uitest::near(picture(320, 200).get_pixel(243, 143), Color(0.3f, 0.3f, 0.3f, 1)));
}

TEST_F(DrawTest, LayersDrawInOrderWithModulateAndClipping) {
    ui.set_visible_size({100, 100});
    // The higher layer is made first on purpose: green has to cover blue because of the layer
    // numbers, not the order of creation.
    auto& top = layer(10, "top");
    auto& bottom = layer(2, "bottom");
    place<ColorRect>(top, "green", {0, 0, 50, 100}).color = Color(0, 1, 0, 1);
    place<ColorRect>(bottom, "blue", {0, 0, 100, 100}).color = Color(0, 0, 1, 1);
    Image img = picture(100, 100);
    EXPECT_TRUE(uitest::near(img.get_pixel(10, 10), Color(0, 1, 0, 1)));
    EXPECT_TRUE(uitest::near(img.get_pixel(90, 10), Color(0, 0, 1, 1)));
    // Half-transparent parent: its children blend too.
    auto& holder = place<Control>(top, "holder", {50, 0, 50, 50});
    holder.modulate = Color(1, 1, 1, 0.5f);
    // The red child is 200 x 200, but the holder ends at (100, 50). Without clipping, red would
    // also tint the pixel at (75, 75).
    holder.set_clip_contents(true);
    place<ColorRect>(holder, "red", {0, 0, 200, 200}).color = Color(1, 0, 0, 1);
    img = picture(100, 100);
    // Red at half opacity over the blue layer: 0.5 of red plus 0.5 of blue gives (0.5, 0, 0.5).
    EXPECT_TRUE(uitest::near(img.get_pixel(80, 20), Color(0.5f, 0, 0.5f, 1)));
    EXPECT_TRUE(uitest::near(img.get_pixel(75, 75), Color(0, 0, 1, 1)));  // clipped away
    // Hiding the layer takes its whole subtree out of the list, so the blue below shows where
    // green was.
    top.hide();
    img = picture(100, 100);
    EXPECT_TRUE(uitest::near(img.get_pixel(10, 10), Color(0, 0, 1, 1)));
}

TEST_F(DrawTest, ConcavePolygonLineAndCustomDrawing) {
    ui.set_visible_size({100, 100});
    auto& shape = root().add_child(std::make_unique<Polygon2D>("u"));
    // A U shape moved by (10, 10), so its notch covers x 20 to 40 and y 10 to 50 on screen.
    // Filling it as a simple triangle fan would spill into the notch, which the pixel at (30, 30)
    // would show.
    shape.polygon = {{0, 0}, {10, 0}, {10, 40}, {30, 40}, {30, 0}, {40, 0}, {40, 50}, {0, 50}};
    shape.color = Color(1, 1, 0, 1);
    shape.position = {10, 10};
    auto& line = root().add_child(std::make_unique<Line2D>("line"));
    line.points = {{60, 10}, {90, 10}};
    line.width = 4;
    line.default_color = Color(0, 1, 1, 1);
    auto& custom = place<Control>(root(), "custom", {50, 50, 50, 50});
    // The callback draws in the control's own coordinates: (25, 25) lands at (75, 75) on screen.
    // With radius 10 the circle stops short of (75, 60), which is 15 away.
    custom.set_draw_callback([](CanvasDrawList& list) { list.add_circle({25, 25}, 10, Color(1, 0, 1, 1)); });
    const Image img = picture(100, 100);
    EXPECT_TRUE(uitest::near(img.get_pixel(15, 30), Color(1, 1, 0, 1)));  // left arm
    EXPECT_TRUE(uitest::near(img.get_pixel(30, 30), Color(0, 0, 0, 1)));  // inside the notch
    EXPECT_TRUE(uitest::near(img.get_pixel(30, 55), Color(1, 1, 0, 1)));  // the base
    EXPECT_TRUE(uitest::near(img.get_pixel(75, 10), Color(0, 1, 1, 1)));
    EXPECT_TRUE(uitest::near(img.get_pixel(75, 75), Color(1, 0, 1, 1)));
    EXPECT_TRUE(uitest::near(img.get_pixel(75, 60), Color(0, 0, 0, 1)));
}

TEST_F(DrawTest, StyleBoxMarginsShadowAndDarkenedCopy) {
    auto s = StyleBoxFlat::make(Color(0.5f, 0.5f, 0.5f, 0.8f));
    s->border_width = {1, 0, 0, 3};
    EXPECT_EQ(s->get_minimum_size(), Vector2(1, 3));  // margins follow the borders by default
    s->set_content_margin(Side::Left, 10);
    // The left margin of 10 now replaces the border's 1, while the bottom still follows its
    // border: width 100 - 10 = 90, height 50 - 3 = 47.
    EXPECT_EQ(s->content_rect({0, 0, 100, 50}), Rect2(10, 0, 90, 47));
    auto d = s->darkened(0.4f);
    // Darkening by 0.4 keeps 0.6 of each colour channel, 0.5 * 0.6 = 0.3, and leaves alpha alone.
    EXPECT_NEAR(d->bg_color.r, 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(d->bg_color.a, 0.8f);
    EXPECT_FLOAT_EQ(s->bg_color.r, 0.5f);  // the original is untouched

    auto shadowed = StyleBoxFlat::make(Color(1, 1, 1, 1));
    shadowed->shadow_size = 8;
    shadowed->shadow_color = Color(1, 0, 0, 1);
    CanvasDrawList list;
    shadowed->draw(list, {20, 20, 40, 40});
    Image img(80, 80, ImageFormat::RGBA8);
    img.fill(Color(0, 0, 0, 1));
    uitest::rasterise(list, img);
    EXPECT_TRUE(uitest::near(img.get_pixel(40, 40), Color(1, 1, 1, 1)));
    // The box's top edge is at y = 20 and the shadow reaches 8 further, to y = 12. Row 18 is close
    // to the box and row 13 almost at the end. On black, the red channel reads the shadow's
    // strength directly.
    EXPECT_GT(img.get_pixel(40, 18).r, 0.3f);   // the shadow shows around the box
    EXPECT_LT(img.get_pixel(40, 13).r, 0.15f);  // and fades out over its size
}

}  // namespace
