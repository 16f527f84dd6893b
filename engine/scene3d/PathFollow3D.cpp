/*
 * Places a node on its parent path's curve at a distance in metres, with sideways and upward
 * offsets and an optional turn to face along it. Setters and curve changes all lead to
 * update_placement(), which brings progress into range and writes the local transform. Without a
 * path, a curve or any length it does nothing, so values set earlier are kept and apply once the
 * node is parented to a usable path.
 */
#include "engine/scene3d/PathFollow3D.h"

#include "engine/scene3d/Path3D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PathFollow3D::bind_class(ClassInfo<PathFollow3D>& info) {
    // Wraps a member setter taking a double as a property setter that returns false, without
    // calling it, when the value does not convert.
    auto real = [](auto setter) {
        return [setter](PathFollow3D& n, const Variant& v) {
            double d = 0;
            if (!variant_to(v, d)) {
                return false;
            }
            (n.*setter)(d);
            return true;
        };
    };
    info.property("progress", Variant::Type::Real,
                  [](const PathFollow3D& n) { return Variant(n.progress()); },
                  real(&PathFollow3D::set_progress));
    info.property("h_offset", Variant::Type::Real,
                  [](const PathFollow3D& n) { return Variant(n.h_offset()); },
                  real(&PathFollow3D::set_h_offset));
    info.property("v_offset", Variant::Type::Real,
                  [](const PathFollow3D& n) { return Variant(n.v_offset()); },
                  real(&PathFollow3D::set_v_offset));
    info.property("loop", Variant::Type::Bool,
                  [](const PathFollow3D& n) { return Variant(n.loop()); },
                  [](PathFollow3D& n, const Variant& v) {
                      bool b = true;
                      if (!variant_to(v, b)) {
                          return false;
                      }
                      n.set_loop(b);
                      return true;
                  });
    info.property("rotation_mode", Variant::Type::Int,
                  [](const PathFollow3D& n) { return Variant(static_cast<int>(n.rotation_mode())); },
                  [](PathFollow3D& n, const Variant& v) {
                      int m = 1;
                      if (!variant_to(v, m)) {
                          return false;
                      }
                      // 0 selects None; every other integer selects YawOnly.
                      n.set_rotation_mode(m == 0 ? RotationMode::None : RotationMode::YawOnly);
                      return true;
                  });
}

void PathFollow3D::_parented() {
    // Only a direct parent counts: a path further up is not followed.
    path_ = dynamic_cast<Path3D*>(parent());
    if (path_ != nullptr) {
        connection_ = path_->curve_changed.connect(*this, [this] { update_placement(); });
        update_placement();
    }
}

void PathFollow3D::_unparented() {
    if (path_ != nullptr) {
        path_->curve_changed.disconnect(connection_);
    }
    // The last transform stays as it was, now relative to whatever parent comes next.
    path_ = nullptr;
}

double PathFollow3D::path_length() const {
    return path_ != nullptr && path_->curve() ? path_->curve()->baked_length() : 0.0;
}

double PathFollow3D::progress_ratio() const {
    double l = path_length();
    return l > 0 ? progress_ / l : 0.0;
}

void PathFollow3D::set_progress(double metres) {
    progress_ = metres;
    update_placement();
}

void PathFollow3D::set_h_offset(double metres) {
    h_offset_ = metres;
    update_placement();
}

void PathFollow3D::set_v_offset(double metres) {
    v_offset_ = metres;
    update_placement();
}

void PathFollow3D::set_loop(bool loop) {
    loop_ = loop;
    update_placement();
}

void PathFollow3D::set_rotation_mode(RotationMode mode) {
    rotation_mode_ = mode;
    update_placement();
}

// Needs a path with a curve; callers check that first. The heading is the chord over one metre,
// flattened to the path's XZ plane.
Vector3 PathFollow3D::local_direction() const {
    const Curve3D& c = *path_->curve();
    double l = c.baked_length();
    Vector3 here = c.sample_baked(progress_);
    Vector3 dir;
    if (loop_) {
        // Wraps across the seam: at 99.5 on a 100 m loop the second sample is at 0.5.
        dir = c.sample_baked(fposmod(progress_ + 1.0, l)) - here;
    } else if (progress_ + 1.0 <= l) {
        dir = c.sample_baked(progress_ + 1.0) - here;
    } else {
        // In the last metre of an open curve the chord is taken backwards, from one metre behind
        // to here, so it still points forwards.
        dir = here - c.sample_baked(progress_ - 1.0);
    }
    dir.y = 0.0f;
    float len = glm::length(dir);
    // A vertical or vanishing chord has no heading, so −Z stands in and avoids a division by zero.
    return len > 1e-6f ? dir / len : Vector3(0, 0, -1);
}

void PathFollow3D::update_placement() {
    if (path_ == nullptr || !path_->curve()) {
        return;
    }
    const Curve3D& c = *path_->curve();
    double l = c.baked_length();
    if (l <= 0.0) {
        return;
    }
    // The corrected value is stored, so progress() reports it. On a 100 m curve, 105 becomes 5
    // when looping and 100 when not; −5 becomes 95 or 0.
    progress_ = loop_ ? fposmod(progress_, l) : std::clamp(progress_, 0.0, l);
    Vector3 dir = local_direction();
    Vector3 right(-dir.z, 0.0f, dir.x);  // dir × up
    Transform3D t = transform();
    t.origin = c.sample_baked(progress_) + right * static_cast<float>(h_offset_) +
               Vector3(0, static_cast<float>(v_offset_), 0);
    if (rotation_mode_ == RotationMode::YawOnly) {
        // Yaw 0 faces −Z. For a heading of (1, 0, 0) this gives −90 degrees, which turns −Z onto
        // +X.
        float yaw = std::atan2(-dir.x, -dir.z);
        // The old scale is carried over, while any earlier rotation is replaced.
        t.basis = basis_scaled(basis_rotation({0, 1, 0}, yaw), basis_scale(t.basis));
    }
    set_transform(t);
}

Vector3 PathFollow3D::direction_of_travel() const {
    if (path_ == nullptr || !path_->curve() || path_->curve()->baked_length() <= 0.0) {
        return {0, 0, -1};
    }
    // Converted to global space, so a tilted path can give a direction with a vertical part.
    return normalized_or_zero(path_->global_transform().xform_dir(local_direction()));
}

Vector3 PathFollow3D::right_of_travel() const {
    Vector3 d = direction_of_travel();
    // The direction crossed with global up, so the result is level: heading (0, 0, −1) gives (1,
    // 0, 0). A vertical direction leaves zero, which normalized_or_zero handles.
    Vector3 r(-d.z, 0.0f, d.x);
    return normalized_or_zero(r);
}

}  // namespace engine
