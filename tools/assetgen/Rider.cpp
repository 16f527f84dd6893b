// The rider: a 52-bone humanoid about 1 unit tall, facing +Z with its left at +X, eyes at
// 0.921, seven surfaces by material. Bone frames: Y along the bone, X the skeleton's forward
// made perpendicular, Z = X x Y; the toes take Z up so their sole is local -Z.
#include "tools/assetgen/Rider.h"

#include "tools/assetgen/Common.h"
#include "tools/assetgen/Rig.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <mutex>

namespace assetgen {

namespace {

const glm::vec3 FWD(0, 0, 1), UP(0, 1, 0);

enum Group { CUERPO = 1, MANGAS, CARA, CASCO, PANTALON, GUANTES, BOTAS };
const char* kSurfaceNames[] = {"", "Cuerpo", "Mangas", "Cara", "Casco", "Pantalon", "Guantes", "Botas"};

int bone(Rig& r, const std::string& name, int parent, glm::vec3 a, glm::vec3 b) {
    return r.add(name, parent, a, b, frame_y_x(b - a, FWD));
}

Rig rider_rig() {
    Rig r;
    int hips = bone(r, "Hips", -1, {0, 0.53f, 0}, {0, 0.58f, 0});
    int spine = bone(r, "Spine", hips, {0, 0.58f, 0}, {0, 0.65f, 0});
    int spine1 = bone(r, "Spine1", spine, {0, 0.65f, 0}, {0, 0.72f, 0});
    int spine2 = bone(r, "Spine2", spine1, {0, 0.72f, 0}, {0, 0.83f, 0});
    int neck = bone(r, "Neck", spine2, {0, 0.83f, 0}, {0, 0.87f, 0.005f});
    bone(r, "Head", neck, {0, 0.87f, 0.005f}, {0, 1.0f, 0.0f});
    for (const char* side : {"Left", "Right"}) {
        float s = std::string(side) == "Left" ? 1.0f : -1.0f;
        std::string p = side;
        int up = bone(r, p + "UpLeg", hips, {s * 0.055f, 0.51f, 0}, {s * 0.06f, 0.28f, 0.005f});
        int leg = bone(r, p + "Leg", up, {s * 0.06f, 0.28f, 0.005f}, {s * 0.06f, 0.045f, -0.005f});
        int foot = bone(r, p + "Foot", leg, {s * 0.06f, 0.045f, -0.005f}, {s * 0.06f, 0.012f, 0.075f});
        glm::vec3 t0(s * 0.06f, 0.012f, 0.075f), t1(s * 0.06f, 0.01f, 0.115f);
        r.add(p + "ToeBase", foot, t0, t1, frame_y_z(t1 - t0, UP));
        int sh = bone(r, p + "Shoulder", spine2, {s * 0.02f, 0.80f, 0}, {s * 0.095f, 0.805f, 0});
        int arm = bone(r, p + "Arm", sh, {s * 0.095f, 0.805f, 0}, {s * 0.105f, 0.655f, 0});
        int fore = bone(r, p + "ForeArm", arm, {s * 0.105f, 0.655f, 0}, {s * 0.11f, 0.52f, 0.005f});
        int hand = bone(r, p + "Hand", fore, {s * 0.11f, 0.52f, 0.005f}, {s * 0.11f, 0.475f, 0.008f});
        const char* fingers[] = {"Index", "Middle", "Ring", "Pinky"};
        const float fz[] = {0.014f, 0.005f, -0.004f, -0.012f};
        const float fl[] = {1.0f, 1.08f, 1.0f, 0.8f};
        for (int f = 0; f < 4; ++f) {
            int parent = hand;
            glm::vec3 a(s * 0.11f, 0.475f, fz[f]);
            const float seg[] = {0.017f, 0.012f, 0.01f};
            for (int j = 0; j < 3; ++j) {
                glm::vec3 b = a + glm::vec3(0, -seg[j] * fl[f], 0);
                parent = bone(r, p + "Hand" + fingers[f] + std::to_string(j + 1), parent, a, b);
                a = b;
            }
        }
        int parent = hand;
        glm::vec3 a(s * 0.104f, 0.505f, 0.016f);
        const glm::vec3 step = glm::normalize(glm::vec3(-s * 0.3f, -1.0f, 0.6f));
        for (int j = 0; j < 3; ++j) {
            glm::vec3 b = a + step * (0.014f - 0.002f * float(j));
            parent = bone(r, p + "HandThumb" + std::to_string(j + 1), parent, a, b);
            a = b;
        }
    }
    return r;
}

Shape rider_shape() {
    Shape s;
    // Torso (jacket) and hips.
    s.ellipsoid({0, 0.70f, 0}, {0.1f, 0.13f, 0.065f}, glm::mat3(1.0f), 0.0f, CUERPO);
    s.ellipsoid({0, 0.575f, 0}, {0.095f, 0.07f, 0.065f}, glm::mat3(1.0f), 0.04f, CUERPO);
    s.capsule({-0.07f, 0.795f, 0}, {0.07f, 0.795f, 0}, 0.035f, 0.035f, 0.04f, CUERPO);
    // Neck and head; the helmet sits on top.
    s.capsule({0, 0.81f, 0}, {0, 0.885f, 0.0f}, 0.028f, 0.026f, 0.02f, CARA);
    s.ellipsoid({0, 0.915f, -0.0125f}, {0.055f, 0.066f, 0.0625f}, glm::mat3(1.0f), 0.02f, CARA);
    s.ellipsoid({0, 0.948f, -0.014f}, {0.061f, 0.052f, 0.069f}, glm::mat3(1.0f), 0.006f, CASCO);
    s.ellipsoid({0, 0.945f, 0.05f}, {0.05f, 0.008f, 0.02f}, glm::mat3(1.0f), 0.004f, CASCO);  // peak
    for (float x : {1.0f, -1.0f}) {
        // Sleeves, gloves.
        s.capsule({x * 0.095f, 0.80f, 0}, {x * 0.105f, 0.655f, 0}, 0.032f, 0.027f, 0.015f, MANGAS);
        s.capsule({x * 0.105f, 0.655f, 0}, {x * 0.11f, 0.53f, 0.005f}, 0.027f, 0.021f, 0.01f, MANGAS);
        s.ellipsoid({x * 0.11f, 0.49f, 0.004f}, {0.013f, 0.035f, 0.024f}, glm::mat3(1.0f), 0.008f, GUANTES);
        s.capsule({x * 0.104f, 0.50f, 0.018f}, {x * 0.098f, 0.48f, 0.03f}, 0.007f, 0.006f, 0.004f, GUANTES);
        // Breeches and boots.
        s.capsule({x * 0.055f, 0.51f, 0}, {x * 0.06f, 0.28f, 0.005f}, 0.048f, 0.036f, 0.03f, PANTALON);
        s.capsule({x * 0.06f, 0.28f, 0.005f}, {x * 0.06f, 0.2f, 0.0f}, 0.034f, 0.032f, 0.01f, PANTALON);
        s.capsule({x * 0.06f, 0.2f, 0.0f}, {x * 0.06f, 0.045f, -0.005f}, 0.033f, 0.026f, 0.006f, BOTAS);
        s.ellipsoid({x * 0.06f, 0.025f, 0.045f}, {0.03f, 0.025f, 0.07f}, glm::mat3(1.0f), 0.02f, BOTAS);
    }
    return s;
}

// The race rider's leg pose as its defaults set it (degrees): thigh swing and knee bend, the
// bounce that moves them (the thigh half as much, the other way), the feet, and the sizes a
// rival draws, about the hips.
constexpr float THIGH_SWING = -75.0f, KNEE_BEND = 115.0f, KNEE_BOUNCE = 6.0f;
constexpr float FOOT_TURN = -10.0f, FOOT_PITCH = 0.0f, FOOT_SIZE = 0.8f;
constexpr float SMALLEST_RIDER = 0.94f, LARGEST_RIDER = 1.06f;

// Rotation of an angle triple in degrees, turned about Z first, then X, then Y.
glm::mat3 euler(float x, float y, float z) {
    auto r = [](float deg, glm::vec3 axis) { return glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(deg), axis)); };
    return r(y, {0, 1, 0}) * r(x, {1, 0, 0}) * r(z, {0, 0, 1});
}

struct LegPoint {
    glm::vec3 p;
    float radius;  // of the breeches or the boot there, rider units
};

// The left leg posed as the race rider poses it, in rider space.
std::vector<LegPoint> posed_left_leg(const Rig& rig, float thighs, float shins, float bounce) {
    const Bone& up = rig.bones()[size_t(rig.find("LeftUpLeg"))];
    const Bone& leg = rig.bones()[size_t(rig.find("LeftLeg"))];
    const Bone& foot = rig.bones()[size_t(rig.find("LeftFoot"))];
    auto length = [](const Bone& b) { return glm::length(b.tail - b.head); };
    const glm::mat3 g_up = up.basis * euler(0.0f, -thighs, THIGH_SWING - bounce * KNEE_BOUNCE * 0.5f);
    const glm::mat3 g_leg = g_up * glm::transpose(up.basis) * leg.basis * euler(shins, 0.0f, KNEE_BEND + bounce * KNEE_BOUNCE);
    const glm::mat3 g_foot = euler(-FOOT_PITCH, FOOT_TURN, 0.0f) * foot.basis * FOOT_SIZE;
    const glm::vec3 knee = up.head + g_up * glm::vec3(0, length(up), 0);
    const glm::vec3 ankle = knee + g_leg * glm::vec3(0, length(leg), 0);
    const glm::vec3 toe = ankle + g_foot * glm::vec3(0, length(foot), 0);
    // The boot's tip only has to stay out of the coat; the leg keeps its own thickness clear.
    return {{knee, 0.034f}, {glm::mix(knee, ankle, 0.5f), 0.033f}, {ankle, 0.026f}, {toe, 0.0f}};
}

glm::vec2 around(glm::vec3 p, glm::vec3 c) {
    return {0.5f + std::atan2(p.x - c.x, p.z - c.z) / TAU, 0.0f};
}

}  // namespace

namespace {
std::vector<Surface> build_rider_surfaces();
}

std::vector<Surface> rider_surfaces() {
    static std::once_flag once;
    static std::vector<Surface> surfaces;
    std::call_once(once, [] { surfaces = build_rider_surfaces(); });
    return surfaces;
}

bool write_rider() {
    Rig rig = rider_rig();
    ModelDesc m;
    m.root_name = "Jinete";
    m.rig = rig;
    m.meshes.push_back({"Jinete_Cuerpo", rider_surfaces(), -1, true});
    MaterialDesc cuerpo{"Cuerpo", glm::vec4(1.0f), 0.6f};
    MaterialDesc mangas{"Mangas", glm::vec4(1.0f), 0.6f};
    MaterialDesc cara{"Cara", glm::vec4(1.0f), 0.8f};
    cara.image_uri = "../Texturas/Jinete_color.jpg";
    m.materials = {cuerpo, mangas, cara, {"Casco", hex_color("202020"), 0.4f}, {"Pantalon", hex_color("f0efe8"), 0.8f},
                   {"Guantes", hex_color("3a2a1e"), 0.7f}, {"Botas", hex_color("151515"), 0.35f}};
    return write_glb("Caballos/Modelos/Jinete.glb", m);
}

namespace {

std::vector<Surface> build_rider_surfaces() {
    Rig rig = rider_rig();
    Shape shape = rider_shape();
    Surface all = polygonize(shape, 0.016f);  // a rider rides on each of ten horses
    // One surface per body region, by the nearest shape part of each triangle.
    Surface parts[8];
    std::vector<int> remap[8];
    for (auto& r : remap) r.assign(all.vertices.size(), -1);
    for (size_t t = 0; t + 2 < all.indices.size(); t += 3) {
        glm::vec3 c = (all.vertices[all.indices[t]].position + all.vertices[all.indices[t + 1]].position +
                       all.vertices[all.indices[t + 2]].position) / 3.0f;
        int g = shape.nearest_group(c);
        for (int k = 0; k < 3; ++k) {
            uint32_t i = all.indices[t + size_t(k)];
            if (remap[g][i] < 0) {
                remap[g][i] = int(parts[g].vertices.size());
                parts[g].vertices.push_back(all.vertices[i]);
            }
            parts[g].indices.push_back(uint32_t(remap[g][i]));
        }
    }
    std::vector<Surface> out;
    for (int g = CUERPO; g <= BOTAS; ++g) {
        Surface& s = parts[g];
        s.material = kSurfaceNames[g];
        for (Vertex& v : s.vertices) {
            glm::vec3 p = v.position;
            v.uv = around(p, {p.x > 0.075f ? 0.105f : p.x < -0.075f ? -0.105f : 0.0f, 0, 0});
            v.uv.y = 1.0f - p.y;
            v.uv2 = glm::vec2(0.0f);
            if (g == CUERPO) {
                // Jacket: u across the body (0.5 on the front centre line), v from hem to collar.
                v.uv2 = {0.5f + std::atan2(p.x, p.z) / TAU, std::clamp((p.y - 0.53f) / (0.83f - 0.53f), 0.0f, 1.0f)};
            } else if (g == MANGAS) {
                float cx = p.x > 0 ? 0.105f : -0.105f;
                v.uv2 = {std::clamp((0.805f - p.y) / (0.805f - 0.52f), 0.0f, 1.0f), 0.5f + std::atan2(p.x - cx, p.z) / TAU};
            } else if (g == CARA) {
                // The face picture fills the atlas's upper-left quarter: eyes at v 0.195, mouth 0.39.
                v.uv = {std::clamp(0.25f + p.x * 4.27f, 0.0f, 0.5f), std::clamp(0.195f + (0.921f - p.y) * 5.4f, 0.0f, 0.5f)};
            }
        }
        compute_tangents(s);
        skin_to_rig(s, rig, [&rig](const glm::vec3& p, int b) {
            const Bone& bn = rig.bones()[size_t(b)];
            float bx = 0.5f * (bn.head.x + bn.tail.x);
            return std::fabs(bx) < 0.03f || std::fabs(p.x) < 0.02f || (bx > 0) == (p.x > 0);
        });
        out.push_back(s);
    }
    return out;
}

}  // namespace

LegSpread fit_leg_spread(const glm::mat4& seat, const std::function<float(glm::vec3)>& body) {
    const Rig rig = rider_rig();
    const glm::vec3 hips = rig.bones()[size_t(rig.find("Hips"))].head;
    const float metres_per_unit = glm::length(glm::vec3(seat[0]));
    // The leg's worst clearance over the bounce and the rider sizes.
    auto worst = [&](float thighs, float shins) {
        float least = 1e9f;
        for (float bounce : {-1.0f, 0.0f, 1.0f}) {
            for (const LegPoint& lp : posed_left_leg(rig, thighs, shins, bounce)) {
                for (float size : {SMALLEST_RIDER, LARGEST_RIDER}) {
                    const glm::vec3 p = glm::vec3(seat * glm::vec4(hips + (lp.p - hips) * size, 1.0f));
                    least = std::min(least, body(p) - lp.radius * size * metres_per_unit);
                }
            }
        }
        return least;
    };
    // The least spread (in the sum of squared angles) whose leg stays clear everywhere; when
    // none does, the one that comes closest.
    LegSpread best{0.0f, 0.0f, worst(0.0f, 0.0f)};
    LegSpread closest = best;
    bool clear = best.clearance >= 0.0f;
    for (float thighs = 0.0f; thighs <= 75.0f; thighs += 1.0f) {
        for (float shins = -120.0f; shins <= 60.0f; shins += 1.0f) {
            const float c = worst(thighs, shins);
            if (c >= 0.0f && (!clear || thighs * thighs + shins * shins < best.thighs * best.thighs + best.shins * best.shins)) {
                best = {thighs, shins, c};
                clear = true;
            }
            if (c > closest.clearance) {
                closest = {thighs, shins, c};
            }
        }
    }
    return clear ? best : closest;
}

bool write_whip() {
    ModelDesc m;
    m.root_name = "Latigo";
    m.materials = {{"Latigo", hex_color("1a1a1a"), 0.5f}};
    Surface grip = cylinder_surface({0, 0, 0}, {0, 0.16f, 0}, 0.011f, 12, "Latigo");
    Surface shaft = cylinder_surface({0, 0.16f, 0}, {0, 0.56f, 0}, 0.005f, 8, "Latigo");
    append(shaft, box_surface({-0.004f, 0.56f, -0.018f}, {0.004f, 0.61f, 0.018f}, "Latigo"));  // the paddle
    compute_tangents(grip);
    compute_tangents(shaft);
    m.meshes.push_back({"Latigo_Mango", {grip}, -1, false});
    m.meshes.push_back({"Latigo_Vara_Paleta", {shaft}, -1, false});
    return write_glb("Caballos/Modelos/Latigo.glb", m);
}

bool write_stirrup() {
    // Metres; origin at the top of the leather, the tread's top face at y = -0.4434.
    ModelDesc m;
    m.root_name = "Estribo";
    m.materials = {{"Estribo_Cuero", hex_color("4a2a14"), 0.7f}, {"Estribo_Metal", hex_color("c8ccd0"), 0.3f, 0.9f}};
    Surface strap = box_surface({-0.012f, -0.33f, -0.002f}, {0.012f, 0.0f, 0.002f}, "Estribo_Cuero");
    Surface iron = box_surface({-0.06f, -0.452f, -0.04f}, {0.06f, -0.4434f, 0.04f}, "Estribo_Metal");
    append(iron, cylinder_surface({-0.058f, -0.4434f, 0}, {-0.02f, -0.335f, 0}, 0.006f, 8, "Estribo_Metal"));
    append(iron, cylinder_surface({0.058f, -0.4434f, 0}, {0.02f, -0.335f, 0}, 0.006f, 8, "Estribo_Metal"));
    append(iron, cylinder_surface({-0.022f, -0.335f, 0}, {0.022f, -0.335f, 0}, 0.006f, 8, "Estribo_Metal"));
    compute_tangents(strap);
    compute_tangents(iron);
    m.meshes.push_back({"Estribo_Correa", {strap}, -1, false});
    m.meshes.push_back({"Estribo_Hierro", {iron}, -1, false});
    return write_glb("Caballos/Modelos/Estribo.glb", m);
}

}  // namespace assetgen
