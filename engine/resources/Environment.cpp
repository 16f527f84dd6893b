/*
 * Turns a view depth into the share of fog to blend in.
 */
#include "engine/resources/Environment.h"

#include <algorithm>

namespace engine {

float linear_fog_factor(const Environment& env, float depth) {
    if (!env.fog_enabled) {
        return 0.0f;
    }
    const float span = env.fog_depth_end - env.fog_depth_begin;
    // An empty or reversed range becomes a hard edge at fog_depth_end, with no division by zero.
    // From 10 to 100, depth 55 gives 0.5.
    const float t = span <= 0.0f ? (depth >= env.fog_depth_end ? 1.0f : 0.0f)
                                 : std::clamp((depth - env.fog_depth_begin) / span, 0.0f, 1.0f);
    return t * std::clamp(env.fog_density, 0.0f, 1.0f);
}

}  // namespace engine
