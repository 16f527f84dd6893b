// How a world looks around its objects: background colour, ambient light, linear depth fog
// and tone mapping. Shared by WorldEnvironment nodes; duplicate() for a private change.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Resource.h"

#include <memory>

namespace engine {

enum class Tonemap { Linear, Reinhard, Filmic, Aces };

class Environment : public Resource {
public:
    Color background_color{0.3f, 0.3f, 0.3f, 1.0f};  // sRGB
    Color ambient_light_color{0, 0, 0, 1};           // sRGB
    float ambient_light_energy = 1.0f;
    // Fog factor grows linearly with view-space depth from begin to end; the background stays.
    bool fog_enabled = false;
    Color fog_light_color{0.5f, 0.6f, 0.7f, 1.0f};  // sRGB
    float fog_density = 1.0f;                       // the factor at `fog_depth_end` and beyond
    float fog_depth_begin = 10.0f;                  // m
    float fog_depth_end = 100.0f;                   // m
    Tonemap tonemap_mode = Tonemap::Linear;
    float tonemap_exposure = 1.0f;
    float tonemap_white = 1.0f;

    std::shared_ptr<Environment> duplicate() const { return std::make_shared<Environment>(*this); }
};

// The fog share at a view depth: 0 before begin, `density` from end on, linear between.
float linear_fog_factor(const Environment& env, float depth);

}  // namespace engine
