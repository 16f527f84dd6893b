// A placeholder box laid out in the scene file (stands, gardens, paddocks): never drawn in the
// game, found by type by the scenery builders, which build the real thing in its place.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/GeometryInstance3D.h"

namespace engine {

class CSGBox3D : public GeometryInstance3D {
public:
    float width = 2.0f;   // m, along x
    float height = 2.0f;  // m, along y
    float depth = 2.0f;   // m, along z

    explicit CSGBox3D(std::string name = {}) : GeometryInstance3D(std::move(name)) {}

    static void bind_class(ClassInfo<CSGBox3D>& info) {
        info.tunable("width", &CSGBox3D::width);
        info.tunable("height", &CSGBox3D::height);
        info.tunable("depth", &CSGBox3D::depth);
    }

    Vector3 size() const { return {width, height, depth}; }
    AABB get_aabb() const override { return {-size() * 0.5f, size()}; }
};

}  // namespace engine
