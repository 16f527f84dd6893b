// The level editor's one-click collision: ticking `regenerar_colision` copies every triangle of
// a mesh node into a concave shape node. The toggle always reads false again afterwards, so a
// saved scene never regenerates on load.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"

#include <string>

namespace zrv {

class GeneradorColision final : public engine::Node3D {
public:
    std::string mesh_instance_node;
    std::string collision_shape_node;
    bool regenerar_colision = false;

    static void bind_class(engine::ClassInfo<GeneradorColision>& clase);

    explicit GeneradorColision(std::string name = "GeneradorColision") : engine::Node3D(std::move(name)) {}

    // The faces go into the shape node's space, so the shape covers the mesh wherever the two
    // nodes stand.
    void generar_colision();

private:
    void _al_marcar();
};

}  // namespace zrv
