/*
 * Tests polygon triangulation and 2D transform arithmetic with plain values, so no window or scene
 * tree is needed. Outlines go through one shared checker, which reads the returned indices in
 * threes and compares the pieces with the whole outline. Degenerate outlines and the transform
 * round trip are checked directly.
 */
#include "engine/ui/Geometry2D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace engine::ui;

namespace {

// Half the cross product of two edges, so the sign carries the winding: (0,0), (1,0), (0,1) gives
// 0.5, and swapping the last two gives -0.5.
float tri_area(Vector2 a, Vector2 b, Vector2 c) {
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// Checks a triangulation: n - 2 triangles, all wound like the outline, areas summing to the
// outline's, and every triangle's centroid inside the outline (nothing in the notches).
void check_triangulation(const std::vector<Vector2>& pts) {
    std::vector<std::uint32_t> idx;
    // A fatal ASSERT returns from this helper only, which must therefore return void; the calling
    // test goes on with its next shape.
    ASSERT_TRUE(triangulate_polygon(pts, idx));
    ASSERT_EQ(idx.size(), 3 * (pts.size() - 2));
    const float area = polygon_signed_area(pts);
    float sum = 0.0f;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const Vector2 a = pts[idx[t]], b = pts[idx[t + 1]], c = pts[idx[t + 2]];
        const float ta = tri_area(a, b, c);
        // Equal signs give a positive product in either winding; a flat triangle gives 0 and fails
        // too.
        EXPECT_GT(ta * area, 0.0f) << "triangle " << t / 3 << " is flipped or flat";
        sum += ta;
        EXPECT_TRUE(point_in_polygon(pts, (a + b + c) / 3.0f)) << "triangle " << t / 3 << " lies outside";
    }
    EXPECT_NEAR(sum, area, std::abs(area) * 1e-4f);
}

TEST(EarClipping, ConcaveOutlinesInBothWindings) {
    // An arrow with a notch, a star and a "U" (a deep concavity).
    std::vector<Vector2> arrow = {{0, 0}, {60, 30}, {0, 60}, {20, 30}};
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = float(TAU) * float(i) / 10.0f;
        const float r = i % 2 == 0 ? 50.0f : 20.0f;
        star.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    std::vector<Vector2> u = {{0, 0}, {10, 0}, {10, 40}, {30, 40}, {30, 0}, {40, 0}, {40, 50}, {0, 50}};
    for (auto* shape : {&arrow, &star, &u}) {
        check_triangulation(*shape);
        std::vector<Vector2> reversed(shape->rbegin(), shape->rend());
        check_triangulation(reversed);
    }
}

TEST(EarClipping, DegenerateOutlinesGiveNothing) {
    std::vector<std::uint32_t> idx;
    const std::vector<Vector2> line = {{0, 0}, {5, 5}, {10, 10}};
    const std::vector<Vector2> two = {{0, 0}, {5, 5}};
    EXPECT_FALSE(triangulate_polygon(line, idx));
    EXPECT_FALSE(triangulate_polygon(two, idx));
    EXPECT_TRUE(idx.empty());
}

TEST(Transform2DMaths, PivotScaleAndInverse) {
    const Transform2D xf = Transform2D::from_parts({100, 50}, 0.0f, {2, 3}, {10, 10});
    EXPECT_EQ(xf.xform({10, 10}), Vector2(110, 60));  // the pivot stays put
    // (0,0) less the pivot is (-10,-10), scaled (-20,-30); adding the pivot and the position gives
    // (90,30).
    EXPECT_EQ(xf.xform({0, 0}), Vector2(90, 30));
    const Vector2 back = xf.affine_inverse().xform(xf.xform({3, 4}));
    EXPECT_NEAR(back.x, 3.0f, 1e-4f);
    EXPECT_NEAR(back.y, 4.0f, 1e-4f);
}

}  // namespace
