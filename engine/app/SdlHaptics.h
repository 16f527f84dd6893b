// Gamepad rumble through SDL's game controller API on the pads SDL has opened; the window
// driver hands it to the OS layer, whose Haptics interface the game calls.
#pragma once

#include "engine/os/Haptics.h"

namespace engine {

class SdlHaptics final : public Haptics {
public:
    void start_joy_vibration(int device, double weak, double strong, double seconds) override;
    void stop_joy_vibration(int device) override;
    // No handheld motor on the desktop: vibrate_handheld keeps the default, which does nothing.
};

}  // namespace engine
