/*
 * Collects vertices into a SurfaceArrays and turns them into a mesh surface. The attribute setters
 * store a current value that add_vertex() copies into the arrays, so a value stays in force for
 * later vertices until it is set again. The generators and index() then work on the collected
 * arrays as a whole, and commit_to_arrays() or commit() hands them over and resets the tool. The
 * order matters: tangents need normals and UVs, and index() compares the attributes present when
 * it runs.
 */
#include "engine/resources/SurfaceTool.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace engine {

// The operands run c before b so that a clockwise triangle faces the viewer. With a = (0,0,0), b =
// (1,0,0) and c = (0,0,1) the cross product is (0,1,0), pointing up. A triangle without area gives
// zero.
Vector3 clockwise_normal(const Vector3& a, const Vector3& b, const Vector3& c) {
    return normalized_or_zero(glm::cross(c - a, b - a));
}

// Assigning a new tool drops the collected arrays, the current attribute values and the has_
// flags, so nothing carries over from an earlier surface.
void SurfaceTool::begin(PrimitiveType primitive) {
    *this = SurfaceTool();
    arrays_.primitive = primitive;
}

void SurfaceTool::set_normal(const Vector3& n) {
    normal_ = n;
    has_normal_ = true;
}
void SurfaceTool::set_tangent(const Vector4& t) {
    tangent_ = t;
    has_tangent_ = true;
}
void SurfaceTool::set_uv(const Vector2& uv) {
    uv_ = uv;
    has_uv_ = true;
}
void SurfaceTool::set_uv2(const Vector2& uv) {
    uv2_ = uv;
    has_uv2_ = true;
}
void SurfaceTool::set_color(const Color& c) {
    color_ = c;
    has_color_ = true;
}
void SurfaceTool::set_bones(const std::array<int, 4>& bones) {
    bones_ = bones;
    has_bones_ = true;
}
void SurfaceTool::set_weights(const Vector4& weights) {
    weights_ = weights;
    // Bones and weights share one flag, so setting either makes add_vertex() write both arrays and
    // they grow together.
    has_bones_ = true;
}

void SurfaceTool::add_vertex(const Vector3& position) {
    // Taken before the position is pushed, so n is the number of earlier vertices. If a normal is
    // first set before the third vertex, n is 2: two defaults are filled in, then the value is
    // pushed, giving three normals for three positions.
    const size_t n = arrays_.positions.size();
    // An attribute first set after some vertices back-fills the earlier ones with its default.
    auto push = [n](auto& vec, bool has, const auto& value, const auto& fallback) {
        if (!has) {
            return;
        }
        if (vec.size() < n) {
            vec.resize(n, fallback);
        }
        vec.push_back(value);
    };
    arrays_.positions.push_back(position);
    push(arrays_.normals, has_normal_, normal_, Vector3(0, 1, 0));
    push(arrays_.tangents, has_tangent_, tangent_, Vector4(1, 0, 0, 1));
    push(arrays_.uvs, has_uv_, uv_, Vector2(0));
    push(arrays_.uv2s, has_uv2_, uv2_, Vector2(0));
    push(arrays_.colors, has_color_, color_, Color(1, 1, 1, 1));
    push(arrays_.bones, has_bones_, bones_, std::array<int, 4>{0, 0, 0, 0});
    push(arrays_.weights, has_bones_, weights_, Vector4(1, 0, 0, 0));
}

// The index is stored without a range check; the normal and tangent generators skip triangles that
// refer to a vertex that does not exist.
void SurfaceTool::add_index(uint32_t index) {
    arrays_.indices.push_back(index);
}

void SurfaceTool::add_triangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    add_vertex(a);
    add_vertex(b);
    add_vertex(c);
}

// Replaces the whole normal array, including values given through set_normal(). Run after index(),
// it averages across the shared vertices; run before, it leaves each corner of an unindexed list
// with its own face's normal.
void SurfaceTool::generate_normals() {
    const size_t n = arrays_.positions.size();
    std::vector<Vector3> normals(n, Vector3(0.0f));
    const std::vector<uint32_t> tris = arrays_.triangle_indices();
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
        if (a >= n || b >= n || c >= n) {
            continue;
        }
        const Vector3& pa = arrays_.positions[a];
        // Unnormalised: larger faces weigh more on shared vertices.
        const Vector3 fn = glm::cross(arrays_.positions[c] - pa, arrays_.positions[b] - pa);
        // The cross product's length is twice the triangle's area. A right triangle with legs of 2
        // adds a vector of length 4, one with legs of 1 adds length 1, so the larger counts four
        // times as much.
        normals[a] += fn;
        normals[b] += fn;
        normals[c] += fn;
    }
    for (Vector3& v : normals) {
        v = normalized_or_zero(v);
        // Vertices that no triangle uses, or whose face normals cancel out, get the up vector
        // instead of a zero normal.
        if (v == Vector3(0.0f)) {
            v = Vector3(0, 1, 0);
        }
    }
    arrays_.normals = std::move(normals);
}

// Solves each triangle for the directions in which U and V grow, sums them per vertex, then makes
// each tangent perpendicular to its normal. The sign in w records which way the bitangent points.
void SurfaceTool::generate_tangents() {
    const size_t n = arrays_.positions.size();
    if (arrays_.normals.size() != n || arrays_.uvs.size() != n) {
        return;
    }
    std::vector<Vector3> tan(n, Vector3(0.0f)), bit(n, Vector3(0.0f));
    const std::vector<uint32_t> tris = arrays_.triangle_indices();
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const uint32_t ia = tris[i], ib = tris[i + 1], ic = tris[i + 2];
        if (ia >= n || ib >= n || ic >= n) {
            continue;
        }
        const Vector3 e1 = arrays_.positions[ib] - arrays_.positions[ia];
        const Vector3 e2 = arrays_.positions[ic] - arrays_.positions[ia];
        const Vector2 d1 = arrays_.uvs[ib] - arrays_.uvs[ia];
        const Vector2 d2 = arrays_.uvs[ic] - arrays_.uvs[ia];
        const float det = d1.x * d2.y - d2.x * d1.y;
        // The determinant is twice the triangle's signed area in UV space. Near zero the UVs span
        // no area, and dividing by it would flood the sums with huge or infinite values.
        if (std::abs(det) < 1e-12f) {
            continue;
        }
        const float r = 1.0f / det;
        // For edges (1,0,0) and (0,0,1) with UV steps (1,0) and (0,1), det is 1, t is (1,0,0) and
        // b is (0,0,1).
        const Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
        const Vector3 b = (e2 * d1.x - e1 * d2.x) * r;
        for (uint32_t v : {ia, ib, ic}) {
            tan[v] += t;
            bit[v] += b;
        }
    }
    arrays_.tangents.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& nn = arrays_.normals[i];
        // Removes the part of the summed tangent that lies along the normal, since averaging over
        // several faces can tilt it out of the surface plane.
        Vector3 t = normalized_or_zero(tan[i] - nn * glm::dot(nn, tan[i]));
        // Nothing usable was summed, so take some direction perpendicular to the normal. The
        // helper axis switches to X when the normal is close to Y, because the cross product of
        // parallel vectors is zero.
        if (t == Vector3(0.0f)) {
            t = normalized_or_zero(
                glm::cross(nn, std::abs(nn.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0)));
        }
        // The bitangent is cross(normal, tangent) * w. In the example above with normal (0,1,0),
        // the cross product is (0,0,-1) while b is (0,0,1), so w is -1.
        const float w = glm::dot(glm::cross(nn, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        arrays_.tangents[i] = Vector4(t, w);
    }
}

// Leaves the arrays alone when they already have indices or do not hold a triangle list. Two
// triangles forming a flat quad go in as six vertices and come out as four vertices with six
// indices, provided the shared corners match in every attribute.
void SurfaceTool::index() {
    if (!arrays_.indices.empty() || arrays_.primitive != PrimitiveType::Triangles) {
        return;
    }
    SurfaceArrays& a = arrays_;
    const size_t n = a.positions.size();
    SurfaceArrays out;
    out.primitive = a.primitive;
    std::unordered_map<std::string, uint32_t> seen;
    seen.reserve(n);
    std::string key;
    for (size_t i = 0; i < n; ++i) {
        // The key is every attribute's bytes, so only truly identical vertices are shared.
        key.clear();
        auto add = [&](const auto& vec) {
            if (i < vec.size()) {
                key.append(reinterpret_cast<const char*>(&vec[i]), sizeof(vec[i]));
            }
        };
        add(a.positions);
        add(a.normals);
        add(a.tangents);
        add(a.uvs);
        add(a.uv2s);
        add(a.colors);
        add(a.bones);
        add(a.weights);
        // The candidate index is the output size before this vertex is copied, which is exactly
        // where it will land. For a known key emplace() keeps the old entry, and it->second is the
        // index of the first copy.
        auto [it, fresh] = seen.emplace(key, static_cast<uint32_t>(out.positions.size()));
        if (fresh) {
            auto copy = [&](const auto& from, auto& to) {
                if (i < from.size()) {
                    to.push_back(from[i]);
                }
            };
            copy(a.positions, out.positions);
            copy(a.normals, out.normals);
            copy(a.tangents, out.tangents);
            copy(a.uvs, out.uvs);
            copy(a.uv2s, out.uv2s);
            copy(a.colors, out.colors);
            copy(a.bones, out.bones);
            copy(a.weights, out.weights);
        }
        out.indices.push_back(it->second);
    }
    arrays_ = std::move(out);
}

SurfaceArrays SurfaceTool::commit_to_arrays() {
    const size_t n = arrays_.positions.size();
    // Attributes set only partway through still get one value per vertex.
    if (!arrays_.normals.empty())
        arrays_.normals.resize(n, normal_);
    if (!arrays_.tangents.empty())
        arrays_.tangents.resize(n, tangent_);
    if (!arrays_.uvs.empty())
        arrays_.uvs.resize(n, uv_);
    if (!arrays_.uv2s.empty())
        arrays_.uv2s.resize(n, uv2_);
    if (!arrays_.colors.empty())
        arrays_.colors.resize(n, color_);
    if (!arrays_.bones.empty())
        arrays_.bones.resize(n, bones_);
    if (!arrays_.weights.empty())
        arrays_.weights.resize(n, weights_);
    // The primitive type is kept across the reset so the next surface can follow without begin();
    // the attribute values and flags go back to their defaults.
    SurfaceArrays out = std::move(arrays_);
    const PrimitiveType p = out.primitive;
    *this = SurfaceTool();
    arrays_.primitive = p;
    return out;
}

// Adds the surface to the given mesh, or to a new one when it is null, and returns that mesh.
// Passing the result back in collects several surfaces in one mesh.
std::shared_ptr<ArrayMesh> SurfaceTool::commit(std::shared_ptr<ArrayMesh> into,
                                               std::shared_ptr<Material> material) {
    if (!into) {
        into = std::make_shared<ArrayMesh>();
    }
    into->add_surface(commit_to_arrays(), std::move(material));
    return into;
}

}  // namespace engine
