/*
 * Advances the tree by a constant frame time, whatever the real clock says.
 */
#include "engine/app/HeadlessDriver.h"

#include "engine/core/Application.h"

namespace engine {

void HeadlessDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        app_.tree().frame(frame_time_);
    }
}

void HeadlessDriver::run_for(double seconds) {
    // The 1e-9 keeps rounding in the summed t from adding a frame: 1 second at 1/60 runs 60.
    for (double t = 0.0; t + 1e-9 < seconds; t += frame_time_) {
        step();
    }
}

}  // namespace engine
