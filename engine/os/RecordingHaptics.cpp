/*
 * Appends one record per request to a single list, so order across handheld and joypad calls is
 * kept; values are stored unclamped, and fields a request lacks are zero.
 */
#include "engine/os/RecordingHaptics.h"

namespace engine {

void RecordingHaptics::vibrate_handheld(int milliseconds, double amplitude) {
    calls_.push_back({Call::Kind::Handheld, 0, milliseconds, amplitude, 0.0, 0.0});
}

void RecordingHaptics::start_joy_vibration(int device, double weak, double strong,
                                           double seconds) {
    calls_.push_back({Call::Kind::JoyStart, device, 0, weak, strong, seconds});
}

void RecordingHaptics::stop_joy_vibration(int device) {
    calls_.push_back({Call::Kind::JoyStop, device, 0, 0.0, 0.0, 0.0});
}

}  // namespace engine
