/*
 * Keeps the bones in a flat array where a parent has a lower index than its children, and turns
 * their local transforms into skeleton-space ones on demand. Each write sets the dirty flag and
 * moves the pose version; the global getters first run one pass that refills both mutable caches
 * if the flag is set. Writes ignore an index out of range, and reads answer it with a neutral
 * value.
 */
#include "engine/scene3d/Skeleton3D.h"

namespace engine {

void Skeleton3D::bind_class(ClassInfo<Skeleton3D>& info) {}

int Skeleton3D::add_bone(const std::string& name) {
    bones_.push_back({name, -1, {}, {}});
    dirty_ = true;
    ++pose_version_;
    return static_cast<int>(bones_.size()) - 1;
}

// Names are not checked for duplicates when bones are added; the lowest index wins.
int Skeleton3D::find_bone(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& Skeleton3D::get_bone_name(int bone) const {
    // The getter returns a reference, so the empty name for a bad index must outlive the call.
    static const std::string none;
    return valid(bone) ? bones_[bone].name : none;
}

int Skeleton3D::get_bone_parent(int bone) const {
    return valid(bone) ? bones_[bone].parent : -1;
}

void Skeleton3D::set_bone_parent(int bone, int parent) {
    // A parent at or after its child would make the one-pass update read a stale global.
    if (!valid(bone) || parent >= bone) {
        return;
    }
    // Any negative parent is stored as -1. Bone 3 can take parents 0 to 2 or become a root; bone 0
    // can only be a root.
    bones_[bone].parent = parent < 0 ? -1 : parent;
    dirty_ = true;
    ++pose_version_;
}

std::vector<int> Skeleton3D::get_bone_children(int bone) const {
    std::vector<int> out;
    for (size_t i = 0; i < bones_.size(); ++i) {
        // Without the test on bone, asking for the children of -1 would list the roots.
        if (bones_[i].parent == bone && bone >= 0) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

Transform3D Skeleton3D::get_bone_rest(int bone) const {
    return valid(bone) ? bones_[bone].rest : Transform3D{};
}

void Skeleton3D::set_bone_rest(int bone, const Transform3D& rest) {
    if (valid(bone)) {
        bones_[bone].rest = rest;
        dirty_ = true;
        ++pose_version_;
    }
}

Transform3D Skeleton3D::get_bone_pose(int bone) const {
    return valid(bone) ? bones_[bone].pose : Transform3D{};
}

void Skeleton3D::set_bone_pose(int bone, const Transform3D& pose) {
    if (valid(bone)) {
        bones_[bone].pose = pose;
        dirty_ = true;
        ++pose_version_;
    }
}

void Skeleton3D::reset_bone_poses() {
    for (Bone& b : bones_) {
        b.pose = Transform3D{};
    }
    dirty_ = true;
    ++pose_version_;
}

void Skeleton3D::update_globals() const {
    if (!dirty_) {
        return;
    }
    const size_t n = bones_.size();
    global_pose_.resize(n);
    global_rest_.resize(n);
    // Ascending order means the parent's entry is already fresh. With a root rest of (1,0,0), a
    // child rest of (0,2,0) and a child pose of (0,0,3), all pure moves, the child's global pose
    // is (1,2,3) and its global rest (1,2,0).
    for (size_t i = 0; i < n; ++i) {
        const Bone& b = bones_[i];
        const Transform3D local = b.rest * b.pose;
        if (b.parent >= 0) {
            global_pose_[i] = global_pose_[b.parent] * local;
            global_rest_[i] = global_rest_[b.parent] * b.rest;
        } else {
            global_pose_[i] = local;
            global_rest_[i] = b.rest;
        }
    }
    dirty_ = false;
}

Transform3D Skeleton3D::get_bone_global_pose(int bone) const {
    if (!valid(bone)) {
        return {};
    }
    update_globals();
    return global_pose_[bone];
}

Transform3D Skeleton3D::get_bone_global_rest(int bone) const {
    if (!valid(bone)) {
        return {};
    }
    update_globals();
    return global_rest_[bone];
}

Transform3D Skeleton3D::get_bone_world_pose(int bone) const {
    return global_transform() * get_bone_global_pose(bone);
}

}  // namespace engine
