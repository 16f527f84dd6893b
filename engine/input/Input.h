// The input map and the state of its named actions. Actions are bound to keys, mouse buttons
// and gamepad buttons; the touch pad presses them from code.
// - is_action_just_pressed is true for the whole frame whose event dispatch saw the press
//   (even if the release came in the same frame); a press from code counts from that moment
//   to the end of the frame. The tree calls begin_frame() before it dispatches events.
// - Events pushed with push_event wait for the next frame's dispatch (tests inject them so).
#pragma once

#include "engine/input/InputEvent.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Input {
public:
    struct Binding {
        enum class Kind { Key, MouseButton, JoyButton } kind;
        int code;
    };

    // Input map.
    void add_action(const std::string& action);
    bool has_action(const std::string& action) const;
    void bind_key(const std::string& action, std::int32_t key);
    void bind_mouse_button(const std::string& action, int button);
    void bind_joy_button(const std::string& action, int button);
    const std::vector<Binding>* bindings(const std::string& action) const;
    std::vector<std::string> actions() const;
    bool event_is_action(const InputEvent& event, const std::string& action) const;

    // Action state.
    bool is_action_pressed(const std::string& action) const;
    bool is_action_just_pressed(const std::string& action) const;
    bool is_action_just_released(const std::string& action) const;
    void action_press(const std::string& action);    // from code: counts as a press now
    void action_release(const std::string& action);  // from code
    void release_all();                              // e.g. when the window loses focus

    // Raw device state, for the few things that read it directly.
    bool is_key_pressed(std::int32_t key) const;
    bool touch_screen() const { return touch_screen_; }
    void set_touch_screen(bool available) { touch_screen_ = available; }  // injectable
    Vector2 mouse_position() const { return mouse_position_; }

    // Event queue and frame latch (driven by the tree).
    void push_event(InputEvent event);
    void begin_frame();                     // new frame: just-pressed latches reset
    std::vector<InputEvent> take_events();  // the events to dispatch this frame
    void apply(const InputEvent& event);    // updates action and device state from one event
    std::uint64_t frame() const { return frame_; }

private:
    struct ActionState {
        std::vector<Binding> bindings;
        int held = 0;  // bound inputs currently down, plus code presses
        bool code_pressed = false;
        std::uint64_t pressed_frame = 0;  // frame of the last press (0: never)
        std::uint64_t released_frame = 0;
    };

    void press(ActionState& a);
    void release(ActionState& a);
    bool binding_matches(const Binding& b, const InputEvent& e) const;

    std::unordered_map<std::string, ActionState> actions_;
    std::vector<std::string> order_;
    std::unordered_map<std::int32_t, bool> keys_down_;
    std::vector<InputEvent> queue_;
    std::uint64_t frame_ = 1;
    bool touch_screen_ = false;
    Vector2 mouse_position_{0.0f};
};

}  // namespace engine
