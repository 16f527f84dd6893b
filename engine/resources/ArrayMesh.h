// A mesh made of surfaces, each a set of vertex arrays (32-bit floats, never compressed) with
// an optional index list and its own material. Vertex colours are stored as sRGB. Skinned
// surfaces carry four bone indices and weights per vertex, readable on the CPU. The mesh's
// box is the box of its stored positions (for a skinned mesh, the bind pose).
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/AABB.h"
#include "engine/resources/Material.h"
#include "engine/resources/Resource.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {

enum class PrimitiveType { Triangles, TriangleStrip };

struct SurfaceArrays {
    PrimitiveType primitive = PrimitiveType::Triangles;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;   // empty or one per position
    std::vector<Vector4> tangents;  // xyz tangent, w the bitangent sign
    std::vector<Vector2> uvs;
    std::vector<Vector2> uv2s;
    std::vector<Color> colors;  // sRGB
    std::vector<std::array<int, 4>> bones;
    std::vector<Vector4> weights;
    std::vector<uint32_t> indices;  // empty: the positions in order

    size_t vertex_count() const { return positions.size(); }
    bool is_skinned() const { return !bones.empty() && bones.size() == positions.size(); }
    // Triangle list as index triples, strips unrolled with alternating winding fixed.
    std::vector<uint32_t> triangle_indices() const;
    AABB aabb() const;
};

struct Surface {
    SurfaceArrays arrays;
    std::shared_ptr<Material> material;
    std::string name;
};

class ArrayMesh : public Resource {
public:
    size_t surface_count() const { return surfaces_.size(); }
    const Surface& surface(size_t i) const { return surfaces_.at(i); }
    const std::vector<Surface>& surfaces() const { return surfaces_; }
    void add_surface(SurfaceArrays arrays, std::shared_ptr<Material> material = nullptr,
                     std::string name = {});
    void set_surface_material(size_t i, std::shared_ptr<Material> material);
    std::shared_ptr<Material> surface_material(size_t i) const;  // null when out of range
    SurfaceArrays& surface_arrays_mut(size_t i);                 // call mark_changed() after
    void clear_surfaces();
    int find_surface_by_name(const std::string& name) const;  // -1 when none

    AABB aabb() const;  // of every surface's stored positions
    size_t triangle_count() const;

private:
    std::vector<Surface> surfaces_;
    mutable AABB aabb_;
    mutable uint64_t aabb_version_ = 0;
};

}  // namespace engine
