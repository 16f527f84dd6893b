/*
 * Drives the UI with synthetic mouse, touch and key events and checks which control receives them,
 * which signals fire and whether the event counts as handled. The tests build small trees through
 * the fixture's helpers, then either ask for the control at a point or send a press and a release
 * and compare the recorded signals. Most of them talk to the UI directly; one queues events in the
 * application's input and steps a headless driver, to cover the route through the tree.
 */
#include "UiFixture.h"

#include "engine/scene3d/Node3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Panel.h"

#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

class InputTest : public uitest::UiTest {};

// Records button signals from one or more buttons in a single list, so a test can check their
// order across buttons as well as their number. The handlers keep a pointer to this object, so it
// must stay where it is for as long as a watched button can still emit.
struct Log {
    std::vector<std::string> lines;
    void watch(Button& b) {
        // Copied into the handlers, so that each line says which button it came from.
        const std::string n = b.name();
        b.button_down.connect([this, n] { lines.push_back(n + " down"); });
        b.button_up.connect([this, n] { lines.push_back(n + " up"); });
        b.pressed.connect([this, n] { lines.push_back(n + " pressed"); });
    }
};

// The click at (300,300) lies inside the lower button and the overlay but outside the 200 by 200
// parent. With Pass the parent still sees the event, because it travels up from the overlay and
// not by position. With Ignore neither of them is hit, and the button four layers down is pressed.
TEST_F(InputTest, TopLayerOverlayStopsPassesOrIgnoresThePointer) {
    struct Case {
        MouseFilter filter;
        bool lower_pressed;
        bool overlay_saw;
        bool parent_saw;
        bool consumed;
    };
    const Case cases[] = {
        {MouseFilter::Stop, false, true, false, true},
        {MouseFilter::Pass, false, true, true, true},  // the parent panel stops it
        {MouseFilter::Ignore, true, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.filter));
        auto& low = layer(1, "low");
        auto& lower = place<Button>(low, "lower", {0, 0, 400, 400});
        auto& high = layer(5, "high");
        auto& parent = place<Panel>(high, "parent", {0, 0, 200, 200});
        auto& overlay = place<Control>(parent, "overlay", {0, 0, 1280, 720});  // past its parent
        overlay.mouse_filter = k.filter;
        bool lower_pressed = false, overlay_saw = false, parent_saw = false;
        lower.pressed.connect([&] { lower_pressed = true; });
        overlay.gui_input.connect([&](const InputEvent&) { overlay_saw = true; });
        parent.gui_input.connect([&](const InputEvent&) { parent_saw = true; });

        const bool a = click({300, 300}, true);
        // Both halves of the click are sent before their results are combined below; calling them
        // inside the && would skip the release whenever the press was not consumed.
        const bool b = click({300, 300}, false);
        EXPECT_EQ(lower_pressed, k.lower_pressed);
        EXPECT_EQ(overlay_saw, k.overlay_saw);
        EXPECT_EQ(parent_saw, k.parent_saw);
        EXPECT_EQ(a && b, k.consumed);
        // The handlers refer to this iteration's local flags, so the controls must go before those
        // flags do. It also keeps one case's layers from covering the next one's.
        low.free_now();
        high.free_now();
    }
}

TEST_F(InputTest, LayersAreHitFromTheTopDownWhateverTheirTreeOrder) {
    auto& top = layer(10, "top");
    auto& bottom = layer(2, "bottom");  // added later, still below
    auto& a = place<Button>(top, "a", {0, 0, 100, 100});
    auto& b = place<Button>(bottom, "b", {0, 0, 100, 100});
    auto& plain = place<Button>(root(), "plain", {0, 0, 100, 100});  // default layer, lowest
    EXPECT_EQ(ui.control_at({50, 50}), &a);
    // Hiding the winner uncovers the next layer down, so the same point walks through the whole
    // order: 10, then 2, then the default layer.
    top.hide();
    EXPECT_EQ(ui.control_at({50, 50}), &b);
    bottom.hide();
    EXPECT_EQ(ui.control_at({50, 50}), &plain);
    // Equal layers: the later one in the tree is on top.
    auto& first = layer(3, "first");
    auto& second = layer(3, "second");
    place<Button>(first, "f", {0, 0, 100, 100});
    auto& s = place<Button>(second, "s", {0, 0, 100, 100});
    EXPECT_EQ(ui.control_at({50, 50}), &s);
    // Outside everything: nobody.
    EXPECT_EQ(ui.control_at({500, 500}), nullptr);
    (void)b;
}

// Hiding a 3D node does not reach through to a canvas layer below it. The three checks cover
// visibility, hit testing and what is collected for drawing, which have to agree.
TEST_F(InputTest, ALayerUnderAHidden3DNodeStillShowsAndTakesThePointer) {
    auto& gate = root().add_child(std::make_unique<Node3D>("Gate"));
    gate.hide();
    auto l = std::make_unique<CanvasLayer>("countdown");
    auto& layer_node = gate.add_child(std::move(l));
    auto& button = place<Button>(layer_node, "b", {0, 0, 100, 100});
    EXPECT_TRUE(button.is_visible_in_tree());
    EXPECT_EQ(ui.control_at({10, 10}), &button);
    EXPECT_FALSE(ui.collect().empty());
}

TEST_F(InputTest, ChildrenTakeThePointerOutsideTheirParentUnlessItClips) {
    auto& parent = place<Panel>(root(), "parent", {0, 0, 100, 100});
    // Ignore applies to the panel alone and is not handed down: its child can still be hit.
    parent.mouse_filter = MouseFilter::Ignore;
    auto& hanging = place<Button>(parent, "hanging", {0, 120, 100, 40});  // below the panel
    // The point is 30 below the panel's bottom edge at 100 and inside the button, which spans 120
    // to 160. Clipping then cuts off the pointer as well as the picture.
    EXPECT_EQ(ui.control_at({50, 130}), &hanging);
    parent.set_clip_contents(true);
    EXPECT_EQ(ui.control_at({50, 130}), nullptr);
}

TEST_F(InputTest, HiddenControlsTakeNoPointerAndVisibilityChangedReachesChildren) {
    auto& parent = place<Control>(root(), "parent", {0, 0, 100, 100});
    auto& child = place<Button>(parent, "child", {0, 0, 50, 50});
    int parent_changes = 0, child_changes = 0;
    parent.visibility_changed.connect([&] { ++parent_changes; });
    child.visibility_changed.connect([&] { ++child_changes; });
    parent.hide();
    EXPECT_EQ(ui.control_at({10, 10}), nullptr);
    EXPECT_FALSE(child.is_visible_in_tree());
    EXPECT_EQ(parent_changes, 1);
    // The child's own visible flag never changed; it is told because its visibility in the tree
    // did.
    EXPECT_EQ(child_changes, 1);
    parent.hide();  // no change, no signal
    EXPECT_EQ(parent_changes, 1);
    parent.show();
    EXPECT_EQ(ui.control_at({10, 10}), &child);
}

// A press ties the pointer to the button until the release, wherever that happens. Button up
// always pairs with button down, while pressed also needs the release to be over the button.
TEST_F(InputTest, ButtonUpFollowsThePressWhereverThePointerIsReleased) {
    auto& b = place<Button>(root(), "b", {100, 100, 100, 50});
    Log log;
    log.watch(b);
    // Press inside, release inside: down, up, pressed.
    click({150, 120}, true);
    EXPECT_TRUE(b.is_pressing());
    EXPECT_EQ(b.get_draw_mode(), Button::DrawMode::Pressed);
    click({150, 120}, false);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"b down", "b up", "b pressed"}));
    // Press inside, slide off, release far away: up without pressed.
    log.lines.clear();
    click({150, 120}, true);
    motion({900, 600});
    // Still held, but drawn as normal while the pointer is off it: the look follows the pointer,
    // the hold does not.
    EXPECT_EQ(b.get_draw_mode(), Button::DrawMode::Normal);
    EXPECT_TRUE(click({900, 600}, false));  // the button still owns that release
    EXPECT_EQ(log.lines, (std::vector<std::string>{"b down", "b up"}));
    // A release over the button after a press elsewhere does nothing.
    log.lines.clear();
    // This press lands on empty space, so no button owns the pointer and the release over the
    // button means nothing to it.
    click({900, 600}, true);
    click({150, 120}, false);
    EXPECT_TRUE(log.lines.empty());
}

// Each finger index has its own hold, so lifting one finger must not end another's press. The
// fingers are lifted in the reverse order of pressing, and the log shows that each release reaches
// the button its own finger went down on.
TEST_F(InputTest, TwoFingersHoldTwoButtonsAtOnce) {
    auto& whip = place<Button>(root(), "whip", {0, 600, 100, 100});
    auto& lane = place<Button>(root(), "lane", {1100, 600, 100, 100});
    Log log;
    log.watch(whip);
    log.watch(lane);
    touch(0, {50, 650}, true);
    touch(1, {1150, 650}, true);
    EXPECT_TRUE(whip.is_pressing());
    EXPECT_TRUE(lane.is_pressing());
    // A third finger on a held button does not take it over or release it.
    touch(2, {60, 660}, true);
    // The third finger goes down and up on the button that finger 0 holds. The final log has a
    // single down, up and pressed for it, so the extra finger causes no signals at all.
    touch(2, {60, 660}, false);
    EXPECT_TRUE(whip.is_pressing());
    touch(1, {1150, 650}, false);
    EXPECT_TRUE(whip.is_pressing());
    EXPECT_FALSE(lane.is_pressing());
    touch(0, {50, 650}, false);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"whip down", "lane down", "lane up", "lane pressed",
                                                   "whip up", "whip pressed"}));
}

TEST_F(InputTest, ShortcutsWorkWithoutFocusButNeverOnHiddenOrDisabledButtons) {
    auto& b = place<Button>(root(), "pause", {0, 0, 100, 40});
    b.shortcut = key::P;
    int pressed = 0;
    b.pressed.connect([&] { ++pressed; });
    EXPECT_TRUE(ui.handle_input(InputEvent::key_event(key::P, true)));
    EXPECT_EQ(pressed, 1);
    // A held key sends repeats; without this rule one long press would trigger the shortcut again
    // and again.
    EXPECT_FALSE(ui.handle_input(InputEvent::key_event(key::P, true, true)));  // key repeat
    EXPECT_FALSE(ui.handle_input(InputEvent::key_event(key::P, false)));
    EXPECT_FALSE(ui.handle_input(InputEvent::key_event(key::S, true)));
    b.set_disabled(true);
    EXPECT_FALSE(ui.handle_input(InputEvent::key_event(key::P, true)));
    b.set_disabled(false);
    b.hide();
    EXPECT_FALSE(ui.handle_input(InputEvent::key_event(key::P, true)));
    // Still 1 from the first press: the repeat, the release, the other key, the disabled and the
    // hidden press added nothing.
    EXPECT_EQ(pressed, 1);
}

TEST_F(InputTest, DisabledButtonsSwallowClicksWithoutSignals) {
    auto& b = place<Button>(root(), "b", {0, 0, 100, 40});
    Log log;
    log.watch(b);
    b.set_disabled(true);
    // A disabled button still consumes the click, so nothing behind it is hit by accident.
    EXPECT_TRUE(click({10, 10}, true));
    EXPECT_TRUE(click({10, 10}, false));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(b.get_draw_mode(), Button::DrawMode::Disabled);
}

TEST_F(InputTest, WhilePausedOnlyControlsThatRunThenTakeClicksAndShortcuts) {
    auto& hud = layer(5, "hud");
    auto& menu = layer(100, "menu");
    // Set on the layer alone; the button inside takes it over from its parent and so keeps working
    // during the pause.
    menu.set_process_mode(ProcessMode::Always);
    auto& whip = place<Button>(hud, "whip", {0, 0, 100, 100});
    auto& resume = place<Button>(menu, "resume", {200, 0, 100, 100});
    whip.shortcut = key::X;
    resume.shortcut = key::P;
    Log log;
    log.watch(whip);
    log.watch(resume);
    app.tree().set_paused(true);
    // A paused control is skipped by hit testing altogether, not merely left without signals.
    EXPECT_EQ(ui.control_at({50, 50}), nullptr);
    EXPECT_FALSE(ui.handle_input(InputEvent::key_event(key::X, true)));
    EXPECT_TRUE(ui.handle_input(InputEvent::key_event(key::P, true)));
    click({250, 50}, true);
    click({250, 50}, false);
    // The first entry comes from the shortcut, which emits pressed without a down or up; the other
    // three come from the click. The paused button adds nothing.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"resume pressed", "resume down", "resume up", "resume pressed"}));
    app.tree().set_paused(false);
    EXPECT_EQ(ui.control_at({50, 50}), &whip);
}

// Counts the events that nobody consumed before the unhandled stage. It has to ask for them in its
// constructor through set_process_unhandled_input.
struct Unhandled : Node {
    int events = 0;
    Unhandled() : Node("unhandled") { set_process_unhandled_input(true); }
    void _unhandled_input(const InputEvent&) override { ++events; }
};

TEST_F(InputTest, TheTreeSendsEventsToTheUiBeforeUnhandledInput) {
    auto& b = place<Button>(root(), "b", {0, 0, 100, 40});
    auto& other = root().add_child(std::make_unique<Unhandled>());
    int pressed = 0;
    b.pressed.connect([&] { ++pressed; });
    HeadlessDriver driver(app);
    // Queued events are delivered during the driver's step, so the results can be checked only
    // after it. Press and release fit in the same step.
    app.input().push_event(InputEvent::mouse_button(mouse::Left, true, {10, 10}));
    app.input().push_event(InputEvent::mouse_button(mouse::Left, false, {10, 10}));
    driver.step();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(other.events, 0);
    // Nothing is under this point, so the press goes on to the unhandled stage.
    app.input().push_event(InputEvent::mouse_button(mouse::Left, true, {500, 500}));
    driver.step();
    EXPECT_EQ(other.events, 1);
}

TEST_F(InputTest, EventsArriveInLocalCoordinatesOfScaledAndMovedControls) {
    auto& l = layer(1, "l");
    l.offset = {100, 0};
    auto& c = place<ColorRect>(l, "c", {50, 50, 100, 100});
    c.set_scale({2, 2});
    // Starts at a value that neither check accepts, so a handler that never runs fails the test.
    Vector2 got(-1.0f);
    c.gui_input.connect([&](const InputEvent& e) { got = e.position; });
    // The control's corner is at 100 + 50 = 150 across and 50 down. The click at (170, 90) is (20,
    // 40) away from it, and dividing by the scale of 2 gives the local (10, 20).
    click({100 + 50 + 20, 50 + 40}, true);
    EXPECT_FLOAT_EQ(got.x, 10.0f);
    EXPECT_FLOAT_EQ(got.y, 20.0f);
    // x = 349 is just inside the right edge at 150 + 200 = 350.
    EXPECT_EQ(ui.control_at({100 + 50 + 199, 60}), &c);  // scaled up to 200 wide
}

}  // namespace
