/*
 * Copies a mesh node's triangles into a concave collision shape, triggered by setting a flag whose
 * setter runs the generation.
 */
#include "scenery/trackside/GeneradorColision.h"

#include "engine/scene3d/MeshInstance3D.h"

namespace zrv {

void GeneradorColision::bind_class(engine::ClassInfo<GeneradorColision>& clase) {
    clase.tunable("mesh_instance_node", &GeneradorColision::mesh_instance_node)
        .tunable("collision_shape_node", &GeneradorColision::collision_shape_node)
        .tunable("regenerar_colision", &GeneradorColision::regenerar_colision, &GeneradorColision::_al_marcar);
}

// The flag works as a push button: it drops back to false even when generation stops early, so it
// can be set again.
void GeneradorColision::_al_marcar() {
    if (regenerar_colision) {
        generar_colision();
    }
    regenerar_colision = false;
}

void GeneradorColision::generar_colision() {
    if (mesh_instance_node.empty() || collision_shape_node.empty()) {
        return;
    }
    const auto* malla = dynamic_cast<const engine::MeshInstance3D*>(get_node_or_null(mesh_instance_node));
    auto* forma = dynamic_cast<engine::CollisionShape3D*>(get_node_or_null(collision_shape_node));
    if (malla == nullptr || forma == nullptr || !malla->mesh()) {
        return;
    }
    auto concava = std::make_shared<engine::ConcavePolygonShape3D>();
    for (const engine::Surface& s : malla->mesh()->surfaces()) {
        for (uint32_t i : s.arrays.triangle_indices()) {
            // Indices are expanded into plain corners, three per triangle: a quad with 4 vertices
            // and 6 indices yields 6 entries.
            concava->faces.push_back(s.arrays.positions.at(i));
        }
    }
    // Assigned only once complete, so every early return keeps the previous shape.
    forma->shape = std::move(concava);
}

}  // namespace zrv
