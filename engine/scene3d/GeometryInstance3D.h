// Base of the nodes that draw geometry: a whole-node material override, a cast-shadow switch
// and an extra cull margin (metres added around the box when culling, for geometry a shader
// moves outside its mesh's box). Materials given by path in a scene file load on entering.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/resources/AABB.h"
#include "engine/resources/Material.h"
#include "engine/scene3d/Node3D.h"

#include <memory>
#include <string>

namespace engine {

class GeometryInstance3D : public Node3D {
public:
    bool cast_shadow = true;
    float extra_cull_margin = 0.0f;      // m
    std::string material_override_path;  // scene files: loaded when the node enters the tree

    explicit GeometryInstance3D(std::string name = {}) : Node3D(std::move(name)) {}

    static void bind_class(ClassInfo<GeometryInstance3D>& info);

    const std::shared_ptr<Material>& material_override() const { return material_override_; }
    void set_material_override(std::shared_ptr<Material> m) { material_override_ = std::move(m); }

    virtual AABB get_aabb() const { return {}; }  // local box
    AABB global_aabb() const;                     // box of the eight global corners

protected:
    void _enter_tree() override;

private:
    std::shared_ptr<Material> material_override_;
};

}  // namespace engine
