// A concave collision shape as plain data: its triangle faces, three corners each, in the
// node's own space. The race has no physics engine; the shape is kept for the tools and
// saved with the scene.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"

#include <vector>

namespace zrv {

class FormaColisionConcava final : public engine::Node3D {
public:
    std::vector<engine::Vector3> caras;  // 3 per triangle

    static void bind_class(engine::ClassInfo<FormaColisionConcava>&) {}

    explicit FormaColisionConcava(std::string name = "CollisionShape3D") : engine::Node3D(std::move(name)) {}

    size_t triangulos() const { return caras.size() / 3; }
};

}  // namespace zrv
