// The starter judge on his deck and the sand-track ring.
#include "tools/assetgen/Props.h"

#include "tools/assetgen/Common.h"
#include "tools/assetgen/Rig.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace assetgen {

namespace {

const glm::vec3 FWD(0, 0, -1), UP(0, 1, 0);

Picture judge_suit_atlas() {
    // Jacket in the upper half, trousers below, a red tie stripe: the suit's UVs use it.
    Picture p(128, 128, hex_color("1f2a44"));
    p.fill_rect(0, 64, 128, 128, hex_color("2b2b2b"));
    p.fill_rect(100, 0, 116, 64, hex_color("b3001b"));
    return p;
}

}  // namespace

bool write_judge() {
    // A man of about 1.75 m facing -Z, swinging a hand bell with his right arm.
    ModelDesc m;
    m.root_name = "Juez_Largada";
    Rig& r = m.rig;
    int body = r.add("Juez_Torso", -1, {0, 0.9f, 0}, {0, 1.45f, 0}, frame_y_z(UP, {-1, 0, 0}));
    glm::vec3 sh(0.2f, 1.42f, 0), hand(0.22f, 1.05f, -0.12f);
    int arm = r.add("Juez_Brazo", body, sh, hand, frame_y_z(hand - sh, {-1, 0, 0}));
    r.add("Juez_Campana", arm, hand, hand + glm::vec3(0, -0.12f, 0), frame_y_z({0, -1, 0}, {-1, 0, 0}));
    Shape suit;
    suit.ellipsoid({0, 1.2f, 0}, {0.2f, 0.3f, 0.13f}, glm::mat3(1.0f), 0.0f, 1);
    suit.capsule({0.1f, 0.92f, 0}, {0.1f, 0.05f, 0}, 0.075f, 0.055f, 0.05f, 2);
    suit.capsule({-0.1f, 0.92f, 0}, {-0.1f, 0.05f, 0}, 0.075f, 0.055f, 0.05f, 2);
    suit.capsule(sh, hand, 0.055f, 0.045f, 0.04f, 1);
    suit.capsule({-0.2f, 1.42f, 0}, {-0.24f, 0.98f, 0.02f}, 0.055f, 0.045f, 0.04f, 1);
    suit.capsule({0, 1.5f, 0}, {0, 1.56f, 0}, 0.05f, 0.05f, 0.03f, 3);
    suit.ellipsoid({0, 1.65f, 0}, {0.09f, 0.11f, 0.1f}, glm::mat3(1.0f), 0.03f, 3);
    Surface all = polygonize(suit, 0.03f);
    Surface traje, cara;
    traje.material = "Juez_Traje", cara.material = "Juez_Piel";
    for (size_t t = 0; t + 2 < all.indices.size(); t += 3) {
        glm::vec3 c = (all.vertices[all.indices[t]].position + all.vertices[all.indices[t + 1]].position +
                       all.vertices[all.indices[t + 2]].position) / 3.0f;
        Surface& to = suit.nearest_group(c) == 3 ? cara : traje;
        for (int k = 0; k < 3; ++k) {
            to.indices.push_back(uint32_t(to.vertices.size()));
            to.vertices.push_back(all.vertices[all.indices[t + size_t(k)]]);
        }
    }
    for (Vertex& v : traje.vertices) {
        float u = 0.5f + std::atan2(v.position.x, -v.position.z) / TAU;
        float vv = v.position.y > 0.92f ? 0.5f * (1.5f - v.position.y) / 0.6f : 0.5f + 0.5f * (0.92f - v.position.y) / 0.92f;
        v.uv = v.uv2 = {u, std::clamp(vv, 0.0f, 1.0f)};
    }
    // His hat: crown, brim and a ribbon band.
    Surface hat = cylinder_surface({0, 1.72f, 0}, {0, 1.84f, 0}, 0.085f, 20, "Juez_Traje");
    append(hat, cylinder_surface({0, 1.72f, 0}, {0, 1.735f, 0}, 0.15f, 24, "Juez_Traje"));
    Surface band = cylinder_surface({0, 1.735f, 0}, {0, 1.765f, 0}, 0.088f, 20, "Juez_Cinta");
    // The skirt of his deck: an apron hanging from a rail in front of him.
    Surface skirt = box_surface({-0.6f, 0.0f, -0.45f}, {0.6f, 0.9f, -0.42f}, "Juez_Faldon");
    Surface bell = cylinder_surface(hand, hand + glm::vec3(0, -0.1f, 0), 0.045f, 16, "Juez_Cinta");
    for (Surface* s : {&traje, &cara, &hat, &band, &skirt, &bell}) compute_tangents(*s);
    skin_to_rig(traje, r);
    skin_to_rig(cara, r);
    for (Surface* s : {&hat, &band}) skin_to_rig(*s, r, [](const glm::vec3&, int b) { return b == 0; });
    skin_to_rig(bell, r, [](const glm::vec3&, int b) { return b == 2; });
    m.meshes.push_back({"Juez_Cuerpo", {traje, cara, hat, band, bell}, -1, true});
    m.meshes.push_back({"Juez_Faldon", {skirt}, -1, false});
    MaterialDesc suit_mat{"Juez_Traje", glm::vec4(1.0f), 0.8f};
    suit_mat.image = judge_suit_atlas().encode_png();
    m.materials = {suit_mat, {"Juez_Faldon", hex_color("0b3d91"), 0.9f}, {"Juez_Cinta", hex_color("f5c400"), 0.5f, 0.6f},
                   {"Juez_Piel", hex_color("d9a384"), 0.8f}};
    // The bell swing: the arm lifts and rings twice in 0.7 s.
    AnimationTrack swing{arm, {}, {}};
    glm::quat rest = glm::quat_cast(glm::mat3(r.local_rest(arm)));
    const float keys[][2] = {{0.0f, 0.0f}, {0.15f, 35.0f}, {0.3f, -10.0f}, {0.45f, 35.0f}, {0.6f, -5.0f}, {0.7f, 0.0f}};
    for (const auto& k : keys) {
        swing.times.push_back(k[0]);
        swing.rotations.push_back(glm::normalize(rest * glm::angleAxis(glm::radians(k[1]), glm::vec3(0, 0, 1))));
    }
    m.animations.push_back({"TocarTimbre", {swing}});
    return write_glb("Caballos/Modelos/Juez_Largada.glb", m);
}

constexpr const char* SAND_MATERIAL = "Pista/Arena.material";

bool write_sand_track() {
    // A stadium ring in mesh units: straights from x = -201 to 201, half circles of radius
    // 159 (inner edge) and 329 (outer edge); the scene scales it by 0.85.
    const float m = 201.0f, r_in = 159.0f, r_out = 329.0f;
    auto edge = [m](float f, float r) {
        float S = 2 * m, C = PI * r, P = 2 * S + 2 * C, d = f * P;
        if (d < S) return glm::vec3(-m + d, 0, -r);
        if (d < S + C) { float t = (d - S) / r; return glm::vec3(m + r * std::sin(t), 0, -r * std::cos(t)); }
        if (d < 2 * S + C) { float e = d - S - C; return glm::vec3(m - e, 0, r); }
        float t = (d - 2 * S - C) / r;
        return glm::vec3(-m - r * std::sin(t), 0, r * std::cos(t));
    };
    // Sample both edges by the same angle around the shape so quads stay even.
    auto param = [&](float a, float r) {
        // a in [0, 1): straight, bend, straight, bend, each a quarter.
        float q = a * 4.0f;
        int k = int(q);
        float f = q - float(k);
        float S = 2 * m, C = PI * r, P = 2 * S + 2 * C;
        float starts[4] = {0, S, S + C, 2 * S + C}, lens[4] = {S, C, S, C};
        return edge((starts[k] + f * lens[k]) / P, r);
    };
    Surface s;
    s.material = "Arena";
    const int n = 480;
    for (int i = 0; i <= n; ++i) {
        float a = float(i % n) / float(n);
        for (int e = 0; e < 2; ++e) {
            Vertex v;
            v.position = param(a, e ? r_out : r_in);
            v.normal = UP;
            v.uv = {float(i) / float(n) * 170.0f, float(e) * 6.0f};
            v.uv2 = {float(i) / float(n), float(e)};
            v.tangent = glm::vec4(1, 0, 0, 1);
            s.vertices.push_back(v);
        }
    }
    for (int i = 0; i < n; ++i) {
        uint32_t k = uint32_t(2 * i);
        // Counter-clockwise seen from above.
        s.indices.insert(s.indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    }
    // Fix the winding against the actual layout (the ring may run either way round).
    {
        const Vertex &a = s.vertices[s.indices[0]], &b = s.vertices[s.indices[1]], &c = s.vertices[s.indices[2]];
        if (glm::cross(b.position - a.position, c.position - a.position).y < 0)
            for (size_t t = 0; t + 2 < s.indices.size(); t += 3) std::swap(s.indices[t + 1], s.indices[t + 2]);
    }
    compute_tangents(s);
    ModelDesc md;
    md.root_name = "Pista_Arena";
    md.materials = {{"Arena", hex_color("c8a36a"), 0.95f}};
    // The surface carries its own material file as an override, so the weather can tint a
    // private copy of it (darker when wet, whiter with snow remnants).
    md.meshes.push_back({"Superficie_Arena", {s}, -1, false, glm::mat4(1.0f), SAND_MATERIAL});
    const std::string material = "{\n  \"name\": \"Arena\",\n  \"albedo_color\": \"c8a36a\",\n  \"roughness\": 0.95\n}\n";
    return write_text(out_path(SAND_MATERIAL), material) && write_glb("Pista/Pista_Arena.glb", md);
}

// The ground of the whole venue: a grass field under the tracks, a few centimetres below them.
bool write_ground() {
    Surface s;
    s.material = "Pasto";
    const float half = 3000.0f, y = -0.05f;
    const int n = 8;  // a coarse grid, so per-vertex terms (fog, light) vary across it
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            Vertex v;
            v.position = {-half + 2 * half * float(i) / n, y, -half + 2 * half * float(j) / n};
            v.normal = UP;
            v.uv = {float(i) * 60.0f, float(j) * 60.0f};
            v.uv2 = {float(i) / n, float(j) / n};
            v.tangent = glm::vec4(1, 0, 0, 1);
            s.vertices.push_back(v);
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            uint32_t k = uint32_t(j * (n + 1) + i), r = uint32_t(n + 1);
            s.indices.insert(s.indices.end(), {k, k + 1, k + r + 1, k, k + r + 1, k + r});
        }
    }
    {
        const Vertex &a = s.vertices[s.indices[0]], &b = s.vertices[s.indices[1]], &c = s.vertices[s.indices[2]];
        if (glm::cross(b.position - a.position, c.position - a.position).y < 0)
            for (size_t t = 0; t + 2 < s.indices.size(); t += 3) std::swap(s.indices[t + 1], s.indices[t + 2]);
    }
    compute_tangents(s);
    ModelDesc md;
    md.root_name = "Suelo";
    md.materials = {{"Pasto", hex_color("5a8f3c"), 1.0f}};
    md.meshes.push_back({"Suelo", {s}, -1, false});
    return write_glb("Pista/Suelo.glb", md);
}

}  // namespace assetgen
