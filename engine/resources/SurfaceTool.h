// Builds one mesh surface vertex by vertex, like the builders need: set the attributes of the
// next vertex, then add_vertex(). Front faces are clockwise seen from the side the normal
// points to; generate_normals() and generate_tangents() follow that rule.
#pragma once

#include "engine/resources/ArrayMesh.h"

#include <memory>

namespace engine {

class SurfaceTool {
public:
    void begin(PrimitiveType primitive = PrimitiveType::Triangles);
    void set_normal(const Vector3& n);
    void set_tangent(const Vector4& t);
    void set_uv(const Vector2& uv);
    void set_uv2(const Vector2& uv);
    void set_color(const Color& c);  // sRGB
    void set_bones(const std::array<int, 4>& bones);
    void set_weights(const Vector4& weights);
    void add_vertex(const Vector3& position);
    void add_index(uint32_t index);
    // One clockwise triangle with the current attributes for all three corners.
    void add_triangle(const Vector3& a, const Vector3& b, const Vector3& c);

    // Flat per-face normals on unindexed lists, smooth (area weighted) on indexed ones.
    void generate_normals();
    void generate_tangents();  // needs normals and UVs; does nothing without them
    // Shares identical vertices through an index list (the GPU then shades each only once).
    void index();
    size_t vertex_count() const { return arrays_.positions.size(); }

    SurfaceArrays commit_to_arrays();  // hands the arrays over and starts empty again
    std::shared_ptr<ArrayMesh> commit(std::shared_ptr<ArrayMesh> into = nullptr,
                                      std::shared_ptr<Material> material = nullptr);

private:
    SurfaceArrays arrays_;
    Vector3 normal_{0, 1, 0};
    Vector4 tangent_{1, 0, 0, 1};
    Vector2 uv_{0, 0};
    Vector2 uv2_{0, 0};
    Color color_{1, 1, 1, 1};
    std::array<int, 4> bones_{0, 0, 0, 0};
    Vector4 weights_{1, 0, 0, 0};
    bool has_normal_ = false, has_tangent_ = false, has_uv_ = false, has_uv2_ = false;
    bool has_color_ = false, has_bones_ = false;
};

// The face normal of a clockwise-front triangle.
Vector3 clockwise_normal(const Vector3& a, const Vector3& b, const Vector3& c);

}  // namespace engine
