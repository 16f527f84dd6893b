// A polyline of `width` px through its points, open or closed, with mitred or round joints.
#pragma once

#include "engine/ui/Node2D.h"

namespace engine::ui {

// The drawing distinguishes Round from the rest: Sharp and Bevel take the same path in _draw.
enum class LineJointMode { Sharp = 0, Bevel = 1, Round = 2 };

// Holds only drawing parameters; _draw reads them afresh on each call, so changing a field needs
// no setter or rebuild step.
class Line2D : public Node2D {
public:
    explicit Line2D(std::string name = {}) : Node2D(std::move(name)) {}

    std::vector<Vector2> points;
    float width = 10.0f;
    Color default_color{1, 1, 1, 1};
    bool closed = false;
    LineJointMode joint_mode = LineJointMode::Sharp;
    bool antialiased = false;

    static void bind_class(ClassInfo<Line2D>& c) {
        // Points cross the property system as an Array; the setter returns the result of
        // variant_to_points, which writes straight into the line's own vector.
        c.property("points", Variant::Type::Array, [](const Line2D& l) { return points_to_variant(l.points); },
                   [](Line2D& l, const Variant& v) { return variant_to_points(v, l.points); });
        c.tunable("width", &Line2D::width);
        c.tunable("default_color", &Line2D::default_color);
        c.tunable("closed", &Line2D::closed);
        c.tunable("joint_mode", &Line2D::joint_mode);
        c.tunable("antialiased", &Line2D::antialiased);
    }

protected:
    void _draw(CanvasDrawList& list) override {
        // joint_mode is reduced to a single round-or-not flag here.
        list.add_polyline(points, default_color, width, closed, joint_mode == LineJointMode::Round, antialiased);
    }
};

}  // namespace engine::ui
