// Axis-aligned box: the local bounds of meshes and visual nodes, and their global boxes built
// from the eight transformed corners.
#pragma once

#include "engine/math/Math.h"

#include <array>

namespace engine {

struct AABB {
    Vector3 position{0.0f};  // lowest corner
    Vector3 size{0.0f};      // never negative

    AABB() = default;
    AABB(Vector3 pos, Vector3 sz) : position(pos), size(sz) {}

    Vector3 end() const { return position + size; }
    Vector3 center() const { return position + size * 0.5f; }
    bool has_volume() const { return size.x > 0.0f && size.y > 0.0f && size.z > 0.0f; }
    bool is_empty() const { return size.x <= 0.0f && size.y <= 0.0f && size.z <= 0.0f; }
    bool has_point(const Vector3& p) const;
    bool intersects(const AABB& o) const;

    AABB merged(const AABB& o) const;          // the box around both
    AABB expanded_to(const Vector3& p) const;  // grows to include p
    AABB grown(float by) const;                // every side moved out by `by`
    std::array<Vector3, 8> corners() const;
    AABB transformed(const Transform3D& t) const;  // box of the 8 transformed corners

    bool operator==(const AABB&) const = default;
};

}  // namespace engine
