/*
 * Loads a node's mesh on entering the tree and picks the material for each of its surfaces.
 * Surface overrides sit in a list indexed by surface, where null or a missing entry means no
 * override.
 */
#include "engine/scene3d/MeshInstance3D.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/scene3d/Skeleton3D.h"

namespace engine {

void MeshInstance3D::bind_class(ClassInfo<MeshInstance3D>& info) {
    info.tunable("mesh", &MeshInstance3D::mesh_path);
    info.tunable("skeleton", &MeshInstance3D::skeleton);
    info.tunable("static_merge", &MeshInstance3D::static_merge);
}

void MeshInstance3D::set_mesh(std::shared_ptr<ArrayMesh> mesh) {
    mesh_ = std::move(mesh);
    // Resizing keeps overrides for surfaces the new mesh also has and drops the rest: going from 4
    // surfaces to 2 loses entries 2 and 3, and a null mesh loses them all.
    surface_overrides_.resize(mesh_ ? mesh_->surface_count() : 0);
}

Skeleton3D* MeshInstance3D::skeleton_node() const {
    if (skeleton.empty()) {
        return nullptr;
    }
    return get_node_as<Skeleton3D>(skeleton);
}

void MeshInstance3D::set_surface_override_material(size_t surface, std::shared_ptr<Material> m) {
    // Grows the list on demand, so an override may be set before the mesh is there.
    if (surface >= surface_overrides_.size()) {
        surface_overrides_.resize(surface + 1);
    }
    surface_overrides_[surface] = std::move(m);
}

std::shared_ptr<Material> MeshInstance3D::surface_override_material(size_t surface) const {
    return surface < surface_overrides_.size() ? surface_overrides_[surface] : nullptr;
}

std::shared_ptr<Material> MeshInstance3D::active_material(size_t surface) const {
    if (material_override()) {
        return material_override();
    }
    if (auto m = surface_override_material(surface)) {
        return m;
    }
    return mesh_ ? mesh_->surface_material(surface) : nullptr;
}

AABB MeshInstance3D::get_aabb() const {
    return mesh_ ? mesh_->aabb() : AABB{};
}

void MeshInstance3D::_enter_tree() {
    // The base call loads the whole-node material override, which would be skipped without it.
    GeometryInstance3D::_enter_tree();
    // A mesh set from code takes precedence over the path.
    if (!mesh_path.empty() && !mesh_) {
        set_mesh(tree().resources().load_as<ArrayMesh>(mesh_path));
    }
}

}  // namespace engine
