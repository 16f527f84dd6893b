/*
 * Evaluates a cubic Bézier path and answers distance queries on a polyline baked from it. Edits
 * only set dirty_ and emit changed; the next read re-bakes, which is why the const readers write
 * the mutable caches baked_ and dist_. The two arrays run in parallel, dist_ holding the length of
 * the polyline up to each baked point, so an offset from closest_offset can be passed straight to
 * sample_baked.
 */
#include "engine/math/Curve3D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vector3 bezier(const Vector3& p0, const Vector3& c0, const Vector3& c1, const Vector3& p1, float t) {
    float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * c0 + 3.0f * u * t * t * c1 + t * t * t * p1;
}

}  // namespace

void Curve3D::add_point(const Vector3& position, const Vector3& in, const Vector3& out) {
    points_.push_back({position, in, out});
    edited();
}

void Curve3D::set_point_position(size_t i, const Vector3& p) {
    if (i < points_.size()) {
        points_[i].position = p;
        edited();
    }
}

void Curve3D::set_point_in(size_t i, const Vector3& v) {
    if (i < points_.size()) {
        points_[i].in = v;
        edited();
    }
}

void Curve3D::set_point_out(size_t i, const Vector3& v) {
    if (i < points_.size()) {
        points_[i].out = v;
        edited();
    }
}

void Curve3D::clear_points() {
    points_.clear();
    edited();
}

void Curve3D::set_points(std::vector<Point> points) {
    points_ = std::move(points);
    edited();
}

void Curve3D::set_bake_interval(double metres) {
    // A floor of 1 mm keeps the step above zero, which the division and the resampling loop in
    // bake both need.
    interval_ = std::max(metres, 1e-3);
    edited();
}

void Curve3D::edited() {
    // Set before the signal, so a listener that samples the curve from its handler gets the new
    // shape.
    dirty_ = true;
    changed.emit();
}

void Curve3D::bake() const {
    dirty_ = false;
    baked_.clear();
    dist_.clear();
    if (points_.empty()) {
        return;
    }
    // Dense tessellation first (in double precision for the distances), then even resampling.
    std::vector<Vector3> dense{points_[0].position};
    std::vector<double> dense_d{0.0};
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const Point& a = points_[i];
        const Point& b = points_[i + 1];
        Vector3 c0 = a.position + a.out;
        Vector3 c1 = b.position + b.in;
        // The control polygon is never shorter than the curve, so it bounds the length cheaply.
        // Steps aim at a quarter of the interval: a 1 m hull at 0.2 m gives 20.
        double hull = glm::distance(a.position, c0) + glm::distance(c0, c1) +
                      glm::distance(c1, b.position);
        int steps = std::clamp(static_cast<int>(std::ceil(hull / (interval_ * 0.25))), 1, 100000);
        for (int s = 1; s <= steps; ++s) {
            Vector3 p = bezier(a.position, c0, c1, b.position, static_cast<float>(s) / steps);
            dense_d.push_back(dense_d.back() + glm::distance(dense.back(), p));
            dense.push_back(p);
        }
    }
    double total = dense_d.back();
    baked_.push_back(dense[0]);
    dist_.push_back(0.0);
    size_t j = 1;
    // A curve 0.5 m long at 0.2 m bakes to 0, 0.2 and 0.4, and the end is added after the loop;
    // the 1e-9 margin avoids a near-duplicate just before it. j never moves back because d only
    // grows.
    for (double d = interval_; d < total - 1e-9; d += interval_) {
        while (j < dense.size() - 1 && dense_d[j] < d) {
            ++j;
        }
        double seg = dense_d[j] - dense_d[j - 1];
        float t = seg > 0 ? static_cast<float>((d - dense_d[j - 1]) / seg) : 0.0f;
        Vector3 p = glm::mix(dense[j - 1], dense[j], t);
        // Measured between baked points rather than taken from d, because offsets follow the baked
        // chords, which cut bends slightly short.
        dist_.push_back(dist_.back() + glm::distance(baked_.back(), p));
        baked_.push_back(p);
    }
    if (dense.size() > 1) {
        dist_.push_back(dist_.back() + glm::distance(baked_.back(), dense.back()));
        baked_.push_back(dense.back());
    }
}

const std::vector<Vector3>& Curve3D::baked_points() const {
    if (dirty_) {
        bake();
    }
    return baked_;
}

double Curve3D::baked_length() const {
    if (dirty_) {
        bake();
    }
    return dist_.empty() ? 0.0 : dist_.back();
}

Vector3 Curve3D::sample_baked(double offset) const {
    if (dirty_) {
        bake();
    }
    if (baked_.empty()) {
        return {};
    }
    if (baked_.size() == 1 || offset <= 0.0) {
        return baked_.front();
    }
    if (offset >= dist_.back()) {
        return baked_.back();
    }
    // Baked points are nearly evenly spaced: guess the segment, then walk to it.
    const size_t last = baked_.size() - 1;
    // With distances 0, 0.2, 0.4, 0.5 and offset 0.45, 0.45 / 0.5 * 3 = 2.7 gives segment 3, and t
    // becomes 0.5. The two walks below correct a guess that is off.
    size_t i = std::clamp<size_t>(static_cast<size_t>(offset / dist_.back() * static_cast<double>(last)) + 1,
                                  1, last);
    while (i > 1 && dist_[i - 1] > offset) {
        --i;
    }
    while (i < last && dist_[i] < offset) {
        ++i;
    }
    double seg = dist_[i] - dist_[i - 1];
    float t = seg > 0 ? static_cast<float>((offset - dist_[i - 1]) / seg) : 0.0f;
    return glm::mix(baked_[i - 1], baked_[i], t);
}

double Curve3D::closest_offset(const Vector3& p) const {
    if (dirty_) {
        bake();
    }
    if (baked_.size() < 2) {
        return 0.0;
    }
    double best = 1e300;
    double best_offset = 0.0;
    for (size_t i = 1; i < baked_.size(); ++i) {
        Vector3 a = baked_[i - 1];
        Vector3 ab = baked_[i] - a;
        float len2 = glm::dot(ab, ab);
        // Projects p onto the segment and clamps to its ends; a zero-length segment uses its start
        // to avoid dividing by zero.
        float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        Vector3 q = a + ab * t;
        double d2 = glm::dot(p - q, p - q);
        // Strictly less, so among equally near places the smallest offset wins.
        if (d2 < best) {
            best = d2;
            best_offset = dist_[i - 1] + (dist_[i] - dist_[i - 1]) * t;
        }
    }
    return best_offset;
}

Vector3 Curve3D::closest_point(const Vector3& p) const { return sample_baked(closest_offset(p)); }

}  // namespace engine
