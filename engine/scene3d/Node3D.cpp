/*
 * Keeps a node's local transform and visibility, and derives the global forms by walking up the 3D
 * ancestors. Global writes are turned into local ones, and each local write ends in
 * _transform_changed(), the hook for subclasses. That hook runs on the written node only, so
 * descendants are not told; they see the move at their next read.
 */
#include "engine/scene3d/Node3D.h"

#include <cmath>

namespace engine {

void Node3D::bind_class(ClassInfo<Node3D>& info) {
    // The setters in this method go through the public ones, so loading a property triggers the
    // same hooks and signals as code does. A value that does not convert returns false and changes
    // nothing.
    info.property("position", Variant::Type::Vector3,
                  [](const Node3D& n) { return Variant(n.position()); },
                  [](Node3D& n, const Variant& v) {
                      Vector3 p;
                      if (!variant_to(v, p)) {
                          return false;
                      }
                      n.set_position(p);
                      return true;
                  });
    info.property("rotation_degrees", Variant::Type::Vector3,
                  [](const Node3D& n) { return Variant(n.rotation_degrees()); },
                  [](Node3D& n, const Variant& v) {
                      Vector3 r;
                      if (!variant_to(v, r)) {
                          return false;
                      }
                      n.set_rotation_degrees(r);
                      return true;
                  });
    info.property("scale", Variant::Type::Vector3,
                  [](const Node3D& n) { return Variant(n.scale()); },
                  [](Node3D& n, const Variant& v) {
                      Vector3 s;
                      if (!variant_to(v, s)) {
                          return false;
                      }
                      n.set_scale(s);
                      return true;
                  });
    info.property("visible", Variant::Type::Bool,
                  [](const Node3D& n) { return Variant(n.is_visible()); },
                  [](Node3D& n, const Variant& v) {
                      bool b = true;
                      if (!variant_to(v, b)) {
                          return false;
                      }
                      n.set_visible(b);
                      return true;
                  });
}

// Plain nodes in between are skipped, so they neither break the transform chain nor hide what is
// below them.
Node3D* Node3D::parent_3d() const {
    for (Node* p = parent(); p != nullptr; p = p->parent()) {
        if (auto* n = dynamic_cast<Node3D*>(p)) {
            return n;
        }
    }
    return nullptr;
}

void Node3D::set_transform(const Transform3D& t) {
    local_ = t;
    _transform_changed();
}

// Recurses to the topmost 3D ancestor, so the cost grows with depth; keep the result when it is
// needed repeatedly.
Transform3D Node3D::global_transform() const {
    const Node3D* p = parent_3d();
    return p != nullptr ? p->global_transform() * local_ : local_;
}

Transform3D Node3D::parent_global_transform() const {
    const Node3D* p = parent_3d();
    return p != nullptr ? p->global_transform() : Transform3D{};
}

void Node3D::set_global_transform(const Transform3D& t) {
    // Solves parent * local = t for local. Under an unrotated, unscaled parent at (10, 0, 0), a
    // global origin of (12, 0, 0) is stored as (2, 0, 0).
    set_transform(parent_global_transform().affine_inverse() * t);
}

void Node3D::set_position(const Vector3& p) {
    local_.origin = p;
    _transform_changed();
}

void Node3D::set_global_position(const Vector3& p) {
    Transform3D g = global_transform();
    g.origin = p;
    set_global_transform(g);
}

void Node3D::set_basis(const Basis& b) {
    local_.basis = b;
    _transform_changed();
}

Vector3 Node3D::rotation_degrees() const {
    // Scale and shear are removed first, since Euler angles can only be read from a pure rotation.
    Vector3 r = basis_to_euler(basis_orthonormalized(local_.basis));
    return {static_cast<float>(rad_to_deg(r.x)), static_cast<float>(rad_to_deg(r.y)),
            static_cast<float>(rad_to_deg(r.z))};
}

// Rebuilds the basis from the angles and the present scale, so any shear is lost.
void Node3D::set_rotation_degrees(const Vector3& deg) {
    set_basis(basis_scaled(basis_from_euler_deg(deg), scale()));
}

// Keeps the rotation and replaces the scale; shear is lost here too.
void Node3D::set_scale(const Vector3& s) {
    set_basis(basis_scaled(basis_orthonormalized(local_.basis), s));
}

void Node3D::rotate_y(double radians) {
    // Multiplying on the left turns about the parent's Y axis; the origin stays put.
    set_basis(basis_rotation({0, 1, 0}, static_cast<float>(radians)) * local_.basis);
}

void Node3D::rotate_object_local(const Vector3& axis, double radians) {
    // Multiplying on the right turns about an axis given in the node's own space.
    set_basis(local_.basis * basis_rotation(axis, static_cast<float>(radians)));
}

void Node3D::look_at(const Vector3& target, const Vector3& up) {
    look_at_from_position(global_position(), target, up);
}

void Node3D::look_at_from_position(const Vector3& position, const Vector3& target,
                                   const Vector3& up) {
    Transform3D g = global_transform();
    // The global scale is read before the basis is replaced and put back afterwards, so aiming
    // does not resize the node.
    Vector3 s = basis_scale(g.basis);
    g.origin = position;
    Vector3 forward = target - position;
    // A target within about 1e-6 m of the position gives no direction, so the node moves there but
    // keeps its rotation.
    if (glm::dot(forward, forward) > 1e-12f) {
        g.basis = basis_scaled(basis_looking_at(forward, up), s);
    }
    set_global_transform(g);
}

Vector3 Node3D::to_local(const Vector3& p) const { return global_transform().affine_inverse().xform(p); }

Vector3 Node3D::to_global(const Vector3& p) const { return global_transform().xform(p); }

void Node3D::set_visible(bool visible) {
    // The signal fires only on a real change of this node's own flag; hiding an ancestor does not
    // emit it here.
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    visibility_changed.emit();
}

bool Node3D::is_visible_in_tree() const {
    for (const Node3D* n = this; n != nullptr; n = n->parent_3d()) {
        if (!n->visible_) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
