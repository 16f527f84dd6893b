// Gamepad rumble and handheld vibration behind one small interface: the window driver installs
// SdlHaptics as a tree service, tests install RecordingHaptics and read what was asked.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Haptics {
public:
    virtual ~Haptics() = default;
    // Strengths in [0, 1]; a device without rumble ignores the call.
    virtual void rumble(int device, float weak, float strong, double seconds) = 0;
    virtual void stop_rumble(int device) = 0;
    virtual void vibrate_handheld(int milliseconds) = 0;  // phones; desktops ignore it
};

// Remembers every request, in order, for tests.
class RecordingHaptics final : public Haptics {
public:
    struct Call {
        std::string what;  // "rumble", "stop", "vibrate"
        int device = 0;
        float weak = 0.0f, strong = 0.0f;
        double seconds = 0.0;
        int milliseconds = 0;
    };
    std::vector<Call> calls;

    void rumble(int device, float weak, float strong, double seconds) override {
        calls.push_back({"rumble", device, weak, strong, seconds, 0});
    }
    void stop_rumble(int device) override { calls.push_back({"stop", device, 0, 0, 0, 0}); }
    void vibrate_handheld(int ms) override { calls.push_back({"vibrate", 0, 0, 0, 0, ms}); }
};

// Rumble through SDL's game controller API on the pads SDL has opened.
class SdlHaptics final : public Haptics {
public:
    void rumble(int device, float weak, float strong, double seconds) override;
    void stop_rumble(int device) override;
    void vibrate_handheld(int) override {}  // no handheld motor on the desktop
};

}  // namespace engine
