// A node that follows one bone of its parent skeleton (scale included): its global transform
// is the skeleton's global transform times the bone's global pose, read at once after any
// pose write. Riders, saddles and bridles hang under these; the nose search skips them.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"

#include <string>

namespace engine {

class Skeleton3D;

class BoneAttachment3D : public Node3D {
public:
    std::string bone_name;  // followed by name; the index is looked up on each read
    int bone_idx = -1;      // used when bone_name is empty

    explicit BoneAttachment3D(std::string name = {}) : Node3D(std::move(name)) {}

    static void bind_class(ClassInfo<BoneAttachment3D>& info);

    Skeleton3D* skeleton() const;  // the nearest 3D ancestor when it is a skeleton, else null
    int bone() const;              // -1 when the bone is not there
    // Without a skeleton or bone, the node behaves as a plain Node3D.
    Transform3D global_transform() const override;
    Transform3D global_transform_under(const Transform3D& parent_global) const override;
};

}  // namespace engine
