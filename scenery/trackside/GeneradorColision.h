// The level editor's one-click collision, on a static body: ticking `regenerar_colision` copies
// every triangle of a mesh node into a new concave shape for a collision-shape node. The toggle
// always reads false again afterwards, so a saved scene never regenerates on load.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/CollisionShape3D.h"

#include <string>

namespace zrv {

class GeneradorColision final : public engine::StaticBody3D {
public:
    std::string mesh_instance_node;
    std::string collision_shape_node;
    bool regenerar_colision = false;

    static void bind_class(engine::ClassInfo<GeneradorColision>& clase);

    explicit GeneradorColision(std::string name = "GeneradorColision") : engine::StaticBody3D(std::move(name)) {}

    // The faces are the mesh's own, in the mesh's coordinates: the mesh node's placement is not
    // applied, so the shape matches the mesh when both nodes stand alike.
    void generar_colision();

private:
    void _al_marcar();
};

}  // namespace zrv
