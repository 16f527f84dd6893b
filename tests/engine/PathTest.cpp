#include "Harness.h"

#include "engine/math/Curve3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"

#include <cmath>
#include <gtest/gtest.h>

using engine::Vector3;

namespace {

// A 100 m square run counter-clockwise seen from above (+Y): -Z, -X, +Z, +X.
std::shared_ptr<engine::Curve3D> square() {
    auto c = std::make_shared<engine::Curve3D>();
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(0, 0, -100), Vector3(-100, 0, -100),
                      Vector3(-100, 0, 0), Vector3(0, 0, 0)}) {
        c->add_point(p);
    }
    return c;
}

}  // namespace

TEST(Curves, BakedLengthSampleAndClosestOffset) {
    auto c = square();
    EXPECT_NEAR(c->baked_length(), 400.0, 1e-3);
    Vector3 p = c->sample_baked(150.0);
    EXPECT_NEAR(p.x, -50.0f, 1e-3);
    EXPECT_NEAR(p.z, -100.0f, 1e-3);
    EXPECT_NEAR(c->sample_baked(-5).z, 0.0f, 1e-6);  // clamped
    EXPECT_NEAR(c->closest_offset({-99, 3, -40}), 300.0 - 40.0, 1e-2);

    engine::Curve3D round;  // a circle of radius 10 from four Bézier arcs
    const float k = 10.0f * 0.5523f;
    round.add_point({10, 0, 0}, {0, 0, k}, {0, 0, -k});
    round.add_point({0, 0, -10}, {k, 0, 0}, {-k, 0, 0});
    round.add_point({-10, 0, 0}, {0, 0, -k}, {0, 0, k});
    round.add_point({0, 0, 10}, {-k, 0, 0}, {k, 0, 0});
    round.add_point({10, 0, 0}, {0, 0, k}, {0, 0, -k});
    EXPECT_NEAR(round.baked_length(), 2 * M_PI * 10, 0.05);
}

TEST(PathFollowers, PlaceThemselvesBeforeEnteringTheTree) {
    engine::Path3D path;
    path.set_curve(square());
    auto& f = path.add_child(std::make_unique<engine::PathFollow3D>());
    f.set_progress(-10.0);  // floor-based wrap of negative distances
    EXPECT_NEAR(f.progress(), 390.0, 1e-3);
    f.set_progress(50.0);
    f.set_h_offset(3.0);  // right of travel: heading -Z, right is +X (outward here)
    Vector3 o = f.global_transform().origin;
    EXPECT_NEAR(o.x, 3.0f, 1e-4);
    EXPECT_NEAR(o.z, -50.0f, 1e-4);
    Vector3 forward = f.global_transform().xform_dir({0, 0, -1});
    EXPECT_NEAR(forward.z, -1.0f, 1e-4);
    EXPECT_NEAR(f.right_of_travel().x, 1.0f, 1e-4);

    f.set_progress(150.0);  // second side, heading -X: right is -Z
    EXPECT_NEAR(f.global_transform().origin.z, -103.0f, 1e-3);
    EXPECT_NEAR(f.global_transform().xform_dir({0, 0, -1}).x, -1.0f, 1e-4);

    // A script's own yaw stands until the next write; then the follower squares up again.
    f.rotate_y(M_PI);
    EXPECT_NEAR(f.global_transform().xform_dir({0, 0, -1}).x, 1.0f, 1e-4);
    f.set_h_offset(3.0);
    EXPECT_NEAR(f.global_transform().xform_dir({0, 0, -1}).x, -1.0f, 1e-4);

    // Mode none leaves the basis alone; replacing the curve re-places at once.
    f.set_rotation_mode(engine::PathFollow3D::RotationMode::None);
    f.rotate_y(M_PI / 2);
    engine::Basis before = f.transform().basis;
    auto longer = std::make_shared<engine::Curve3D>();
    longer->add_point({0, 0, 0});
    longer->add_point({0, 0, -1000});
    path.set_curve(longer);
    EXPECT_NEAR(f.global_transform().origin.z, -150.0f, 1e-3);
    EXPECT_EQ(f.transform().basis, before);
}
