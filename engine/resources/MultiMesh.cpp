/*
 * Keeps the transform and colour lists the same length and calls mark_changed for each write that
 * lands, while an index out of range is ignored; the bounds come from merging the mesh's box under
 * the instance transforms.
 */
#include "engine/resources/MultiMesh.h"

#include <algorithm>

namespace engine {

void MultiMesh::set_instance_count(size_t count) {
    transforms_.resize(count);
    colors_.resize(count, Color(1, 1, 1, 1));
    mark_changed();
}

size_t MultiMesh::visible_instance_count() const {
    // A count above the list is clamped: 10 asked of 4 instances gives 4.
    return visible_ < 0 ? transforms_.size() : std::min<size_t>(visible_, transforms_.size());
}

void MultiMesh::set_instance_transform(size_t i, const Transform3D& t) {
    if (i < transforms_.size()) {
        transforms_[i] = t;
        mark_changed();
    }
}

void MultiMesh::set_instance_color(size_t i, const Color& c) {
    if (i < colors_.size()) {
        colors_[i] = c;
        mark_changed();
    }
}

AABB MultiMesh::aabb() const {
    if (!mesh || transforms_.empty()) {
        return {};
    }
    const AABB local = mesh->aabb();
    AABB box = local.transformed(transforms_[0]);
    for (size_t i = 1; i < visible_instance_count(); ++i) {
        box = box.merged(local.transformed(transforms_[i]));
    }
    return box;
}

}  // namespace engine
