// Draws a MultiMesh (one mesh, many transforms and colours) in one instanced call.
#pragma once

#include "engine/resources/MultiMesh.h"
#include "engine/scene3d/GeometryInstance3D.h"

#include <memory>

namespace engine {

class MultiMeshInstance3D : public GeometryInstance3D {
public:
    std::shared_ptr<MultiMesh> multimesh;

    explicit MultiMeshInstance3D(std::string name = {}) : GeometryInstance3D(std::move(name)) {}

    static void bind_class(ClassInfo<MultiMeshInstance3D>& info) {}

    AABB get_aabb() const override { return multimesh ? multimesh->aabb() : AABB{}; }
};

}  // namespace engine
