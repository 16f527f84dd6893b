/*
 * Converts strengths and seconds to SDL's 16-bit motor levels and milliseconds; both methods find
 * the pad by instance ID and do nothing when SDL has none open under it.
 */
#include "engine/app/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// Clamping comes before the cast, so 1.5 gives 65535 and -1 gives 0.
Uint16 motor(double v) { return static_cast<Uint16>(std::clamp(v, 0.0, 1.0) * 0xFFFF); }

}  // namespace

void SdlHaptics::start_joy_vibration(int device, double weak, double strong, double seconds) {
    if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(device)) {
        // SDL needs a duration: "until stopped" becomes a long one.
        const double ms = seconds > 0.0 ? seconds * 1000.0 : 3600.0 * 1000.0;
        SDL_GameControllerRumble(pad, motor(weak), motor(strong), static_cast<Uint32>(ms));
    }
}

void SdlHaptics::stop_joy_vibration(int device) {
    if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(device)) {
        SDL_GameControllerRumble(pad, 0, 0, 0);
    }
}

}  // namespace engine
