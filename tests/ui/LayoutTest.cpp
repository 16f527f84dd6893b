/*
 * Checks where anchors and containers put their controls, with expected rectangles worked out by
 * hand. Each test builds a small tree, sets minimum sizes, flags or offsets, and then simply reads
 * a rectangle or size back. No frame is run in between: a read must already reflect the changes
 * made before it. The cases cover anchors, box sharing, nested minimum sizes, text sizes, grids,
 * centring, margins and scrolling.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"

using namespace engine;
using namespace engine::ui;

namespace {

// One control placed by its anchors. Both arrays run left, top, right, bottom, and an edge lies at
// anchor times parent size plus offset. For "top right" at 1280 wide, the left edge is 1280 - 110
// = 1170 and the right edge 1280 - 10 = 1270, so it is 100 wide.
struct AnchorCase {
    const char* what;
    float anchors[4];
    float offsets[4];
    Vector2 min;
    GrowDirection grow_h, grow_v;
    Rect2 at_1280, at_1600;
};

class LayoutTest : public uitest::UiTest {};

TEST_F(LayoutTest, AnchorsPlaceControlsAtTwoScreenSizes) {
    // The grow direction matters only when the minimum size is larger than the space between the
    // edges. With both edges at 1270 and a minimum of 120, Begin keeps the right edge and moves
    // the left one to 1150. Both splits the extra: a width of 100 around 640 starts at 590.
    const GrowDirection E = GrowDirection::End, B = GrowDirection::Begin, C = GrowDirection::Both;
    const AnchorCase cases[] = {
        {"top right", {1, 0, 1, 0}, {-110, 10, -10, 50}, {}, E, E, {1170, 10, 100, 40}, {1490, 10, 100, 40}},
        {"bottom right", {1, 1, 1, 1}, {-200, -60, -20, -20}, {}, E, E, {1080, 660, 180, 40}, {1400, 660, 180, 40}},
        {"bottom left", {0, 1, 0, 1}, {20, -60, 220, -20}, {}, E, E, {20, 660, 200, 40}, {20, 660, 200, 40}},
        {"full rect with margin", {0, 0, 1, 1}, {10, 10, -10, -10}, {}, E, E, {10, 10, 1260, 700}, {10, 10, 1580, 700}},
        {"centre", {0.5f, 0.5f, 0.5f, 0.5f}, {-50, -25, 50, 25}, {}, E, E, {590, 335, 100, 50}, {750, 335, 100, 50}},
        {"grows leftward from the right edge", {1, 0, 1, 0}, {-10, 10, -10, 50}, {120, 0}, B, E, {1150, 10, 120, 40}, {1470, 10, 120, 40}},
        {"grows both ways from the centre", {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 0}, {100, 50}, C, C, {590, 335, 100, 50}, {750, 335, 100, 50}},
        {"grows right and down by default", {0, 0, 0, 0}, {10, 10, 10, 10}, {30, 20}, E, E, {10, 10, 30, 20}, {10, 10, 30, 20}},
        {"grows upward from the bottom", {0, 1, 0, 1}, {10, -10, 50, -10}, {0, 24}, E, B, {10, 686, 40, 24}, {10, 686, 40, 24}},
    };
    for (const AnchorCase& k : cases) {
        SCOPED_TRACE(k.what);
        // The previous case left the screen at 1600 wide, so each case has to set its starting
        // size again.
        ui.set_visible_size({1280, 720});
        auto& c = root().add_child(std::make_unique<Control>("c"));
        for (int s = 0; s < 4; ++s) {
            // The cast relies on Side counting left, top, right, bottom from 0, the order of the
            // arrays.
            c.set_anchor(Side(s), k.anchors[s]);
            c.set_offset(Side(s), k.offsets[s]);
        }
        c.set_custom_minimum_size(k.min);
        c.set_grow_horizontal(k.grow_h);
        c.set_grow_vertical(k.grow_v);
        EXPECT_EQ(c.get_rect(), k.at_1280);
        ui.set_visible_size({1600, 720});
        EXPECT_EQ(c.get_rect(), k.at_1600);
        EXPECT_EQ(c.get_global_rect(), k.at_1600);
        c.free_now();
    }
}

// Layout is brought up to date when it is read: changing an offset on the parent shows up in the
// child's next get_size, and that read also emits resized.
TEST_F(LayoutTest, LayoutIsReadBackAfterAnyChangeAndResizedFiresOnce) {
    auto& parent = place<Control>(root(), "parent", {100, 100, 200, 100});
    auto& child = parent.add_child(std::make_unique<Control>("child"));
    child.set_anchors_preset(LayoutPreset::FullRect);
    int resized = 0;
    child.resized.connect([&] { ++resized; });
    EXPECT_EQ(child.get_size(), Vector2(200, 100));
    EXPECT_EQ(child.get_global_rect(), Rect2(100, 100, 200, 100));
    // Taken as a baseline, because the test does not fix how many signals the first layout gives,
    // only that the later change adds exactly one.
    const int after_first = resized;
    parent.set_offset(Side::Right, 400);  // 300 wide now
    EXPECT_EQ(child.get_size(), Vector2(300, 100));
    EXPECT_EQ(resized, after_first + 1);
    EXPECT_EQ(child.get_size(), Vector2(300, 100));
    EXPECT_EQ(resized, after_first + 1);  // reading again lays out nothing new
}

TEST_F(LayoutTest, PivotAndScaleMoveTheGlobalRectangleAroundThePivot) {
    auto& c = place<Control>(root(), "c", {100, 100, 40, 20});
    c.set_pivot_offset({20, 10});
    c.set_scale({2, 2});
    // The pivot lies at (120, 110) on screen and stays there. The corner is (20, 10) away from it,
    // doubled to (40, 20), which puts it at (80, 90).
    EXPECT_EQ(c.get_global_rect(), Rect2(80, 90, 80, 40));
    EXPECT_EQ(c.get_rect(), Rect2(100, 100, 40, 20));  // the layout itself is untouched
}

// One child of a box: its minimum size, its size flags along the box's axis, its stretch ratio and
// whether it is shown.
struct BoxChild {
    Vector2 min;
    int flags;
    float ratio;
    bool visible;
};
// A box of a given length along its axis and the spans its children should get. Hidden children
// have no entry in the expected list.
struct BoxCase {
    const char* what;
    bool vertical;
    float length;
    int separation;
    std::vector<BoxChild> children;
    std::vector<std::pair<float, float>> expected;  // (start, size) along the axis, visible ones
};

// Separations and the children that do not expand come off first; the rest is divided by ratio. In
// the first case 300 - 20 - 50 leaves 230, split 1 to 2 into about 76.7 and 153.3, in whole pixels
// 77 and 153. A share includes the minimum and is not added to it. If a share is too small, as 100
// is for the minimum of 150, that child keeps its 150 and the other gets the remaining 50.
TEST_F(LayoutTest, BoxesShareSpaceByExpandAndStretchRatio) {
    const int F = size_flags::Fill, X = size_flags::ExpandFill;
    const BoxCase cases[] = {
        {"fixed, ratio 1, ratio 2", false, 300, 10,
         {{{50, 10}, F, 1, true}, {{50, 10}, X, 1, true}, {{50, 10}, X, 2, true}},
         {{0, 50}, {60, 77}, {147, 153}}},
        {"ratios 1.2 and 1.0", true, 440, 0, {{{0, 0}, X, 1.2f, true}, {{0, 0}, X, 1.0f, true}},
         {{0, 240}, {240, 200}}},
        {"a share under the minimum keeps the minimum", false, 200, 0,
         {{{0, 0}, X, 1, true}, {{150, 0}, X, 1, true}}, {{0, 50}, {50, 150}}},
        {"nobody expands: minimum sizes from the start", false, 300, 5,
         {{{40, 0}, F, 1, true}, {{60, 0}, F, 1, true}}, {{0, 40}, {45, 60}}},
        {"hidden children take no space", false, 300, 10,
         {{{40, 0}, F, 1, true}, {{500, 0}, X, 1, false}, {{60, 0}, F, 1, true}}, {{0, 40}, {50, 60}}},
    };
    for (const BoxCase& k : cases) {
        SCOPED_TRACE(k.what);
        std::unique_ptr<BoxContainer> box;
        if (k.vertical) {
            box = std::make_unique<VBoxContainer>("box");
        } else {
            box = std::make_unique<HBoxContainer>("box");
        }
        box->separation = k.separation;
        auto& b = root().add_child(std::move(box));
        // Left and top offsets are untouched, so right and bottom set the width and height
        // directly. The side across the axis is 100 for every case, which the last check in the
        // loop relies on.
        b.set_offset(Side::Right, k.vertical ? 100 : k.length);
        b.set_offset(Side::Bottom, k.vertical ? k.length : 100);
        std::vector<Control*> shown;
        for (const BoxChild& bc : k.children) {
            auto& c = b.add_child(std::make_unique<Control>("c"));
            c.set_custom_minimum_size(bc.min);
            if (k.vertical) {
                c.set_size_flags_vertical(bc.flags);
            } else {
                c.set_size_flags_horizontal(bc.flags);
            }
            c.set_stretch_ratio(bc.ratio);
            c.set_visible(bc.visible);
            if (bc.visible) {
                shown.push_back(&c);
            }
        }
        // Fatal on purpose: the loop below uses one index for both lists.
        ASSERT_EQ(shown.size(), k.expected.size());
        // Index of the box's axis in a vector, 0 for x and 1 for y; 1 - a is then the direction
        // across.
        const int a = k.vertical ? 1 : 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_FLOAT_EQ(shown[i]->get_position()[a], k.expected[i].first) << i;
            EXPECT_FLOAT_EQ(shown[i]->get_size()[a], k.expected[i].second) << i;
            EXPECT_FLOAT_EQ(shown[i]->get_size()[1 - a], 100.0f) << i;  // fills across
        }
        b.free_now();
    }
}

TEST_F(LayoutTest, CombinedMinimumSizeGrowsThroughNestedContainers) {
    auto panel_style = StyleBoxFlat::make(Color(0, 0, 0, 1));
    panel_style->content_margin = {10, 5, 10, 5};
    auto& panel = root().add_child(std::make_unique<PanelContainer>("panel"));
    panel.panel = panel_style;
    auto& box = panel.add_child(std::make_unique<VBoxContainer>("box"));
    box.separation = 8;
    box.add_child(std::make_unique<Control>("a")).set_custom_minimum_size({100, 20});
    box.add_child(std::make_unique<Control>("b")).set_custom_minimum_size({60, 30});
    box.add_child(std::make_unique<Control>("hidden")).set_custom_minimum_size({999, 999});
    box.find_child_by_name("hidden")->get_node_as<Control>(".")->hide();
    // Width is the widest visible child, height the sum: 20 + 8 + 30 = 58. The hidden child adds
    // neither its 999 nor a second separation. The panel's margins then add 10 + 10 and 5 + 5.
    EXPECT_EQ(box.get_combined_minimum_size(), Vector2(100, 58));
    EXPECT_EQ(panel.get_combined_minimum_size(), Vector2(120, 68));
    // Placed at the origin with no size of its own, the panel grows to its minimum.
    EXPECT_EQ(panel.get_size(), Vector2(120, 68));
    EXPECT_EQ(box.get_rect(), Rect2(10, 5, 100, 58));
    // A custom minimum larger than the content wins.
    panel.set_custom_minimum_size({200, 10});
    // The larger value wins for each direction separately: 200 comes from the custom size, 68 from
    // the content.
    EXPECT_EQ(panel.get_combined_minimum_size(), Vector2(200, 68));
}

TEST_F(LayoutTest, LabelAndButtonMinimumSizesFollowTheirText) {
    auto& label = root().add_child(std::make_unique<Label>("l", "GANADOR"));
    const Font& f = label.get_font();
    EXPECT_EQ(label.get_combined_minimum_size(), Vector2(f.string_width("GANADOR", 14), f.height(14)));
    label.set_text("A\nB");
    // Two lines have one gap between them, so the line spacing counts once.
    EXPECT_FLOAT_EQ(label.get_combined_minimum_size().y, 2 * f.height(14) + label.line_spacing);
    auto& button = root().add_child(std::make_unique<Button>("b", "JUGAR"));
    auto style = StyleBoxFlat::make(Color(1, 0, 0, 1));
    style->content_margin = {12, 6, 12, 6};
    button.style_normal = style;
    button.update_minimum_size();
    // The style's margins are added on both sides: 12 + 12 across and 6 + 6 down.
    EXPECT_EQ(button.get_combined_minimum_size(), Vector2(f.string_width("JUGAR", 14) + 24, f.height(14) + 12));
}

TEST_F(LayoutTest, GridCentreMarginAndScrollPlaceTheirChildren) {
    auto& grid = root().add_child(std::make_unique<GridContainer>("grid"));
    grid.columns = 2;
    grid.h_separation = 4;
    grid.v_separation = 6;
    Control* cells[3];
    const Vector2 mins[3] = {{10, 10}, {30, 5}, {20, 20}};
    for (int i = 0; i < 3; ++i) {
        cells[i] = &grid.add_child(std::make_unique<Control>("cell"));
        cells[i]->set_custom_minimum_size(mins[i]);
    }
    // Columns are as wide as their widest cell, 20 and 30, and rows as high as their highest, 10
    // and 20. With the gaps that makes 20 + 4 + 30 = 54 by 10 + 6 + 20 = 36. Cells fill their
    // slot, so the first one is 20 wide despite its minimum of 10.
    EXPECT_EQ(grid.get_combined_minimum_size(), Vector2(54, 36));
    EXPECT_EQ(cells[0]->get_rect(), Rect2(0, 0, 20, 10));
    EXPECT_EQ(cells[1]->get_rect(), Rect2(24, 0, 30, 10));
    EXPECT_EQ(cells[2]->get_rect(), Rect2(0, 16, 20, 20));

    auto& centre = place<CenterContainer>(root(), "centre", {0, 0, 200, 100});
    auto& inner = centre.add_child(std::make_unique<Control>("inner"));
    inner.set_custom_minimum_size({50, 20});
    // Half of the free space goes on each side: (200 - 50) / 2 = 75 and (100 - 20) / 2 = 40.
    EXPECT_EQ(inner.get_rect(), Rect2(75, 40, 50, 20));

    auto& margin = place<MarginContainer>(root(), "margin", {0, 0, 200, 100});
    margin.margin = {10, 20, 30, 40};
    margin.queue_layout();
    auto& filled = margin.add_child(std::make_unique<Control>("filled"));
    // The margins run left, top, right, bottom, which leaves 200 - 10 - 30 = 160 by 100 - 20 - 40
    // = 40.
    EXPECT_EQ(filled.get_rect(), Rect2(10, 20, 160, 40));

    auto& scroll = place<ScrollContainer>(root(), "scroll", {0, 0, 100, 100});
    auto& content = scroll.add_child(std::make_unique<VBoxContainer>("content"));
    content.add_child(std::make_unique<Control>("tall")).set_custom_minimum_size({10, 300});
    EXPECT_EQ(content.get_rect(), Rect2(0, 0, 100, 300));
    // Content height less view height, 300 - 100. Scrolling moves the content up by that amount,
    // so its y is the negative scroll value, and a request for 1000 stops at 200.
    EXPECT_FLOAT_EQ(scroll.get_max_scroll(), 200.0f);
    scroll.set_scroll(50);
    EXPECT_EQ(content.get_rect(), Rect2(0, -50, 100, 300));
    scroll.set_scroll(1000);
    EXPECT_FLOAT_EQ(scroll.get_scroll(), 200.0f);
    EXPECT_EQ(content.get_position().y, -200.0f);
    // The wheel scrolls; content above the view does not take the pointer there.
    ui.handle_input(InputEvent::mouse_button(mouse::WheelUp, true, {50, 50}));
    // One wheel step up takes 40 off the 200 reached above.
    EXPECT_FLOAT_EQ(scroll.get_scroll(), 160.0f);
}

}  // namespace
