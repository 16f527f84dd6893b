// The 2D value types of the canvas (rectangles in pixels, affine 2D transforms) and the pure
// geometry the UI tessellation needs: polygon area and winding, ear-clipping of concave
// outlines, point-in-polygon. Everything here is plain maths, headless and allocation-light.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine::ui {

enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };
enum class Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

// An axis-aligned rectangle: top-left corner and size, y grows downward.
struct Rect2 {
    Vector2 position{0.0f};
    Vector2 size{0.0f};

    constexpr Rect2() = default;
    constexpr Rect2(Vector2 p, Vector2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    Vector2 end() const { return position + size; }
    Vector2 center() const { return position + size * 0.5f; }
    bool has_point(Vector2 p) const {  // half-open: the right and bottom edges are outside
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    Rect2 intersection(const Rect2& o) const;  // empty (zero size) when they do not overlap
    Rect2 grown(float by) const { return {position - Vector2(by), size + Vector2(2.0f * by)}; }
    bool operator==(const Rect2&) const = default;
};

// Affine 2D transform: columns x and y and the origin (p' = x * p.x + y * p.y + origin).
struct Transform2D {
    Vector2 x{1.0f, 0.0f};
    Vector2 y{0.0f, 1.0f};
    Vector2 origin{0.0f};

    static Transform2D translation(Vector2 t) { return {{1, 0}, {0, 1}, t}; }
    static Transform2D scaling(Vector2 s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }
    static Transform2D rotation(float rad);
    // translate(position) * translate(pivot) * rotate * scale * translate(-pivot)
    static Transform2D from_parts(Vector2 position, float rotation_rad, Vector2 scale,
                                  Vector2 pivot = Vector2(0.0f));

    Vector2 xform(Vector2 p) const { return x * p.x + y * p.y + origin; }
    Vector2 basis_xform(Vector2 v) const { return x * v.x + y * v.y; }
    Transform2D affine_inverse() const;
    Vector2 get_scale() const { return {glm::length(x), glm::length(y)}; }
    bool is_axis_aligned() const { return x.y == 0.0f && y.x == 0.0f; }

    friend Transform2D operator*(const Transform2D& a, const Transform2D& b) {
        return {a.basis_xform(b.x), a.basis_xform(b.y), a.xform(b.origin)};
    }
};

float polygon_signed_area(std::span<const Vector2> points);  // > 0 when clockwise on screen (y down)
bool point_in_polygon(std::span<const Vector2> points, Vector2 p);  // even-odd rule

// Triangulates a simple polygon (convex or concave, either winding) by ear clipping.
// Appends index triples into `out` (indices into `points`); returns false and appends nothing
// when the outline is degenerate (fewer than 3 distinct points or zero area).
bool triangulate_polygon(std::span<const Vector2> points, std::vector<std::uint32_t>& out);

}  // namespace engine::ui
