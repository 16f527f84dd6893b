// How a skinned mesh hangs on a skeleton: one bind per joint the mesh's bone indices refer to,
// with the bone's name, its index in the skeleton and the bind pose, which maps mesh space
// into that bone's space (glTF's inverse bind matrix). A skinned vertex, in skeleton space, is
// sum_i w_i * (global pose of bone b_i * bind pose b_i) * v.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Resource.h"

#include <string>
#include <vector>

namespace engine {

struct SkinBind {
    std::string name;
    int bone = -1;  // index in the skeleton; -1: found by name
    Transform3D pose;
};

class Skin : public Resource {
public:
    std::vector<SkinBind> binds;

    void add_bind(int bone, const std::string& name, const Transform3D& pose) {
        binds.push_back({name, bone, pose});
    }
    size_t bind_count() const { return binds.size(); }
};

}  // namespace engine
