// A cubic Bézier curve through points with in and out handles (relative to the point), baked
// into a polyline at a fixed interval. Offsets are distances along the baked polyline; sample()
// clamps to [0, length] (callers wrap for loops). Coordinates are the owning path's local space.
#pragma once

#include "engine/core/Signal.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {

class Curve3D {
public:
    struct Point {
        Vector3 position;
        Vector3 in;   // handle before the point, relative to it
        Vector3 out;  // handle after the point, relative to it
    };

    void add_point(const Vector3& position, const Vector3& in = {}, const Vector3& out = {});
    void set_point_position(size_t index, const Vector3& position);
    void set_point_in(size_t index, const Vector3& in);
    void set_point_out(size_t index, const Vector3& out);
    void clear_points();
    size_t point_count() const { return points_.size(); }
    const Point& point(size_t index) const { return points_[index]; }
    // Replaces every point at once (one re-bake, one notification).
    void set_points(std::vector<Point> points);

    double bake_interval() const { return interval_; }
    void set_bake_interval(double metres);

    double baked_length() const;
    Vector3 sample_baked(double offset) const;               // clamped to [0, length]
    double closest_offset(const Vector3& local_point) const;  // global minimum over segments
    Vector3 closest_point(const Vector3& local_point) const;
    const std::vector<Vector3>& baked_points() const;

    Signal<> changed;  // after any edit (followers re-place themselves)

private:
    void edited();
    void bake() const;

    std::vector<Point> points_;
    double interval_ = 0.2;
    mutable bool dirty_ = true;
    mutable std::vector<Vector3> baked_;
    mutable std::vector<double> dist_;  // cumulative distance at each baked point
};

}  // namespace engine
