// A few small frames drawn offscreen (SDL's offscreen driver on Mesa's software renderer),
// checked by a few pixels with tolerance.
#include "engine/app/WindowDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/CanvasProducer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SubViewport.h"
#include "engine/render/TextMeshProvider.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/resources/MultiMesh.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/SurfaceTool.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/MultiMeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"
#include "engine/scene3d/WorldEnvironment.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace engine {
namespace {

constexpr glm::ivec2 SIZE{64, 64};

class Offscreen : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / "zrv_render_offscreen").string();
        o.seed = 3;
        o.manual_clock = true;
        app = std::make_unique<Application>(o);
        driver = std::make_unique<WindowDriver>(*app);
        WindowOptions w;
        w.size = SIZE;
        ASSERT_TRUE(driver->open(w)) << driver->window().error();
        env = &add<WorldEnvironment>("Env");
        env->environment->background_color = Color(0, 0, 0);
        env->environment->ambient_light_color = Color(0, 0, 0);
    }
    void TearDown() override {
        driver.reset();
        app.reset();
    }

    template <class T>
    T& add(const std::string& name, Node* under = nullptr) {
        return (under ? *under : app->tree().root()).add_child(std::make_unique<T>(name));
    }
    MeshInstance3D& box(const Color& c, bool unshaded, const Vector3& at, Node* under = nullptr) {
        auto& mi = add<MeshInstance3D>("Box", under);
        mi.set_mesh(primitives::box());
        auto mat = StandardMaterial3D::create(c);
        mat->unshaded = unshaded;
        mi.set_material_override(mat);
        mi.set_position(at);
        return mi;
    }
    // A detailed unshaded white sphere, 64 sides by 32 rings.
    MeshInstance3D& detailed_ball(float radius, int segments = 64, int rings = 32) {
        auto& ball = add<MeshInstance3D>("Ball");
        ball.set_mesh(primitives::sphere(radius, segments, rings));
        auto mat = StandardMaterial3D::create(Color(1, 1, 1));
        mat->unshaded = true;
        ball.set_material_override(mat);
        return ball;
    }
    Camera3D& camera(const Vector3& from, const Vector3& to, Node* under = nullptr) {
        auto& cam = add<Camera3D>("Cam", under);
        cam.look_at_from_position(from, to);
        cam.fov = 60.0f;
        return cam;
    }
    Image frame() {
        driver->step();
        return capture(main_viewport(app->tree()));
    }

    std::unique_ptr<Application> app;
    std::unique_ptr<WindowDriver> driver;
    WorldEnvironment* env = nullptr;
};

void expect_rgb(const Image& img, int x, int y, Color want, float tol = 0.08f) {
    const Color c = img.get_pixel(x, y);
    EXPECT_NEAR(c.r, want.r, tol) << "at " << x << "," << y;
    EXPECT_NEAR(c.g, want.g, tol) << "at " << x << "," << y;
    EXPECT_NEAR(c.b, want.b, tol) << "at " << x << "," << y;
}

TEST_F(Offscreen, ColouredBoxInFrontOfTheCamera) {
    box(Color(1, 0, 0), true, {0, 0, 0});
    camera({0, 0, 4}, {0, 0, 0});
    const Image img = frame();
    ASSERT_EQ(img.width(), SIZE.x);
    expect_rgb(img, 32, 32, Color(1, 0, 0));
    expect_rgb(img, 1, 1, Color(0, 0, 0));
}

// Materials of one program draw one after the other, each with its own values, and keep
// them as they change from frame to frame: a program is sent only the values that differ.
TEST_F(Offscreen, MaterialsOfOneProgramEachShowTheirOwnValues) {
    const Color red(1, 0, 0), green(0, 1, 0);
    std::vector<StandardMaterial3D*> mats;
    for (float x : {-1.5f, 0.0f, 1.5f}) {
        MeshInstance3D& b = box(x == 0.0f ? green : red, true, {x, 0, 0});
        mats.push_back(static_cast<StandardMaterial3D*>(b.material_override().get()));
    }
    auto& cam = camera({0, 0, 5}, {0, 0, 0});
    auto at = [&](float x) { return cam.project_to_pixels({x, 0, 0.5f}, SIZE); };
    auto expect = [&](const Image& img, const Color (&want)[3]) {
        for (int i = 0; i < 3; ++i) {
            const Vector2 p = at(-1.5f + 1.5f * float(i));
            expect_rgb(img, int(p.x), int(p.y), want[i]);
        }
    };
    expect(frame(), {red, green, red});
    mats[0]->albedo_color = green;
    mats[1]->albedo_color = red;
    expect(frame(), {green, red, red});
    mats[2]->albedo_color = green;
    expect(frame(), {green, red, green});
}

// The window gets the picture as it is captured: upright, and its encoded values copied as
// they are (a copy that decoded them would darken every mid tone).
TEST_F(Offscreen, TheWindowShowsTheCapturedPicture) {
    box(Color(0.5f, 0.5f, 0.5f), true, {0, 1.2f, 0});  // in the upper half
    camera({0, 0, 4}, {0, 0, 0});
    const Image img = frame();
    expect_rgb(img, 32, 14, Color(0.5f, 0.5f, 0.5f), 0.04f);
    expect_rgb(img, 32, 50, Color(0, 0, 0));
    uint8_t top[4] = {}, bottom[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(32, SIZE.y - 1 - 14, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);  // rows bottom up
    glReadPixels(32, SIZE.y - 1 - 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
    EXPECT_NEAR(top[0], 128, 10);
    EXPECT_NEAR(bottom[0], 0, 10);
}

// A linear curve scales each pixel as it is drawn; any other curve is applied to the whole
// picture afterwards. Either way the picture comes out upright.
TEST_F(Offscreen, ToneCurvesAndExposure) {
    box(Color(1, 1, 1), true, {0, 1.2f, 0});
    camera({0, 0, 4}, {0, 0, 0});
    env->environment->tonemap_exposure = 0.5f;  // linear: white at half, 0.73 encoded
    expect_rgb(frame(), 32, 14, Color(0.735f, 0.735f, 0.735f), 0.04f);
    env->environment->tonemap_mode = Tonemap::Reinhard;  // 2 / (1 + 2), 0.84 encoded
    env->environment->tonemap_exposure = 2.0f;
    const Image img = frame();
    expect_rgb(img, 32, 14, Color(0.843f, 0.843f, 0.843f), 0.04f);
    expect_rgb(img, 32, 50, Color(0, 0, 0));
}

TEST_F(Offscreen, ABoxSeenFromOutsideShowsItsLitFrontFaces) {
    // Lit by a light shining the way the camera looks: front faces are bright, and a wrong
    // winding would show the far faces from inside, which face away from the light.
    box(Color(1, 1, 1), false, {0, 0, 0});
    const Vector3 eye(2.5f, 2.0f, 3.0f);
    camera(eye, {0, 0, 0});
    auto& sun = add<DirectionalLight3D>("Sun");
    sun.look_at_from_position(eye, {0, 0, 0});
    const Image img = frame();
    const Color c = img.get_pixel(32, 32);
    EXPECT_GT(c.r, 0.5f);
    // Each of the three faces in view is lit: sample a little around the centre.
    for (auto [x, y] : {std::pair{32, 26}, {26, 36}, {38, 36}}) {
        EXPECT_GT(img.get_pixel(x, y).g, 0.3f) << x << "," << y;
    }
}

TEST_F(Offscreen, FogTintsFarGeometryButNotTheBackground) {
    env->environment->fog_enabled = true;
    env->environment->fog_light_color = Color(0, 1, 0);
    env->environment->fog_depth_begin = 10.0f;
    env->environment->fog_depth_end = 30.0f;
    env->environment->background_color = Color(0, 0, 1);
    auto& near_box = box(Color(1, 1, 1), true, {-0.6f, 0, -5});
    near_box.set_scale({0.5f, 0.5f, 0.5f});
    auto& far_box = box(Color(1, 1, 1), true, {12, 0, -60});
    far_box.set_scale({10, 10, 1});
    camera({0, 0, 0}, {0, 0, -1});
    const Image img = frame();
    const Vector2 np = app->tree().root().get_node_as<Camera3D>("Cam")->project_to_pixels(
        {-0.6f, 0, -4.75f}, SIZE);
    expect_rgb(img, int(np.x), int(np.y), Color(1, 1, 1));
    const Vector2 fp =
        app->tree().root().get_node_as<Camera3D>("Cam")->project_to_pixels({12, 0, -59.5f}, SIZE);
    expect_rgb(img, int(fp.x), int(fp.y), Color(0, 1, 0));
    expect_rgb(img, 2, 62, Color(0, 0, 1));  // background untouched
}

TEST_F(Offscreen, TextureTopRowIsThePicturesTopRow) {
    auto pic = Image::create(2, 2, ImageFormat::RGBA8);
    pic->set_pixel(0, 0, Color(1, 0, 0));
    pic->set_pixel(1, 0, Color(1, 0, 0));
    pic->set_pixel(0, 1, Color(0, 0, 1));
    pic->set_pixel(1, 1, Color(0, 0, 1));
    auto tex = Texture::from_image(pic);
    tex->filter = TextureFilter::Nearest;
    tex->mipmaps = false;
    auto& mi = box(Color(1, 1, 1), true, {0, 0, 0});
    static_cast<StandardMaterial3D&>(*mi.material_override()).albedo_texture = tex;
    camera({0, 0, 2}, {0, 0, 0});
    const Image img = frame();
    expect_rgb(img, 32, 20, Color(1, 0, 0));
    expect_rgb(img, 32, 44, Color(0, 0, 1));
}

TEST_F(Offscreen, SkinnedMeshFollowsItsBone) {
    auto& sk = add<Skeleton3D>("Skeleton3D");
    const int b = sk.add_bone("b");
    SurfaceTool st;
    st.begin();
    st.set_bones({0, 0, 0, 0});
    st.set_weights({1, 0, 0, 0});
    st.add_triangle({-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, -0.5f, 0});
    auto& mi = sk.add_child(std::make_unique<MeshInstance3D>("Tri"));
    mi.set_mesh(st.commit());
    auto mat = StandardMaterial3D::create(Color(0, 1, 0));
    mat->unshaded = true;
    mi.set_material_override(mat);
    mi.set_skin(std::make_shared<Skin>());
    mi.skin()->add_bind(b, "b", {});
    camera({0, 0, 4}, {0, 0, 0});
    Image img = frame();
    expect_rgb(img, 32, 32, Color(0, 1, 0));
    sk.set_bone_pose(b, {Basis(1.0f), {1.5f, 0, 0}});
    img = frame();
    expect_rgb(img, 32, 32, Color(0, 0, 0));
    const Vector2 p =
        app->tree().root().get_node_as<Camera3D>("Cam")->project_to_pixels({1.5f, 0.1f, 0}, SIZE);
    expect_rgb(img, int(p.x), int(p.y), Color(0, 1, 0));
}

TEST_F(Offscreen, SkinnedMeshIsCulledByItsPoseNotItsBindBox) {
    // Bound far outside the view, posed into it: drawn. Posed away again: skipped.
    auto& sk = add<Skeleton3D>("Skeleton3D");
    const int b = sk.add_bone("b");
    SurfaceTool st;
    st.begin();
    st.set_bones({0, 0, 0, 0});
    st.set_weights({1, 0, 0, 0});
    st.add_triangle({99.5f, 0.5f, 0}, {100.5f, 0.5f, 0}, {100, -0.5f, 0});
    auto& mi = sk.add_child(std::make_unique<MeshInstance3D>("Tri"));
    mi.set_mesh(st.commit());
    auto mat = StandardMaterial3D::create(Color(0, 1, 0));
    mat->unshaded = true;
    mi.set_material_override(mat);
    mi.set_skin(std::make_shared<Skin>());
    mi.skin()->add_bind(b, "b", {});
    camera({0, 0, 4}, {0, 0, 0});
    sk.set_bone_pose(b, {Basis(1.0f), {-100, 0, 0}});
    Image img = frame();
    expect_rgb(img, 32, 32, Color(0, 1, 0));
    EXPECT_EQ(app->tree().service<Renderer>()->stats().triangles, 1u);
    sk.set_bone_pose(b, {Basis(1.0f), {0, 0, 0}});
    img = frame();
    expect_rgb(img, 32, 32, Color(0, 0, 0));
    EXPECT_EQ(app->tree().service<Renderer>()->stats().triangles, 0u);
    EXPECT_GE(app->tree().service<Renderer>()->stats().culled, 1u);
}

TEST_F(Offscreen, MultiMeshDrawsOnlyTheInstancesInView) {
    auto mm = std::make_shared<MultiMesh>();
    mm->mesh = primitives::box({0.5f, 0.5f, 0.5f});
    mm->set_instance_count(3);
    mm->set_instance_transform(0, {Basis(1.0f), {0, 0, 0}});
    mm->set_instance_transform(1, {Basis(1.0f), {0, 0, 40}});    // behind the camera
    mm->set_instance_transform(2, {Basis(1.0f), {300, 0, 0}});  // far off to the side
    auto& node = add<MultiMeshInstance3D>("Bushes");
    node.multimesh = mm;
    auto mat = StandardMaterial3D::create(Color(0, 0, 1));
    mat->unshaded = true;
    node.set_material_override(mat);
    camera({0, 0, 4}, {0, 0, 0});
    const Image img = frame();
    expect_rgb(img, 32, 32, Color(0, 0, 1));
    EXPECT_EQ(app->tree().service<Renderer>()->stats().triangles,
              mm->mesh->triangle_count());
}

TEST_F(Offscreen, AMergedMeshSpanningTheVenueDrawsOnlyThePiecesInView) {
    // A 1 km rail along x, seen from its start: most of it lies behind the camera.
    SurfaceArrays rail;
    rail.primitive = PrimitiveType::TriangleStrip;
    for (int i = 0; i <= 500; ++i) {
        rail.positions.emplace_back(float(i) * 2.0f - 500.0f, -0.5f, 0.0f);
        rail.positions.emplace_back(float(i) * 2.0f - 500.0f, 0.5f, 0.0f);
    }
    auto mesh = std::make_shared<ArrayMesh>();
    mesh->add_surface(std::move(rail));
    auto& mi = add<MeshInstance3D>("Rail");
    mi.set_mesh(mesh);
    auto mat = StandardMaterial3D::create(Color(1, 0, 1));
    mat->unshaded = true;
    mat->cull_mode = CullMode::Disabled;
    mi.set_material_override(mat);
    mi.static_merge = true;
    camera({0, 0, 6}, {0, 0, 0});
    const Image img = frame();
    expect_rgb(img, 32, 32, Color(1, 0, 1));
    const uint64_t drawn = app->tree().service<Renderer>()->stats().triangles;
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn * 4, mesh->triangle_count());
}

// Small meshes too: a rider's stirrup or glasses, ten of them in a race, are a few pixels
// across a length of the field away.
TEST_F(Offscreen, ADetailedMeshFarAwayDrawsACoarserCopy) {
    const struct {
        int segments, rings;
        uint64_t fewer;  // at least this many times fewer triangles far away
    } detail[] = {{64, 32, 4}, {12, 6, 2}};
    for (const auto& d : detail) {
        SCOPED_TRACE(d.segments);
        MeshInstance3D& ball = detailed_ball(0.5f, d.segments, d.rings);
        auto& cam = camera({0, 0, 0.9f}, {0, 0, 0});  // fills the view
        Image img = frame();
        const uint64_t full = ball.mesh()->triangle_count();
        EXPECT_EQ(app->tree().service<Renderer>()->stats().triangles, full);
        cam.look_at_from_position({0, 0, 10}, {0, 0, 0});  // a few pixels wide
        // The copy is made off the frame: until it is done the ball is drawn as it is.
        img = frame();
        EXPECT_EQ(app->tree().service<Renderer>()->stats().triangles, full);
        expect_rgb(img, 32, 32, Color(1, 1, 1));
        // The camera moves a hair each frame: a view that stands still is drawn from its copy
        // of the last picture, with no triangles at all.
        uint64_t far = full;
        for (int i = 0; i < 500 && far * d.fewer >= full; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            cam.look_at_from_position({0, 0, 10.0f + 0.01f * float(i % 2)}, {0, 0, 0});
            img = frame();
            far = app->tree().service<Renderer>()->stats().triangles;
        }
        EXPECT_GT(far, 0u);
        EXPECT_LT(far * d.fewer, full);
        expect_rgb(img, 32, 32, Color(1, 1, 1));
        ball.queue_free();
        cam.queue_free();
        frame();
    }
}

// A merged mesh whose collapsed copy strays from it by under a pixel draws that copy, where
// a folded one would still need its cube under a pixel; the picture stays the mesh's own.
TEST_F(Offscreen, MergedSceneryDrawsItsCollapsedCopyWhereItStraysUnderAPixel) {
    MeshInstance3D& ball = detailed_ball(2.0f);
    // Its nearest point 5 m off: a pixel there is 9 cm, the first copies' cube 12.5 cm.
    auto& cam = camera({0, 0, 7.0f}, {0, 0, 0});
    const Image whole = frame();
    const uint64_t full = ball.mesh()->triangle_count();
    ball.static_merge = true;
    // A hair's move each frame, or the still view would be copied instead of drawn.
    cam.look_at_from_position({0, 0, 7.001f}, {0, 0, 0});
    const Image merged = frame();
    const uint64_t drawn = app->tree().service<Renderer>()->stats().triangles;
    EXPECT_LT(drawn * 10, full * 7) << drawn << " of " << full;
    int differ = 0, lit = 0;
    for (int y = 0; y < SIZE.y; ++y) {
        for (int x = 0; x < SIZE.x; ++x) {
            lit += whole.get_pixel(x, y).r > 0.5f;
            differ += std::abs(whole.get_pixel(x, y).r - merged.get_pixel(x, y).r) > 0.5f;
        }
    }
    ASSERT_GT(lit, 500);
    EXPECT_LT(differ * 25, lit) << differ << " of " << lit << " pixels";
}

// Far away, merged scenery draws coarser copies; small parts that still cover a pixel or two
// (a post's numbers, a hoarding's print, built of little boxes) must not fold away with them.
TEST_F(Offscreen, FarMergedSceneryKeepsSmallPartsThatStillShow) {
    auto red = StandardMaterial3D::create(Color(1, 0, 0));
    red->unshaded = true;
    std::vector<MeshInstance3D*> cubes;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            auto& b = add<MeshInstance3D>("Cell" + std::to_string(i * 8 + j));
            b.set_mesh(primitives::box({0.3f, 0.3f, 0.3f}));
            b.set_material_override(red);
            // Spread over every alignment with the folding cubes.
            b.set_position({-5.25f + 1.5f * float(i) + 0.037f * float(j),
                            -5.25f + 1.5f * float(j) + 0.053f * float(i), 0});
            cubes.push_back(&b);
        }
    }
    camera({0, 0, 18.3f}, {0, 0, 0});  // each cube about a pixel wide
    auto red_pixels = [](const Image& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const Color c = img.get_pixel(x, y);
                n += c.r > 0.3f && c.g < 0.3f;
            }
        }
        return n;
    };
    const int whole = red_pixels(frame());
    ASSERT_GT(whole, 32);
    for (MeshInstance3D* b : cubes) {
        b->static_merge = true;
    }
    const int merged = red_pixels(frame());
    EXPECT_GE(merged * 10, whole * 9) << merged << " of " << whole;
}

// Each post with a material of its own, as builders make them: one look, one merge.
TEST_F(Offscreen, StaticMeshesOfOneLookMergeAndFollowTheirMaterialsAndVisibility) {
    std::vector<MeshInstance3D*> boxes;
    std::vector<std::shared_ptr<StandardMaterial3D>> own;
    for (float x : {1.0f, 3.0f}) {  // one merge cell
        auto& b = add<MeshInstance3D>("Post");
        b.set_mesh(primitives::box({0.8f, 0.8f, 0.8f}));
        own.push_back(StandardMaterial3D::create(Color(1, 1, 0)));
        own.back()->unshaded = true;
        b.set_material_override(own.back());
        b.set_position({x, 0, 0});
        b.static_merge = true;
        boxes.push_back(&b);
    }
    auto& cam = camera({2, 0, 5}, {2, 0, 0});
    const Vector2 left = cam.project_to_pixels({1, 0, 0.4f}, SIZE);
    const Vector2 right = cam.project_to_pixels({3, 0, 0.4f}, SIZE);
    Image img = frame();
    EXPECT_EQ(app->tree().service<Renderer>()->stats().draw_calls, 1u);
    expect_rgb(img, int(left.x), int(left.y), Color(1, 1, 0));
    expect_rgb(img, int(right.x), int(right.y), Color(1, 1, 0));
    // Either material changed after the merge shows on its own post only, and the posts stay
    // one draw: the merge carries their colours in its vertices.
    for (int changed : {0, 1}) {
        own[size_t(changed)]->albedo_color = Color(1, 0, 0);
        img = frame();
        EXPECT_EQ(app->tree().service<Renderer>()->stats().draw_calls, 1u);
        expect_rgb(img, int(left.x), int(left.y), changed == 0 ? Color(1, 0, 0) : Color(1, 1, 0));
        expect_rgb(img, int(right.x), int(right.y), changed == 1 ? Color(1, 0, 0) : Color(1, 1, 0));
        own[size_t(changed)]->albedo_color = Color(1, 1, 0);
    }
    img = frame();
    EXPECT_EQ(app->tree().service<Renderer>()->stats().draw_calls, 1u);
    boxes[1]->hide();
    img = frame();
    expect_rgb(img, int(left.x), int(left.y), Color(1, 1, 0));
    expect_rgb(img, int(right.x), int(right.y), Color(0, 0, 0));
    boxes[0]->set_position({1, 2, 0});  // moved out of that pixel: the merge is rebuilt
    img = frame();
    expect_rgb(img, int(left.x), int(left.y), Color(0, 0, 0));
}

// Posts of one look in different colours merge into one draw and look as they do unmerged,
// whether their colour is the material's, its vertex colours read as sRGB, or read as linear.
TEST_F(Offscreen, MergedPostsOfManyColoursLookAsTheyDoUnmerged) {
    struct Case {
        Color albedo;
        bool vertex;  // the box's vertices carry `tint`, read as albedo
        bool srgb;
        Color tint;
    } cases[] = {{Color(0.5f, 0.2f, 0.8f), false, true, Color(1, 1, 1)},
                 {Color(0.6f, 0.6f, 0.6f), true, true, Color(0.5f, 0.9f, 0.3f)},
                 {Color(1.0f, 0.5f, 1.0f), true, false, Color(0.2f, 0.5f, 0.7f)}};
    auto& cam = camera({2.5f, 0, 6}, {2.5f, 0, 0});  // all in one merge region
    std::vector<std::pair<Vector2, Vector2>> pixels;  // merged, unmerged
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SurfaceArrays a = primitives::box({0.8f, 0.8f, 0.8f})->surface(0).arrays;
        a.colors.assign(a.positions.size(), c.tint);
        auto mesh = std::make_shared<ArrayMesh>();
        mesh->add_surface(std::move(a));
        const float x = 1.0f + 1.5f * float(i);
        for (bool merge : {true, false}) {
            auto& b = add<MeshInstance3D>("Post");
            b.set_mesh(mesh);
            auto mat = StandardMaterial3D::create(c.albedo);
            mat->unshaded = true;
            mat->vertex_color_use_as_albedo = c.vertex;
            mat->vertex_color_is_srgb = c.srgb;
            b.set_material_override(mat);
            b.set_position({x, merge ? 0.8f : -0.8f, 0});
            b.static_merge = merge;
        }
        pixels.push_back({cam.project_to_pixels({x, 0.8f, 0.4f}, SIZE),
                          cam.project_to_pixels({x, -0.8f, 0.4f}, SIZE)});
    }
    const Image img = frame();
    EXPECT_EQ(app->tree().service<Renderer>()->stats().draw_calls, 4u);  // one merge, three apart
    for (const auto& [merged, apart] : pixels) {
        const Color want = img.get_pixel(int(apart.x), int(apart.y));
        EXPECT_GT(want.r + want.g + want.b, 0.3f);
        expect_rgb(img, int(merged.x), int(merged.y), want, 0.02f);
    }
}

// Moving copies of one mesh in one look (the tack of a field of horses, each horse building
// its own mesh and material) go out as one instanced draw, each copy where its node is; a copy
// of another colour or shape draws apart.
TEST_F(Offscreen, EqualMeshesOfOneLookDrawAsOneInstancedDraw) {
    std::vector<MeshInstance3D*> boxes;
    for (float x : {-2.0f, -0.7f, 0.7f, 2.0f}) {
        auto& b = add<MeshInstance3D>("Estribo");
        b.set_mesh(primitives::box({0.8f, 0.8f, 0.8f}));
        b.set_material_override(StandardMaterial3D::create(Color(0, 1, 1)));
        b.set_position({x, 0, 0});
        boxes.push_back(&b);
    }
    boxes[2]->set_scale({1, 1.5f, 1});
    auto& cam = camera({0, 0, 6}, {0, 0, 0});
    env->environment->ambient_light_color = Color(1, 1, 1);
    env->environment->ambient_light_energy = 1.0f;
    auto expect_colours = [&](const Image& img, const std::vector<Color>& colours) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Vector2 p =
                cam.project_to_pixels(boxes[i]->global_position() + Vector3(0, 0, 0.4f), SIZE);
            expect_rgb(img, int(p.x), int(p.y), colours[i], 0.15f);
        }
    };
    const Color cyan(0, 1, 1), red(1, 0, 0);
    expect_colours(frame(), {cyan, cyan, cyan, cyan});
    EXPECT_EQ(app->tree().service<Renderer>()->stats().draw_calls, 1u);
    static_cast<StandardMaterial3D&>(*boxes[1]->material_override()).albedo_color = red;
    boxes[3]->set_mesh(primitives::box({0.8f, 0.8f, 0.6f}));  // another shape
    expect_colours(frame(), {cyan, red, cyan, cyan});
    EXPECT_EQ(app->tree().service<Renderer>()->stats().draw_calls, 3u);
}

TEST_F(Offscreen, ShaderHooksTakeParametersByNameAndABrokenOneShowsMagenta) {
    auto& left = box(Color(1, 1, 1), true, {-1, 0, 0});
    auto hook = std::make_shared<ShaderMaterial>(R"(
        uniform vec4 color_pelaje : source_color = vec4(1.0, 0.0, 0.0, 1.0);
        uniform float brillo = 1.0;
        void fragment() { ALBEDO = color_pelaje.rgb * brillo; }
    )");
    hook->unshaded = true;
    hook->set_parameter("color_pelaje", Color(0.5f, 1.0f, 0.0f));  // sRGB, converted to linear
    left.set_material_override(hook);
    auto& right = box(Color(1, 1, 1), true, {1, 0, 0});
    auto broken = std::make_shared<ShaderMaterial>("void fragment() { ALBEDO = no_such_thing; }");
    broken->set_resource_name("Roto");
    right.set_material_override(broken);
    auto& cam = camera({0, 0, 5}, {0, 0, 0});
    std::vector<std::string> warnings;
    set_log_sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warn)
            warnings.emplace_back(line);
    });
    Image img = frame();
    img = frame();  // a second frame must not repeat the warning
    set_log_sink({});
    const Vector2 l = cam.project_to_pixels({-1, 0, 0.5f}, SIZE);
    const Vector2 r = cam.project_to_pixels({1, 0, 0.5f}, SIZE);
    expect_rgb(img, int(l.x), int(l.y), Color(0.5f, 1.0f, 0.0f), 0.03f);
    expect_rgb(img, int(r.x), int(r.y), Color(1, 0, 1));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Roto"), std::string::npos);
}

TEST_F(Offscreen, AHookThatLeavesRoughnessAloneIsLitLikeARoughStandardMaterial) {
    // Three grey metal balls lit from the camera: a rough standard material and, mirrored across
    // the middle, a hook that never sets ROUGHNESS; between them a hook that makes itself
    // smooth. Metal shows only its highlight: the outer two spread it alike, the smooth one
    // gathers it to a point.
    auto standard = StandardMaterial3D::create(Color(0.5f, 0.5f, 0.5f));
    standard->specular = 1.0f;
    standard->metallic = 1.0f;
    const std::pair<float, std::shared_ptr<Material>> balls[] = {
        {-1.1f, standard},
        {0.0f, std::make_shared<ShaderMaterial>(
                   "void fragment() { ALBEDO = vec3(0.214); SPECULAR = 1.0; METALLIC = 1.0;"
                   "ROUGHNESS = 0.1; }")},
        {1.1f, std::make_shared<ShaderMaterial>(
                   "void fragment() { ALBEDO = vec3(0.214); SPECULAR = 1.0; METALLIC = 1.0; }")}};
    for (const auto& [x, material] : balls) {
        auto& mi = add<MeshInstance3D>("Ball");
        mi.set_mesh(primitives::sphere(0.5, 48, 24));
        mi.set_material_override(material);
        mi.set_position({x, 0, 0});
    }
    auto& cam = camera({0, 0, 6}, {0, 0, 0});
    cam.fov = 40.0f;
    auto& sun = add<DirectionalLight3D>("Sun");
    sun.look_at_from_position({0, 0, 6}, {0, 0, 0});
    const Image img = frame();
    // Where the surface turns 30 degrees from the light, outwards from the middle.
    auto aside = [&](float x, float side) {
        const Vector2 p = cam.project_to_pixels({x + side * 0.25f, 0, 0.433f}, SIZE);
        return img.get_pixel(int(p.x), int(p.y)).r;
    };
    EXPECT_GT(aside(-1.1f, -1), 0.3f);
    EXPECT_NEAR(aside(1.1f, 1), aside(-1.1f, -1), 0.03f);
    EXPECT_LT(aside(0.0f, 1), 0.1f);
}

TEST_F(Offscreen, TransparentSurfacesBlendBackToFront) {
    // Added near first, so only sorting by depth puts the red one over the blue one.
    for (auto [c, z] : {std::pair{Color(1, 0, 0, 0.5f), 1.0f}, {Color(0, 0, 1, 0.5f), -1.0f}}) {
        auto& mi = box(c, true, {0, 0, z});
        mi.set_scale({2, 2, 0.1f});
        static_cast<StandardMaterial3D&>(*mi.material_override()).transparency =
            Transparency::Alpha;
    }
    camera({0, 0, 5}, {0, 0, 0});
    const Color c = frame().get_pixel(32, 32);
    EXPECT_GT(c.r, c.b + 0.1f);
    EXPECT_GT(c.b, 0.1f);  // the far one still shows through
}

// Draws a picture over the left half of the canvas and a white square clipped to its
// upper-right quarter, straight into the draw list (the UI library is not linked here).
struct TwoCommands final : CanvasProducer {
    std::shared_ptr<Image> picture = Image::create(1, 2, ImageFormat::RGBA8);
    Vector2 seen{0.0f};
    TwoCommands() {
        picture->set_pixel(0, 0, Color(1, 0, 0));
        picture->set_pixel(0, 1, Color(0, 0, 1));
    }
    void quad(ui::CanvasDrawList& out, Vector2 a, Vector2 b, Color c) {
        const auto base = static_cast<uint32_t>(out.vertices.size());
        out.vertices.push_back({a, {0, 0}, c});
        out.vertices.push_back({{b.x, a.y}, {1, 0}, c});
        out.vertices.push_back({b, {1, 1}, c});
        out.vertices.push_back({{a.x, b.y}, {0, 1}, c});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            out.indices.push_back(base + i);
        }
        out.commands.back().index_count += 6;
    }
    void build_canvas(Vector2 size, ui::CanvasDrawList& out) override {
        seen = size;
        ui::CanvasDrawCommand pic;
        pic.texture.image = picture;
        pic.texture.filter = false;
        pic.first_index = 0;
        out.commands.push_back(pic);
        quad(out, {0, 0}, {size.x / 2, size.y}, Color(1, 1, 1, 1));
        ui::CanvasDrawCommand clipped;
        clipped.clipped = true;
        clipped.clip = ui::Rect2(size.x / 2, 0, size.x / 2, size.y / 2);
        clipped.first_index = static_cast<uint32_t>(out.indices.size());
        out.commands.push_back(clipped);
        quad(out, {size.x / 4, 0}, size, Color(1, 1, 1, 1));
    }
};

// The interface goes to the driver at a different point when the view has a world to collect
// (after the collection) than when it has none, and a still view copies its world instead of
// drawing it: the interface must come out the same every way.
TEST_F(Offscreen, CanvasDrawsOverTheSceneUprightAndClipped) {
    auto producer = std::make_shared<TwoCommands>();
    app->tree().set_service<CanvasProducer>(producer);
    auto check = [&](const char* how) {
        SCOPED_TRACE(how);
        const Image img = frame();
        EXPECT_EQ(producer->seen, Vector2(SIZE));
        expect_rgb(img, 10, 10, Color(1, 0, 0));  // the picture's top row at the top
        expect_rgb(img, 10, 54, Color(0, 0, 1));
        expect_rgb(img, 54, 10, Color(1, 1, 1));  // inside the clip
        expect_rgb(img, 20, 54, Color(0, 0, 1));  // the picture is not covered outside the clip
        return img.get_pixel(54, 54);  // clipped away: the world or the background
    };
    EXPECT_EQ(check("no camera"), Color(0, 0, 0));
    box(Color(0, 1, 0), true, Vector3(0, 0, 0));
    camera(Vector3(0, 0, 1.2f), Vector3(0, 0, 0));  // the box fills the view
    const Color world = check("a camera over a green box");
    EXPECT_GT(world.g, 0.5f);
    EXPECT_EQ(check("the same view again, copied"), world);
}

// Lays every label out as one square of 100 px in the label's colour, no glyphs needed.
struct SquareText final : TextMeshProvider {
    int builds = 0;
    void build_text(const Label3D& label, ui::CanvasDrawList& out) override {
        ++builds;
        out.commands.push_back({});
        for (Vector2 p : {Vector2(-50, -50), Vector2(50, -50), Vector2(50, 50), Vector2(-50, 50)}) {
            out.vertices.push_back({p, Vector2(0.0f), label.modulate});
        }
        out.indices = {0, 1, 2, 0, 2, 3};
        out.commands.back().index_count = 6;
    }
};

TEST_F(Offscreen, Label3DDrawsWhatTheTextProviderLaysOut) {
    auto provider = std::make_shared<SquareText>();
    app->tree().set_service<TextMeshProvider>(provider);
    auto& label = add<Label3D>("Numero");
    label.text = "7";
    label.modulate = Color(0, 1, 1);
    label.pixel_size = 0.01f;  // the square is 1 m wide
    label.billboard = BillboardMode::Enabled;
    label.set_position({0.8f, 0, 0});
    auto& cam = camera({0, 0, 4}, {0, 0, 0});
    frame();
    const Image img = frame();
    const Vector2 at = cam.project_to_pixels({0.8f, 0, 0}, SIZE);
    expect_rgb(img, int(at.x), int(at.y), Color(0, 1, 1));
    expect_rgb(img, 4, 32, Color(0, 0, 0));
    EXPECT_EQ(provider->builds, 1);  // unchanged text is laid out once
}

// Labels whose text lies on one font page (the saddle cloths' numbers) share the page's GPU
// copy: it goes up once, not once per label, and when a glyph is added to it every label
// draws the new page.
TEST_F(Offscreen, LabelsOnOneFontPageShareItsTextureAndSeeItChange) {
    struct PageText final : TextMeshProvider {
        std::shared_ptr<Image> page = Image::create(4, 4, ImageFormat::RGBA8);
        void build_text(const Label3D& label, ui::CanvasDrawList& out) override {
            out.commands.push_back({});
            out.commands.back().texture.image = page;
            for (Vector2 p : {Vector2(-50, -50), Vector2(50, -50), Vector2(50, 50),
                              Vector2(-50, 50)}) {
                out.vertices.push_back({p, Vector2(0.5f), label.modulate});
            }
            out.indices = {0, 1, 2, 0, 2, 3};
            out.commands.back().index_count = 6;
        }
    };
    auto provider = std::make_shared<PageText>();
    provider->page->fill(Color(0, 1, 0));
    app->tree().set_service<TextMeshProvider>(provider);
    auto& cam = camera({0, 0, 6}, {0, 0, 0});
    frame();
    const long before = driver->renderer()->live_objects().textures;
    const float xs[] = {-1.5f, -0.5f, 0.5f, 1.5f};
    for (float x : xs) {
        auto& label = add<Label3D>("Numero");
        label.text = "7";
        label.pixel_size = 0.008f;
        label.set_position({x, 0, 0});
    }
    Image img = frame();
    EXPECT_EQ(driver->renderer()->live_objects().textures, before + 1);
    for (float x : xs) {
        const Vector2 at = cam.project_to_pixels({x, 0, 0}, SIZE);
        expect_rgb(img, int(at.x), int(at.y), Color(0, 1, 0));
    }
    provider->page->fill(Color(1, 0, 0));  // a glyph added: the page changes for everyone
    provider->page->mark_changed();
    img = frame();
    EXPECT_EQ(driver->renderer()->live_objects().textures, before + 1);
    for (float x : xs) {
        const Vector2 at = cam.project_to_pixels({x, 0, 0}, SIZE);
        expect_rgb(img, int(at.x), int(at.y), Color(1, 0, 0));
    }
}

// A view that looks as it did copies its still part, while what the shader clock animates is
// drawn every frame; any change to the still part draws it again.
TEST_F(Offscreen, AStillViewCopiesItsStillPartAndKeepsDrawingTheAnimatedOne) {
    auto& still = box(Color(1, 0, 0), true, {-1, 0, 0});
    auto& clocked = box(Color(1, 1, 1), true, {1, 0, 0});
    auto flag = std::make_shared<ShaderMaterial>(
        "uniform vec4 tinte : source_color = vec4(0.0, 0.0, 1.0, 1.0);\n"
        "void fragment() { ALBEDO = tinte.rgb + vec3(0.0 * TIME); }\n");
    flag->unshaded = true;
    clocked.set_material_override(flag);
    auto& cam = camera({0, 0, 5}, {0, 0, 0});
    const Vector2 l = cam.project_to_pixels({-1, 0, 0.5f}, SIZE);
    const Vector2 r = cam.project_to_pixels({1, 0, 0.5f}, SIZE);
    const RenderStats& stats = driver->renderer()->stats();
    frame();
    frame();  // the same twice: the still part is kept
    EXPECT_EQ(stats.still_reused, 0u);
    Image img = frame();
    EXPECT_EQ(stats.still_reused, 1u);
    expect_rgb(img, int(l.x), int(l.y), Color(1, 0, 0));
    expect_rgb(img, int(r.x), int(r.y), Color(0, 0, 1));
    flag->set_parameter("tinte", Variant(Color(0, 1, 0)));
    img = frame();
    EXPECT_EQ(stats.still_reused, 1u);
    expect_rgb(img, int(l.x), int(l.y), Color(1, 0, 0));
    expect_rgb(img, int(r.x), int(r.y), Color(0, 1, 0));
    static_cast<StandardMaterial3D&>(*still.material_override()).albedo_color = Color(1, 1, 0);
    img = frame();
    EXPECT_EQ(stats.still_reused, 0u);
    expect_rgb(img, int(l.x), int(l.y), Color(1, 1, 0));
    still.set_position({-1, 3, 0});  // out of that pixel
    frame();
    img = frame();
    EXPECT_EQ(stats.still_reused, 0u);
    expect_rgb(img, int(l.x), int(l.y), Color(0, 0, 0));
    img = frame();
    EXPECT_EQ(stats.still_reused, 1u);
    expect_rgb(img, int(l.x), int(l.y), Color(0, 0, 0));
    expect_rgb(img, int(r.x), int(r.y), Color(0, 1, 0));
}

// A view at rest over merged scenery draws again what changed in the merge: a post's colour
// changed in place, then the post moved within its cell.
TEST_F(Offscreen, AStillViewRedrawsMergedSceneryThatChanged) {
    auto& post = box(Color(1, 0, 0), true, {1, 0, 0});
    post.static_merge = true;
    auto& cam = camera({1, 0, 5}, {1, 0, 0});
    const Vector2 p = cam.project_to_pixels({1, 0, 0.5f}, SIZE);
    const RenderStats& stats = driver->renderer()->stats();
    frame();
    frame();
    Image img = frame();
    ASSERT_EQ(stats.still_reused, 1u);
    expect_rgb(img, int(p.x), int(p.y), Color(1, 0, 0));
    static_cast<StandardMaterial3D&>(*post.material_override()).albedo_color = Color(0, 1, 0);
    img = frame();
    expect_rgb(img, int(p.x), int(p.y), Color(0, 1, 0));
    post.set_position({1, 3, 0});
    img = frame();
    expect_rgb(img, int(p.x), int(p.y), Color(0, 0, 0));
}

TEST_F(Offscreen, SubViewportOnceKeepsItsPicture) {
    auto& view = add<SubViewport>("Foto");
    view.own_world_3d = true;
    view.set_size({32, 32});
    view.update_mode = UpdateMode::Once;
    auto& b = box(Color(1, 0, 0), true, {0, 0, 0}, &view);
    camera({0, 0, 3}, {0, 0, 0}, &view);
    driver->step();
    Image first = capture(view);
    ASSERT_EQ(first.width(), 32);
    expect_rgb(first, 16, 16, Color(1, 0, 0));
    EXPECT_EQ(view.update_mode, UpdateMode::Disabled);

    static_cast<StandardMaterial3D&>(*b.material_override()).albedo_color = Color(0, 1, 0);
    driver->step();
    expect_rgb(capture(view), 16, 16, Color(1, 0, 0));  // disabled: the old picture stays
    view.update_mode = UpdateMode::Once;
    driver->step();
    expect_rgb(capture(view), 16, 16, Color(0, 1, 0));
    // The main view has no camera of its own: only the background.
    expect_rgb(capture(main_viewport(app->tree())), 32, 32, Color(0, 0, 0));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// What the renderer made for a view, its meshes and its materials goes with them; materials
// with the same code share one shader.
TEST_F(Offscreen, GLObjectsGoWithTheViewsMeshesAndMaterialsThatMadeThem) {
    driver->step();
    const GLObjectCounts base = driver->renderer()->live_objects();
    auto& view = add<SubViewport>("Probador");
    view.own_world_3d = true;
    view.set_size({32, 32});
    view.update_mode = UpdateMode::Always;
    for (float x : {-1.0f, 1.0f}) {
        auto& b = box(Color(1, 1, 1), true, {x, 0, 0}, &view);
        b.set_mesh(primitives::box());  // a mesh of its own
        auto m = std::make_shared<ShaderMaterial>(
            "uniform vec4 tinte : source_color = vec4(1.0, 0.0, 0.0, 1.0);\n"
            "void fragment() { ALBEDO = tinte.rgb; }\n");
        m->unshaded = true;
        b.set_material_override(m);
    }
    auto& cam = camera({0, 0, 4}, {0, 0, 0}, &view);
    driver->step();
    const Vector2 p = cam.project_to_pixels({-1, 0, 0.5f}, {32, 32});
    expect_rgb(capture(view), int(p.x), int(p.y), Color(1, 0, 0));
    const GLObjectCounts con_vista = driver->renderer()->live_objects();
    EXPECT_EQ(con_vista.framebuffers, base.framebuffers + 1);  // the view's picture
    EXPECT_EQ(con_vista.programs, base.programs + 1);
    EXPECT_GE(con_vista.vertex_arrays, base.vertex_arrays + 2);

    view.queue_free();
    driver->run(301);  // the renderer looks for what is gone every few seconds
    const GLObjectCounts sin_vista = driver->renderer()->live_objects();
    EXPECT_EQ(sin_vista.framebuffers, base.framebuffers);
    EXPECT_EQ(sin_vista.renderbuffers, base.renderbuffers);
    EXPECT_EQ(sin_vista.textures, base.textures);
    EXPECT_EQ(sin_vista.vertex_arrays, base.vertex_arrays);
    EXPECT_EQ(sin_vista.buffers, base.buffers);
}

}  // namespace
}  // namespace engine
