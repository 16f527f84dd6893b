// A 2D transform group: position, rotation (radians) and scale, for shapes and for groups of
// controls moved together.
#pragma once

#include "engine/ui/CanvasItem.h"

namespace engine::ui {

class Node2D : public CanvasItem {
public:
    explicit Node2D(std::string name = {}) : CanvasItem(std::move(name)) {}

    Vector2 position{0.0f};
    float rotation = 0.0f;
    Vector2 scale{1.0f};

    Transform2D get_transform() const override { return Transform2D::from_parts(position, rotation, scale); }
    Vector2 to_local(Vector2 canvas_point) const { return get_global_transform().affine_inverse().xform(canvas_point); }

    static void bind_class(ClassInfo<Node2D>& c) {
        c.tunable("position", &Node2D::position);
        c.tunable("rotation", &Node2D::rotation);
        c.tunable("scale", &Node2D::scale);
    }
};

// Reads an array of 2D points from a scene value ([[x, y], ...] or a flat [x, y, x, y, ...]).
bool variant_to_points(const Variant& v, std::vector<Vector2>& out);
Variant points_to_variant(const std::vector<Vector2>& points);

}  // namespace engine::ui
