/*
 * Checks how queued key events become action states and callbacks within a frame. The tests push
 * events, run frames by hand and read what a small watcher node recorded. Events are handed out
 * before _process, so a press is noted as "key" ahead of that frame's state.
 */
#include "Harness.h"

#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace {

struct Watcher : engine::Node {
    std::vector<std::string> seen;
    void _process(double) override {
        engine::Input& in = tree().input();
        seen.push_back(std::string(in.is_action_pressed("latigo") ? "P" : "-") +
                       (in.is_action_just_pressed("latigo") ? "J" : "-"));
    }
    void _unhandled_input(const engine::InputEvent& e) override {
        if (e.type == engine::InputEvent::Type::Key && e.pressed) {
            seen.push_back("key");
        }
    }
};

}  // namespace

// Press and release both arrive before the first frame, which sees -J: not held, yet just pressed.
// The second frame sees --, and a key kept down in the third gives PJ.
TEST(Input, JustPressedLastsTheFrameEvenWhenReleasedInIt) {
    engine::Application app(test::options("input"));
    engine::Input& in = app.input();
    in.add_action("latigo");
    in.bind_key("latigo", 'x');
    auto& w = app.tree().root().add_child(std::make_unique<Watcher>());
    in.push_event(engine::InputEvent::key_event('x', true));
    in.push_event(engine::InputEvent::key_event('x', false));
    app.tree().frame(1.0 / 60);
    app.tree().frame(1.0 / 60);
    in.push_event(engine::InputEvent::key_event('x', true));
    app.tree().frame(1.0 / 60);
    in.action_press("latigo");  // from code, e.g. the touch pad, during a frame's work
    EXPECT_TRUE(in.is_action_just_pressed("latigo"));
    in.action_release("latigo");
    EXPECT_EQ(w.seen, (std::vector<std::string>{"key", "-J", "--", "key", "PJ"}));
}

TEST(Input, GuiConsumesEventsBeforeUnhandledInput) {
    engine::Application app(test::options("input_gui"));
    auto& w = app.tree().root().add_child(std::make_unique<Watcher>());
    int gui = 0;
    app.tree().set_gui_input_handler([&](const engine::InputEvent& e) {
        ++gui;
        // True marks the event as consumed: the handler sees g and h, but only h reaches the
        // watcher.
        return e.key == 'g';
    });
    app.input().push_event(engine::InputEvent::key_event('g', true));
    app.input().push_event(engine::InputEvent::key_event('h', true));
    app.tree().frame(1.0 / 60);
    EXPECT_EQ(gui, 2);
    EXPECT_EQ(std::count(w.seen.begin(), w.seen.end(), "key"), 1);
}
