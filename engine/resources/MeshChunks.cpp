/*
 * Cuts a triangle surface into separate pieces by ground cell, or thins it out by merging nearby
 * vertices. Both jobs walk the source, copy a vertex through append_vertex the first time it is
 * needed, and keep a table from old to new indices with which the triangles are rewritten. The
 * source is never changed, and nothing is kept between calls.
 */
#include "engine/resources/MeshChunks.h"

#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

namespace engine {

// The caller must make sure v is a valid position index. Other attributes are copied only where
// the source has them, so an array shorter than the positions can leave the target's array short
// too; drop_partial_attributes clears such leftovers.
void append_vertex(SurfaceArrays& to, const SurfaceArrays& from, uint32_t v, bool skin) {
    to.positions.push_back(from.positions[v]);
    if (v < from.normals.size())
        to.normals.push_back(from.normals[v]);
    if (v < from.tangents.size())
        to.tangents.push_back(from.tangents[v]);
    if (v < from.uvs.size())
        to.uvs.push_back(from.uvs[v]);
    if (v < from.uv2s.size())
        to.uv2s.push_back(from.uv2s[v]);
    if (v < from.colors.size())
        to.colors.push_back(from.colors[v]);
    if (skin && v < from.bones.size() && v < from.weights.size()) {
        to.bones.push_back(from.bones[v]);
        to.weights.push_back(from.weights[v]);
    }
}

// Leaves each attribute either complete or empty, since entry i must belong to position i. With
// 100 positions and 80 uvs, the uvs go. Bones and weights mean nothing apart, so they go together.
void drop_partial_attributes(SurfaceArrays& s) {
    const size_t n = s.positions.size();
    if (s.normals.size() != n)
        s.normals.clear();
    if (s.tangents.size() != n)
        s.tangents.clear();
    if (s.uvs.size() != n)
        s.uvs.clear();
    if (s.uv2s.size() != n)
        s.uv2s.clear();
    if (s.colors.size() != n)
        s.colors.clear();
    if (s.bones.size() != n || s.weights.size() != n) {
        s.bones.clear();
        s.weights.clear();
    }
}

std::vector<SurfaceArrays> split_into_cells(const SurfaceArrays& a, float cell) {
    std::vector<SurfaceArrays> out;
    const AABB box = a.aabb();
    // Written as a negation so that a NaN cell size also returns the surface whole. Height plays
    // no part, as cells divide x and z only.
    if (!(cell > 0.0f) || (box.size.x <= cell && box.size.z <= cell)) {
        out.push_back(a);
        return out;
    }
    const std::vector<uint32_t> tri = a.triangle_indices();
    const size_t n = a.positions.size();
    // Ordered so the pieces come out the same each time.
    std::map<std::pair<int, int>, std::vector<uint32_t>> by_cell;
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (tri[i] >= n || tri[i + 1] >= n || tri[i + 2] >= n)
            continue;
        const Vector3 c =
            (a.positions[tri[i]] + a.positions[tri[i + 1]] + a.positions[tri[i + 2]]) / 3.0f;
        // A triangle goes whole to the cell of its centre, so pieces may overhang their cell but
        // no triangle is cut or doubled. Floor keeps cells even across zero: with cell 10, a
        // centre at x = -0.5, z = 12 lands in (-1, 1).
        auto& list = by_cell[{int(std::floor(c.x / cell)), int(std::floor(c.z / cell))}];
        list.insert(list.end(), {tri[i], tri[i + 1], tri[i + 2]});
    }
    for (const auto& [key, list] : by_cell) {
        SurfaceArrays p;
        p.primitive = PrimitiveType::Triangles;
        std::unordered_map<uint32_t, uint32_t> remap;
        for (uint32_t v : list) {
            // The candidate index is the position count before appending, which is the slot a new
            // vertex will take. Source indices 7, 9, 7 become 0, 1, 0 with two vertices stored.
            // Pieces carry no bones or weights.
            auto [it, fresh] = remap.emplace(v, uint32_t(p.positions.size()));
            if (fresh) {
                append_vertex(p, a, v, false);
            }
            p.indices.push_back(it->second);
        }
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace engine

namespace engine {

namespace {

// Numbers the six axis directions by the largest component of the normal: (0.1, -0.9, 0.3) gives
// 3. Ties go to x, then y.
int facing(const Vector3& n) {
    const Vector3 m = glm::abs(n);
    if (m.x >= m.y && m.x >= m.z)
        return n.x >= 0.0f ? 0 : 1;
    if (m.y >= m.z)
        return n.y >= 0.0f ? 2 : 3;
    return n.z >= 0.0f ? 4 : 5;
}

}  // namespace

SurfaceArrays simplified_by_cells(const SurfaceArrays& a, float cell) {
    if (!(cell > 0.0f) || a.positions.empty()) {
        return a;
    }
    const size_t n = a.positions.size();
    const bool skinned = a.is_skinned() && a.weights.size() == n;
    SurfaceArrays out;
    out.primitive = PrimitiveType::Triangles;
    struct KeyHash {
        size_t operator()(const std::array<int, 4>& k) const {
            uint64_t h = 0xcbf29ce484222325ull;
            for (int v : k) {
                // The cast to 32 bits keeps a negative cell number from setting the upper half of
                // the hash. Collisions cost only time, because the map still compares whole keys.
                h = (h ^ uint32_t(v)) * 0x100000001b3ull;
            }
            return size_t(h ^ (h >> 29));
        }
    };
    std::unordered_map<std::array<int, 4>, uint32_t, KeyHash> cluster;
    cluster.reserve(n);
    std::vector<uint32_t> remap(n);
    std::vector<Vector3> normal_sum;
    std::vector<float> count;
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = a.positions[i];
        const Vector3 nn = i < a.normals.size() ? a.normals[i] : Vector3(0, 1, 0);
        // Facing is part of the key so that the two sides of a thin wall in one cell do not melt
        // together. Without normals all vertices count as facing up, and position alone decides.
        const std::array<int, 4> key{int(std::floor(p.x / cell)), int(std::floor(p.y / cell)),
                                     int(std::floor(p.z / cell)), facing(nn)};
        auto [it, fresh] = cluster.emplace(key, uint32_t(out.positions.size()));
        if (fresh) {
            // The first vertex of a cluster supplies its uvs, colours and skin weights; only
            // position and normal are averaged over the rest.
            append_vertex(out, a, uint32_t(i), skinned);
            normal_sum.push_back(nn);
            count.push_back(1.0f);
        } else {
            const uint32_t c = it->second;
            out.positions[c] += p;
            normal_sum[c] += nn;
            count[c] += 1.0f;
        }
        remap[i] = it->second;
    }
    for (size_t c = 0; c < out.positions.size(); ++c) {
        out.positions[c] /= count[c];
    }
    if (!a.normals.empty()) {
        out.normals.resize(normal_sum.size());
        for (size_t c = 0; c < normal_sum.size(); ++c) {
            const float len = glm::length(normal_sum[c]);
            out.normals[c] = len > 1e-6f ? normal_sum[c] / len : Vector3(0, 1, 0);
        }
        // The kept tangent must stay square to the new normal, or normal maps go undefined.
        for (size_t c = 0; c < out.tangents.size() && c < out.normals.size(); ++c) {
            const Vector3 nn = out.normals[c];
            Vector3 t = Vector3(out.tangents[c]);
            // Removes the part of the tangent that lies along the normal. If almost nothing is
            // left, a new one is built from an axis that is not close to the normal, so normalize
            // never gets a zero vector.
            t -= nn * glm::dot(nn, t);
            if (glm::length(t) < 1e-4f) {
                t = glm::cross(nn, std::abs(nn.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0));
            }
            out.tangents[c] = Vector4(glm::normalize(t), out.tangents[c].w < 0.0f ? -1.0f : 1.0f);
        }
    }
    drop_partial_attributes(out);
    const std::vector<uint32_t> tri = a.triangle_indices();
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (tri[i] >= n || tri[i + 1] >= n || tri[i + 2] >= n)
            continue;
        const uint32_t x = remap[tri[i]], y = remap[tri[i + 1]], z = remap[tri[i + 2]];
        // A triangle with two corners in the same cluster has no area left and is dropped, which
        // is where the saving in triangles comes from.
        if (x == y || y == z || x == z)
            continue;
        out.indices.insert(out.indices.end(), {x, y, z});
    }
    return out;
}

}  // namespace engine
