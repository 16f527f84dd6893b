// The sun: light along the node's −Z with a colour and energy, optionally casting shadows from
// a map fitted to the view. The renderer uses the first visible one it meets.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"

namespace engine {

class DirectionalLight3D : public Node3D {
public:
    Color light_color{1, 1, 1, 1};  // sRGB
    float light_energy = 1.0f;
    bool shadow_enabled = false;
    float shadow_max_distance = 100.0f;  // m of view covered by the map
    float shadow_bias = 0.05f;

    explicit DirectionalLight3D(std::string name = {}) : Node3D(std::move(name)) {}

    static void bind_class(ClassInfo<DirectionalLight3D>& info) {
        info.tunable("light_color", &DirectionalLight3D::light_color);
        info.tunable("light_energy", &DirectionalLight3D::light_energy);
        info.tunable("shadow_enabled", &DirectionalLight3D::shadow_enabled);
        info.tunable("shadow_max_distance", &DirectionalLight3D::shadow_max_distance);
        info.tunable("shadow_bias", &DirectionalLight3D::shadow_bias);
    }

    Vector3 direction() const { return normalized_or_zero(-global_transform().basis[2]); }
};

}  // namespace engine
