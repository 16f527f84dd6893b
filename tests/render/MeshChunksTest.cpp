// Cutting venue-wide meshes into per-cell pieces and folding detailed meshes into coarse copies.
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

}  // namespace
}  // namespace engine
