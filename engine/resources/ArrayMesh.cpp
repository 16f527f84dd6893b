/*
 * Holds a mesh's surfaces and derives triangle lists, counts and bounding boxes from them.
 * add_surface() and clear_surfaces() end with mark_changed(), while aabb() keeps its last box for
 * as long as version() reads the same. Whoever edits positions through surface_arrays_mut()
 * therefore has to call mark_changed() before relying on aabb().
 */
#include "engine/resources/ArrayMesh.h"

namespace engine {

std::vector<uint32_t> SurfaceArrays::triangle_indices() const {
    std::vector<uint32_t> src = indices;
    if (src.empty()) {
        src.resize(positions.size());
        for (size_t i = 0; i < src.size(); ++i) {
            src[i] = static_cast<uint32_t>(i);
        }
    }
    if (primitive == PrimitiveType::Triangles) {
        // An incomplete last triangle is cut off: 8 indices become 6.
        src.resize(src.size() - src.size() % 3);
        return src;
    }
    std::vector<uint32_t> out;
    for (size_t i = 2; i < src.size(); ++i) {
        // Every odd triangle of a strip runs the other way round, so its first two corners are
        // swapped. The strip 0, 1, 2, 3 gives 0, 1, 2 and 2, 1, 3.
        if (i % 2 == 0) {
            out.insert(out.end(), {src[i - 2], src[i - 1], src[i]});
        } else {
            out.insert(out.end(), {src[i - 1], src[i - 2], src[i]});
        }
    }
    return out;
}

AABB SurfaceArrays::aabb() const {
    if (positions.empty()) {
        return {};
    }
    Vector3 lo = positions[0];
    Vector3 hi = positions[0];
    for (const Vector3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

void ArrayMesh::add_surface(SurfaceArrays arrays, std::shared_ptr<Material> material,
                            std::string name) {
    surfaces_.push_back({std::move(arrays), std::move(material), std::move(name)});
    mark_changed();
}

void ArrayMesh::set_surface_material(size_t i, std::shared_ptr<Material> material) {
    if (i < surfaces_.size()) {
        surfaces_[i].material = std::move(material);
    }
}

std::shared_ptr<Material> ArrayMesh::surface_material(size_t i) const {
    return i < surfaces_.size() ? surfaces_[i].material : nullptr;
}

SurfaceArrays& ArrayMesh::surface_arrays_mut(size_t i) {
    // Throws std::out_of_range for a bad index, unlike surface_material(), which returns null.
    return surfaces_.at(i).arrays;
}

void ArrayMesh::clear_surfaces() {
    surfaces_.clear();
    mark_changed();
}

int ArrayMesh::find_surface_by_name(const std::string& name) const {
    for (size_t i = 0; i < surfaces_.size(); ++i) {
        if (surfaces_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

AABB ArrayMesh::aabb() const {
    if (aabb_version_ == version()) {
        return aabb_;
    }
    bool first = true;
    AABB box;
    for (const Surface& s : surfaces_) {
        // A surface without positions has only a default box, which must not be merged into the
        // result.
        if (s.arrays.positions.empty()) {
            continue;
        }
        box = first ? s.arrays.aabb() : box.merged(s.arrays.aabb());
        first = false;
    }
    aabb_ = box;
    aabb_version_ = version();
    return box;
}

size_t ArrayMesh::triangle_count() const {
    size_t n = 0;
    for (const Surface& s : surfaces_) {
        const size_t count =
            s.arrays.indices.empty() ? s.arrays.positions.size() : s.arrays.indices.size();
        // Five entries make one triangle as a list and three as a strip, matching the triples
        // triangle_indices() yields.
        n += s.arrays.primitive == PrimitiveType::Triangles ? count / 3
                                                            : (count >= 2 ? count - 2 : 0);
    }
    return n;
}

}  // namespace engine
