// Handheld vibration and gamepad rumble. The window layer provides the device version; the
// default does nothing, and RecordingHaptics keeps every request for tests.
#pragma once

namespace engine {

class Haptics {
public:
    virtual ~Haptics() = default;

    // amplitude 0..1, or < 0 for the device's default strength.
    virtual void vibrate_handheld(int milliseconds, double amplitude) {}
    // weak and strong motors 0..1; seconds <= 0 means until stopped.
    virtual void start_joy_vibration(int device, double weak, double strong, double seconds) {}
    virtual void stop_joy_vibration(int device) {}
};

}  // namespace engine
