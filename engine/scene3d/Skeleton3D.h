// A bone hierarchy for skinned meshes and bone attachments. Each bone has a name, a parent
// (or -1), a rest and a pose applied after the rest as a full affine 3x4 transform, so
// non-uniform and directional scales survive:
//     global pose(b) = global pose(parent) * rest(b) * pose(b)       (skeleton space)
// Global poses are computed on read after any write (dirty flag), so they are current at once,
// also while the tree is paused. The glTF importer and the gait code write poses; meshes,
// attachments and the photo-finish code read them.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"

#include <string>
#include <vector>

namespace engine {

class Skeleton3D : public Node3D {
public:
    explicit Skeleton3D(std::string name = {}) : Node3D(std::move(name)) {}

    static void bind_class(ClassInfo<Skeleton3D>& info);

    int add_bone(const std::string& name);  // returns the new index
    int get_bone_count() const { return static_cast<int>(bones_.size()); }
    int find_bone(const std::string& name) const;  // -1 when none
    const std::string& get_bone_name(int bone) const;
    int get_bone_parent(int bone) const;         // -1 for a root bone or a bad index
    void set_bone_parent(int bone, int parent);  // a parent must come before its child
    std::vector<int> get_bone_children(int bone) const;

    Transform3D get_bone_rest(int bone) const;
    void set_bone_rest(int bone, const Transform3D& rest);
    Transform3D get_bone_pose(int bone) const;  // identity = at rest
    void set_bone_pose(int bone, const Transform3D& pose);
    void reset_bone_pose(int bone) { set_bone_pose(bone, Transform3D{}); }
    void reset_bone_poses();

    // Skeleton space (relative to this node).
    Transform3D get_bone_global_pose(int bone) const;
    Transform3D get_bone_global_rest(int bone) const;
    // World space: this node's global transform times the bone's global pose.
    Transform3D get_bone_world_pose(int bone) const;

    uint64_t pose_version() const { return pose_version_; }  // moves with every write

private:
    struct Bone {
        std::string name;
        int parent = -1;
        Transform3D rest;
        Transform3D pose;
    };
    bool valid(int bone) const { return bone >= 0 && bone < static_cast<int>(bones_.size()); }
    void update_globals() const;

    std::vector<Bone> bones_;
    mutable std::vector<Transform3D> global_pose_;
    mutable std::vector<Transform3D> global_rest_;
    mutable bool dirty_ = true;
    uint64_t pose_version_ = 1;
};

}  // namespace engine
