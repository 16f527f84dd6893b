/*
 * Gives drawable nodes their global box and loads the material override named by a path when they
 * enter the tree.
 */
#include "engine/scene3d/GeometryInstance3D.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"

namespace engine {

void GeometryInstance3D::bind_class(ClassInfo<GeometryInstance3D>& info) {
    info.tunable("cast_shadow", &GeometryInstance3D::cast_shadow);
    info.tunable("extra_cull_margin", &GeometryInstance3D::extra_cull_margin);
    // The scene-file name "material_override" sets the path, not the material itself.
    info.tunable("material_override", &GeometryInstance3D::material_override_path);
}

AABB GeometryInstance3D::global_aabb() const {
    return get_aabb().transformed(global_transform());
}

void GeometryInstance3D::_enter_tree() {
    // A material already set wins over the path, and one loaded earlier is not loaded again on
    // re-entry.
    if (material_override_path.empty() || material_override_) {
        return;
    }
    material_override_ = tree().resources().load_as<Material>(material_override_path);
    if (!material_override_) {
        // The loader already named the path; the stand-in shows where it is missing.
        material_override_ = StandardMaterial3D::stand_in();
    }
}

}  // namespace engine
