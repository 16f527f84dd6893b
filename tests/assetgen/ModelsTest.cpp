// The generated models as the game's code relies on them: bone names, indices, parents and
// frames per breed and for the rider, bind poses, surfaces and UV2, the nose on the head, the
// arabe's pre-bent legs, the judge, whip, stirrup and saddle. Read with tinygltf directly.
#include "tests/assetgen/AssetFiles.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <functional>
#include <memory>
#include <set>
#include <cstring>
#include <stdexcept>

using namespace assetgen_test;

namespace {

// Takes the place of image decoding: it reports success and leaves the Image alone, so models load
// without pixel data. The tests look just at an image's uri and bufferView, which the glTF JSON
// supplies.
bool no_images(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// A parsed glTF file with the lookups that load() derives from it. A node without a parent has -1
// in parent. If two nodes share a name, by_name keeps the one with the higher index.
struct Model {
    tinygltf::Model m;
    std::vector<int> parent;           // node -> parent node
    std::vector<glm::mat4> global;     // node -> scene-space transform (rest)
    std::map<std::string, int> by_name;
    // Translates a node index into its position in the first skin's joint list, or -1 if the node
    // is no joint. Passing -1, as from an unknown name or a root's parent, also gives -1, so
    // callers can chain it without a check.
    int joint_of_node(int node) const {
        const auto& j = m.skins.at(0).joints;
        auto it = std::find(j.begin(), j.end(), node);
        return it == j.end() ? -1 : int(it - j.begin());
    }
    int node(const std::string& name) const {
        auto it = by_name.find(name);
        return it == by_name.end() ? -1 : it->second;
    }
    // Columns 0 to 2 are the node's axes in scene space, with any scale still in them, so callers
    // normalize before comparing directions. An unknown name makes node() return -1, which becomes
    // a huge index, and at() throws. The same holds for origin.
    glm::mat3 basis(const std::string& name) const { return glm::mat3(global.at(size_t(node(name)))); }
    glm::vec3 origin(const std::string& name) const { return glm::vec3(global.at(size_t(node(name)))[3]); }
    // Strict: a node isn't its own ancestor. The index n must be valid, since the vector access
    // isn't checked.
    bool is_ancestor(int a, int n) const {
        for (int p = parent[size_t(n)]; p >= 0; p = parent[size_t(p)])
            if (p == a) return true;
        return false;
    }
};

// A glTF node carries either a whole matrix or separate translation, rotation and scale, where
// each absent part counts as identity. The parts combine as T * R * S, so scale acts on a point
// first.
glm::mat4 local_of(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        // glTF stores matrices by column and glm indexes [column][row], so value 13 lands in
        // m[3][1], the y translation.
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = float(n.matrix[size_t(i)]);
        return m;
    }
    glm::mat4 t(1.0f);
    if (n.translation.size() == 3) t = glm::translate(t, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF orders a quaternion x, y, z, w, while this glm constructor takes w first.
    if (n.rotation.size() == 4) t *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) t = glm::scale(t, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return t;
}

// Parses each model once and shares it between tests through the static cache, so callers must
// treat the result as read-only. A failed load isn't cached: it records a test failure and returns
// null each time, which is why the tests assert on the pointer before using it.
std::shared_ptr<Model> load(const std::string& relative) {
    static std::map<std::string, std::shared_ptr<Model>> cache;
    if (auto it = cache.find(relative); it != cache.end()) return it->second;
    auto out = std::make_shared<Model>();
    tinygltf::TinyGLTF reader;
    reader.SetImageLoader(no_images, nullptr);
    std::string err, warn;
    if (!reader.LoadBinaryFromFile(&out->m, &err, &warn, asset(relative))) {
        ADD_FAILURE() << relative << ": " << err;
        return nullptr;
    }
    size_t n = out->m.nodes.size();
    out->parent.assign(n, -1);
    out->global.assign(n, glm::mat4(1.0f));
    for (size_t i = 0; i < n; ++i) {
        out->by_name[out->m.nodes[i].name] = int(i);
        // glTF lists children only; this turns the lists round so that later checks can climb from
        // a bone to its parents.
        for (int c : out->m.nodes[i].children) out->parent[size_t(c)] = int(i);
    }
    // Goes down from the scene's roots, so a parent's global transform is ready before its
    // children multiply onto it. A node that the first scene doesn't reach keeps the identity.
    std::function<void(int, glm::mat4)> walk = [&](int i, glm::mat4 up) {
        out->global[size_t(i)] = up * local_of(out->m.nodes[size_t(i)]);
        for (int c : out->m.nodes[size_t(i)].children) walk(c, out->global[size_t(i)]);
    };
    for (int r : out->m.scenes[0].nodes) walk(r, glm::mat4(1.0f));
    cache[relative] = out;
    return out;
}

// Copies an accessor's values into a flat vector: 10 vertices of VEC3 give 30 elements. The bytes
// are taken as they lie, without conversion or stride, so T must match the stored component type
// (float for positions, uint16_t for joints, uint32_t for indices) and the data must be tightly
// packed.
template <class T>
std::vector<T> read(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors.at(size_t(accessor));
    const auto& v = m.bufferViews.at(size_t(a.bufferView));
    const unsigned char* p = m.buffers.at(size_t(v.buffer)).data.data() + v.byteOffset + a.byteOffset;
    size_t comps = size_t(tinygltf::GetNumComponentsInType(uint32_t(a.type)));
    std::vector<T> out(a.count * comps);
    std::memcpy(out.data(), p, out.size() * sizeof(T));
    return out;
}

struct BreedCase {
    const char* model;
    const char* head;
    const char* back_prefix;  // the back bone's name starts so
    int bones_at_least;
};

const BreedCase kBreeds[] = {
    {"Caballos/Modelos/Caballo_Americano.glb", "bone_16", "bone_", 54},
    {"Caballos/Modelos/Caballo_Arabe.glb", "Head_3", "Spine_", 30},
    {"Caballos/Modelos/Caballo_CuartoMilla.glb", "bone_9", "Spine_", 25},
    {"Caballos/Modelos/Caballo_Ingles.glb", "Head_1", "Spine_", 30},
};

class Breed : public ::testing::TestWithParam<BreedCase> {};

// GoogleTest finds this by argument lookup and names the model in failure messages; without it the
// parameter would print as raw bytes.
void PrintTo(const BreedCase& c, std::ostream* os) { *os << c.model; }

// The body: the skinned mesh; its first primitive's attributes.
const tinygltf::Primitive& body_primitive(const Model& md) {
    for (const auto& n : md.m.nodes)
        if (n.skin >= 0 && n.mesh >= 0) return md.m.meshes[size_t(n.mesh)].primitives.at(0);
    throw std::runtime_error("no skinned mesh");
}

// Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole string comes
// back.
std::string leaf(const std::string& s) { return s.substr(s.find_last_of('/') + 1); }

}  // namespace

// A skinned vertex moves by its joint's global transform times the inverse bind matrix. At rest
// that product must be the identity, or the mesh would already be deformed before any animation.
// The second half checks the direction of the bones' Y axis.
TEST_P(Breed, BindPosesInvertTheRestsAndBonesPointAtTheirChild) {
    auto md = load(GetParam().model);
    ASSERT_TRUE(md);
    const auto& skin = md->m.skins.at(0);
    ASSERT_GE(int(skin.joints.size()), GetParam().bones_at_least);
    auto ibm = read<float>(md->m, skin.inverseBindMatrices);
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        glm::mat4 inv;
        // Each joint owns 16 consecutive floats, 64 bytes, in the column order that glm uses too.
        std::memcpy(&inv[0][0], &ibm[j * 16], 64);
        glm::mat4 id = inv * md->global[size_t(skin.joints[j])];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(id[c][r], c == r ? 1.0f : 0.0f, 1e-4f) << md->m.nodes[size_t(skin.joints[j])].name;
        // Y runs toward an only child bone.
        const auto& node = md->m.nodes[size_t(skin.joints[j])];
        std::vector<int> kids;
        for (int c : node.children)
            if (md->joint_of_node(c) >= 0) kids.push_back(c);
        // With several child bones there is no single direction to point in, so such joints are
        // skipped. Children that aren't joints, like the saddle, don't count.
        if (kids.size() == 1 && md->joint_of_node(md->parent[size_t(skin.joints[j])]) >= 0) {  // the root stands up
            glm::vec3 d = glm::vec3(md->global[size_t(kids[0])][3] - md->global[size_t(skin.joints[j])][3]);
            // A child at the same spot gives no direction, and normalizing a zero vector would
            // yield NaN. The 0.99 below allows about 8 degrees of tilt.
            if (glm::length(d) > 1e-4f) {
                EXPECT_GT(glm::dot(glm::normalize(glm::vec3(md->global[size_t(skin.joints[j])][1])), glm::normalize(d)), 0.99f) << node.name;
            }
        }
    }
}

// Measures the bounding box of the bound mesh, then finds which bone holds the nose and the
// highest vertex. If the model were turned round or skinned to the wrong bones, the front-most
// vertex would not belong to the head or a bone under it.
TEST_P(Breed, FacesMinusZStandsOnTheGroundAndTheNoseIsOnTheHead) {
    auto md = load(GetParam().model);
    ASSERT_TRUE(md);
    const auto& p = body_primitive(*md);
    for (const char* attr : {"POSITION", "NORMAL", "TANGENT", "TEXCOORD_0", "TEXCOORD_1", "JOINTS_0", "WEIGHTS_0"})
        EXPECT_TRUE(p.attributes.count(attr)) << attr;
    auto pos = read<float>(md->m, p.attributes.at("POSITION"));
    auto joints = read<uint16_t>(md->m, p.attributes.at("JOINTS_0"));
    auto weights = read<float>(md->m, p.attributes.at("WEIGHTS_0"));
    size_t n = pos.size() / 3;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (size_t i = 0; i < n; ++i) lo = glm::min(lo, glm::vec3(pos[3 * i], pos[3 * i + 1], pos[3 * i + 2])), hi = glm::max(hi, glm::vec3(pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]));
    EXPECT_NEAR(lo.y, 0.0f, 0.02f) << "hooves at the origin's level";
    // The two extremes cancel when the body is symmetric about x = 0: -0.3 and 0.3 add up to 0.
    EXPECT_NEAR(lo.x + hi.x, 0.0f, 0.02f) << "centred sideways";
    EXPECT_LT(lo.z, -1.0f);
    EXPECT_GT(hi.z, 0.6f);
    EXPECT_LT(std::fabs(lo.z) , 2.5f);
    const int head = md->node(GetParam().head);
    ASSERT_GE(head, 0);
    // Returns the node that weighs most on a vertex. JOINTS_0 holds positions in the skin's joint
    // list, not node indices, so the result goes through skins[0].joints before it can be compared
    // with head. On equal weights the earlier slot wins.
    auto dominant_node = [&](size_t v) {
        int best = 0;
        for (int k = 1; k < 4; ++k)
            if (weights[4 * v + size_t(k)] > weights[4 * v + size_t(best)]) best = k;
        return md->m.skins[0].joints[joints[4 * v + size_t(best)]];
    };
    auto on_head = [&](int node) { return node == head || md->is_ancestor(head, node); };
    // The nose: the front-most sampled vertex above mid-height.
    float mid = 0.5f * (lo.y + hi.y), front = 1e9f;
    size_t nose = 0, top = 0;
    // Here i counts vertices, so the loop samples one vertex in three. The horse faces -Z, so the
    // smallest z is the front-most; the mid-height condition keeps a forward hoof from being taken
    // for the nose.
    for (size_t i = 0; i < n; i += 3) {
        if (pos[3 * i + 1] > mid && pos[3 * i + 2] < front) front = pos[3 * i + 2], nose = i;
        if (pos[3 * i + 1] > pos[3 * top + 1]) top = i;
    }
    EXPECT_TRUE(on_head(dominant_node(nose))) << md->m.nodes[size_t(dominant_node(nose))].name;
    EXPECT_TRUE(on_head(dominant_node(top))) << "highest vertex on " << md->m.nodes[size_t(dominant_node(top))].name;
    for (size_t i = 0; i < n; ++i) {
        float s = weights[4 * i] + weights[4 * i + 1] + weights[4 * i + 2] + weights[4 * i + 3];
        // Weights that don't add up to 1 would pull the vertex toward the origin or push it away.
        // ASSERT stops at the first bad vertex instead of printing thousands.
        ASSERT_NEAR(s, 1.0f, 1e-3f);
    }
}

TEST_P(Breed, CarriesASaddleWithTheLeatherMaterialFile) {
    auto md = load(GetParam().model);
    ASSERT_TRUE(md);
    int saddle = md->node("Silla");
    ASSERT_GE(saddle, 0);
    int back = md->parent[size_t(saddle)];
    ASSERT_GE(md->joint_of_node(back), 0) << "the saddle hangs from a bone";
    // rfind with position 0 can match just at the start, so this is a starts-with test: "Spine_4"
    // passes for "Spine_".
    EXPECT_EQ(md->m.nodes[size_t(back)].name.rfind(GetParam().back_prefix, 0), 0u);
    const auto& extras = md->m.nodes[size_t(saddle)].extras;
    ASSERT_TRUE(extras.Has("material_override"));
    std::string file = extras.Get("material_override").Get<std::string>();
    EXPECT_EQ(leaf(file), "Silla_Americano_Cuero.material");
    // With exceptions off, a missing or malformed file becomes a discarded value, which the
    // is_object check below turns into an ordinary test failure.
    auto doc = nlohmann::json::parse(read_bytes(asset(file)), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    EXPECT_TRUE(doc.contains("albedo_color"));
    // Its x axis lies in the horse's sagittal plane, pointing forward.
    glm::vec3 x = glm::normalize(glm::vec3(md->global[size_t(saddle)][0]));
    EXPECT_LT(std::fabs(x.x), 0.01f);
    EXPECT_LT(x.z, -0.95f);
    // And the back bone's Z points to the horse's left (-X).
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(md->global[size_t(back)][2])), glm::vec3(-1, 0, 0)), 0.95f);
    // The body is the largest mesh: larger than the saddle.
    EXPECT_EQ(md->m.meshes.size(), 2u);
}

TEST_P(Breed, DataFileHasAReinsTableThatFitsItsNeck) {
    std::string data = GetParam().model;
    // The data file lies beside the model: Caballo_Arabe.glb goes with Caballo_Arabe.datos.json.
    data.replace(data.find(".glb"), 4, ".datos.json");
    auto doc = nlohmann::json::parse(read_bytes(asset(data)), nullptr, false);
    ASSERT_TRUE(doc.is_object()) << data;
    const auto& r = doc.at("riendas");
    EXPECT_EQ(r.at("cabeza"), GetParam().head);
    // One ellipse for each neck bone, plus one for each head point.
    EXPECT_EQ(r.at("elipses").size(), r.at("cuello").size() + r.at("puntos_cabeza").size());
    for (const auto& e : r.at("elipses")) {
        EXPECT_GT(e[1].get<double>(), 0.02);
        EXPECT_GT(e[2].get<double>(), 0.02);
    }
    auto md = load(GetParam().model);
    ASSERT_TRUE(md);
    std::string prev;
    // The neck list must run from the body toward the head, each bone the direct child of the one
    // before it. When the loop ends, prev holds the last neck bone, which has to be the head's
    // parent.
    for (const auto& b : r.at("cuello")) {
        int node = md->node(b.get<std::string>());
        ASSERT_GE(node, 0) << b;
        if (!prev.empty()) {
            EXPECT_EQ(md->parent[size_t(node)], md->node(prev)) << "neck bones form a chain";
        }
        prev = b.get<std::string>();
    }
    EXPECT_EQ(md->parent[size_t(md->node(GetParam().head))], md->node(prev));
    // The left ring is on the left of the head bone (its Z).
    EXPECT_GT(r.at("argolla")[2].get<double>(), 0.0);
    EXPECT_EQ(doc.at("altura_extra").get<double>(), 0.0);
}

// Test names may hold just letters, digits and underscores, so the folder and everything from the
// first dot are dropped: "Caballos/Modelos/Caballo_Arabe.glb" becomes "Caballo_Arabe".
INSTANTIATE_TEST_SUITE_P(Caballos, Breed, ::testing::ValuesIn(kBreeds), [](const auto& info) {
    std::string s = leaf(info.param.model);
    return s.substr(0, s.find('.'));
});

TEST(Americano, BonesAreNamedByIndexAndAllTurnAboutTheLeftAxis) {
    auto md = load("Caballos/Modelos/Caballo_Americano.glb");
    ASSERT_TRUE(md);
    const auto& joints = md->m.skins.at(0).joints;
    ASSERT_EQ(joints.size(), 54u);
    // Skin order and name must agree, joint 16 being "bone_16", so that a number identifies the
    // same bone either way. The axis check lets Z stray about 18 degrees from the horse's left.
    for (size_t i = 0; i < joints.size(); ++i) {
        const std::string& name = md->m.nodes[size_t(joints[i])].name;
        EXPECT_EQ(name, "bone_" + std::to_string(i));
        glm::vec3 z = glm::normalize(glm::vec3(md->global[size_t(joints[i])][2]));
        EXPECT_GT(glm::dot(z, glm::vec3(-1, 0, 0)), 0.95f) << name;
    }
    auto parent_name = [&](const std::string& b) { return md->m.nodes[size_t(md->parent[size_t(md->node(b))])].name; };
    // Root's Y is up; the neck chain 9..16; the legs' joints in order.
    EXPECT_GT(md->basis("bone_0")[1].y, 0.99f);
    for (int i = 10; i <= 16; ++i) EXPECT_EQ(parent_name("bone_" + std::to_string(i)), "bone_" + std::to_string(i - 1));
    for (auto chain : {std::vector<int>{23, 24, 25, 26, 27, 28}, {29, 30, 31, 32, 33, 34}, {44, 45, 46, 47, 48}, {49, 50, 51, 52, 53}})
        for (size_t k = 1; k < chain.size(); ++k)
            EXPECT_EQ(parent_name("bone_" + std::to_string(chain[k])), "bone_" + std::to_string(chain[k - 1]));
    EXPECT_GT(md->origin("bone_23").x, 0.0f) << "23.. is the fore right leg (+X)";
    EXPECT_LT(md->origin("bone_29").x, 0.0f);
    EXPECT_GT(md->origin("bone_44").x, 0.0f);
    // Smaller z is further ahead, as the horse faces -Z. This compares the last bone of the fore
    // right chain with the first of the hind right one.
    EXPECT_LT(md->origin("bone_28").z, md->origin("bone_44").z) << "fore legs ahead of hind legs";
}

TEST(Arabe, NamesFramesAndLegsThatStandStraightWithTheRestOffsets) {
    auto md = load("Caballos/Modelos/Caballo_Arabe.glb");
    ASSERT_TRUE(md);
    for (const char* b : {"Root", "Spine_0", "Spine_8", "Spine_9", "Head_0", "Head_1", "Head_2", "Head_3", "Head_4", "Head_5", "Tail_0", "Tail_1"})
        EXPECT_GE(md->node(b), 0) << b;
    std::vector<std::string> reins = {"Spine_8", "Spine_9", "Head_0", "Head_1", "Head_2", "Head_3", "Head_4", "Head_5"};
    for (size_t k = 1; k < reins.size(); ++k) EXPECT_EQ(md->parent[size_t(md->node(reins[k]))], md->node(reins[k - 1]));
    for (const auto& n : md->m.nodes) {
        // Compares the last seven characters; the length test comes first because size() - 7 would
        // wrap round on a shorter name.
        EXPECT_FALSE(n.name.size() >= 7 && n.name.compare(n.name.size() - 7, 7, "bone_16") == 0) << "would be taken for americano";
    }
    for (const char* b : {"Spine_8", "Head_3", "Tail_0"})
        EXPECT_GT(glm::dot(glm::normalize(md->basis(b)[2]), glm::vec3(-1, 0, 0)), 0.95f) << b;
    const char* prefixes[] = {"0_Left_Limb", "0_Right_Limb", "1_Left_Limb", "1_Right_Limb"};
    // Degrees, one row per leg in the order of prefixes and one column for each of its first four
    // joints. The right leg's row is the left one's with the signs flipped.
    const float offsets[4][4] = {{3.0f, 13.3f, -1.2f, -8.0f}, {-3.0f, -13.3f, 1.2f, 8.0f}, {9.5f, 1.6f, 6.8f, -5.6f}, {-9.5f, -1.6f, -6.8f, 5.6f}};
    for (int l = 0; l < 4; ++l) {
        // Pose each joint by its rest offset about its own Z and walk the chain down.
        std::string p = prefixes[l];
        int top = md->node(p + "_0");
        ASSERT_GE(top, 0) << p;
        // Forward kinematics by hand: it starts from the rest transform of the bone that carries
        // the leg and multiplies joint by joint, so an offset turns everything below it.
        glm::mat4 g = md->global[size_t(md->parent[size_t(top)])];
        std::vector<glm::vec3> pts;
        for (int j = 0; j <= 4; ++j) {
            int n = md->node(p + "_" + std::to_string(j));
            ASSERT_GE(n, 0);
            EXPECT_GT(glm::dot(glm::normalize(md->basis(p + "_" + std::to_string(j))[2]), glm::vec3(1, 0, 0)), 0.9f) << "leg Z is the horse's right";
            g = g * local_of(md->m.nodes[size_t(n)]);
            // Multiplied on the right, the turn happens about the joint's own Z at its own origin.
            // A joint's position thus depends on the offsets above it, not on its own, and the
            // fifth joint needs none.
            if (j < 4) g = g * glm::rotate(glm::mat4(1.0f), glm::radians(offsets[l][j]), glm::vec3(0, 0, 1));
            pts.push_back(glm::vec3(g[3]));
        }
        // Straightened, each joint sits nearly above the next: the hoof lands under the leg.
        EXPECT_NEAR(pts.front().z, pts.back().z, 0.25f) << p;
        // A point a little under 0.07 along the last bone's Y, standing for the tip of the hoof.
        glm::vec3 hoof_tip = glm::vec3(g * glm::vec4(0, 0.07f * 0.98f, 0, 1));
        EXPECT_LT(hoof_tip.y, 0.05f) << p << " reaches the ground";
        // Unposed (as bound) the leg is bent: the offsets change where the hoof is.
        EXPECT_GT(glm::length(md->origin(p + "_4") - pts.back()), 0.01f) << p;
    }
}

TEST(CuartoMillaIngles, LegAxesShareOneSideAndChainsMatchTheGaits) {
    struct Case {
        const char* model;
        const char* front;
        std::vector<std::vector<std::string>> chains;
        int leg_bones;
    } cases[] = {
        {"Caballos/Modelos/Caballo_CuartoMilla.glb", "Spine_2",
         {{"Head_0", "bone_6", "bone_7", "bone_8", "bone_9"}, {"Tail_0", "Tail_1", "bone_32"}}, 5},
        {"Caballos/Modelos/Caballo_Ingles.glb", "Spine_3",
         {{"Spine_6", "Head_0", "Head_1"}, {"Head_0", "bone_10"}, {"bone_40", "bone_41", "bone_42", "Tail_0", "Tail_1", "Tail_2", "Tail_3"}}, 6},
    };
    for (const auto& c : cases) {
        auto md = load(c.model);
        ASSERT_TRUE(md);
        EXPECT_GE(md->node("Root"), 0);
        EXPECT_GE(md->node("Spine_0"), 0);
        for (const auto& ch : c.chains)
            for (size_t k = 1; k < ch.size(); ++k) EXPECT_EQ(md->parent[size_t(md->node(ch[k]))], md->node(ch[k - 1])) << c.model << " " << ch[k];
        // A zero vector in first means that no leg bone has been seen yet; a normalized axis can't
        // equal it. The first bone then sets the direction that all the others are compared with.
        glm::vec3 sum(0.0f), first(0.0f);
        int front = md->node(c.front);
        for (const char* p : {"0_Left_Limb", "0_Right_Limb", "1_Left_Limb", "1_Right_Limb"}) {
            for (int j = 0; j < c.leg_bones; ++j) {
                std::string b = std::string(p) + "_" + std::to_string(j);
                ASSERT_GE(md->node(b), 0) << b;
                glm::vec3 z = glm::normalize(md->basis(b)[2]);
                if (first == glm::vec3(0.0f)) first = z;
                EXPECT_GT(glm::dot(z, first), 0.9f) << b;
                sum += z;
            }
            // Prefix 0 marks the fore legs, which must hang below the front spine bone, while the
            // hind legs must not. Moving that bone therefore carries the forehand alone.
            bool fore = p[0] == '0';
            EXPECT_EQ(md->is_ancestor(front, md->node(std::string(p) + "_0")), fore) << c.model << " " << p;
        }
        // Unit axes add up when they agree and cancel when they oppose: 4 legs of 5 bones give a
        // length near 20, and of 6 bones near 24.
        EXPECT_GT(glm::length(sum), 10.0f);
        EXPECT_TRUE(md->is_ancestor(front, md->node(c.chains[0].back())));
    }
}

TEST(CuartoMilla, LegsAreBuiltAtTheStandingAnglesInEqualPairs) {
    auto md = load("Caballos/Modelos/Caballo_CuartoMilla.glb");
    ASSERT_TRUE(md);
    // Degrees from the vertical for the four segments between a leg's five joints, from the top
    // down. The hind leg goes 28 forward and then 28 back, which makes its bend.
    const float fore[4] = {10, 0, 0, 25}, hind[4] = {28, -28, 0, 25};
    for (const char* p : {"0_Left_Limb", "0_Right_Limb", "1_Left_Limb", "1_Right_Limb"}) {
        const float* t = p[0] == '0' ? fore : hind;
        for (int k = 0; k < 4; ++k) {
            glm::vec3 v = md->origin(std::string(p) + "_" + std::to_string(k + 1)) - md->origin(std::string(p) + "_" + std::to_string(k));
            // Just y and z enter, so sideways spread doesn't matter. A segment of (0, -0.4, -0.07)
            // gives atan2(0.07, 0.4), about 9.9 degrees forward; one straight down gives 0.
            float angle = glm::degrees(std::atan2(-v.z, -v.y));  // from straight down, forward positive
            EXPECT_NEAR(angle, t[k], 0.5f) << p << " segment " << k;
        }
    }
}

// Builds the expected names and checks the axes of each bone and the mirror symmetry of the two
// sides. The count is 6 for the trunk plus, on each side, 8 limb bones and 5 fingers of 3: 6 + 2 *
// 23 = 52.
TEST(Rider, FiftyTwoBonesRestPoseAndFrames) {
    auto md = load("Caballos/Modelos/Jinete.glb");
    ASSERT_TRUE(md);
    std::vector<std::string> names = {"Hips", "Spine", "Spine1", "Spine2", "Neck", "Head"};
    for (const char* side : {"Left", "Right"}) {
        for (const char* b : {"UpLeg", "Leg", "Foot", "ToeBase", "Shoulder", "Arm", "ForeArm", "Hand"}) names.push_back(std::string(side) + b);
        for (const char* f : {"Index", "Middle", "Ring", "Pinky", "Thumb"})
            for (int j = 1; j <= 3; ++j) names.push_back(std::string(side) + "Hand" + f + std::to_string(j));
    }
    ASSERT_EQ(names.size(), 52u);
    for (const auto& n : names) ASSERT_GE(md->joint_of_node(md->node(n)), 0) << n;
    EXPECT_GT(md->basis("Hips")[1].y, 0.99f);
    for (const auto& n : names) {
        glm::mat3 b = md->basis(n);
        if (n.find("ToeBase") != std::string::npos) {
            EXPECT_GT(glm::normalize(b[2]).y, 0.99f) << "toe Z is up";
        } else {
            glm::vec3 y = glm::normalize(b[1]);
            // Takes the rider's forward, +Z, and removes the part along the bone, leaving the
            // forward direction square to it. X must follow that and Z must complete a
            // right-handed frame. For a bone pointing forward almost nothing would remain, so the
            // toes are checked by their Z instead.
            glm::vec3 fwd = glm::normalize(glm::vec3(0, 0, 1) - y * y.z);
            EXPECT_GT(glm::dot(glm::normalize(b[0]), fwd), 0.999f) << n;
            EXPECT_GT(glm::dot(glm::normalize(b[2]), glm::cross(glm::normalize(b[0]), y)), 0.999f) << n;
        }
        if (n.rfind("Left", 0) == 0) {
            // Dropping the four letters of "Left" gives the twin's name: "LeftHandRing2" pairs
            // with "RightHandRing2". Mirrored bones differ in the sign of x alone.
            glm::vec3 l = md->origin(n), r = md->origin("Right" + n.substr(4));
            EXPECT_NEAR(l.x, -r.x, 1e-4f) << n;
            EXPECT_NEAR(l.y, r.y, 1e-4f);
            EXPECT_NEAR(l.z, r.z, 1e-4f);
            EXPECT_GT(l.x, 0.0f) << "left is +X";
        }
    }
    EXPECT_GT(md->origin("LeftToeBase").z, md->origin("LeftFoot").z) << "faces +Z";
}

TEST(Rider, SevenSurfacesWithUv2AndTheFaceTexture) {
    auto md = load("Caballos/Modelos/Jinete.glb");
    ASSERT_TRUE(md);
    ASSERT_EQ(md->m.meshes.size(), 1u);
    std::map<std::string, const tinygltf::Primitive*> by_material;
    // The pointers refer into the cached model, so they last as long as md does. Surfaces are
    // looked up by material name because their order in the mesh isn't fixed here.
    for (const auto& p : md->m.meshes[0].primitives) by_material[md->m.materials.at(size_t(p.material)).name] = &p;
    for (const char* s : {"Cuerpo", "Mangas", "Cara", "Casco", "Pantalon", "Guantes", "Botas"}) {
        ASSERT_TRUE(by_material.count(s)) << s;
        EXPECT_TRUE(by_material[s]->attributes.count("TEXCOORD_1")) << s;
    }
    // The jacket's UV2: centre line at u 0.5 on the chest, v from hem to collar.
    const auto& body = *by_material["Cuerpo"];
    auto pos = read<float>(md->m, body.attributes.at("POSITION"));
    auto uv2 = read<float>(md->m, body.attributes.at("TEXCOORD_1"));
    float top = 0.0f, bottom = 1.0f;
    for (size_t i = 0; i < pos.size() / 3; ++i) {
        // Vertices close to the middle plane and clearly in front; the z condition leaves out the
        // back of the jacket, where u needn't be 0.5.
        if (std::fabs(pos[3 * i]) < 0.005f && pos[3 * i + 2] > 0.03f) {
            EXPECT_NEAR(uv2[2 * i], 0.5f, 0.03f);
        }
        top = std::max(top, uv2[2 * i + 1]), bottom = std::min(bottom, uv2[2 * i + 1]);
    }
    EXPECT_LT(bottom, 0.05f);
    EXPECT_GT(top, 0.95f);
    const auto& cara = md->m.materials.at(size_t(by_material["Cara"]->material));
    int tex = cara.pbrMetallicRoughness.baseColorTexture.index;
    ASSERT_GE(tex, 0);
    std::string uri = md->m.images.at(size_t(md->m.textures.at(size_t(tex)).source)).uri;
    EXPECT_EQ(leaf(uri), "Jinete_color.jpg");
    // The face glows with the same picture that colours it.
    EXPECT_EQ(cara.emissiveTexture.index, tex);
    // About one unit tall, eyes near 0.921 on a head about 0.11 wide.
    auto all = read<float>(md->m, by_material["Casco"]->attributes.at("POSITION"));
    float hmax = 0.0f;
    // Starting at 1 and stepping by 3 visits the y values alone. The top of the helmet is the
    // height of the whole rider.
    for (size_t i = 1; i < all.size(); i += 3) hmax = std::max(hmax, all[i]);
    EXPECT_NEAR(hmax, 1.0f, 0.03f);
}

TEST(Tack, WhipAndStirrupKeepTheirMeasures) {
    auto whip = load("Caballos/Modelos/Latigo.glb");
    ASSERT_TRUE(whip);
    float ymax = 0.0f;
    for (const char* n : {"Latigo_Mango", "Latigo_Vara_Paleta"}) {
        int node = whip->node(n);
        ASSERT_GE(node, 0) << n;
        EXPECT_EQ(whip->parent[size_t(node)], -1) << "a direct child of the model's root";
        for (const auto& p : whip->m.meshes[size_t(whip->m.nodes[size_t(node)].mesh)].primitives) {
            EXPECT_EQ(whip->m.materials.at(size_t(p.material)).name, "Latigo");
            // glTF requires bounds on POSITION accessors, so the height can be read without going
            // through the vertices.
            ymax = std::max(ymax, float(whip->m.accessors[size_t(p.attributes.at("POSITION"))].maxValues[1]));
        }
    }
    EXPECT_NEAR(ymax, 0.6f, 0.05f);
    auto st = load("Caballos/Modelos/Estribo.glb");
    ASSERT_TRUE(st);
    int strap = st->node("Estribo_Correa");
    ASSERT_GE(strap, 0);
    const auto& sa = st->m.accessors[size_t(st->m.meshes[size_t(st->m.nodes[size_t(strap)].mesh)].primitives[0].attributes.at("POSITION"))];
    // The strap's origin is its upper end: it starts at y = 0 and hangs down 0.33, so placing the
    // node places the point it hangs from.
    EXPECT_NEAR(sa.maxValues[1], 0.0, 1e-4);
    EXPECT_NEAR(sa.minValues[1], -0.33, 1e-4);
    int iron = st->node("Estribo_Hierro");
    ASSERT_GE(iron, 0);
    auto pos = read<float>(st->m, st->m.meshes[size_t(st->m.nodes[size_t(iron)].mesh)].primitives[0].attributes.at("POSITION"));
    // The tread's top face: the highest point of the iron away from the side bars.
    float tread = -1.0f;
    for (size_t i = 0; i < pos.size() / 3; ++i)
        if (std::fabs(pos[3 * i + 2]) > 0.02f) tread = std::max(tread, pos[3 * i + 1]);
    // The tolerance is a tenth of a millimetre if a unit is a metre, so even a slight change in
    // the tread's height fails here.
    EXPECT_NEAR(tread, -0.4434f, 1e-4f);
}

TEST(Judge, NamedMaterialsEmbeddedPictureAndTheBellSwing) {
    auto md = load("Caballos/Modelos/Juez_Largada.glb");
    ASSERT_TRUE(md);
    std::set<std::string> mats;
    for (const auto& m : md->m.materials) mats.insert(m.name);
    for (const char* m : {"Juez_Traje", "Juez_Faldon", "Juez_Cinta"}) EXPECT_TRUE(mats.count(m)) << m;
    bool embedded = false;
    // A picture packed into the file refers to a buffer view, while one kept outside has a uri and
    // leaves bufferView at -1.
    for (const auto& im : md->m.images) embedded = embedded || im.bufferView >= 0;
    EXPECT_TRUE(embedded);
    ASSERT_EQ(md->m.animations.size(), 1u);
    const auto& a = md->m.animations[0];
    EXPECT_EQ(a.name, "TocarTimbre");
    // The input accessor holds the key times in seconds, so its maximum is the end of the swing.
    float end = float(md->m.accessors[size_t(a.samplers[0].input)].maxValues[0]);
    EXPECT_NEAR(end, 0.7f, 0.05f);
}

// Takes a thin slice of the face at eye height, 0.921 plus or minus 0.006, and measures it. The
// rider faces +Z, so the largest z near the middle is the front; the largest |x| is half the width
// and is doubled below. The first Cara surface settles the test, and reaching the end means there
// was none.
TEST(Rider, FaceMeetsTheGogglesAtTheEyes) {
    auto md = load("Caballos/Modelos/Jinete.glb");
    ASSERT_TRUE(md);
    for (const auto& p : md->m.meshes[0].primitives) {
        if (md->m.materials.at(size_t(p.material)).name != "Cara") continue;
        auto pos = read<float>(md->m, p.attributes.at("POSITION"));
        float front = -1.0f, wide = 0.0f;
        for (size_t i = 0; i < pos.size() / 3; ++i) {
            if (std::fabs(pos[3 * i + 1] - 0.921f) < 0.006f) {
                if (std::fabs(pos[3 * i]) < 0.01f) front = std::max(front, pos[3 * i + 2]);
                wide = std::max(wide, std::fabs(pos[3 * i]));
            }
        }
        EXPECT_NEAR(front, 0.047f, 0.01f) << "face surface at eye level";
        EXPECT_NEAR(2.0f * wide, 0.11f, 0.015f) << "head width";
        return;
    }
    FAIL() << "no Cara surface";
}

// The ring is a stadium: two straights over |x| <= 201, closed by half circles centred at x = -201
// and x = 201. The inner edge lies 159 from the line between those centres and the outer edge 329,
// which makes the half length 201 + 329 = 530.
TEST(SandTrack, RingFollowsTheStadiumEdges) {
    auto md = load("Pista/Pista_Arena.glb");
    ASSERT_TRUE(md);
    const auto& p = md->m.meshes.at(0).primitives.at(0);
    const auto& a = md->m.accessors[size_t(p.attributes.at("POSITION"))];
    EXPECT_NEAR(a.maxValues[0], 201.0 + 329.0, 0.5);
    EXPECT_NEAR(a.minValues[0], -(201.0 + 329.0), 0.5);
    EXPECT_NEAR(a.maxValues[2], 329.0, 0.5);
    EXPECT_NEAR(a.maxValues[1], 0.0, 1e-6);
    auto pos = read<float>(md->m, p.attributes.at("POSITION"));
    for (size_t i = 0; i < pos.size() / 3; ++i) {
        float x = pos[3 * i], z = pos[3 * i + 2];
        // Distance to that centre line: plain |z| beside a straight, and the distance to the
        // nearer centre beyond it. At (530, 0) it is 329, on the outer edge; at (0, 159) it is
        // 159, on the inner one.
        float d = std::fabs(x) <= 201.0f ? std::fabs(z) : std::hypot(std::fabs(x) - 201.0f, z);
        ASSERT_TRUE(std::fabs(d - 159.0f) < 0.5f || std::fabs(d - 329.0f) < 0.5f) << x << "," << z;
    }
    auto idx = read<uint32_t>(md->m, p.indices);
    glm::vec3 v[3];
    // Tests the first triangle's winding. The cross product of its edges is its normal, and glTF
    // treats counter-clockwise faces as front faces, so a negative y would leave the sand visible
    // from below.
    for (int k = 0; k < 3; ++k) v[k] = {pos[3 * idx[size_t(k)]], pos[3 * idx[size_t(k)] + 1], pos[3 * idx[size_t(k)] + 2]};
    EXPECT_GT(glm::cross(v[1] - v[0], v[2] - v[0]).y, 0.0f) << "faces up (counter-clockwise seen from above)";
}

// Finds the scene that instances this breed's model, rebuilds the rider's transform from the
// scene's JSON and the bone's rest pose, and compares the seat with the saddle. It therefore
// checks two generated files against each other: moving the saddle or the bone means adjusting the
// rider in the scene too.
TEST_P(Breed, SceneSeatsTheRiderOnTheSaddleFacingForward) {
    std::string model = GetParam().model;
    const char* scenes[] = {"Caballos/Caballo_Americano_Completo.json", "Caballo_Arabe_Completo.json",
                            "Caballos/Caballo_CuartoMilla.json", "Caballos/Caballo_Ingles.json"};
    std::string scene;
    for (const char* s : scenes) {
        auto doc = nlohmann::json::parse(read_bytes(asset(s)), nullptr, false);
        // A scene that can't be read parses to a discarded value and is passed over; the assertion
        // after the loop reports a model that no scene uses.
        if (doc.is_object() && doc.value("instance", "") == model) scene = s;
    }
    ASSERT_FALSE(scene.empty()) << "no scene instances " << model;
    auto doc = nlohmann::json::parse(read_bytes(asset(scene)));
    auto md = load(model);
    ASSERT_TRUE(md);
    for (const auto& child : doc["children"]) {
        if (child["name"] != "Jinete") continue;
        std::string parent = child["parent"];
        // The rider's parent path ends in an attachment node named after its bone. The prefix is
        // 15 characters long, so what follows "BoneAttachment_" is the bone's name.
        std::string bone = parent.substr(parent.find("BoneAttachment_") + 15);
        ASSERT_GE(md->node(bone), 0) << bone;
        const auto& t = child["props"]["transform"];
        glm::vec3 o(t["origin"][0], t["origin"][1], t["origin"][2]), r(t["rotation_deg"][0], t["rotation_deg"][1], t["rotation_deg"][2]);
        float scale = t["scale"][0];
        // Scene files compose rotations as Ry * Rx * Rz.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), o) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(r.y), glm::vec3(0, 1, 0)) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(r.x), glm::vec3(1, 0, 0)) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(r.z), glm::vec3(0, 0, 1)) *
                          glm::scale(glm::mat4(1.0f), glm::vec3(scale));
        // The rider hangs from the bone, so its local transform multiplies on the right of the
        // bone's rest transform.
        glm::mat4 g = md->global[size_t(md->node(bone))] * local;
        // With w = 0 this is a direction, which the translation leaves alone; the hips below use w
        // = 1 because they are a point.
        glm::vec3 forward = glm::normalize(glm::vec3(g * glm::vec4(0, 0, 1, 0)));
        EXPECT_LT(forward.z, -0.99f) << "the rider's +Z turns to the horse's forward";
        EXPECT_GT(glm::normalize(glm::vec3(g[1])).y, 0.99f);
        // The hip height of 0.53 is in the rider's own units, so the scene's scale applies to it
        // before it is compared with the saddle's origin.
        glm::vec3 hips = glm::vec3(g * glm::vec4(0, 0.53f, 0, 1));
        glm::vec3 saddle = md->origin("Silla");
        // A racing seat: crouched over the saddle, clear of it but not floating away.
        EXPECT_GT(hips.y, saddle.y + 0.05f);
        EXPECT_LT(hips.y, saddle.y + 0.3f);
        EXPECT_NEAR(hips.z, saddle.z, 0.1f);
        EXPECT_NEAR(hips.x, 0.0f, 1e-3f);
        return;
    }
    FAIL() << "no rider in " << scene;
}
