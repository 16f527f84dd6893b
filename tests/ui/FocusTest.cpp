// Keyboard and gamepad focus: which key does what, where a move goes, and the rules that keep
// the focus inside the menus that grant it (nothing focusable on screen: the key is the game's).
#include "UiFixture.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The helpers send input straight to the UI and return whether it used the event; false means that
// the event is left for the game.
class FocusTest : public uitest::UiTest {
protected:
    // Buttons take no focus unless focus_mode allows it, so the helper turns it on. The handler
    // keeps the raw presses pointer, so the counter has to live as long as the button can be
    // pressed.
    Button& boton(Node& parent, const std::string& name, Rect2 r, int* presses = nullptr) {
        auto& b = place<Button>(parent, name, r);
        b.focus_mode = focus::All;
        if (presses != nullptr) {
            b.pressed.connect([presses] { ++*presses; });
        }
        return b;
    }
    // Sends a press with no matching release; echo marks the automatic repeat of a held key.
    bool key(std::int32_t code, bool echo = false) {
        return ui.handle_input(InputEvent::key_event(code, true, echo));
    }
    bool pad(int button) { return ui.handle_input(InputEvent::joy_button(button, true)); }
};

// An empty result means that the event is not a focus request. Repeats are treated by kind: a held
// arrow goes on moving, but a held Enter must not press a button over and over.
TEST(Focus, KeysAndPadButtonsAskForTheseActions) {
    struct Caso {
        const char* what;
        InputEvent e;
        std::optional<FocusAction> action;
    };
    const Caso casos[] = {
        {"Enter", InputEvent::key_event(key::Enter, true), FocusAction::Accept},
        {"keypad Enter", InputEvent::key_event(key::KpEnter, true), FocusAction::Accept},
        {"Space", InputEvent::key_event(key::Space, true), FocusAction::Accept},
        {"a held Enter repeating presses nothing", InputEvent::key_event(key::Enter, true, true),
         std::nullopt},
        {"a held arrow repeats the move", InputEvent::key_event(key::Down, true, true),
         FocusAction::Down},
        {"Left", InputEvent::key_event(key::Left, true), FocusAction::Left},
        {"a release asks nothing", InputEvent::key_event(key::Enter, false), std::nullopt},
        {"W rides, it does not move the focus", InputEvent::key_event(key::W, true), std::nullopt},
        {"gamepad A", InputEvent::joy_button(joy::A, true), FocusAction::Accept},
        {"d-pad up", InputEvent::joy_button(joy::DpadUp, true), FocusAction::Up},
        {"d-pad right", InputEvent::joy_button(joy::DpadRight, true), FocusAction::Right},
        {"gamepad X whips", InputEvent::joy_button(joy::X, true), std::nullopt},
        {"a mouse click is no focus key", InputEvent::mouse_button(mouse::Left, true, {1, 1}),
         std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(focus_action_of(c.e), c.action);
    }
}

// The result is an index into the candidates, or -1 when none lies that way. For a move to the
// right, a candidate is in line when its rows overlap 300 to 400: the one at y = 320 wins over the
// nearer one at y = 560.
TEST(Focus, AMoveGoesToTheNearestControlThatWayPreferringThoseInLine) {
    const Rect2 from{{400, 300}, {200, 100}};  // centre (500, 350)
    struct Caso {
        const char* what;
        std::vector<Rect2> candidates;
        FocusAction move;
        int expected;
    };
    const Caso casos[] = {
        {"nothing that way", {{{100, 300}, {100, 100}}}, FocusAction::Right, -1},
        {"the nearer of two in line", {{{900, 300}, {100, 100}}, {{650, 300}, {100, 100}}},
         FocusAction::Right, 1},
        {"in line beats nearer but off to the side",
         {{{620, 560}, {100, 40}}, {{700, 320}, {100, 60}}}, FocusAction::Right, 1},
        {"off to the side when nothing is in line", {{{620, 560}, {100, 40}}}, FocusAction::Right,
         0},
        {"down a column of buttons", {{{400, 100}, {200, 50}}, {{400, 420}, {200, 50}}, {{400, 480}, {200, 50}}},
         FocusAction::Down, 1},
        {"up the column", {{{400, 100}, {200, 50}}, {{400, 420}, {200, 50}}}, FocusAction::Up, 0},
        {"a control overlapping from behind is not ahead", {{{350, 280}, {150, 140}}},
         FocusAction::Right, -1},
        {"ties go to the nearer centre", {{{300, 500}, {100, 50}}, {{560, 500}, {100, 50}}},
         FocusAction::Down, 1},
    };
    // In the last row both candidates start 100 below the source. Their centres, x = 350 and x =
    // 610, are 150 and 110 away from 500, so index 1 is expected.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(focus_neighbour(from, c.candidates, c.move), c.expected);
    }
}

TEST_F(FocusTest, TheFocusedButtonPressesOnEnterSpaceAndPadAButNotWhenDisabled) {
    int presses = 0;
    auto& b = boton(root(), "b", {{100, 100}, {200, 60}}, &presses);
    b.grab_focus();
    ASSERT_TRUE(b.has_focus());
    EXPECT_TRUE(key(key::Enter));
    EXPECT_TRUE(key(key::Space));
    EXPECT_TRUE(pad(joy::A));
    EXPECT_EQ(presses, 3);
    // The press is not merely ignored: the event is reported as unused.
    EXPECT_FALSE(key(key::Enter, true));  // a repeat of a held Enter
    EXPECT_EQ(presses, 3);
    b.set_disabled(true);
    key(key::Enter);
    EXPECT_EQ(presses, 3);
    // A mouse click presses it as before and leaves the focus where it was.
    b.set_disabled(false);
    // This button could take the focus too, so the checks below show that a click does not move
    // it.
    auto& other = boton(root(), "other", {{500, 100}, {200, 60}});
    click({600, 130}, true);
    click({600, 130}, false);
    EXPECT_TRUE(b.has_focus());
    EXPECT_FALSE(other.has_focus());
}

// The walk goes right, down, against the edge, then left and up, mixing keys and d-pad so that
// both drive the same focus.
TEST_F(FocusTest, ArrowsAndTheDpadWalkAGridAndStopAtItsEdge) {
    auto& l = layer(3, "menu");
    Button* grid[2][2];
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            // Columns are 250 apart with buttons 200 wide, and rows 100 apart with buttons 60
            // high, so neighbours line up exactly and never overlap.
            grid[row][col] = &boton(l, "b" + std::to_string(row) + std::to_string(col),
                                    {{100.0f + 250 * col, 100.0f + 100 * row}, {200, 60}});
        }
    }
    grid[0][0]->grab_focus();
    key(key::Right);
    EXPECT_TRUE(grid[0][1]->has_focus());
    pad(joy::DpadDown);
    EXPECT_TRUE(grid[1][1]->has_focus());
    EXPECT_TRUE(key(key::Down));  // the edge: the key is used, the focus stays
    EXPECT_TRUE(grid[1][1]->has_focus());
    key(key::Left);
    pad(joy::DpadUp);
    EXPECT_TRUE(grid[0][0]->has_focus());
}

TEST_F(FocusTest, WithNothingFocusableOnScreenKeysGoOnAndPressNoButton) {
    // The ride: buttons on screen that do not take the focus (pause row, touch pad).
    int presses = 0;
    // Made with place rather than the helper, so focus_mode keeps its default and the button
    // cannot take the focus.
    auto& b = place<Button>(root(), "pausa", {{100, 100}, {200, 60}});
    b.pressed.connect([&] { ++presses; });
    // False for each key is what lets the game receive it, arrows included.
    for (std::int32_t k : {key::Space, key::Enter, key::Up, key::Left}) {
        EXPECT_FALSE(key(k));
    }
    EXPECT_FALSE(pad(joy::A));
    b.grab_focus();  // refused: not focusable
    EXPECT_EQ(ui.focus_owner(), nullptr);
    EXPECT_EQ(presses, 0);
}

// The first key is spent on showing where the focus is, so a player cannot trigger a button that
// was not yet marked. Layer 5 goes before layer 1, and within it the button added first is chosen;
// the second Enter then presses it.
TEST_F(FocusTest, AKeyWithNoFocusGivesItToTheTopMenuWithoutPressing) {
    int low_presses = 0, high_presses = 0;
    auto& low = layer(1, "low");
    boton(low, "low", {{100, 100}, {200, 60}}, &low_presses);
    auto& high = layer(5, "high");
    auto& first = boton(high, "first", {{400, 400}, {200, 60}}, &high_presses);
    boton(high, "second", {{400, 500}, {200, 60}}, &high_presses);
    EXPECT_TRUE(key(key::Enter));
    EXPECT_TRUE(first.has_focus());
    EXPECT_EQ(low_presses + high_presses, 0);
    key(key::Enter);
    EXPECT_EQ(high_presses, 1);
}

// The focus owner can be covered after it got the focus, so being the owner is not enough for a
// key to press it: it must also be reachable at that moment.
TEST_F(FocusTest, AModalVeilAboveTheFocusKeepsItsKeysAway) {
    int below = 0, inside = 0;
    auto& menu = layer(1, "menu");
    auto& partida = boton(menu, "partida", {{500, 400}, {300, 100}}, &below);
    partida.grab_focus();
    auto& modal = layer(50, "modal");
    auto& veil = place<ColorRect>(modal, "veil", {{0, 0}, {1280, 720}});
    veil.mouse_filter = MouseFilter::Stop;
    // The button is a child of the veil, so the veil that blocks the menu below does not block it.
    auto& cerrar = boton(veil, "cerrar", {{600, 600}, {100, 40}}, &inside);
    EXPECT_FALSE(ui.is_focus_reachable(partida));
    key(key::Enter);  // takes the modal's button instead of pressing what lies under the veil
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(cerrar.has_focus());
    key(key::Up);  // nothing else reachable: the focus stays inside the modal
    EXPECT_TRUE(cerrar.has_focus());
    // Hiding the layer hides its button as well, and the focus is dropped rather than parked, so
    // showing the layer again does not bring it back.
    modal.hide();
    EXPECT_EQ(ui.focus_owner(), nullptr);  // a hidden owner loses it for good
    modal.show();
    EXPECT_EQ(ui.focus_owner(), nullptr);
}

TEST_F(FocusTest, ThePauseStopsControlsThatDoNotRunWhilePaused) {
    auto& normal = boton(root(), "normal", {{100, 100}, {200, 60}});
    auto& menu = place<Control>(root(), "menu", {{0, 0}, {1, 1}});
    // The parent is there to carry the process mode; ignoring the mouse keeps it from acting as a
    // veil over other controls.
    menu.mouse_filter = MouseFilter::Ignore;
    menu.set_process_mode(ProcessMode::Always);
    // Its own process mode is left alone, so it runs during the pause through its parent's Always.
    auto& always = boton(menu, "always", {{100, 300}, {200, 60}});
    app.tree().set_paused(true);
    EXPECT_FALSE(ui.is_focus_reachable(normal));
    EXPECT_TRUE(ui.is_focus_reachable(always));
    // Nothing has the focus yet, so the key hands it out. The normal button was added first but is
    // passed over, because it does not run while paused.
    key(key::Down);
    EXPECT_TRUE(always.has_focus());
}

// Unlike the other cases, events go in through Input and are delivered by frame(), which exercises
// the order between UI and game: the UI is offered a press first, and one it uses never becomes an
// action.
TEST_F(FocusTest, APressTheUiUsesIsNoGameActionButAnUnusedOneIs) {
    Input& in = app.tree().input();
    in.bind_key("latigazo_derecho", key::Space);
    in.bind_joy_button("arreo", joy::A);
    int presses = 0;
    auto& b = boton(root(), "partida", {{100, 100}, {200, 60}}, &presses);
    b.grab_focus();
    in.push_event(InputEvent::key_event(key::Space, true));
    in.push_event(InputEvent::joy_button(joy::A, true));
    app.tree().frame(1.0 / 60);
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(in.is_action_pressed("latigazo_derecho"));
    EXPECT_FALSE(in.is_action_just_pressed("arreo"));
    // Both are released before the next part, so that the later Space is a fresh press and not a
    // key still held.
    in.push_event(InputEvent::key_event(key::Space, false));
    in.push_event(InputEvent::joy_button(joy::A, false));
    app.tree().frame(1.0 / 60);
    EXPECT_FALSE(in.is_action_pressed("arreo"));
    // Once the button is gone nothing holds the focus, and Space is the whip again.
    b.queue_free();
    // The deletion is queued, so a frame has to pass before Space is sent; the reference to the
    // button must not be used after it.
    app.tree().frame(1.0 / 60);
    in.push_event(InputEvent::key_event(key::Space, true));
    app.tree().frame(1.0 / 60);
    EXPECT_TRUE(in.is_action_just_pressed("latigazo_derecho"));
    // Still 2: the last Space reached the game and no button.
    EXPECT_EQ(presses, 2);
}

}  // namespace
