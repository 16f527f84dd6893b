/*
 * Replaces a node's global transform with that of a skeleton bone. Skeleton and bone are resolved
 * on every read, with nothing cached, so changes to either show at once.
 */
#include "engine/scene3d/BoneAttachment3D.h"

#include "engine/scene3d/Skeleton3D.h"

namespace engine {

void BoneAttachment3D::bind_class(ClassInfo<BoneAttachment3D>& info) {
    info.tunable("bone_name", &BoneAttachment3D::bone_name);
    info.tunable("bone_idx", &BoneAttachment3D::bone_idx);
}

Skeleton3D* BoneAttachment3D::skeleton() const {
    return dynamic_cast<Skeleton3D*>(parent_3d());
}

int BoneAttachment3D::bone() const {
    const Skeleton3D* s = skeleton();
    if (s == nullptr) {
        return -1;
    }
    // A name takes precedence: if it is set but not found, bone_idx is not tried as a substitute.
    if (!bone_name.empty()) {
        return s->find_bone(bone_name);
    }
    return bone_idx >= 0 && bone_idx < s->get_bone_count() ? bone_idx : -1;
}

Transform3D BoneAttachment3D::global_transform() const {
    const Skeleton3D* s = skeleton();
    const int b = bone();
    if (s == nullptr || b < 0) {
        return Node3D::global_transform();
    }
    return s->get_bone_world_pose(b);
}

// Builds on the parent transform passed in instead of reading the skeleton's own, so the result
// agrees with the caller's.
Transform3D BoneAttachment3D::global_transform_under(const Transform3D& parent_global) const {
    const Skeleton3D* s = skeleton();
    const int b = bone();
    if (s == nullptr || b < 0) {
        return parent_global * transform();
    }
    // The skeleton is the nearest 3D ancestor, so its global transform is the one given.
    return parent_global * s->get_bone_global_pose(b);
}

}  // namespace engine
