// A node with a 3D transform. The local transform may hold any affine basis (shear and
// non-uniform scale survive). The global transform is computed on read from the chain of 3D
// ancestors, so a read right after any write is current; nothing is cached.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/math/Math.h"

namespace engine {

class Node3D : public Node {
public:
    explicit Node3D(std::string name = {}) : Node(std::move(name)) {}

    static void bind_class(ClassInfo<Node3D>& info);

    const Transform3D& transform() const { return local_; }
    void set_transform(const Transform3D& t);
    // Bone attachments override this to follow their bone.
    virtual Transform3D global_transform() const;
    void set_global_transform(const Transform3D& t);
    // The global transform children are placed under (this node's own, by default).
    Transform3D parent_global_transform() const;
    // The global transform, given that of the nearest 3D ancestor: what a walk down the tree
    // that carries each level's transform computes with one product per node.
    virtual Transform3D global_transform_under(const Transform3D& parent_global) const {
        return parent_global * local_;
    }

    Vector3 position() const { return local_.origin; }
    void set_position(const Vector3& p);
    Vector3 global_position() const { return global_transform().origin; }
    void set_global_position(const Vector3& p);
    const Basis& basis() const { return local_.basis; }
    void set_basis(const Basis& b);
    // Euler angles (Ry·Rx·Rz, like the scene files) and per-axis scale of the local basis.
    Vector3 rotation_degrees() const;
    void set_rotation_degrees(const Vector3& deg);
    Vector3 scale() const { return basis_scale(local_.basis); }
    void set_scale(const Vector3& s);

    void translate(const Vector3& offset) { set_position(local_.origin + offset); }
    void rotate_y(double radians);
    void rotate_object_local(const Vector3& axis, double radians);
    // Turns −Z toward `target` (global); when the view runs along `up`, another up is used.
    void look_at(const Vector3& target, const Vector3& up = {0, 1, 0});
    void look_at_from_position(const Vector3& position, const Vector3& target,
                               const Vector3& up = {0, 1, 0});
    Vector3 to_local(const Vector3& global_point) const;
    Vector3 to_global(const Vector3& local_point) const;

    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool is_visible_in_tree() const;  // this node and every 3D ancestor visible
    Signal<> visibility_changed;

    Node3D* parent_3d() const;  // nearest 3D ancestor through plain nodes, or null

protected:
    virtual void _transform_changed() {}

private:
    Transform3D local_;
    bool visible_ = true;
};

}  // namespace engine
