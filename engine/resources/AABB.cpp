/*
 * Box tests and box building on a lowest corner plus a size; the builders work out low and high
 * corners, then store the difference as the size.
 */
#include "engine/resources/AABB.h"

#include <algorithm>

namespace engine {

bool AABB::has_point(const Vector3& p) const {
    const Vector3 e = end();
    return p.x >= position.x && p.y >= position.y && p.z >= position.z && p.x <= e.x &&
           p.y <= e.y && p.z <= e.z;
}

// Touching counts: boxes spanning 0 to 1 and 1 to 2 on an axis overlap there.
bool AABB::intersects(const AABB& o) const {
    const Vector3 e = end();
    const Vector3 oe = o.end();
    return position.x <= oe.x && e.x >= o.position.x && position.y <= oe.y && e.y >= o.position.y &&
           position.z <= oe.z && e.z >= o.position.z;
}

// An empty box still counts as a point, so merging with a default box pulls in the origin.
AABB AABB::merged(const AABB& o) const {
    const Vector3 lo = glm::min(position, o.position);
    const Vector3 hi = glm::max(end(), o.end());
    return {lo, hi - lo};
}

AABB AABB::expanded_to(const Vector3& p) const {
    const Vector3 lo = glm::min(position, p);
    const Vector3 hi = glm::max(end(), p);
    return {lo, hi - lo};
}

// A negative `by` shrinks the box; the clamp keeps size from going below zero.
AABB AABB::grown(float by) const {
    AABB b{position - Vector3(by), size + Vector3(2.0f * by)};
    b.size = glm::max(b.size, Vector3(0.0f));
    return b;
}

std::array<Vector3, 8> AABB::corners() const {
    std::array<Vector3, 8> c;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the far side in x, y and z: corner 5 is far in x and z.
        c[i] = position +
               Vector3((i & 1) ? size.x : 0.0f, (i & 2) ? size.y : 0.0f, (i & 4) ? size.z : 0.0f);
    }
    return c;
}

AABB AABB::transformed(const Transform3D& t) const {
    // Arvo's method: same result as the eight corners, without building them.
    Vector3 lo = t.origin;
    Vector3 hi = t.origin;
    const Vector3 e = end();
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            const float a = t.basis[col][row] * position[col];
            const float b = t.basis[col][row] * e[col];
            // A negative basis entry swaps the ends: -2 over 1 to 3 adds -6 to lo and -2 to hi.
            lo[row] += std::min(a, b);
            hi[row] += std::max(a, b);
        }
    }
    return {lo, hi - lo};
}

}  // namespace engine
