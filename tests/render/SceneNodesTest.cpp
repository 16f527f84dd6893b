// CPU rules of the 3D nodes: skeleton pose algebra, bone attachments, camera projection and
// view offsets, mesh boxes, animation seek and finish.
#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SubViewport.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/SurfaceTool.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace engine {
namespace {

// Checks the scene nodes without a window or a GPU, comparing computed transforms, boxes and
// materials with values worked out by hand. Some tests use loose nodes, since a global pose or
// position can be asked for without an application; those that need a tree, a viewport or frames
// build an Application from these options. The manual clock leaves time to the test, which
// advances it through HeadlessDriver, and the fixed seed keeps runs repeatable. In the animation
// test, play and seek come first and stepped frames then carry the clip to its end.
ApplicationOptions headless_options() {
    ApplicationOptions o;
    o.user_dir = (std::filesystem::temp_directory_path() / "zrv_render_tests").string();
    o.seed = 7;
    o.manual_clock = true;
    return o;
}

// The tolerance is absolute and applies to each component by itself, so a failure names the axis
// that is off.
void expect_near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Skeleton3D, PoseAfterRestKeepsADirectionalScale) {
    Skeleton3D s;
    const int root = s.add_bone("root");
    const int leg = s.add_bone("leg");
    s.set_bone_parent(leg, root);
    s.set_bone_rest(root, {basis_rotation({0, 1, 0}, float(PI / 2)), {0, 1, 0}});
    s.set_bone_rest(leg, {Basis(1.0f), {0, -0.5f, 0}});
    // Stretch along a diagonal: not expressible as rotation plus per-axis scale.
    const Vector3 d = glm::normalize(Vector3(1, 1, 0));
    // Adding the outer product of d doubles lengths along d and leaves those across it alone. Its
    // upper-left part is {1.5, 0.5; 0.5, 1.5}, so the first two axes have a dot product of 1.5,
    // which the root's rotation does not change.
    const Basis stretch = Basis(1.0f) + 1.0f * glm::outerProduct(d, d);
    s.set_bone_pose(root, {stretch, {0, 0, 0}});

    // The pose applies inside the rest, so the order is rest * pose. The leg has no pose of its
    // own and simply adds its rest to the root's result, inheriting the stretch.
    const Transform3D expected_root = s.get_bone_rest(root) * Transform3D{stretch, {}};
    EXPECT_TRUE(s.get_bone_global_pose(root).is_equal_approx(expected_root));
    const Transform3D expected_leg = expected_root * s.get_bone_rest(leg);
    EXPECT_TRUE(s.get_bone_global_pose(leg).is_equal_approx(expected_leg));
    // The shear survives: the pose's axes are no longer orthogonal.
    const Basis g = s.get_bone_global_pose(root).basis;
    EXPECT_GT(std::abs(glm::dot(g[0], g[1])), 0.1f);
}

TEST(Skeleton3D, GlobalPoseIsCurrentRightAfterAParentWrite) {
    Skeleton3D s;
    const int a = s.add_bone("a");
    const int b = s.add_bone("b");
    s.set_bone_parent(b, a);
    s.set_bone_rest(b, {Basis(1.0f), {0, 0, -1}});
    expect_near(s.get_bone_global_pose(b).origin, {0, 0, -1});  // computes and caches
    s.set_bone_pose(a, {basis_rotation({0, 1, 0}, float(PI / 2)), {0, 2, 0}});
    // The quarter turn about Y takes (0, 0, -1) to (-1, 0, 0), and the parent's pose then lifts it
    // by 2. A cached child pose that outlived the write to its parent would still give (0, 0, -1).
    expect_near(s.get_bone_global_pose(b).origin, {-1, 2, 0});
    s.set_bone_parent(b, b);  // refused: a bone cannot be its own parent
    EXPECT_EQ(s.get_bone_parent(b), a);
}

TEST(BoneAttachment3D, FollowsItsBoneWithScaleAndFallsBackWithoutOne) {
    Node3D root("Root");
    root.set_position({10, 0, 0});
    auto& sk = root.add_child(std::make_unique<Skeleton3D>("Skeleton3D"));
    const int head = sk.add_bone("Head");
    sk.set_bone_rest(head, {Basis(1.0f), {0, 1, 0}});
    auto& att = sk.add_child(std::make_unique<BoneAttachment3D>("BoneAttachment_Head"));
    att.bone_name = "Head";
    auto& hat = att.add_child(std::make_unique<Node3D>("Hat"));
    hat.set_position({0, 0.5f, 0});

    // Skeleton at x = 10, bone rest at y = 1 and hat 0.5 above it. Doubling the bone's scale
    // leaves the bone's origin at 1, because the pose acts after the rest, and only the hat's
    // offset grows: 1 + 2 * 0.5 = 2.
    expect_near(hat.global_position(), {10, 1.5f, 0});
    sk.set_bone_pose(head, {Basis(2.0f), {0, 0, 0}});
    expect_near(hat.global_position(), {10, 2.0f, 0});  // scaled with the bone
    att.bone_name = "Missing";
    expect_near(att.global_position(), {10, 0, 0});  // a plain Node3D under the skeleton
}

TEST(Camera3D, ProjectsToPixelsAndKeepsOffsetsOutOfTheTransform) {
    Application app(headless_options());
    auto& cam = app.tree().root().add_child(std::make_unique<Camera3D>("Cam"));
    // The size has to be set before projecting: pixel positions scale with it, and the expected
    // centre (100, 50) is half of it.
    main_viewport(app.tree()).set_size({200, 100});
    EXPECT_TRUE(cam.is_current());
    cam.set_position({0, 0, 10});
    const Vector2 centre = cam.project_to_pixels({0, 0, 0});
    EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
    // A point above the axis lands above the centre (pixels grow downwards).
    EXPECT_LT(cam.project_to_pixels({0, 1, 0}).y, 50.0f);
    // The camera stands at z = 10 and looks along -Z, so z = 20 is at its back while the origin is
    // in front.
    EXPECT_TRUE(cam.is_position_behind({0, 0, 20}));

    cam.h_offset = 1.0f;
    cam.v_offset = 0.5f;
    expect_near(cam.position(), {0, 0, 10});
    // The offsets show up in the view transform only. With no rotation, they add straight to x and
    // y.
    expect_near(cam.view_transform().origin, {1, 0.5f, 10});
    // The view moved right and up, so the origin appears left of and below the centre.
    const Vector2 shifted = cam.project_to_pixels({0, 0, 0});
    EXPECT_LT(shifted.x, 100.0f);
    EXPECT_GT(shifted.y, 50.0f);

    // A camera entering the tree does not take over from the current one; that takes
    // make_current().
    auto& second = app.tree().root().add_child(std::make_unique<Camera3D>("Cam2"));
    EXPECT_TRUE(cam.is_current());
    second.make_current();
    EXPECT_FALSE(cam.is_current());
    // Destroys the node at once, so the reference must not be used after this line.
    second.free_now();
    EXPECT_TRUE(cam.is_current());  // the remaining camera takes over
}

TEST(MeshInstance3D, BoxIsTheBindPoseAndMaterialsResolveInOrder) {
    SurfaceTool st;
    st.begin();
    st.set_bones({0, 0, 0, 0});
    st.set_weights({1, 0, 0, 0});
    // The corners span x 0 to 1, y 0 to 2 and z -3 to 0, which gives the box below: its position
    // is the minimum corner, (0, 0, -3), and its size (1, 2, 3).
    st.add_triangle({0, 0, 0}, {0, 2, 0}, {1, 0, -3});
    auto mesh = st.commit();
    auto mine = StandardMaterial3D::create(Color(1, 0, 0));
    mesh->set_surface_material(0, mine);

    Skeleton3D sk;
    const int b = sk.add_bone("b");
    auto& mi = sk.add_child(std::make_unique<MeshInstance3D>("Body"));
    mi.set_mesh(mesh);
    sk.set_bone_pose(b, {Basis(5.0f), {100, 0, 0}});  // the posed skin is far away
    const AABB box = mi.get_aabb();
    expect_near(box.position, {0, 0, -3});
    expect_near(box.size, {1, 2, 3});

    // Each step adds a stronger source without removing the weaker one: the mesh's own material,
    // then the instance's override for that surface, then the override for the whole instance.
    EXPECT_EQ(mi.active_material(0), mine);
    auto surface = StandardMaterial3D::create();
    mi.set_surface_override_material(0, surface);
    EXPECT_EQ(mi.active_material(0), surface);
    auto whole = std::make_shared<ShaderMaterial>("uniform float brillo_grama = 1.0;");
    mi.set_material_override(whole);
    EXPECT_EQ(mi.active_material(0), whole);
    EXPECT_TRUE(whole->has_parameter("brillo_grama"));
    EXPECT_FALSE(whole->has_parameter("color_pelaje"));
    EXPECT_EQ(mesh->surface_material(0), mine);  // the shared mesh is untouched
}

TEST(Primitives, EveryTriangleIsClockwiseSeenFromOutside) {
    for (const auto& mesh : {primitives::box({1, 2, 3}), primitives::cylinder(0.5, 2.0),
                             primitives::sphere(1.0), primitives::prism({1, 1, 1})}) {
        const SurfaceArrays& a = mesh->surface(0).arrays;
        const std::vector<uint32_t> tri = a.triangle_indices();
        // Without this an empty mesh would skip the loop and pass with nothing tested.
        ASSERT_FALSE(tri.empty());
        for (size_t i = 0; i < tri.size(); i += 3) {
            const Vector3 p0 = a.positions[tri[i]], p1 = a.positions[tri[i + 1]],
                          p2 = a.positions[tri[i + 2]];
            const Vector3 centre = (p0 + p1 + p2) / 3.0f;
            // Every shape is convex around the origin: the front normal points away from it.
            EXPECT_GT(glm::dot(clockwise_normal(p0, p1, p2), centre), 0.0f)
                << mesh->resource_id() << " tri " << i;
        }
    }
}

std::shared_ptr<Animation> lift_animation(bool loop) {
    auto a = std::make_shared<Animation>();
    a->length = 1.0f;
    a->loop = loop;
    AnimationTrack up;
    // The part after the colon names a bone inside the node. Paths start from the player's parent:
    // the test puts the player, the skeleton and Box side by side under Model.
    up.path = "Skeleton3D:b";
    up.kind = AnimationTrack::Kind::Position;
    up.times = {0.0f, 1.0f};
    // Position and scale keys use x, y and z, with w left at 0. Halfway between these keys y is 2.
    up.values = {Vector4(0, 1, 0, 0), Vector4(0, 3, 0, 0)};
    a->add_track(up);
    AnimationTrack box;
    box.path = "Box";
    box.kind = AnimationTrack::Kind::Scale;
    box.times = {0.0f, 1.0f};
    box.values = {Vector4(1, 1, 1, 0), Vector4(1, 3, 1, 0)};
    a->add_track(box);
    return a;
}

TEST(AnimationPlayer, SeekPosesAtOnceAndFinishedCarriesTheName) {
    Application app(headless_options());
    auto& model = app.tree().root().add_child(std::make_unique<Node3D>("Model"));
    auto& sk = model.add_child(std::make_unique<Skeleton3D>("Skeleton3D"));
    const int b = sk.add_bone("b");
    sk.set_bone_rest(b, {Basis(1.0f), {0, 1, 0}});
    auto& box = model.add_child(std::make_unique<Node3D>("Box"));
    box.set_position({4, 0, 0});
    auto& player = model.add_child(std::make_unique<AnimationPlayer>("AnimationPlayer"));
    player.add_animation("Lift", lift_animation(false));
    std::vector<std::string> finished;
    player.animation_finished.connect([&](const std::string& n) { finished.push_back(n); });

    player.play("Lift");
    // Nodes are posed by the seek itself, with no frame stepped: halfway through, the bone's y
    // goes from 1 to 2 and the box's y scale from 1 to 2.
    player.seek(0.5);
    // Animated local (0, 2, 0) over a rest at (0, 1, 0): the pose holds the difference.
    expect_near(sk.get_bone_pose(b).origin, {0, 1, 0});
    expect_near(sk.get_bone_global_pose(b).origin, {0, 2, 0});
    expect_near(box.scale(), {1, 2, 1});
    expect_near(box.position(), {4, 0, 0});  // no position track: kept

    HeadlessDriver driver(app, 0.1);  // frame time is capped at 0.1 s anyway
    // Eight steps of 0.1 s from 0.5 reach 1.3 s, past the length of 1 s. The extra steps also show
    // that finishing is signalled once and that the last keys hold.
    driver.step(8);
    EXPECT_FALSE(player.is_playing());
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], "Lift");
    expect_near(sk.get_bone_global_pose(b).origin, {0, 3, 0});
    player.stop();
    expect_near(sk.get_bone_global_pose(b).origin, {0, 3, 0});  // stop keeps the pose

    AnimationPlayer other;
    other.copy_animations_from(player);
    EXPECT_TRUE(other.has_animation("Lift"));
}

TEST(SubViewport, OnceTurnsDisabledAfterTheFramesDraw) {
    Application app(headless_options());
    // The renderer is looked up as a service of the tree, so it has to be in place before
    // render_frame is called on it below.
    app.tree().set_service<Renderer>(std::make_shared<NullRenderer>());
    auto& view = app.tree().root().add_child(std::make_unique<SubViewport>("Foto"));
    view.update_mode = UpdateMode::Once;
    auto& cam = view.add_child(std::make_unique<Camera3D>("Cam"));
    EXPECT_EQ(view.current_camera(), &cam);
    EXPECT_EQ(main_viewport(app.tree()).current_camera(), nullptr);  // cameras stay in their view
    app.tree().service<Renderer>()->render_frame(app.tree(), {64, 64});
    // The change of mode belongs to the frame and not to any real drawing, so it happens with the
    // null renderer too.
    EXPECT_EQ(view.update_mode, UpdateMode::Disabled);
    EXPECT_EQ(view.texture()->viewport(), view.id());
}

}  // namespace
}  // namespace engine
