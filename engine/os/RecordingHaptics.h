// Haptics that only remember what was asked, in order (for tests of code that shakes things).
#pragma once

#include "engine/os/Haptics.h"

#include <string>
#include <vector>

namespace engine {

class RecordingHaptics final : public Haptics {
public:
    struct Call {
        enum class Kind { Handheld, JoyStart, JoyStop } kind;
        int device = 0;        // joypad index; 0 for the handheld
        int milliseconds = 0;  // handheld
        double weak = 0.0;     // joypad weak motor, or the handheld amplitude
        double strong = 0.0;
        double seconds = 0.0;
    };

    void vibrate_handheld(int milliseconds, double amplitude) override;
    void start_joy_vibration(int device, double weak, double strong, double seconds) override;
    void stop_joy_vibration(int device) override;

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

}  // namespace engine
