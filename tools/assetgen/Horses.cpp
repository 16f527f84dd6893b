// The four breed rigs (americano, arabe, cuartomilla, ingles), their saddles and bridles, the
// breed scenes that assemble them with the rider, and the data the gaits and tack read.
//
// Every horse faces -Z with +Y up; its origin is on the ground under the barrel. The bones are
// laid along one shared quadruped layout scaled by breed, then named and framed by each
// breed's rule. Material files (".material") are JSON objects read by the engine:
//   { "name": text, "albedo_color": "rrggbb", "roughness": n, "metallic": n, "specular": n,
//     "albedo_texture": asset path, "unshaded": bool, "cull_disabled": bool }
#include "tools/assetgen/Generator.h"

#include "tools/assetgen/Common.h"
#include "tools/assetgen/Horses.h"
#include "tools/assetgen/Rider.h"
#include "tools/assetgen/Rig.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

using json = nlohmann::json;

// The horse faces -Z, so its left side is at -X. LEFT is also the z reference for most of the bone
// frames below.
const glm::vec3 UP(0, 1, 0), LEFT(-1, 0, 0), RIGHT(1, 0, 0), FORWARD(0, 0, -1);
// write_breed puts this path on the saddle mesh and write_saddle_material writes the file there,
// so both must keep using the same constant.
const char* SADDLE_MATERIAL = "Caballos/Materiales/Silla_Americano_Cuero.material";
constexpr float RIDER_SCALE = 1.45f;  // the rider rig is 1 unit tall; a jockey about 1.45 m
// This is the lowest crouch tried. write_breed raises it in steps of 1 cm while the rider's legs
// still touch the barrel.
constexpr float RIDER_CROUCH = 0.12f;  // m of seat above the saddle: a racing jockey crouches

// kBreeds fills these by position, so a new or moved field means editing all four rows. legs and
// bone multiply sizes fixed in layout_for and shape_for, while the others are lengths in metres or
// angles in degrees. A width of 0.30 and a girth of 0.70 leave the fixed offsets in layout_for
// unscaled.
struct Proportions {
    float legs;        // leg length factor
    float body;        // shoulder-to-hip distance
    float girth;       // chest depth
    float width;       // half width of the barrel
    float bone;        // limb thickness factor
    float neck, neck_rise;  // length, degrees above horizontal
    float head, head_drop;  // length, degrees below horizontal
    float tail_rise;        // degrees above horizontal at the root
    float tail_len;
};

// Joint positions in model space, worked out before any bone exists, so that every breed can cut
// the same lines into its own number of bones. The spine's z falls steadily from pelvis to
// withers, and spine_bone_at depends on that.
struct Layout {
    std::vector<glm::vec3> spine;  // pelvis (back) to withers (front)
    std::vector<glm::vec3> neck;   // withers to poll
    glm::vec3 poll{0.0f}, muzzle{0.0f};
    std::vector<glm::vec3> tail;   // root to tip
    // Each leg has six points, which bound five segments: four limb segments and the hoof.
    std::array<std::vector<glm::vec3>, 4> legs;  // fore left, fore right, hind left, hind right; top to ground
    float withers = 0.0f, saddle_z = 0.0f;
};

// Returns count points spaced evenly by arc length along the polyline, with both ends kept. It
// needs at least two input points and a count of at least 2, because the spacing divides by count
// - 1. Asking for n + 1 points gives the ends of n bones of about equal length.
std::vector<glm::vec3> resample(const std::vector<glm::vec3>& pts, int count) {
    std::vector<float> acc{0.0f};
    for (size_t i = 1; i < pts.size(); ++i) acc.push_back(acc.back() + glm::length(pts[i] - pts[i - 1]));
    std::vector<glm::vec3> out;
    for (int k = 0; k < count; ++k) {
        float s = acc.back() * float(k) / float(count - 1);
        size_t i = 1;
        while (i + 1 < acc.size() && acc[i] < s) ++i;
        // The floor of 1e-6 avoids dividing by zero when two points coincide, and the clamp below
        // absorbs rounding at the ends.
        float t = (s - acc[i - 1]) / std::max(acc[i] - acc[i - 1], 1e-6f);
        out.push_back(glm::mix(pts[i - 1], pts[i], std::clamp(t, 0.0f, 1.0f)));
    }
    return out;
}

// Zero degrees is straight down and positive angles swing toward -Z, the way the horse faces. For
// example, 90 degrees gives (0, 0, -1).
glm::vec3 dir_down(float degrees_forward) {
    float t = glm::radians(degrees_forward);
    return {0.0f, -std::cos(t), -std::sin(t)};
}

// Legs built at the standing angles (side view, from straight down, positive forward).
std::vector<glm::vec3> leg(glm::vec3 top, const float lengths[4], const float angles[4], float hoof) {
    std::vector<glm::vec3> p{top};
    for (int k = 0; k < 4; ++k) p.push_back(p.back() + dir_down(angles[k]) * lengths[k]);
    // The hoof drops vertically whatever the last angle was. The leg's height is therefore the
    // hoof plus each length times the cosine of its angle, which is the sum layout_for uses to
    // bring this point to y = 0.
    p.push_back(p.back() + glm::vec3(0, -hoof, 0));
    return p;
}

// layout_for uses these angles twice, for the leg heights and for the joints themselves. Both must
// read the same table or the feet leave the ground.
const float FORE_ANGLES[4] = {10.0f, 0.0f, 0.0f, 25.0f};
const float HIND_ANGLES[4] = {28.0f, -28.0f, 0.0f, 25.0f};

// Works from the ground up, and the order matters: leg heights set the withers and croup, these
// set the spine, and the spine's two ends place the neck and the tail. The head then hangs from
// the poll.
Layout layout_for(const Proportions& pr) {
    Layout L;
    float fl[4] = {0.38f * pr.legs, 0.50f * pr.legs, 0.30f * pr.legs, 0.14f * pr.legs};
    float hl[4] = {0.44f * pr.legs, 0.52f * pr.legs, 0.42f * pr.legs, 0.14f * pr.legs};
    float hoof = 0.07f * pr.legs;
    // At leg factor 1 the fore leg sums to 0.07 + 0.374 + 0.5 + 0.3 + 0.127 = 1.37 and the hind
    // leg to 1.46. With a girth of 0.70 that puts the withers at 1.73 and the croup at 1.68.
    float fore_h = hoof, hind_h = hoof;
    for (int k = 0; k < 4; ++k) {
        fore_h += fl[k] * std::cos(glm::radians(FORE_ANGLES[k]));
        hind_h += hl[k] * std::cos(glm::radians(HIND_ANGLES[k]));
    }
    float zf = -pr.body * 0.5f, zh = pr.body * 0.5f - 0.05f;
    float xf = 0.15f * pr.width / 0.3f, xh = 0.16f * pr.width / 0.3f;
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? -1.0f : 1.0f;  // left is -X
        L.legs[size_t(side)] = leg({s * xf, fore_h, zf}, fl, FORE_ANGLES, hoof);
        L.legs[size_t(2 + side)] = leg({s * xh, hind_h, zh}, hl, HIND_ANGLES, hoof);
    }
    L.withers = fore_h + 0.36f * pr.girth / 0.7f;
    float croup = hind_h + 0.22f;
    std::vector<glm::vec3> spine;
    for (int k = 0; k <= 8; ++k) {
        float t = float(k) / 8.0f;  // 0 pelvis, 1 withers
        // The spine reaches 0.18 behind the hind legs and 0.08 ahead of the fore legs. With a body
        // of 1.05 it runs from z = 0.655 to z = -0.605.
        float z = glm::mix(zh + 0.18f, zf - 0.08f, t);
        // The sine is zero at both ends and lowers the middle of the back by 0.05.
        float y = glm::mix(croup, L.withers, t) - 0.05f * std::sin(PI * t);
        spine.push_back({0.0f, y, z});
    }
    L.spine = spine;
    L.saddle_z = zf + 0.32f;
    // The neck starts a little below and ahead of the last spine point. americano_rig fills that
    // gap with a bone of its own; the other rigs parent their first neck bone across it.
    glm::vec3 base = spine.back() + glm::vec3(0, -0.06f, -0.05f);
    float a = glm::radians(pr.neck_rise);
    glm::vec3 d(0.0f, std::sin(a), -std::cos(a));
    L.poll = base + d * pr.neck;
    glm::vec3 mid = base + d * (pr.neck * 0.5f) + glm::vec3(0, 0.05f, 0.0f);  // arched crest
    // Resampling keeps the end points, so the last neck point is still the poll, where the head
    // bones start.
    L.neck = resample({base, mid, L.poll}, 7);
    float h = glm::radians(pr.head_drop);
    L.muzzle = L.poll + glm::vec3(0.0f, -std::sin(h), -std::cos(h)) * pr.head;
    glm::vec3 root = spine.front() + glm::vec3(0, -0.02f, 0.10f);
    std::vector<glm::vec3> tail{root};
    float ang = pr.tail_rise;
    for (int k = 0; k < 10; ++k) {
        float r = glm::radians(ang);
        tail.push_back(tail.back() + glm::vec3(0.0f, std::sin(r), std::cos(r)) * (pr.tail_len / 10.0f));
        // Each segment points 18 degrees lower than the one before, down to -82. A root angle of
        // 10 gives 10, -8, -26, -44, -62, -80 and then -82 to the tip. Stopping short of -90 keeps
        // the tail running backward instead of curling under the body.
        ang = std::max(ang - 18.0f, -82.0f);
    }
    L.tail = tail;
    return L;
}

// Builds the body as one solid of ellipsoids and capsules laid along the layout's lines. The last
// argument of each part is larger where it should melt into its neighbours: 0.14 for chest and
// rump, 0.04 for the lower legs. write_breed keeps the result and queries its distance, negative
// inside, to fit the tack and the rider.
Shape shape_for(const Layout& L, const Proportions& pr) {
    Shape s;
    float b = pr.bone;
    float belly = L.withers - pr.girth;
    // The barrel's centre is 0.55 of the girth below the withers and its half height is 0.48, so
    // it spans from 0.07 to 1.03 of the girth below them.
    glm::vec3 centre(0.0f, L.withers - pr.girth * 0.55f, 0.02f);
    s.ellipsoid(centre, {pr.width, pr.girth * 0.48f, pr.body * 0.5f + 0.22f}, glm::mat3(1.0f), 0.0f);
    s.ellipsoid({0.0f, belly + pr.girth * 0.5f, -pr.body * 0.5f + 0.05f}, {pr.width * 0.92f, pr.girth * 0.5f, 0.3f}, glm::mat3(1.0f), 0.14f);
    s.ellipsoid({0.0f, L.spine.front().y - pr.girth * 0.35f, pr.body * 0.5f - 0.02f}, {pr.width * 1.05f, pr.girth * 0.42f, 0.32f}, glm::mat3(1.0f), 0.14f);
    // The capsules are lowered by 0.06 and have a radius of 0.1, so this part of the back lies
    // about 0.04 above the spine points.
    for (size_t i = 1; i < L.spine.size(); ++i) s.capsule(L.spine[i - 1] - glm::vec3(0, 0.06f, 0), L.spine[i] - glm::vec3(0, 0.06f, 0), 0.1f, 0.1f, 0.1f);
    // Neck, thick at the withers and fine at the throat.
    for (size_t i = 1; i < L.neck.size(); ++i) {
        float t0 = float(i - 1) / float(L.neck.size() - 1), t1 = float(i) / float(L.neck.size() - 1);
        // The shift is full at the neck's base and fades to nothing at the poll, which keeps the
        // capsules joined to the head.
        glm::vec3 drop(0.0f, -0.05f, 0.02f);
        s.capsule(L.neck[i - 1] + drop * (1.0f - t0), L.neck[i] + drop * (1.0f - t1), glm::mix(0.2f, 0.1f, t0) * b, glm::mix(0.2f, 0.1f, t1) * b, 0.12f);
    }
    // Head: skull to muzzle, cheek, ears.
    glm::vec3 hd = glm::normalize(L.muzzle - L.poll);
    // The double cross product leaves the part of UP that is square to the head, and the sign test
    // after it makes the result point upward. This needs a head that isn't vertical, or the vector
    // to normalise has no length; the breeds use drops of 50 to 55 degrees.
    glm::vec3 head_up = glm::normalize(glm::cross(glm::cross(hd, UP), hd)) * -1.0f;
    if (head_up.y < 0) head_up = -head_up;
    s.capsule(L.poll, L.muzzle - hd * 0.06f, 0.1f * b, 0.07f * b, 0.08f);
    // The three radii are across, up and along the head, because the matrix gives the head's own
    // axes.
    s.ellipsoid(L.poll + hd * (0.25f * glm::length(L.muzzle - L.poll)) - head_up * 0.06f, glm::vec3(0.085f, 0.11f, 0.15f) * b,
                glm::mat3(RIGHT, head_up, -hd), 0.08f);
    s.ellipsoid(L.muzzle - hd * 0.05f, glm::vec3(0.072f, 0.075f, 0.08f) * b, glm::mat3(RIGHT, head_up, -hd), 0.06f);
    for (float side : {-1.0f, 1.0f}) {
        // add_ears uses the same offsets for the ear bones. Change both together, or the bones no
        // longer run through the ears.
        glm::vec3 e0 = L.poll + glm::vec3(side * 0.05f, 0.03f, 0.03f);
        s.capsule(e0, e0 + glm::vec3(side * 0.02f, 0.17f, 0.02f), 0.035f, 0.01f, 0.03f);
    }
    // Legs: upper parts melt into the body, lower parts stay fine.
    const float fore_r[5][2] = {{0.12f, 0.09f}, {0.08f, 0.05f}, {0.045f, 0.042f}, {0.042f, 0.045f}, {0.05f, 0.058f}};
    // One row per segment from the top down, holding the radii at its start and end before the
    // breed's bone factor is applied.
    const float hind_r[5][2] = {{0.15f, 0.11f}, {0.09f, 0.055f}, {0.048f, 0.043f}, {0.042f, 0.045f}, {0.05f, 0.058f}};
    for (int l = 0; l < 4; ++l) {
        const auto& p = L.legs[size_t(l)];
        const auto& r = l < 2 ? fore_r : hind_r;
        for (int k = 0; k < 5; ++k) {
            glm::vec3 a = p[size_t(k)], c = p[size_t(k + 1)];
            // The end point is raised by the capsule's end radius, so the round end touches y = 0.
            // With a bone factor of 1 its centre sits at 0.058. The height is overwritten rather
            // than adjusted, so legs bent by a rig still reach the ground.
            if (k == 4) c.y = r[k][1] * b;  // the hoof's sole sits on the ground
            s.capsule(a, c, r[k][0] * b, r[k][1] * b, k == 0 ? 0.12f : 0.04f);
        }
    }
    for (size_t i = 1; i < L.tail.size(); ++i) {
        float t = float(i) / float(L.tail.size());
        s.capsule(L.tail[i - 1], L.tail[i], glm::mix(0.05f, 0.03f, t), glm::mix(0.05f, 0.035f, t), 0.04f);
    }
    return s;
}

// ---------------------------------------------------------------- naming per breed

struct Built {
    // The numbers in the fields below are indexes into this rig's bone list. They let write_breed
    // handle all breeds without knowing how their bones are named.
    Rig rig;
    // back is the spine bone that carries the saddle and the rider; head carries the bridle. Each
    // rig function must set both, as write_breed uses them as indexes without a check.
    int back = -1, head = -1;
    std::vector<int> neck;  // withers to head, the reins' neck line
    // The five entries need not be consecutive bones: the americano leaves out a short link and
    // the ingles the blade bone.
    std::vector<std::array<int, 5>> legs;  // joints 0..3 and hoof, per leg (fore left, fore right, hind left, hind right)
};

// A bone's rest frame has its y axis along the bone, from a to b; z is the reference for the
// remaining turn.
glm::mat3 frame(glm::vec3 a, glm::vec3 b, glm::vec3 z) { return frame_y_z(b - a, z); }

// Adds one bone per name, each the child of the one before, and returns the last index. Bone i
// runs from pts[i] to pts[i + 1], so pts must hold at least one point more than names. Indexes are
// appended to out, which lets a caller continue a list it has already begun.
int chain(Rig& rig, const std::vector<std::string>& names, const std::vector<glm::vec3>& pts, int parent,
          glm::vec3 z, std::vector<int>* out = nullptr, bool deform = true) {
    for (size_t i = 0; i < names.size(); ++i) {
        parent = rig.add(names[i], parent, pts[i], pts[i + 1], frame(pts[i], pts[i + 1], z), deform);
        if (out) out->push_back(parent);
    }
    return parent;
}

// Returns the first bone whose z range holds the given z, so a value on a shared joint goes to the
// bone nearer the pelvis. A z outside the whole spine gives the last bone. On the americano,
// saddle_z is -0.205 and each bone covers 0.1575 from 0.655 down, which selects the sixth one,
// bone_6.
int spine_bone_at(const Rig& rig, const std::vector<int>& spine, float z) {
    for (int b : spine) {
        const Bone& bone = rig.bones()[size_t(b)];
        if (z <= bone.head.z && z >= bone.tail.z) return b;
    }
    return spine.back();
}

// Adds the left ear first and then the right, as two consecutive bones; americano_rig relies on
// this when it renames them.
void add_ears(Rig& rig, const Layout& L, int head, const std::string& prefix) {
    for (float side : {-1.0f, 1.0f}) {
        glm::vec3 e0 = L.poll + glm::vec3(side * 0.05f, 0.03f, 0.03f);
        rig.add(prefix + (side < 0 ? "L" : "R"), head, e0, e0 + glm::vec3(side * 0.02f, 0.17f, 0.02f),
                frame_y_z(glm::vec3(side * 0.02f, 0.17f, 0.02f), LEFT));
    }
}

// Each bone's number in its name is also its index, and parents are given as plain numbers. Bones
// must therefore be added in exactly this order, from 0 to 53: inserting one shifts every later
// parent and name.
Built americano_rig(const Layout& L) {
    Built B;
    Rig& r = B.rig;
    auto name = [](int i) { return "bone_" + std::to_string(i); };
    r.add(name(0), -1, {0.0f, L.spine[4].y - 0.35f, 0.0f}, {0.0f, L.spine[4].y - 0.1f, 0.0f}, frame_y_z(UP, LEFT), false);
    std::vector<int> spine;
    chain(r, {name(1), name(2), name(3), name(4), name(5), name(6), name(7), name(8)}, L.spine, 0, LEFT, &spine);
    // bone_9 runs from the withers to the neck's base, where the reins' line starts.
    spine.push_back(r.add(name(9), spine.back(), L.spine.back(), L.neck.front(), frame(L.spine.back(), L.neck.front(), LEFT)));
    // bone_9 starts at the withers, so the reins' neck line begins there and not at the neck's
    // base. The chain below appends bones 10 to 15 to the same list.
    B.neck.push_back(9);
    chain(r, {name(10), name(11), name(12), name(13), name(14), name(15)}, L.neck, 9, LEFT, &B.neck);
    B.head = r.add(name(16), 15, L.poll, L.muzzle, frame(L.poll, L.muzzle, LEFT));
    add_ears(r, L, 16, "");
    // The empty prefix named the ears "L" and "R"; they are the two bones added right after
    // bone_16, so they get their numbers here.
    r.bones()[17].name = name(17), r.bones()[18].name = name(18);
    glm::vec3 jaw = glm::mix(L.poll, L.muzzle, 0.3f) + glm::vec3(0, -0.1f, 0);
    r.add(name(19), 16, jaw, jaw + (L.muzzle - L.poll) * 0.3f, frame(jaw, jaw + (L.muzzle - L.poll), LEFT), false);
    for (int k = 0; k < 3; ++k) {
        glm::vec3 p = L.neck[size_t(2 + k)] + glm::vec3(0, 0.12f, 0);
        // Bone 11 + k ends at neck point 2 + k, so each of these bones starts 0.12 above the tip
        // of its parent.
        r.add(name(20 + k), 11 + k, p, p + glm::vec3(0, 0.1f, 0.05f), frame_y_z(glm::vec3(0, 0.1f, 0.05f), LEFT), false);
    }
    // Fore legs: right (+X) first. Bone 24 is a short undriven link below the elbow.
    for (int side : {1, 0}) {
        const auto& p = L.legs[size_t(side)];
        int base = side == 1 ? 23 : 29;
        glm::vec3 link = p[1] + glm::normalize(p[2] - p[1]) * 0.04f;
        // The fore legs hang from bone_8, the last bone of the spine chain, and not from bone_9,
        // which leads into the neck.
        int a = r.add(name(base), 8, p[0], p[1], frame(p[0], p[1], LEFT));
        int u = r.add(name(base + 1), a, p[1], link, frame(p[1], link, LEFT));
        int c = r.add(name(base + 2), u, link, p[2], frame(link, p[2], LEFT));
        int d = r.add(name(base + 3), c, p[2], p[3], frame(p[2], p[3], LEFT));
        int e = r.add(name(base + 4), d, p[3], p[4], frame(p[3], p[4], LEFT));
        int f = r.add(name(base + 5), e, p[4], p[5], frame(p[4], p[5], LEFT));
        // The link u is left out, because the list holds four joints and the hoof. The second
        // joint is c, whose head lies 0.04 below the elbow point.
        B.legs.push_back({a, c, d, e, f});
    }
    // The right leg was built first to get the lower bone numbers, so the pair is swapped into the
    // order that Layout and LEG_PREFIX use.
    std::swap(B.legs[0], B.legs[1]);  // fore left first
    std::vector<std::string> tail;
    for (int i = 35; i <= 43; ++i) tail.push_back(name(i));
    // Ten points give the nine tail bones 35 to 43, which hang from bone_1 at the pelvis.
    chain(r, tail, resample(L.tail, 10), 1, LEFT);
    for (int side : {1, 0}) {
        const auto& p = L.legs[size_t(2 + side)];
        int base = side == 1 ? 44 : 49;
        std::vector<int> ids;
        chain(r, {name(base), name(base + 1), name(base + 2), name(base + 3), name(base + 4)}, p, 1, LEFT, &ids);
        B.legs.push_back({ids[0], ids[1], ids[2], ids[3], ids[4]});
    }
    std::swap(B.legs[2], B.legs[3]);
    B.back = spine_bone_at(r, spine, L.saddle_z);
    return B;
}

// Indexed in the order of Layout::legs. The strings serve as bone name stems in three rigs and as
// the keys of the arabe's offsets in its data file.
const char* LEG_PREFIX[4] = {"0_Left_Limb", "0_Right_Limb", "1_Left_Limb", "1_Right_Limb"};

// The arabe's fixed rest offsets (degrees, joints 0..3); its legs are bent back by them.
const float ARABE_OFFSETS[4][4] = {{3.0f, 13.3f, -1.2f, -8.0f}, {-3.0f, -13.3f, 1.2f, 8.0f},
                                   {9.5f, 1.6f, 6.8f, -5.6f}, {-9.5f, -1.6f, -6.8f, 5.6f}};

// Differs from the other rigs in its legs, whose frames take RIGHT as z reference instead of LEFT
// and which are turned away from the standing pose at the end.
Built arabe_rig(const Layout& L) {
    Built B;
    Rig& r = B.rig;
    r.add("Root", -1, {0.0f, L.spine[4].y - 0.35f, 0.0f}, {0.0f, L.spine[4].y - 0.1f, 0.0f}, frame_y_z(UP, LEFT), false);
    std::vector<int> spine;
    chain(r, {"Spine_0", "Spine_1", "Spine_2", "Spine_3", "Spine_4", "Spine_5", "Spine_6", "Spine_7"}, L.spine, 0, LEFT, &spine);
    std::vector<glm::vec3> neck = resample(L.neck, 6);
    // Six points give five neck bones. Three of them are named Head, but they belong to the neck
    // line.
    chain(r, {"Spine_8", "Spine_9", "Head_0", "Head_1", "Head_2"}, neck, spine.back(), LEFT, &B.neck);
    glm::vec3 h70 = glm::mix(L.poll, L.muzzle, 0.7f), h90 = glm::mix(L.poll, L.muzzle, 0.9f);
    // Head_3 covers 70 percent of the way to the muzzle and is the bone that bridle and reins
    // refer to. The remaining 30 percent is split between two further bones.
    B.head = r.add("Head_3", B.neck.back(), L.poll, h70, frame(L.poll, h70, LEFT));
    int h4 = r.add("Head_4", B.head, h70, h90, frame(h70, h90, LEFT), false);
    r.add("Head_5", h4, h90, L.muzzle, frame(h90, L.muzzle, LEFT), false);
    add_ears(r, L, B.head, "Ear_");
    chain(r, {"Tail_0", "Tail_1", "Tail_2", "Tail_3"}, resample(L.tail, 5), spine.front(), LEFT);
    for (int l = 0; l < 4; ++l) {
        std::vector<int> ids;
        std::string p = LEG_PREFIX[l];
        chain(r, {p + "_0", p + "_1", p + "_2", p + "_3", p + "_4"}, L.legs[size_t(l)], l < 2 ? spine.back() : spine.front(), RIGHT, &ids);
        B.legs.push_back({ids[0], ids[1], ids[2], ids[3], ids[4]});
    }
    // Each joint is turned by the negative of its offset, so joint 1 of the left fore leg gets
    // -13.3 degrees. The turns come after the chains, and write_breed then reads the bone
    // positions back from the rig so the body's legs follow them.
    for (int l = 0; l < 4; ++l)
        for (int j = 0; j < 4; ++j) r.rotate_about_z(B.legs[size_t(l)][size_t(j)], -ARABE_OFFSETS[l][j]);
    B.back = spine_bone_at(r, spine, L.saddle_z);
    return B;
}

// Uses the fewest spine bones of the four: the nine layout points become four, which makes three
// long bones.
Built cuartomilla_rig(const Layout& L) {
    Built B;
    Rig& r = B.rig;
    r.add("Root", -1, {0.0f, L.spine[4].y - 0.35f, 0.0f}, {0.0f, L.spine[4].y - 0.1f, 0.0f}, frame_y_z(UP, LEFT), false);
    std::vector<int> spine;
    std::vector<glm::vec3> sp = resample(L.spine, 4);
    chain(r, {"Spine_0", "Spine_1", "Spine_2"}, sp, 0, LEFT, &spine);
    std::vector<glm::vec3> neck = resample(L.neck, 5);
    // Head_0 is the first neck bone here; the head itself is bone_9.
    chain(r, {"Head_0", "bone_6", "bone_7", "bone_8"}, neck, spine.back(), LEFT, &B.neck);
    B.head = r.add("bone_9", B.neck.back(), L.poll, L.muzzle, frame(L.poll, L.muzzle, LEFT));
    add_ears(r, L, B.head, "Ear_");
    chain(r, {"Tail_0", "Tail_1", "bone_32"}, resample(L.tail, 4), spine.front(), LEFT);
    for (int l = 0; l < 4; ++l) {
        std::vector<int> ids;
        std::string p = LEG_PREFIX[l];
        chain(r, {p + "_0", p + "_1", p + "_2", p + "_3", p + "_4"}, L.legs[size_t(l)], l < 2 ? spine.back() : spine.front(), LEFT, &ids);
        B.legs.push_back({ids[0], ids[1], ids[2], ids[3], ids[4]});
    }
    B.back = spine_bone_at(r, spine, L.saddle_z);
    return B;
}

// Each leg gets six bones instead of five, so its leg lists start at the second bone of the chain.
Built ingles_rig(const Layout& L) {
    Built B;
    Rig& r = B.rig;
    r.add("Root", -1, {0.0f, L.spine[4].y - 0.35f, 0.0f}, {0.0f, L.spine[4].y - 0.1f, 0.0f}, frame_y_z(UP, LEFT), false);
    std::vector<int> spine;
    chain(r, {"Spine_0", "Spine_1", "Spine_2", "Spine_3"}, resample(L.spine, 5), 0, LEFT, &spine);
    std::vector<glm::vec3> neck = resample(L.neck, 5);
    chain(r, {"Spine_4", "Spine_5", "Spine_6", "Head_0"}, neck, spine.back(), LEFT, &B.neck);
    B.head = r.add("Head_1", B.neck.back(), L.poll, L.muzzle, frame(L.poll, L.muzzle, LEFT));
    glm::vec3 m = L.neck[4] + glm::vec3(0, 0.12f, 0.04f);
    // Head_0 is the last neck bone in this rig, so this extra bone follows the neck and not the
    // head.
    r.add("bone_10", r.find("Head_0"), m, m + glm::vec3(0, 0.05f, 0.12f), frame_y_z(glm::vec3(0, 0.05f, 0.12f), LEFT), false);
    add_ears(r, L, B.head, "Ear_");
    chain(r, {"bone_40", "bone_41", "bone_42", "Tail_0", "Tail_1", "Tail_2", "Tail_3"}, resample(L.tail, 8), spine.front(), LEFT);
    for (int l = 0; l < 4; ++l) {
        std::vector<int> ids;
        std::string p = LEG_PREFIX[l];
        // A short blade bone above each leg: the gait drives the last five of six.
        std::vector<glm::vec3> pts = L.legs[size_t(l)];
        // The added point lies 0.14 above the leg, 0.06 farther back for fore legs and 0.04
        // farther forward for hind legs. It makes seven points, enough for six bones.
        pts.insert(pts.begin(), pts.front() + glm::vec3(0, 0.14f, l < 2 ? 0.06f : -0.04f));
        chain(r, {p + "_0", p + "_1", p + "_2", p + "_3", p + "_4", p + "_5"}, pts, l < 2 ? spine.back() : spine.front(), LEFT, &ids);
        // ids[0], the blade bone, is skipped so that entry 0 is still the joint at the top of the
        // layout's leg.
        B.legs.push_back({ids[1], ids[2], ids[3], ids[4], ids[5]});
    }
    B.back = spine_bone_at(r, spine, L.saddle_z);
    return B;
}

// ---------------------------------------------------------------- skin, tack, data

struct BreedDef {
    // Also the value of "raza", the suffix of the saddle-cloth keys and part of the preview's file
    // name.
    const char* key;      // "americano"
    const char* file;     // model file stem, also the instance root's name
    const char* scene;    // scene path without extension
    const char* scene_root;
    const char* gait;     // gait script
    const char* coat;     // texture stem
    Proportions pr;
    Built (*rig)(const Layout&);
    // A non-empty value is written as the "caballo" property of the reins; an empty one leaves
    // that property out.
    const char* reins;    // Riendas.caballo, "" = detected
};

// The order is part of the logic. write_breed treats row 0 as the breed with size properties and
// unsuffixed cloth keys, row 1 as the one with rest offsets, and rows 2 and 3 as those with normal
// maps.
const BreedDef kBreeds[4] = {
    {"americano", "Caballo_Americano", "Caballos/Caballo_Americano_Completo", "Caballo_Americano_Completo",
     "Caballos/Caballo_Americano_01_Rigueado", "Americano",
     {1.0f, 1.05f, 0.70f, 0.30f, 1.0f, 0.78f, 48.0f, 0.58f, 55.0f, 10.0f, 0.85f}, americano_rig, ""},
    {"arabe", "Caballo_Arabe", "Caballo_Arabe_Completo", "Caballo_Arabe_Completo", "Caballos/Caballo_Arabe_01", "Arabe",
     {0.98f, 0.95f, 0.62f, 0.26f, 0.88f, 0.74f, 55.0f, 0.50f, 50.0f, 40.0f, 0.80f}, arabe_rig, ""},
    {"cuartomilla", "Caballo_CuartoMilla", "Caballos/Caballo_CuartoMilla", "Caballo_CuartoMilla",
     "Caballos/Caballo_CuartoMilla_01", "CuartoMilla",
     {0.88f, 1.00f, 0.76f, 0.35f, 1.18f, 0.64f, 42.0f, 0.55f, 55.0f, 0.0f, 0.80f}, cuartomilla_rig, "cuartomilla"},
    {"ingles", "Caballo_Ingles", "Caballos/Caballo_Ingles", "Caballo_Ingles", "Caballos/Caballo_Ingles_01", "Ingles",
     {1.12f, 1.15f, 0.68f, 0.27f, 0.95f, 0.86f, 46.0f, 0.62f, 55.0f, 5.0f, 0.95f}, ingles_rig, "ingles"},
};

// A leg bone pulls only the vertices on its own side, so the legs never tear each other.
bool side_ok(const Rig& rig, const glm::vec3& p, int bone) {
    // The bone's side is judged by its midpoint. Bones within 0.05 of the centre plane, such as
    // the spine, may pull vertices on both sides, and vertices within 0.03 of the plane accept any
    // bone, which avoids a hard seam down the middle.
    const Bone& b = rig.bones()[size_t(bone)];
    float bx = 0.5f * (b.head.x + b.tail.x);
    return std::fabs(bx) < 0.05f || std::fabs(p.x) < 0.03f || (bx > 0) == (p.x > 0);
}

// digits is a factor and not a count of decimals: 10000 keeps four places and 100 keeps two, so
// 1.23456 becomes 1.2346 or 1.23.
std::vector<double> to_vec(glm::vec3 v, double digits = 10000.0) {
    auto r = [digits](float x) { return std::round(double(x) * digits) / digits; };
    return {r(v.x), r(v.y), r(v.z)};
}

// Turns a model-space point into the bone's rest frame, the form in which the tack data is stored.
glm::vec3 to_local(const Rig& rig, int bone, glm::vec3 p) {
    return glm::vec3(glm::inverse(rig.global_rest(bone)) * glm::vec4(p, 1.0f));
}

// The neck's cross-section at a point: extents of the body sideways and vertically.
std::array<float, 3> section(const Shape& s, glm::vec3 p, glm::vec3 side, glm::vec3 up) {
    // Walks outward in steps of 5 mm until it leaves the body, for at most 80 steps or 0.4 m. A
    // start point already outside gives 0.
    auto reach = [&](glm::vec3 dir) {
        float t = 0.0f;
        for (int k = 0; k < 80 && s.distance(p + dir * t) < 0.0f; ++k) t += 0.005f;
        return t;
    };
    float w = 0.5f * (reach(side) + reach(-side));
    float top = reach(up), bottom = reach(-up);
    // The order is the centre's offset along up, the half width, and the half height. Reaching
    // 0.12 up and 0.18 down gives an offset of -0.03 and a half height of 0.15.
    return {0.5f * (top - bottom), w, 0.5f * (top + bottom)};
}

// Euler angles (degrees) with R = Ry * Rx * Rz, as scene files compose them.
glm::vec3 euler_yxz(const glm::mat3& m) {
    // glm indexes by column first, so m[2][1] is the element that equals -sin x. The clamp keeps a
    // value rounded just past 1 from turning asin into NaN.
    float x = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));
    float y = std::atan2(m[2][0], m[2][2]);
    float z = std::atan2(m[0][1], m[1][1]);
    return glm::degrees(glm::vec3(x, y, z));
}

json transform_json(const glm::mat4& t, float scale = 1.0f) {
    glm::mat3 r(t);
    // Any scale in t is removed so that it can't distort the angles. The scale written out is the
    // argument and is not read from t.
    r[0] = glm::normalize(r[0]), r[1] = glm::normalize(r[1]), r[2] = glm::normalize(r[2]);
    return {{"origin", to_vec(glm::vec3(t[3]))}, {"rotation_deg", to_vec(euler_yxz(r), 100.0f)}, {"scale", {scale, scale, scale}}};
}

Surface saddle_surface() {
    // Seat, flaps and a low cantle, in the saddle's own frame (x forward, y up, z right).
    Shape s;
    s.ellipsoid({0, 0.02f, 0}, {0.26f, 0.05f, 0.22f}, glm::mat3(1.0f), 0.0f);
    s.ellipsoid({-0.16f, 0.06f, 0}, {0.05f, 0.05f, 0.13f}, glm::mat3(1.0f), 0.04f);
    s.ellipsoid({0.19f, 0.06f, 0}, {0.04f, 0.06f, 0.1f}, glm::mat3(1.0f), 0.04f);
    // The flaps are about 0.05 thick at their middle, so the grid step of 0.02 below still gets
    // more than two cells across them.
    for (float z : {-0.21f, 0.21f}) s.ellipsoid({0.02f, -0.12f, z}, {0.18f, 0.16f, 0.025f}, glm::mat3(1.0f), 0.05f);
    Surface out = polygonize(s, 0.02f);  // coarser than the body would break its thin flaps
    out.material = "Silla_Americano_Cuero";
    // The texture is projected from the side, so both flaps show the same part of it. Coordinates
    // are set before the tangents, which are derived from them.
    for (Vertex& v : out.vertices) v.uv = {v.position.x + 0.5f, 0.5f - v.position.y}, v.uv2 = v.uv;
    compute_tangents(out);
    return out;
}

}  // namespace

// Builds one breed from its table row and writes the model, bridle, data file and scene. The index
// must be 0 to 3 and isn't checked. The bones come before the body, because the body's legs are
// shaped around them, and the finished body is then measured to place saddle, tack and rider. A
// failed write makes the result false, but the later files are still written.
bool write_breed(int index) {
    const BreedDef& d = kBreeds[index];
    Layout L = layout_for(d.pr);
    Built B = d.rig(L);
    // Shape from the bound (possibly pre-bent) bones: leg capsules follow the bones.
    Layout bent = L;
    for (int l = 0; l < 4; ++l) {
        auto& pts = bent.legs[size_t(l)];
        const auto& ids = B.legs[size_t(l)];
        // A segment starts where its bone does. For the arabe this picks up the bent pose, and for
        // the americano it moves the second point down to the end of the link.
        for (int j = 0; j < 5; ++j) pts[size_t(j)] = B.rig.bones()[size_t(ids[size_t(j)])].head;
        pts[5] = B.rig.bones()[size_t(ids[4])].tail;
    }
    Shape shape = shape_for(bent, d.pr);
    Surface body = polygonize(shape, 0.05f);  // about 7k triangles a horse: ten in the budget
    body.material = std::string(d.coat) + "_Pelaje";
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : body.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    for (Vertex& v : body.vertices) {
        // The coat is projected from the side as well: u runs from 0 at the foremost vertex to 1
        // at the rearmost, and v from 0 at the top to 1 at the lowest.
        v.uv = {(v.position.z - lo.z) / (hi.z - lo.z), (hi.y - v.position.y) / (hi.y - lo.y)};
        v.uv2 = v.uv;
    }
    compute_tangents(body);
    const Rig& rig = B.rig;
    // The filter receives a vertex position and a bone and rejects pairs on opposite sides, so a
    // left leg can't drag the skin of the right one.
    skin_to_rig(body, rig, [&rig](const glm::vec3& p, int bone) { return side_ok(rig, p, bone); });

    ModelDesc m;
    m.root_name = d.file;
    m.rig = B.rig;
    MaterialDesc coat;
    coat.name = body.material;
    coat.image_uri = std::string("../Texturas/") + d.coat + "_color.jpg";
    if (index == 2 || index == 3) coat.normal_uri = std::string("../Texturas/") + d.coat + "_normal.png";
    coat.roughness = 0.7f;
    m.materials.push_back(coat);
    MaterialDesc leather{"Silla_Americano_Cuero", hex_color("5a3317"), 0.55f};
    m.materials.push_back(leather);
    m.meshes.push_back({std::string(d.coat) + "_Cuerpo", {body}, -1, true});
    // The saddle rides the back bone, its x axis pointing forward.
    const Bone& back = rig.bones()[size_t(B.back)];
    // The top of the back is read from the mesh, not from the spine points, because the flesh lies
    // above them. The window of 5 cm each way around the saddle's centre must hold at least one
    // vertex, or the start value of -1e9 remains.
    float back_top = -1e9f;
    for (const Vertex& v : body.vertices)
        if (std::fabs(v.position.z - L.saddle_z) < 0.05f && std::fabs(v.position.x) < 0.05f) back_top = std::max(back_top, v.position.y);
    // The columns say where the saddle's own axes go: x to the horse's front, y up and z to its
    // right.
    glm::mat4 saddle_global(glm::mat3(FORWARD, UP, RIGHT));
    saddle_global[3] = glm::vec4(0.0f, back_top + 0.01f, L.saddle_z, 1.0f);
    // Multiplying the bone's rest transform by this local one gives saddle_global again, so the
    // saddle keeps its place and also follows the bone.
    glm::mat4 saddle_local = glm::inverse(rig.global_rest(B.back)) * saddle_global;
    Surface saddle = saddle_surface();
    m.meshes.push_back({"Silla", {saddle}, B.back, false, saddle_local, SADDLE_MATERIAL});
    std::string model_path = std::string("Caballos/Modelos/") + d.file + ".glb";
    bool ok = write_glb(model_path, m);

    // The bridle, in the head bone's frame: noseband, browband and cheek straps.
    {
        ModelDesc br;
        br.root_name = std::string("Brida_") + d.coat;
        br.materials.push_back({"Brida", hex_color("2b1a10"), 0.8f});
        glm::vec3 hd = glm::normalize(L.muzzle - L.poll);
        Surface strap;
        strap.material = "Brida";
        auto ring_at = [&](float t, float radius) {
            glm::vec3 c = glm::mix(L.poll, L.muzzle, t);
            // Only the half width is used, so the sign of the up vector doesn't matter here. The
            // strap lies 2 percent outside the head, and the given radius is the smallest allowed.
            float w = 1.02f * section(shape, c, RIGHT, glm::normalize(glm::cross(hd, RIGHT))).at(1);
            append(strap, torus_surface(c, hd, std::max(w, radius), 0.008f, 24, 6, "Brida"));
        };
        // The first ring is the noseband, 62 percent of the way from poll to muzzle; the second is
        // the browband, at 8 percent.
        ring_at(0.62f, 0.07f);
        ring_at(0.08f, 0.09f);
        // The bridle is a model of its own that the scene attaches to the head bone without a
        // transform, so its vertices have to be stored in that bone's frame. Normals use the 3x3
        // part, since the bone's position must not shift a direction.
        glm::mat4 inv = glm::inverse(rig.global_rest(B.head));
        for (Vertex& v : strap.vertices) {
            v.position = glm::vec3(inv * glm::vec4(v.position, 1.0f));
            v.normal = glm::normalize(glm::mat3(inv) * v.normal);
        }
        compute_tangents(strap);
        br.meshes.push_back({"Brida_Cabezada", {strap}, -1, false});
        // The write stands left of && so that it runs even when the model failed to write.
        ok = write_glb(std::string("Caballos/Modelos/Brida_") + d.coat + ".glb", br) && ok;
    }

    // Data the gaits and tack read, measured on this geometry.
    json data;
    data["raza"] = d.key;
    data["modelo"] = model_path;
    data["huesos"] = rig.bones().size();
    data["hueso_lomo"] = back.name;
    data["hueso_cabeza"] = rig.bones()[size_t(B.head)].name;
    data["altura_extra"] = 0.0;
    {
        json riendas;
        riendas["cabeza"] = rig.bones()[size_t(B.head)].name;
        glm::vec3 hd = glm::normalize(L.muzzle - L.poll);
        // The ring is on the horse's left, 0.09 back from the muzzle and 0.03 lower; its sideways
        // offset grows with the bone factor.
        glm::vec3 ring = L.muzzle - hd * 0.09f + glm::vec3(-0.07f * d.pr.bone, -0.03f, 0.0f);
        riendas["argolla"] = to_vec(to_local(rig, B.head, ring));
        // elipses holds one entry per neck bone, in the order of cuello, followed by one for each
        // point in puntos_cabeza. The americano has seven neck bones and two head points, so nine
        // entries. Readers need the same order to match them up.
        json cuello = json::array(), elipses = json::array(), puntos = json::array();
        for (int b : B.neck) {
            cuello.push_back(rig.bones()[size_t(b)].name);
            glm::vec3 p = rig.bones()[size_t(b)].head;
            glm::vec3 along = glm::normalize(rig.bones()[size_t(b)].tail - p);
            glm::vec3 up = glm::normalize(glm::cross(RIGHT, along));
            // Here the sign does matter, because e[0] is an offset along up.
            if (up.y < 0) up = -up;
            auto e = section(shape, p, RIGHT, up);
            elipses.push_back(to_vec({e[0], e[1], e[2]}));
        }
        for (float t : {0.35f, 0.7f}) {
            glm::vec3 p = glm::mix(L.poll, L.muzzle, t);
            puntos.push_back(to_vec(to_local(rig, B.head, p)));
            glm::vec3 up = glm::normalize(glm::cross(RIGHT, hd));
            if (up.y < 0) up = -up;
            auto e = section(shape, p, RIGHT, up);
            elipses.push_back(to_vec({e[0], e[1], e[2]}));
        }
        riendas["cuello"] = cuello;
        riendas["puntos_cabeza"] = puntos;
        riendas["elipses"] = elipses;
        data["riendas"] = riendas;
    }
    // The stirrup bar under the saddle's left edge, in the back bone's frame (right: z negated).
    data["enganche_silla"] = to_vec(to_local(rig, B.back, glm::vec3(-0.2f, back_top - 0.05f, L.saddle_z - 0.04f)));
    // Saddle-cloth placement: the cloth's centre as the cloth code puts it (0.425 of the
    // saddle's length ahead of its rear, 0.15 of its height above its bottom), pushed out to
    // the flank; tilt and turn follow the flank's normal there.
    {
        glm::vec3 slo(1e9f), shi(-1e9f);
        for (const Vertex& v : saddle.vertices) slo = glm::min(slo, v.position), shi = glm::max(shi, v.position);
        float length = shi.x - slo.x, height = shi.y - slo.y, half_width = std::max(-slo.z, shi.z);
        // With a rear edge at -0.26 and a length of 0.52, the cloth's centre falls at x = -0.26 +
        // 0.221 = -0.039.
        glm::vec3 c_local(slo.x + 0.425f * length, slo.y + 0.15f * height, 0.0f);
        glm::vec3 c = glm::vec3(saddle_global * glm::vec4(c_local, 1.0f));
        // Steps from the centre plane toward the left flank, 2 mm at a time, until the point
        // leaves the body or x reaches 1.
        float x = 0.0f;
        while (x < 1.0f && shape.distance(glm::vec3(-x, c.y, c.z)) < 0.0f) x += 0.002f;
        glm::vec3 q(-x, c.y, c.z);
        const float e = 0.005f;
        // Differences of the distance on both sides of q give the direction in which it grows,
        // which is outward. The usual division by 2e is left out because the vector is normalised.
        glm::vec3 n = glm::normalize(glm::vec3(
            shape.distance(q + glm::vec3(e, 0, 0)) - shape.distance(q - glm::vec3(e, 0, 0)),
            shape.distance(q + glm::vec3(0, e, 0)) - shape.distance(q - glm::vec3(0, e, 0)),
            shape.distance(q + glm::vec3(0, 0, e)) - shape.distance(q - glm::vec3(0, 0, e))));
        // The americano writes plain keys such as "separar"; the others append their name, as in
        // "separar_arabe".
        std::string suffix = index == 0 ? "" : std::string("_") + d.key;
        auto r2 = [](float v) { return std::round(double(v) * 100.0) / 100.0; };
        // The distance is stored as a multiple of the saddle's half width and includes a gap of 12
        // mm. The angles take the absolute value of n.x because the left flank's normal points to
        // -X. A normal of (-0.8, 0.6, 0) gives a tilt of 36.87 degrees and no turn.
        data["guardrapas"] = {{"separar" + suffix, r2((x + 0.012f) / half_width)},
                              {"inclinar" + suffix, r2(glm::degrees(std::atan2(n.y, std::fabs(n.x))))},
                              {"girar" + suffix, r2(glm::degrees(std::atan2(n.z, std::fabs(n.x))))}};
    }
    if (index == 1) {
        json off = json::object();
        for (int l = 0; l < 4; ++l) {
            off[LEG_PREFIX[l]] = to_vec({ARABE_OFFSETS[l][0], ARABE_OFFSETS[l][1], ARABE_OFFSETS[l][2]}, 10.0);
            // to_vec carries three numbers, so the fourth joint's offset is rounded the same way
            // and appended.
            off[LEG_PREFIX[l]].push_back(std::round(double(ARABE_OFFSETS[l][3]) * 10.0) / 10.0);
        }
        data["desfases_reposo"] = off;
    }
    // Bone names per leg for tests and tools: joints 0..3 and the hoof.
    json legs = json::array();
    for (const auto& lg : B.legs) {
        json one = json::array();
        for (int b : lg) one.push_back(rig.bones()[size_t(b)].name);
        legs.push_back(one);
    }
    data["patas"] = legs;
    ok = write_text(out_path(std::string("Caballos/Modelos/") + d.file + ".datos.json"), data.dump(2) + "\n") && ok;

    // The breed scene: gait on the model's root, bridle on the head, rider on the back.
    std::string attach = "Skeleton3D/BoneAttachment_" + back.name;
    // The rider crouches with its seat clear of the saddle and spreads its legs to straddle
    // the barrel; a stocky breed whose barrel no spread clears gets a higher crouch.
    glm::mat4 seat(glm::mat3(glm::rotate(glm::mat4(1.0f), PI, UP)));  // rider +Z toward the horse's -Z
    // Both seat and spread keep the values of the last crouch tried, and the code after the loop
    // uses them whether or not the legs came clear.
    LegSpread spread;
    // Tries crouches from 0.12 to about 0.22 and stops at the first one that clears, so the rider
    // sits as low as the barrel allows.
    for (float crouch = RIDER_CROUCH; crouch <= RIDER_CROUCH + 0.1f; crouch += 0.01f) {
        // The rider's origin is lowered so that the point 0.53 up its rig lands on the seat: 0.53
        // * 1.45 = 0.77. At the first crouch the origin is 0.04 + 0.12 - 0.77 = -0.61 relative to
        // the top of the back.
        seat[3] = glm::vec4(0.0f, back_top + 0.04f + crouch - 0.53f * RIDER_SCALE, L.saddle_z + 0.03f, 1.0f);
        spread = fit_leg_spread(seat * glm::scale(glm::mat4(1.0f), glm::vec3(RIDER_SCALE)),
                                [&shape](glm::vec3 p) { return shape.distance(p); });
        if (spread.clearance >= 0.0f) {
            break;
        }
    }
    // This only warns. The scene is still written with the last spread, and the return value isn't
    // affected.
    if (spread.clearance < 0.0f) {
        std::fprintf(stderr, "assetgen: %s: the rider's legs still touch the barrel by %.0f mm\n", d.key,
                     -1000.0 * spread.clearance);
    }
    // seat holds no scale, which is why RIDER_SCALE is passed on its own when the transform is
    // written.
    glm::mat4 seat_local = glm::inverse(rig.global_rest(B.back)) * seat;
    json rider = {
        {"name", "Jinete"},
        {"type", "Caballos/Jockey_Tripo_250926"},
        {"instance", "Caballos/Modelos/Jinete.glb"},
        {"parent", attach},
        {"props",
         {{"transform", transform_json(seat_local, RIDER_SCALE)},
          {"latigo_modelo", "Caballos/Modelos/Latigo.glb"},
          {"abrir_piernas", spread.thighs},
          {"abrir_pantorrillas", spread.shins}}},
        {"children", json::array({
             {{"name", "Riendas"}, {"type", "Caballos/Riendas"}, {"props", d.reins[0] ? json{{"caballo", d.reins}} : json::object()}},
             {{"name", "Estribos"}, {"type", "Caballos/Estribos"},
              {"props", {{"modelo_estribo", "Caballos/Modelos/Estribo.glb"}, {"enganche_silla", data["enganche_silla"]}}}},
         })}};
    // No transform is given, because the bridle's vertices are already in the head bone's frame.
    json bridle = {
        {"name", "BoneAttachment_Cabeza"},
        {"type", "BoneAttachment3D"},
        {"parent", "Skeleton3D"},
        {"props", {{"bone_name", rig.bones()[size_t(B.head)].name}}},
        {"children", json::array({{{"name", "Brida"}, {"instance", std::string("Caballos/Modelos/Brida_") + d.coat + ".glb"}}})}};
    json root_props = json::object();
    // The other breeds get an empty property object.
    if (index == 0) root_props = {{"tamano_jugador", 1.25}, {"tamano_rival_min", 0.92}, {"tamano_rival_max", 1.08}};
    json scene = {{"name", d.scene_root}, {"type", d.gait}, {"instance", model_path}, {"props", root_props},
                  {"children", json::array({bridle, rider})}};
    ok = write_text(out_path(std::string(d.scene) + ".json"), scene.dump(2) + "\n") && ok;
    if (preview_enabled()) {
        // The horse in its bind pose with saddle and rider where the scene puts them.
        std::vector<Surface> extra;
        // Works on a copy, so the surfaces that belong to the model stay in their own frames.
        auto place = [&extra](const Surface& s, const glm::mat4& t) {
            Surface c = s;
            for (Vertex& v : c.vertices) v.position = glm::vec3(t * glm::vec4(v.position, 1.0f));
            extra.push_back(c);
        };
        // Mesh 1 is the saddle and mesh 0 the body, in the order they were pushed above.
        place(m.meshes[1].surfaces[0], rig.global_rest(B.back) * saddle_local);
        for (const Surface& s : rider_surfaces()) place(s, seat * glm::scale(glm::mat4(1.0f), glm::vec3(RIDER_SCALE)));
        std::vector<const Surface*> parts{&m.meshes[0].surfaces[0]};
        // The pointers refer to elements of extra, so they are taken only after its last
        // push_back; growing the vector later would leave them dangling.
        for (const Surface& s : extra) parts.push_back(&s);
        preview_side(std::string("preview_") + d.key + ".png", parts);
    }
    return ok;
}

// Colour and roughness repeat the leather material that write_breed puts into each model, so a
// change here has to be made there too.
bool write_saddle_material() {
    json m = {{"name", "Silla_Americano_Cuero"}, {"albedo_color", "5a3317"}, {"roughness", 0.55}, {"metallic", 0.0},
              {"specular", 0.35}};
    return write_text(out_path(SADDLE_MATERIAL), m.dump(2) + "\n");
}

}  // namespace assetgen
