// Cutting venue-wide meshes into per-cell pieces, and their coarser copies (folded, collapsed).
#include "engine/resources/MeshChunks.h"
#include "engine/resources/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// A flat ribbon of `quads` unit-wide quads along +x, drawn as a strip.
SurfaceArrays ribbon(int quads, float step) {
    SurfaceArrays s;
    s.primitive = PrimitiveType::TriangleStrip;
    for (int i = 0; i <= quads; ++i) {
        s.positions.emplace_back(float(i) * step, 0.0f, 0.0f);
        s.positions.emplace_back(float(i) * step, 0.0f, 1.0f);
        s.normals.emplace_back(0, 1, 0);
        s.normals.emplace_back(0, 1, 0);
        s.uvs.emplace_back(float(i), 0.0f);
        s.uvs.emplace_back(float(i), 1.0f);
    }
    return s;
}

size_t triangles(const SurfaceArrays& s) { return s.triangle_indices().size() / 3; }

TEST(MeshChunks, LongRibbonIsCutPerCellWithNoTriangleLostOrShared) {
    const SurfaceArrays r = ribbon(100, 2.0f);  // 200 m long
    const auto pieces = split_into_cells(r, 64.0f);
    ASSERT_EQ(pieces.size(), 4u);  // 0-64, 64-128, 128-192, 192-200
    size_t total = 0;
    for (const SurfaceArrays& p : pieces) {
        total += triangles(p);
        EXPECT_EQ(p.normals.size(), p.positions.size());
        EXPECT_EQ(p.uvs.size(), p.positions.size());
        for (uint32_t i : p.indices) {
            ASSERT_LT(i, p.positions.size());
        }
        EXPECT_LE(p.aabb().size.x, 64.0f + 2.0f);  // a triangle may reach one step past
    }
    EXPECT_EQ(total, triangles(r));
}

TEST(MeshChunks, SmallOrDegenerateInputComesBackWhole) {
    const SurfaceArrays r = ribbon(10, 1.0f);
    struct Case {
        float cell;
    } cases[] = {{64.0f}, {0.0f}, {-1.0f}, {NAN}};
    for (const Case& c : cases) {
        const auto pieces = split_into_cells(r, c.cell);
        ASSERT_EQ(pieces.size(), 1u) << c.cell;
        EXPECT_EQ(pieces[0].positions.size(), r.positions.size());
        EXPECT_EQ(triangles(pieces[0]), triangles(r));
    }
    EXPECT_EQ(split_into_cells(SurfaceArrays{}, 64.0f).size(), 1u);
}

TEST(MeshChunks, FoldingKeepsTheShapeWithFewerTriangles) {
    const SurfaceArrays fine = primitives::sphere(1.0, 64, 32)->surface(0).arrays;
    const SurfaceArrays coarse = simplified_by_cells(fine, 0.25f);
    EXPECT_LT(triangles(coarse) * 4, triangles(fine));
    EXPECT_GT(triangles(coarse), 20u);
    const AABB a = fine.aabb(), b = coarse.aabb();
    EXPECT_NEAR(glm::length(a.size - b.size), 0.0f, 0.25f);
    ASSERT_EQ(coarse.normals.size(), coarse.positions.size());
    for (size_t i = 0; i < coarse.positions.size(); ++i) {
        EXPECT_NEAR(glm::length(coarse.normals[i]), 1.0f, 1e-4f);
        if (!coarse.tangents.empty()) {
            EXPECT_NEAR(glm::dot(Vector3(coarse.tangents[i]), coarse.normals[i]), 0.0f, 1e-3f);
        }
    }
    for (uint32_t i : coarse.indices) {
        ASSERT_LT(i, coarse.positions.size());
    }
}

TEST(MeshChunks, FoldingASkinnedMeshKeepsBonesAndWeightsPerVertex) {
    SurfaceArrays s = ribbon(40, 0.05f);
    for (size_t i = 0; i < s.positions.size(); ++i) {
        const int bone = s.positions[i].x < 1.0f ? 0 : 1;
        s.bones.push_back({bone, 0, 0, 0});
        s.weights.emplace_back(1, 0, 0, 0);
    }
    const SurfaceArrays c = simplified_by_cells(s, 0.2f);
    ASSERT_TRUE(c.is_skinned());
    ASSERT_EQ(c.weights.size(), c.positions.size());
    for (size_t i = 0; i < c.positions.size(); ++i) {
        // A cube holds one side's vertices only, so its bone is that side's.
        EXPECT_EQ(c.bones[i][0], c.positions[i].x < 1.0f ? 0 : 1) << c.positions[i].x;
    }
    EXPECT_LT(triangles(c), triangles(s));
}

TEST(MeshChunks, ThinShellKeepsBothSides) {
    // Two faces 1 mm apart facing away from each other must not fold into one.
    SurfaceArrays s;
    s.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -0.001f, 0}, {0, -0.001f, 1}, {1, -0.001f, 0}};
    s.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
    const SurfaceArrays c = simplified_by_cells(s, 0.01f);
    EXPECT_EQ(triangles(c), 2u);
}

// An open tube along +x: `sides` round, `rings` rings of smooth-shaded vertices.
SurfaceArrays tube(int sides, int rings, float radius, float length) {
    SurfaceArrays s;
    for (int r = 0; r < rings; ++r) {
        for (int k = 0; k < sides; ++k) {
            const float a = 6.2831853f * float(k) / float(sides);
            const Vector3 n(0, std::cos(a), std::sin(a));
            s.positions.push_back(Vector3(length * float(r) / float(rings - 1), 0, 0) + n * radius);
            s.normals.push_back(n);
        }
    }
    for (int r = 0; r + 1 < rings; ++r) {
        for (int k = 0; k < sides; ++k) {
            const uint32_t a = uint32_t(r * sides + k), b = uint32_t(r * sides + (k + 1) % sides);
            s.indices.insert(s.indices.end(), {a, b, b + uint32_t(sides), a, b + uint32_t(sides),
                                               a + uint32_t(sides)});
        }
    }
    return s;
}

// Every vertex of a copy is one of the original's, with all it carries.
void expect_original_vertices(const SurfaceArrays& copy, const SurfaceArrays& from) {
    ASSERT_EQ(copy.normals.size(), copy.positions.size());
    for (uint32_t i : copy.indices) {
        ASSERT_LT(i, copy.positions.size());
    }
    for (size_t i = 0; i < copy.positions.size(); ++i) {
        bool found = false;
        for (size_t j = 0; j < from.positions.size() && !found; ++j) {
            found = from.positions[j] == copy.positions[i] && from.normals[j] == copy.normals[i] &&
                    (from.bones.empty() || from.bones[j] == copy.bones[i]);
        }
        EXPECT_TRUE(found) << i;
    }
}

TEST(MeshSimplify, EachBoundGivesACoarserCopyThatStaysWithinIt) {
    const SurfaceArrays fine = primitives::sphere(1.0, 48, 24)->surface(0).arrays;
    const std::vector<float> errors{0.0f, 0.01f, 0.05f, 0.2f};
    const auto copies = simplified_by_error(fine, errors);
    ASSERT_EQ(copies.size(), errors.size());
    EXPECT_EQ(triangles(copies[0]), triangles(fine));  // no bound, nothing moves
    for (size_t k = 1; k < copies.size(); ++k) {
        EXPECT_LT(triangles(copies[k]) * 10, triangles(copies[k - 1]) * 9) << errors[k];
        expect_original_vertices(copies[k], fine);
        // Vertices are kept, so what can stray is the middle of a face: its distance to the
        // sphere is the measure of what moved.
        const std::vector<uint32_t> tri = copies[k].triangle_indices();
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            const Vector3 c = (copies[k].positions[tri[i]] + copies[k].positions[tri[i + 1]] +
                               copies[k].positions[tri[i + 2]]) / 3.0f;
            EXPECT_LT(1.0f - glm::length(c), errors[k] * 2.5f) << errors[k];
        }
    }
    EXPECT_GT(triangles(copies.back()), 8u);
}

TEST(MeshSimplify, FlatPartsCollapseButKeepTheirOutline) {
    const SurfaceArrays grid = primitives::plane({4, 2}, 15)->surface(0).arrays;
    const SurfaceArrays c = simplified_by_error(grid, {0.001f})[0];
    EXPECT_LE(triangles(c), 4u);
    EXPECT_GE(triangles(c), 2u);
    const AABB a = grid.aabb(), b = c.aabb();
    EXPECT_NEAR(glm::length(a.size - b.size), 0.0f, 1e-5f);
    // The covered area is the plane's.
    const std::vector<uint32_t> tri = c.triangle_indices();
    float area = 0.0f;
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        area += 0.5f * glm::length(glm::cross(c.positions[tri[i + 1]] - c.positions[tri[i]],
                                              c.positions[tri[i + 2]] - c.positions[tri[i]]));
    }
    EXPECT_NEAR(area, 8.0f, 1e-3f);
}

TEST(MeshSimplify, ThinPartsLoseDetailButNeverVanish) {
    // Far rails and posts: much thinner than the bound, they keep a closed tube of three
    // sides over their whole length; a lone triangle and a hard-edged box stay drawn.
    const SurfaceArrays rail = tube(6, 9, 0.05f, 8.0f);
    const SurfaceArrays thin = simplified_by_error(rail, {2.0f})[0];
    EXPECT_LT(triangles(thin), triangles(rail));
    EXPECT_GE(triangles(thin), 6u);
    const AABB a = rail.aabb(), b = thin.aabb();
    EXPECT_NEAR(b.size.x, a.size.x, 1e-5f);  // as long as before
    EXPECT_GT(b.size.y, 0.07f);              // and round in both directions, not a ribbon
    EXPECT_GT(b.size.z, 0.07f);
    expect_original_vertices(thin, rail);

    SurfaceArrays lone;
    lone.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    lone.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    EXPECT_EQ(triangles(simplified_by_error(lone, {100.0f})[0]), 1u);
    const SurfaceArrays box = primitives::box({0.1f, 0.1f, 0.1f})->surface(0).arrays;
    EXPECT_GE(triangles(simplified_by_error(box, {10.0f})[0]), 4u);
}

TEST(MeshSimplify, SkinnedCopiesKeepEachVertexsBones) {
    SurfaceArrays s = tube(8, 20, 0.2f, 2.0f);
    for (const Vector3& p : s.positions) {
        s.bones.push_back({p.x < 1.0f ? 0 : 1, 0, 0, 0});
        s.weights.emplace_back(1, 0, 0, 0);
    }
    const SurfaceArrays c = simplified_by_error(s, {0.05f})[0];
    ASSERT_TRUE(c.is_skinned());
    EXPECT_LT(triangles(c), triangles(s));
    expect_original_vertices(c, s);
}

TEST(MeshSimplify, BrokenInputGivesWhatItCan) {
    SurfaceArrays s = tube(6, 4, 0.1f, 1.0f);
    s.indices.insert(s.indices.end(), {0, 1, 999, 2, 2, 3});  // out of range, degenerate
    s.normals.pop_back();  // one short: normals are dropped, not read past the end
    s.positions[5] = Vector3(NAN, 0, 0);  // a point that is nowhere stays out of every choice
    const SurfaceArrays c = simplified_by_error(s, {0.01f})[0];
    for (uint32_t i : c.indices) {
        ASSERT_LT(i, c.positions.size());
    }
    EXPECT_TRUE(c.normals.empty());
    EXPECT_GT(triangles(c), 0u);
    EXPECT_EQ(simplified_by_error(SurfaceArrays{}, {1.0f})[0].positions.size(), 0u);
}

}  // namespace
}  // namespace engine
