// glTF import: a small skinned model written here with tinygltf, read back through the
// resource loader, and what a broken file gives.
#include "engine/app/GfxClasses.h"
#include "engine/core/Log.h"
#include "engine/resources/GltfScene.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/BoneAttachment3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace engine {
namespace {

// Appends raw bytes as a buffer view (and an accessor when `type` is given).
struct Builder {
    // Left open to the tests, whose tweaks damage the finished model through it.
    tinygltf::Model m;
    // All the data goes into this one buffer, so the views below can name buffer 0.
    Builder() { m.buffers.emplace_back(); }

    // Returns the new view's index, which is how accessors and images refer to it.
    int view(const void* data, size_t size) {
        auto& buf = m.buffers[0].data;
        // glTF wants data aligned to its component size. The three 16-bit indices take 6 bytes, so
        // the next view begins after 2 bytes of padding. The offset below is read only after this.
        while (buf.size() % 4)
            buf.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buf.size();
        v.byteLength = size;
        const auto* p = static_cast<const unsigned char*>(data);
        buf.insert(buf.end(), p, p + size);
        m.bufferViews.push_back(v);
        return int(m.bufferViews.size()) - 1;
    }
    template <class T>
    int accessor(const std::vector<T>& data, int component, int type, size_t count) {
        // The count is in elements, not in numbers: nine floats of positions are 3 VEC3s. Nothing
        // here compares it with the data. The returned index is what attributes, samplers and
        // skins store.
        tinygltf::Accessor a;
        a.bufferView = view(data.data(), data.size() * sizeof(T));
        a.componentType = component;
        a.type = type;
        a.count = count;
        m.accessors.push_back(a);
        return int(m.accessors.size()) - 1;
    }
};

// The test model, written as `name`.glb after `tweak` has had its way with it.
std::string write_model(const std::string& dir, const std::function<void(Builder&)>& tweak = {},
                        const std::string& name = "Judge") {
    Builder b;
    auto& m = b.m;
    m.asset.version = "2.0";
    // Joints: Hip at the origin, Neck 1 m up; Hat (a plain mesh) hangs from Neck.
    tinygltf::Node hip, neck, body, hat;
    hip.name = "Hip";
    hip.children = {1};
    neck.name = "Neck";
    neck.translation = {0, 1, 0};
    neck.children = {3};
    body.name = "Body";
    body.mesh = 0;
    body.skin = 0;
    hat.name = "Hat";
    hat.mesh = 1;
    hat.translation = {0, 0.5, 0};
    // The order fixes the indices used in children, joints and animation targets: Hip 0, Neck 1,
    // Body 2, Hat 3. The tweaks count on it too, and the nodes they append start at 4.
    m.nodes = {hip, neck, body, hat};
    tinygltf::Scene scene;
    // Body is a root beside Hip, so the skinned mesh is outside the joint chain in the file.
    scene.nodes = {0, 2};
    m.scenes.push_back(scene);
    m.defaultScene = 0;

    // One counter-clockwise triangle (front towards +Z in glTF terms), all on Neck.
    const std::vector<float> pos = {0, 1, 0, 1, 1, 0, 0, 2, 0};
    // These numbers index the skin's joint list, not the nodes. Entry 1 of {0, 1} is Neck, and
    // each vertex gives it the full weight.
    const std::vector<uint16_t> joints = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<uint16_t> idx = {0, 1, 2};
    tinygltf::Primitive prim;
    prim.attributes["POSITION"] =
        b.accessor(pos, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3);
    // glTF requires bounds on a position accessor. back() is that accessor only until the next one
    // is added, so this has to follow at once.
    m.accessors.back().minValues = {0, 1, 0};
    m.accessors.back().maxValues = {1, 2, 0};
    prim.attributes["JOINTS_0"] =
        b.accessor(joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, 3);
    prim.attributes["WEIGHTS_0"] =
        b.accessor(weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 3);
    prim.indices = b.accessor(idx, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 3);
    prim.material = 0;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh body_mesh;
    body_mesh.name = "BodyMesh";
    body_mesh.primitives = {prim};
    // The hat uses the same positions and indices. Without joints and weights it is a plain mesh,
    // which the importer has to hang on the bone.
    tinygltf::Primitive hat_prim = prim;
    hat_prim.attributes.erase("JOINTS_0");
    hat_prim.attributes.erase("WEIGHTS_0");
    tinygltf::Mesh hat_mesh;
    hat_mesh.name = "HatMesh";
    hat_mesh.primitives = {hat_prim};
    m.meshes = {body_mesh, hat_mesh};

    // Inverse bind matrices: the inverse of each joint's rest in model space.
    std::vector<float> ibm(32, 0.0f);
    const glm::mat4 inv_hip(1.0f);
    const glm::mat4 inv_neck = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0)));
    // Each matrix is 16 floats, or 64 bytes, and both glm and glTF store it by columns, so it can
    // be copied as it is. Neck's moves by -1 in y, undoing its rest position.
    std::memcpy(ibm.data(), glm::value_ptr(inv_hip), 64);
    std::memcpy(ibm.data() + 16, glm::value_ptr(inv_neck), 64);
    tinygltf::Skin skin;
    skin.joints = {0, 1};
    skin.inverseBindMatrices =
        b.accessor(ibm, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 2);
    m.skins.push_back(skin);

    // An embedded 2x2 picture: top row red, bottom row blue.
    Image pic(2, 2, ImageFormat::RGBA8);
    pic.set_pixel(0, 0, Color(1, 0, 0));
    pic.set_pixel(1, 0, Color(1, 0, 0));
    pic.set_pixel(0, 1, Color(0, 0, 1));
    pic.set_pixel(1, 1, Color(0, 0, 1));
    const std::vector<uint8_t> png = pic.encode_png();
    tinygltf::Image gi;
    gi.name = "Tela";
    gi.mimeType = "image/png";
    // An image points straight at a buffer view, so it gets no accessor.
    gi.bufferView = b.view(png.data(), png.size());
    m.images.push_back(gi);
    tinygltf::Texture tex;
    tex.source = 0;
    m.textures.push_back(tex);
    tinygltf::Material mat;
    mat.name = "Juez_Traje";
    // The index names a texture, which in turn names the image through its source.
    mat.pbrMetallicRoughness.baseColorTexture.index = 0;
    m.materials.push_back(mat);

    // "Nod": Neck turns 90 degrees about X over one second.
    const std::vector<float> times = {0.0f, 1.0f};
    const glm::quat q1 = glm::angleAxis(float(PI / 2), glm::vec3(1, 0, 0));
    // glTF stores a quaternion as x, y, z, w, so the first key is no rotation. The parts are
    // written one by one so as not to depend on glm's own order.
    const std::vector<float> rots = {0, 0, 0, 1, q1.x, q1.y, q1.z, q1.w};
    tinygltf::Animation anim;
    anim.name = "Nod";
    tinygltf::AnimationSampler smp;
    smp.input = b.accessor(times, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, 2);
    // A sampler's time accessor needs its bounds as well.
    m.accessors.back().minValues = {0};
    m.accessors.back().maxValues = {1};
    smp.output = b.accessor(rots, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 2);
    smp.interpolation = "LINEAR";
    anim.samplers.push_back(smp);
    tinygltf::AnimationChannel ch;
    ch.sampler = 0;
    // Node 1 is Neck, so only its rotation is animated.
    ch.target_node = 1;
    ch.target_path = "rotation";
    anim.channels.push_back(ch);
    m.animations.push_back(anim);
    // Without a uri the buffer is written into the .glb's own binary chunk.
    m.buffers[0].uri.clear();
    // Runs last, so a tweak finds the model complete. The default is an empty function, and
    // calling that would throw.
    if (tweak) {
        tweak(b);
    }

    const std::string file = dir + "/" + name + ".glb";
    tinygltf::TinyGLTF writer;
    // The flags ask for a buffer inside the file and for the binary form, without readable JSON
    // layout.
    EXPECT_TRUE(writer.WriteGltfSceneToFile(&m, file, false, true, false, true));
    return file;
}

std::string temp_folder() {
    // The process number keeps test programs running at the same time out of each other's folders.
    auto dir = std::filesystem::temp_directory_path() / ("zrv_gltf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

TEST(GltfScene, RoundTripOfASkinnedModel) {
    const std::string dir = temp_folder();
    write_model(dir);
    ResourceLoader loader;
    loader.add_root(dir);
    register_gfx_resources(loader);
    std::unique_ptr<Node> root = loader.instance("Judge");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Judge");
    EXPECT_FALSE(root->scene_file_path().empty());

    // The file has no node of this name: the importer makes the skeleton from the joints.
    auto* sk = root->get_node_as<Skeleton3D>("Skeleton3D");
    ASSERT_NE(sk, nullptr);
    ASSERT_EQ(sk->get_bone_count(), 2);
    const int neck = sk->find_bone("Neck");
    EXPECT_EQ(sk->get_bone_parent(neck), sk->find_bone("Hip"));
    EXPECT_NEAR(sk->get_bone_global_rest(neck).origin.y, 1.0f, 1e-5f);

    // Body was a scene root in the file and is found under the skeleton after import.
    auto* body = sk->get_node_as<MeshInstance3D>("Body");
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->skin());
    ASSERT_EQ(body->skin()->bind_count(), 2u);
    EXPECT_EQ(body->skin()->binds[1].name, "Neck");
    // The bind pose maps mesh space into the bone's space: the inverse of its global rest.
    EXPECT_TRUE(body->skin()->binds[1].pose.is_equal_approx(
        sk->get_bone_global_rest(neck).affine_inverse()));
    const SurfaceArrays& arr = body->mesh()->surface(0).arrays;
    ASSERT_TRUE(arr.is_skinned());
    EXPECT_EQ(arr.bones[0][0], 1);
    // Turned clockwise: the file's 0, 1, 2 becomes 0, 2, 1.
    EXPECT_EQ(arr.indices, (std::vector<uint32_t>{0, 2, 1}));
    // The triangle reaches from y 1 to y 2.
    EXPECT_NEAR(body->get_aabb().size.y, 1.0f, 1e-5f);

    auto* mat = dynamic_cast<StandardMaterial3D*>(body->active_material(0).get());
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->resource_name(), "Juez_Traje");
    ASSERT_TRUE(mat->albedo_texture);
    EXPECT_TRUE(mat->albedo_texture->embedded);
    EXPECT_EQ(mat->albedo_texture->image()->get_pixel(0, 0), Color(1, 0, 0, 1));  // top row first

    // Hat hung from the Neck joint, and a bone is not a node, so an attachment named after the
    // bone carries it.
    auto* att = dynamic_cast<BoneAttachment3D*>(sk->find_child_by_name("BoneAttachment_Neck"));
    ASSERT_NE(att, nullptr);
    auto* hat = att->get_node_as<MeshInstance3D>("Hat");
    ASSERT_NE(hat, nullptr);
    // Neck's height of 1 plus the hat's own 0.5.
    EXPECT_NEAR(hat->global_position().y, 1.5f, 1e-5f);

    auto* player = root->get_node_as<AnimationPlayer>("AnimationPlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->parent(), root.get());
    ASSERT_TRUE(player->has_animation("Nod"));
    player->play("Nod");
    // No frame is stepped before the checks, so seek has to apply the pose by itself.
    player->seek(1.0);
    // pose = rest^-1 * animated local: the bone keeps its rest offset and turns about X.
    const Transform3D g = sk->get_bone_global_pose(neck);
    EXPECT_NEAR(g.origin.y, 1.0f, 1e-4f);
    EXPECT_NEAR(g.basis[1].z, 1.0f, 1e-4f);  // local +Y now points along +Z
    // The hat's offset of 0.5 along the bone's Y now points along Z, which shows that the
    // attachment follows the pose and not just the rest.
    EXPECT_NEAR(hat->global_position().z, 0.5f, 1e-4f);

    // A second instance shares the mesh resource.
    std::unique_ptr<Node> again = loader.instance("Judge.glb");
    auto* body2 = again->get_node_as<MeshInstance3D>("Skeleton3D/Body");
    ASSERT_NE(body2, nullptr);
    // The pointers are compared, so an equal copy would not do.
    EXPECT_EQ(body2->mesh(), body->mesh());
    std::filesystem::remove_all(dir);
}

// Instances `file` from `dir` and hands back the warnings it gave.
std::unique_ptr<Node> instance_watching(const std::string& dir, const std::string& file,
                                        std::vector<std::string>& r_lines) {
    // The sink holds a reference to the caller's list, so it has to be removed before returning,
    // or a later warning would write to a list that may be gone.
    set_log_sink([&](LogLevel level, std::string_view line) {
        // Only warnings are kept, so messages of other levels do not upset the count of one line.
        if (level == LogLevel::Warn)
            r_lines.emplace_back(line);
    });
    // A new loader for each call matters to the damaged files, which reuse one file name: a loader
    // that had already read it could hand back the earlier model.
    ResourceLoader loader;
    loader.add_root(dir);
    register_gfx_resources(loader);
    std::unique_ptr<Node> root = loader.instance(file);
    set_log_sink({});
    return root;
}

TEST(GltfScene, CorruptFileGivesOneLineAndAMagentaStandIn) {
    const std::string dir = temp_folder() + "_bad";
    std::filesystem::create_directories(dir);
    // The text begins like a binary glTF file, but no valid header follows.
    std::ofstream(dir + "/Broken.glb") << "glTF not really";
    std::vector<std::string> lines;
    std::unique_ptr<Node> root = instance_watching(dir, "Broken.glb", lines);
    // A file that cannot be read still gives a node, so a caller gets something to place in the
    // scene.
    ASSERT_NE(root, nullptr);
    auto* box = root->get_node_as<MeshInstance3D>("StandIn");
    ASSERT_NE(box, nullptr);
    auto* mat = dynamic_cast<StandardMaterial3D*>(box->active_material(0).get());
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->albedo_color, Color(1, 0, 1, 1));
    // Stops the test here if the count is wrong, because the next check reads the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Broken.glb"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(GltfScene, AnArmatureAboveTheTopJointKeepsItsAnimation) {
    // The usual layout of modelling tools: the joints hang under a plain "Armature" node.
    const std::string dir = temp_folder() + "_armature";
    std::filesystem::create_directories(dir);
    write_model(dir, [](Builder& b) {
        tinygltf::Node armature;
        armature.name = "Armature";
        armature.children = {0};
        armature.translation = {0, 0, 2};
        b.m.nodes.push_back(armature);
        // The new node is number 4 and takes Hip's place among the roots, since Hip is now its
        // child.
        b.m.scenes[0].nodes = {4, 2};
    });
    ResourceLoader loader;
    loader.add_root(dir);
    register_gfx_resources(loader);
    std::unique_ptr<Node> root = loader.instance("Judge");
    ASSERT_NE(root, nullptr);
    // The skeleton takes the place of the top joint, so it is found below the armature node and
    // not directly under the root.
    auto* sk = root->get_node_as<Skeleton3D>("Armature/Skeleton3D");
    ASSERT_NE(sk, nullptr);
    auto* player = root->get_node_as<AnimationPlayer>("AnimationPlayer");
    ASSERT_NE(player, nullptr);
    player->play("Nod");
    player->seek(1.0);
    // The bone pose is relative to the skeleton, so the armature's shift of 2 does not enter and
    // Neck turns as it does without it.
    EXPECT_NEAR(sk->get_bone_global_pose(sk->find_bone("Neck")).basis[1].z, 1.0f, 1e-4f);
    std::filesystem::remove_all(dir);
}

TEST(GltfScene, EveryDamagedIndexOrSizeGivesOneLineAndTheStandIn) {
    const std::string dir = temp_folder() + "_damaged";
    std::filesystem::create_directories(dir);
    // Returns a reference, so the cases change the model itself. The hat uses the same accessor
    // and is damaged along with the body.
    const auto position = [](Builder& b) -> tinygltf::Accessor& {
        return b.m.accessors[b.m.meshes[0].primitives[0].attributes["POSITION"]];
    };
    // The overflow case relies on 64-bit arithmetic: the largest value / 12 + 2, times 12 bytes,
    // wraps round to 20, which would seem to fit the 36 bytes of positions. The plain case asks
    // for 4 vertices, 48 bytes. Each case breaks one thing in a model that is otherwise good.
    const struct {
        const char* what;
        std::function<void(Builder&)> tweak;
    } cases[] = {
        {"colour accessor out of range", [](Builder& b) { b.m.meshes[0].primitives[0].attributes["COLOR_0"] = 99; }},
        {"index accessor out of range", [](Builder& b) { b.m.meshes[0].primitives[0].indices = 1000; }},
        // count * stride wraps round to a small number
        {"count that overflows the size check",
         [&](Builder& b) { position(b).count = std::numeric_limits<size_t>::max() / 12 + 2; }},
        {"count past the buffer view", [&](Builder& b) { position(b).count = 4; }},
        {"byte offset past the buffer view", [&](Builder& b) { position(b).byteOffset = 1u << 30; }},
        {"float indices", [](Builder& b) {
             // glTF indices must be unsigned integers. -1e30 has no value in such a type, so the
             // component type has to be refused before anything is converted.
             const std::vector<float> idx = {0.0f, -1e30f, 2.0f};
             b.m.meshes[0].primitives[0].indices =
                 b.accessor(idx, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, 3);
         }},
        {"vertex index past the vertices", [](Builder& b) {
             // The vertices are 0, 1 and 2, so 3 is just past the end. The accessor itself is
             // valid, and only looking at the values finds this.
             const std::vector<uint32_t> idx = {0, 1, 3};
             b.m.meshes[0].primitives[0].indices =
                 b.accessor(idx, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, 3);
         }},
        {"joint index that is no integer", [](Builder& b) {
             // 1e20 fits no joint index, and floats are not allowed for this attribute.
             const std::vector<float> joints = {1, 0, 0, 0, 1e20f, 0, 0, 0, 1, 0, 0, 0};
             b.m.meshes[0].primitives[0].attributes["JOINTS_0"] =
                 b.accessor(joints, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 3);
         }},
        {"node naming a missing mesh", [](Builder& b) { b.m.nodes[3].mesh = 7; }},
        {"nodes that are each other's parent, one of them animated", [](Builder& b) {
             // These become nodes 4 and 5, each the child of the other. No scene root leads to
             // them, so only the animation's target does, and a walk up the parents from there
             // would not end.
             tinygltf::Node a, c;
             a.name = "A";
             a.children = {5};
             c.name = "C";
             c.children = {4};
             b.m.nodes.push_back(a);
             b.m.nodes.push_back(c);
             b.m.animations[0].channels[0].target_node = 4;
         }},
        {"a chain of nodes deeper than any model", [](Builder& b) {
             for (int i = 0; i < 20000; ++i) {
                 tinygltf::Node n;
                 n.name = "Eslabon";
                 // The size is read before the push, so each node points to the one added after
                 // it.
                 n.children = {int(b.m.nodes.size()) + 1};
                 b.m.nodes.push_back(n);
             }
             // The last link would name a node that does not exist. Clearing it leaves only valid
             // indices, so the depth is the one thing to refuse.
             b.m.nodes.back().children.clear();
             // Hangs the chain under Hat, which puts it within reach of the scene's roots.
             b.m.nodes[3].children = {4};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so the previous damage is gone.
        const std::string file = write_model(dir, c.tweak, "Damaged");
        std::vector<std::string> lines;
        std::unique_ptr<Node> root = instance_watching(dir, "Damaged.glb", lines);
        ASSERT_NE(root, nullptr);
        EXPECT_NE(root->get_node_as<MeshInstance3D>("StandIn"), nullptr);
        ASSERT_EQ(lines.size(), 1u) << lines.back();
        EXPECT_NE(lines[0].find("Damaged.glb"), std::string::npos) << lines[0];
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
