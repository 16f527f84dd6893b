/*
 * Startup and tunable changes both end in construir_linea, which discards the old mesh child and
 * builds a new one from the current fields, so repeated calls don't stack lines.
 */
#include "race/LineaMarcador.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/MeshInstance3D.h"

namespace zrv {

// The callback is tied to these registrations; C++ code that assigns the public fields directly
// must call construir_linea itself.
void LineaMarcador::bind_class(engine::ClassInfo<LineaMarcador>& clase) {
    clase.tunable("textura", &LineaMarcador::textura, &LineaMarcador::_al_cambiar);
    clase.tunable("ancho_pista", &LineaMarcador::ancho_pista, &LineaMarcador::_al_cambiar);
    clase.tunable("grosor_linea", &LineaMarcador::grosor_linea, &LineaMarcador::_al_cambiar);
}

void LineaMarcador::_ready() { construir_linea(); }

// Outside the tree a change is only stored, and _ready later builds from the final values.
void LineaMarcador::_al_cambiar() {
    if (is_inside_tree()) {
        construir_linea();
    }
}

void LineaMarcador::construir_linea() {
    for (engine::Node* viejo : children_with_prefix("LineaVisual")) {
        remove_child(*viejo);  // the returned owner frees it here, so the name is free again
    }
    auto linea = std::make_unique<engine::MeshInstance3D>("LineaVisual");
    // The plane lies in local XZ: X across the track, Z along it.
    linea->set_mesh(engine::primitives::plane(
        engine::Vector2(static_cast<float>(ancho_pista), static_cast<float>(grosor_linea))));
    // The small lift avoids depth flicker against a surface level with the follower.
    linea->set_position(engine::Vector3(0.0f, static_cast<float>(ALTURA_LINEA), 0.0f));
    auto material = engine::StandardMaterial3D::create();
    // The loader is reached through the tree, so a call made outside it yields an untextured line
    // until the next rebuild.
    if (!textura.empty() && is_inside_tree()) {
        material->albedo_texture = tree().resources().load_as<engine::Texture>(textura);
    }
    linea->set_material_override(material);
    add_child(std::move(linea));
}

}  // namespace zrv
