// One input event, whatever the device. Key codes and gamepad button numbers are SDL's, so the
// window backend passes them through unchanged; the constants below name the ones the game uses.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <string>

namespace engine {

namespace key {
constexpr std::int32_t Backspace = 8, Tab = 9, Enter = 13, Escape = 27, Space = 32, Delete = 127;
constexpr std::int32_t A = 'a', C = 'c', D = 'd', P = 'p', S = 's', W = 'w', X = 'x', Z = 'z';
constexpr std::int32_t Right = 0x4000004F, Left = 0x40000050, Down = 0x40000051, Up = 0x40000052;
constexpr std::int32_t Pause = 0x40000048, Home = 0x4000004A, End = 0x4000004D;
constexpr std::int32_t KpEnter = 0x40000058, LeftShift = 0x400000E1, LeftCtrl = 0x400000E0;
}  // namespace key

namespace mouse {
constexpr int Left = 1, Right = 2, Middle = 3, WheelUp = 4, WheelDown = 5;
}  // namespace mouse

namespace joy {
constexpr int A = 0, B = 1, X = 2, Y = 3, Back = 4, Guide = 5, Start = 6, LeftStick = 7,
              RightStick = 8, LeftShoulder = 9, RightShoulder = 10, DpadUp = 11, DpadDown = 12,
              DpadLeft = 13, DpadRight = 14;
}  // namespace joy

struct InputEvent {
    enum class Type {
        Key,          // key, pressed, echo
        Text,         // text (UTF-8)
        MouseButton,  // button, pressed, double_click, position; the wheel is one press per notch
        MouseMotion,  // position, relative
        Touch,        // finger, pressed, position
        Drag,         // finger, position, relative
        JoyButton,    // button, pressed, device
        JoyAxis,      // axis, axis_value, device
    };

    Type type = Type::Key;
    bool pressed = false;
    bool echo = false;          // key repeat
    bool double_click = false;
    std::int32_t key = 0;       // SDL keycode
    int button = 0;             // mouse or gamepad button
    int finger = 0;
    int axis = 0;
    int device = 0;
    float axis_value = 0.0f;
    Vector2 position{0.0f};     // pixels, window space
    Vector2 relative{0.0f};
    std::string text;

    static InputEvent key_event(std::int32_t code, bool pressed, bool echo = false);
    static InputEvent mouse_button(int button, bool pressed, Vector2 position);
    static InputEvent touch(int finger, bool pressed, Vector2 position);
    static InputEvent drag(int finger, Vector2 position, Vector2 relative);
    static InputEvent joy_button(int button, bool pressed, int device = 0);
};

}  // namespace engine
