/*
 * Does the heavier maths behind Rect2 and Transform2D and cuts outlines into triangles.
 * Orientation ties the triangulation together: cross and polygon_signed_area are both positive for
 * a clockwise outline on a y-down screen, and triangulate_polygon takes the sign of the area once
 * and applies it to every corner test, so either winding works. No state is kept between calls;
 * results return by value or are appended to the caller's vector.
 */
#include "engine/ui/Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Twice the signed area of abc: (0,0), (1,0), (1,1) gives 1, the reverse order -1, collinear
// points 0.
float cross(Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// p inside or on the triangle abc of orientation `sign`.
bool in_triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float sign) {
    return sign * cross(a, b, p) >= 0.0f && sign * cross(b, c, p) >= 0.0f &&
           sign * cross(c, a, p) >= 0.0f;
}

}  // namespace

Rect2 Rect2::intersection(const Rect2& o) const {
    const Vector2 lo = glm::max(position, o.position);
    const Vector2 hi = glm::min(end(), o.end());
    // Edges that merely touch count as no overlap. Two 10 by 10 rectangles at (0,0) and (6,4) give
    // lo (6,4) and hi (10,10), hence size (4,6).
    if (hi.x <= lo.x || hi.y <= lo.y) {
        return Rect2(lo, Vector2(0.0f));
    }
    return Rect2(lo, hi - lo);
}

Transform2D Transform2D::rotation(float rad) {
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    return {{c, s}, {-s, c}, {0, 0}};
}

Transform2D Transform2D::from_parts(Vector2 position, float rotation_rad, Vector2 scale,
                                    Vector2 pivot) {
    Transform2D t = rotation(rotation_rad) * scaling(scale);
    // Chosen so that xform(pivot) equals position + pivot: the pivot stays put whatever the
    // rotation and scale.
    t.origin = position + pivot - t.basis_xform(pivot);
    return t;
}

Transform2D Transform2D::affine_inverse() const {
    const float det = x.x * y.y - x.y * y.x;
    // A basis flattened to a line or point has no inverse; only the origin is undone, which avoids
    // dividing by zero.
    if (det == 0.0f) {
        return translation(-origin);
    }
    const float inv = 1.0f / det;
    Transform2D r;
    r.x = Vector2(y.y, -x.y) * inv;
    r.y = Vector2(-y.x, x.x) * inv;
    // Needs both columns of r finished, since it maps the old origin through them and negates the
    // result.
    r.origin = -(r.x * origin.x + r.y * origin.y);
    return r;
}

float polygon_signed_area(std::span<const Vector2> points) {
    double area = 0.0;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[(i + 1) % n];
        // Summed in double to limit cancellation between large products. The unit square adds up
        // to 2, halved to 1 below.
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return static_cast<float>(area * 0.5);
}

bool point_in_polygon(std::span<const Vector2> points, Vector2 p) {
    bool inside = false;
    const std::size_t n = points.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = points[i];
        const Vector2 b = points[j];
        // The first test passes only if the edge straddles p.y, so the divisor cannot be zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

bool triangulate_polygon(std::span<const Vector2> points, std::vector<std::uint32_t>& out) {
    const std::size_t n = points.size();
    if (n < 3) {
        return false;
    }
    const float area = polygon_signed_area(points);
    if (std::abs(area) < 1e-9f) {
        return false;
    }
    const float sign = area > 0.0f ? 1.0f : -1.0f;
    std::vector<std::uint32_t> ring(n);
    for (std::size_t i = 0; i < n; ++i) {
        ring[i] = static_cast<std::uint32_t>(i);
    }
    const std::size_t first_out = out.size();
    std::size_t guard = 0;
    std::size_t i = 0;
    // Each pass that clips emits one triangle, so n points yield n - 2: five points clip twice and
    // leave three for the final insert.
    while (ring.size() > 3) {
        const std::size_t m = ring.size();
        const std::uint32_t ia = ring[(i + m - 1) % m];
        const std::uint32_t ib = ring[i % m];
        const std::uint32_t ic = ring[(i + 1) % m];
        const Vector2 a = points[ia], b = points[ib], c = points[ic];
        bool ear = sign * cross(a, b, c) > 0.0f;
        for (std::size_t k = 0; ear && k < m; ++k) {
            const std::uint32_t v = ring[k];
            if (v == ia || v == ib || v == ic) {
                continue;
            }
            const Vector2 p = points[v];
            // in_triangle accepts points on the border, so a repeated vertex at a corner's
            // coordinates must be skipped or it would block the ear.
            if (p != a && p != b && p != c && in_triangle(p, a, b, c, sign)) {
                ear = false;
            }
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            // After the erase, i already points at the vertex that followed the clipped one.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
            guard = 0;
            if (i >= ring.size()) {
                i = 0;
            }
            continue;
        }
        i = (i + 1) % m;
        if (++guard > m) {
            // Self-intersecting or collinear leftovers: clip the next vertex anyway so the
            // outline still fills instead of vanishing.
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>((i + m - 1) % m));
            guard = 0;
            i = 0;
        }
    }
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out.size() > first_out;
}

}  // namespace engine::ui
