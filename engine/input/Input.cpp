/*
 * Turns device events and presses from code into the held, just-pressed and just-released state of
 * named actions. Events wait in queue_ until take_events hands them over; apply then updates the
 * state from one event at a time, matching it against the bindings of every action. Each action
 * counts its holds, and the first press and the last release stamp the current frame number. The
 * just-pressed and just-released queries compare that stamp with frame_, so begin_frame has to run
 * before the events of a new frame are applied.
 */
#include "engine/input/Input.h"

namespace engine {

InputEvent InputEvent::key_event(std::int32_t code, bool pressed, bool echo) {
    InputEvent e;
    e.type = Type::Key;
    e.key = code;
    e.pressed = pressed;
    e.echo = echo;
    return e;
}

InputEvent InputEvent::mouse_button(int button, bool pressed, Vector2 position) {
    InputEvent e;
    e.type = Type::MouseButton;
    e.button = button;
    e.pressed = pressed;
    e.position = position;
    return e;
}

InputEvent InputEvent::touch(int finger, bool pressed, Vector2 position) {
    InputEvent e;
    e.type = Type::Touch;
    e.finger = finger;
    e.pressed = pressed;
    e.position = position;
    return e;
}

InputEvent InputEvent::drag(int finger, Vector2 position, Vector2 relative) {
    InputEvent e;
    e.type = Type::Drag;
    e.finger = finger;
    e.position = position;
    e.relative = relative;
    return e;
}

InputEvent InputEvent::joy_button(int button, bool pressed, int device) {
    InputEvent e;
    e.type = Type::JoyButton;
    e.button = button;
    e.pressed = pressed;
    e.device = device;
    return e;
}

void Input::add_action(const std::string& action) {
    // Adding an existing action changes nothing and keeps its bindings and state. order_ records
    // the order of first adding, because the unordered map has none.
    if (actions_.emplace(action, ActionState{}).second) {
        order_.push_back(action);
    }
}

bool Input::has_action(const std::string& action) const { return actions_.count(action) != 0; }

void Input::bind_key(const std::string& action, std::int32_t key) {
    add_action(action);
    actions_[action].bindings.push_back({Binding::Kind::Key, key});
}

void Input::bind_mouse_button(const std::string& action, int button) {
    add_action(action);
    actions_[action].bindings.push_back({Binding::Kind::MouseButton, button});
}

void Input::bind_joy_button(const std::string& action, int button) {
    add_action(action);
    actions_[action].bindings.push_back({Binding::Kind::JoyButton, button});
}

const std::vector<Input::Binding>* Input::bindings(const std::string& action) const {
    auto it = actions_.find(action);
    return it != actions_.end() ? &it->second.bindings : nullptr;
}

std::vector<std::string> Input::actions() const { return order_; }

bool Input::binding_matches(const Binding& b, const InputEvent& e) const {
    switch (b.kind) {
        case Binding::Kind::Key:
            return e.type == InputEvent::Type::Key && e.key == b.code;
        case Binding::Kind::MouseButton:
            return e.type == InputEvent::Type::MouseButton && e.button == b.code;
        case Binding::Kind::JoyButton:
            return e.type == InputEvent::Type::JoyButton && e.button == b.code;
    }
    return false;
}

bool Input::event_is_action(const InputEvent& event, const std::string& action) const {
    auto it = actions_.find(action);
    if (it == actions_.end()) {
        return false;
    }
    // Whether the event is a press, a release or a key repeat isn't looked at, so callers must
    // check pressed and echo themselves if it matters.
    for (const Binding& b : it->second.bindings) {
        if (binding_matches(b, event)) {
            return true;
        }
    }
    return false;
}

bool Input::is_action_pressed(const std::string& action) const {
    auto it = actions_.find(action);
    return it != actions_.end() && it->second.held > 0;
}

bool Input::is_action_just_pressed(const std::string& action) const {
    auto it = actions_.find(action);
    // frame_ starts at 1 and pressed_frame at 0, so an action that was never pressed can't match.
    return it != actions_.end() && it->second.pressed_frame == frame_;
}

bool Input::is_action_just_released(const std::string& action) const {
    auto it = actions_.find(action);
    return it != actions_.end() && it->second.released_frame == frame_;
}

void Input::press(ActionState& a) {
    // With two keys bound to one action, the presses take held from 0 to 1 to 2 and only the first
    // stamps the frame; the releases take it back to 0 and only the last one stamps.
    if (a.held++ == 0) {
        a.pressed_frame = frame_;
    }
}

void Input::release(ActionState& a) {
    if (a.held > 0 && --a.held == 0) {
        a.released_frame = frame_;
    }
}

void Input::action_press(const std::string& action) {
    add_action(action);
    ActionState& a = actions_[action];
    // Code contributes at most one hold however often it calls this, and a single action_release
    // undoes it.
    if (!a.code_pressed) {
        a.code_pressed = true;
        press(a);
    }
}

void Input::action_release(const std::string& action) {
    auto it = actions_.find(action);
    if (it != actions_.end() && it->second.code_pressed) {
        it->second.code_pressed = false;
        release(it->second);
    }
}

void Input::release_all() {
    for (auto& [name, a] : actions_) {
        if (a.held > 0) {
            a.held = 0;
            a.code_pressed = false;
            a.released_frame = frame_;
        }
    }
    // Forgetting the keys makes a late key-up look like no change in apply, and lets the next real
    // key-down count as a new press.
    keys_down_.clear();
}

bool Input::is_key_pressed(std::int32_t key) const {
    auto it = keys_down_.find(key);
    return it != keys_down_.end() && it->second;
}

void Input::push_event(InputEvent event) { queue_.push_back(std::move(event)); }

void Input::begin_frame() { ++frame_; }

std::vector<InputEvent> Input::take_events() {
    std::vector<InputEvent> events;
    // Swapping empties the queue before dispatch, so events pushed while these are handled land in
    // the next batch.
    events.swap(queue_);
    return events;
}

void Input::apply(const InputEvent& e) {
    if (e.type == InputEvent::Type::MouseButton || e.type == InputEvent::Type::MouseMotion) {
        mouse_position_ = e.position;
    }
    if (e.type == InputEvent::Type::Key) {
        // Tested before the key state, so a key still down after release_all can't press its
        // actions again through repeats.
        if (e.echo) {
            return;  // a held key repeating is not a new press
        }
        const bool was_down = is_key_pressed(e.key);
        // Only changes pass: a second key-down without a key-up would otherwise raise held twice
        // for a single release.
        if (was_down == e.pressed) {
            return;
        }
        keys_down_[e.key] = e.pressed;
    }
    const bool button_like = e.type == InputEvent::Type::Key ||
                             e.type == InputEvent::Type::MouseButton ||
                             e.type == InputEvent::Type::JoyButton;
    if (!button_like) {
        return;
    }
    // There is no early exit, because one input may drive several actions.
    for (auto& [name, a] : actions_) {
        for (const Binding& b : a.bindings) {
            if (binding_matches(b, e)) {
                const bool notch = e.type == InputEvent::Type::MouseButton &&
                                   (e.button == mouse::WheelUp || e.button == mouse::WheelDown);
                // held stays untouched, so a notch doesn't make is_action_pressed true; it shows
                // in the just-pressed and just-released queries, for this frame.
                if (notch) {
                    // A wheel notch has no release: it is a press and a release in one.
                    a.pressed_frame = frame_;
                    a.released_frame = frame_;
                } else if (e.pressed) {
                    press(a);
                } else {
                    release(a);
                }
            }
        }
    }
}

}  // namespace engine
