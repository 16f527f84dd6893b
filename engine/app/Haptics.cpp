/*
 * Converts strengths and seconds to SDL's units and sends them to the pad with that instance ID,
 * doing nothing when SDL has no such pad open.
 */
#include "engine/app/Haptics.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
// Clamped before the cast so the product fits 16 bits: 0.5 gives 32767, 1.5 gives 65535.
Uint16 motor(float v) {
    return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 0xFFFF);
}
}  // namespace

void SdlHaptics::rumble(int device, float weak, float strong, double seconds) {
    if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(device)) {
        SDL_GameControllerRumble(pad, motor(weak), motor(strong),
                                 static_cast<Uint32>(std::max(seconds, 0.0) * 1000.0));
    }
}

void SdlHaptics::stop_rumble(int device) {
    if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(device)) {
        SDL_GameControllerRumble(pad, 0, 0, 0);
    }
}

}  // namespace engine
