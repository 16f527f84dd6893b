// A mesh placed in the scene: a shared mesh resource, per-surface material overrides on top of
// the whole-node override, and for skinned meshes the skeleton it follows and the skin that
// binds it. The local box is the mesh's stored positions (the bind pose when skinned).
#pragma once

#include "engine/resources/ArrayMesh.h"
#include "engine/resources/Skin.h"
#include "engine/scene3d/GeometryInstance3D.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Skeleton3D;

class MeshInstance3D : public GeometryInstance3D {
public:
    std::string mesh_path;        // scene files: loaded when the node enters the tree
    std::string skeleton = "..";  // node path to the skeleton, from this node
    // Set by builders for scenery that does not move: the renderer may merge it with other
    // static meshes of the same material; a change of visibility or transform rebuilds the merge.
    bool static_merge = false;

    explicit MeshInstance3D(std::string name = {}) : GeometryInstance3D(std::move(name)) {}

    static void bind_class(ClassInfo<MeshInstance3D>& info);

    const std::shared_ptr<ArrayMesh>& mesh() const { return mesh_; }
    void set_mesh(std::shared_ptr<ArrayMesh> mesh);
    const std::shared_ptr<Skin>& skin() const { return skin_; }
    void set_skin(std::shared_ptr<Skin> skin) { skin_ = std::move(skin); }
    Skeleton3D* skeleton_node() const;  // null when not skinned or not found

    size_t surface_count() const { return mesh_ ? mesh_->surface_count() : 0; }
    void set_surface_override_material(size_t surface, std::shared_ptr<Material> m);
    std::shared_ptr<Material> surface_override_material(size_t surface) const;
    // The material drawn: the node's override, else the surface override, else the mesh's.
    std::shared_ptr<Material> active_material(size_t surface) const;

    AABB get_aabb() const override;

protected:
    void _enter_tree() override;

private:
    std::shared_ptr<ArrayMesh> mesh_;
    std::shared_ptr<Skin> skin_;
    std::vector<std::shared_ptr<Material>> surface_overrides_;
};

}  // namespace engine
