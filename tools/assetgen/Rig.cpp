/*
 * Builds skinned and rigid models from code and saves them as binary glTF. A Rig keeps its bones
 * in one flat list, and a bone's index there serves as parent link, skin joint, animation target
 * and glTF node number, so the list must not be reordered once indices are handed out. A Shape
 * collects capsules and ellipsoids as a blended distance field, and polygonize turns that into a
 * mesh with positions and normals. Callers then set UVs, run compute_tangents, which reads them,
 * and bind vertices with skin_to_rig; the box, cylinder and torus builders bring their own
 * normals. write_glb packs the finished ModelDesc into a single buffer.
 */
#include "tools/assetgen/Rig.h"

#include "tools/assetgen/Common.h"

#include <glm/gtc/matrix_transform.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unordered_map>

namespace assetgen {

// Builds a right-handed frame with Y exactly along the bone and Z as near the hint as a right
// angle allows; X follows as Y x Z. For along (0, 1, 0) and hint (-1, 0, 0), Z stays (-1, 0, 0)
// and X becomes (0, 0, 1). The bone must have length, since a zero vector can't be normalized.
glm::mat3 frame_y_z(glm::vec3 along, glm::vec3 z_hint) {
    glm::vec3 y = glm::normalize(along);
    glm::vec3 z = z_hint - y * glm::dot(z_hint, y);
    // A hint parallel to the bone leaves nothing after the projection, so a world axis takes its
    // place: X, unless the bone itself runs nearly along X, then Z.
    if (glm::length(z) < 1e-5f) {
        z = glm::abs(y.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        z = z - y * glm::dot(z, y);
    }
    z = glm::normalize(z);
    return glm::mat3(glm::cross(y, z), y, z);
}

// The same construction with X held near the hint and Z derived as X x Y. An upright bone with
// hint (0, 0, 1) gets X = (0, 0, 1) and Z = (-1, 0, 0).
glm::mat3 frame_y_x(glm::vec3 along, glm::vec3 x_hint) {
    glm::vec3 y = glm::normalize(along);
    glm::vec3 x = x_hint - y * glm::dot(x_hint, y);
    if (glm::length(x) < 1e-5f) {
        x = glm::abs(y.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        x = x - y * glm::dot(x, y);
    }
    x = glm::normalize(x);
    return glm::mat3(x, y, glm::cross(x, y));
}

// The returned index is what later bones pass as their parent, so a parent is added before its
// children. rotate_about_z depends on that order.
int Rig::add(const std::string& name, int parent, glm::vec3 head, glm::vec3 tail, glm::mat3 basis, bool deform) {
    bones_.push_back({name, parent, head, tail, basis, deform});
    return int(bones_.size()) - 1;
}

// A linear search where the first bone of that name wins. The result is -1 when there is none, so
// a caller that indexes bones with it needs the name to exist.
int Rig::find(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return int(i);
    return -1;
}

// Bone space to model space: the basis gives the rotation columns and the head the translation.
glm::mat4 Rig::global_rest(int i) const {
    glm::mat4 m(bones_[size_t(i)].basis);
    m[3] = glm::vec4(bones_[size_t(i)].head, 1.0f);
    return m;
}

// The rest pose relative to the parent, as glTF nodes store it. Two stacked bones with the same
// frame and heads 0.07 apart along Y give no rotation and a translation of (0, 0.07, 0). A root
// has no parent, so its global pose is its local one.
glm::mat4 Rig::local_rest(int i) const {
    int p = bones_[size_t(i)].parent;
    return p < 0 ? global_rest(i) : glm::inverse(global_rest(p)) * global_rest(i);
}

// Turns a bone and its descendants rigidly about the bone's own Z axis, through its head. This
// changes the rest pose itself, so vertices that should follow the new pose must be skinned or
// built after it.
void Rig::rotate_about_z(int i, float degrees) {
    const Bone& b = bones_[size_t(i)];
    // Copies, not references: the loop's first step rewrites this same bone, and its descendants
    // still need the old axis and pivot.
    glm::vec3 axis = b.basis[2], pivot = b.head;
    glm::mat3 r = glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis));
    std::vector<bool> moved(bones_.size(), false);
    moved[size_t(i)] = true;
    // One forward pass is enough because a child's index is higher than its parent's; by the time
    // a bone is reached, its parent's flag is settled.
    for (size_t k = size_t(i); k < bones_.size(); ++k) {
        if (k != size_t(i) && (bones_[k].parent < 0 || !moved[size_t(bones_[k].parent)])) continue;
        moved[k] = true;
        Bone& c = bones_[k];
        c.head = pivot + r * (c.head - pivot);
        c.tail = pivot + r * (c.tail - pivot);
        c.basis = r * c.basis;
    }
}

// ---------------------------------------------------------------- shapes

void Shape::capsule(glm::vec3 a, glm::vec3 b, float ra, float rb, float blend, int group) {
    // The order of calls matters: distance folds the primitives in from first to last, each with
    // its own blend width.
    Primitive p;
    p.kind = Primitive::Capsule;
    p.a = a, p.b = b, p.ra = ra, p.rb = rb, p.blend = blend, p.group = group;
    prims_.push_back(p);
}

void Shape::ellipsoid(glm::vec3 c, glm::vec3 radii, glm::mat3 axes, float blend, int group) {
    Primitive p;
    p.kind = Primitive::Ellipsoid;
    p.a = c, p.radii = radii, p.axes = axes, p.blend = blend, p.group = group;
    prims_.push_back(p);
}

namespace {

// Signed distance from q to one primitive, negative inside. The capsule's radius is interpolated
// between its ends.
float prim_distance(const Primitive& p, glm::vec3 q) {
    if (p.kind == Primitive::Capsule) {
        glm::vec3 ab = p.b - p.a;
        // The floor on the squared length covers a capsule whose ends coincide: t becomes 0 and
        // the result is a sphere of radius ra.
        float t = std::clamp(glm::dot(q - p.a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
        return glm::length(q - (p.a + ab * t)) - glm::mix(p.ra, p.rb, t);
    }
    // The transpose undoes the rotation only while the axes are orthonormal, so scale belongs in
    // radii and not in axes.
    glm::vec3 l = glm::transpose(p.axes) * (q - p.a);
    // An estimate that is zero on the surface and exact for a sphere: radius 2 and a point 3 from
    // the centre give k0 = 1.5, k1 = 0.75 and 1.5 * 0.5 / 0.75 = 1. On a stretched ellipsoid it is
    // approximate away from the surface.
    float k0 = glm::length(l / p.radii), k1 = glm::length(l / (p.radii * p.radii));
    // At the very centre k1 is zero, so the smallest radius stands in as the depth.
    return k1 > 1e-9f ? k0 * (k0 - 1.0f) / k1 : -std::min(p.radii.x, std::min(p.radii.y, p.radii.z));
}

float smin(float a, float b, float k) {
    if (k <= 0.0f) return std::min(a, b);
    float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

}  // namespace

float Shape::distance(glm::vec3 p) const {
    // The huge start value also means the first primitive's blend has no effect, as nothing lies
    // within reach to blend with.
    float d = 1e9f;
    for (const auto& q : prims_) d = smin(d, prim_distance(q, p), q.blend);
    return d;
}

// Compares raw distances and ignores blending, so the border between two groups falls where their
// primitives are equally near. A tie goes to the one added first, and a shape without primitives
// gives group 0.
int Shape::nearest_group(glm::vec3 p) const {
    float best = 1e9f;
    int g = 0;
    for (const auto& q : prims_) {
        float d = prim_distance(q, p);
        if (d < best) best = d, g = q.group;
    }
    return g;
}

// A loose box, good for sizing a grid but not for measuring. Blend bulges are not counted. With no
// primitives it returns false and leaves lo and hi unset.
bool Shape::bounds(glm::vec3& lo, glm::vec3& hi) const {
    if (prims_.empty()) return false;
    lo = glm::vec3(1e9f), hi = glm::vec3(-1e9f);
    for (const auto& q : prims_) {
        // An ellipsoid takes its largest radius in every direction, so its rotation needn't be
        // considered.
        glm::vec3 r = q.kind == Primitive::Capsule ? glm::vec3(std::max(q.ra, q.rb))
                                                   : glm::vec3(std::max(q.radii.x, std::max(q.radii.y, q.radii.z)));
        lo = glm::min(lo, glm::min(q.a, q.kind == Primitive::Capsule ? q.b : q.a) - r);
        hi = glm::max(hi, glm::max(q.a, q.kind == Primitive::Capsule ? q.b : q.a) + r);
    }
    return true;
}

// Surface nets: a grid cell crossed by the surface gets one vertex, and a grid edge whose ends
// differ in sign gets one quad joining the four cells around it. Cost grows with the cube of the
// resolution, so halving the cell means about eight times the samples. Material and UVs are left
// to the caller, and an empty shape gives an empty surface.
Surface polygonize(const Shape& shape, float cell) {
    Surface out;
    glm::vec3 lo, hi;
    if (!shape.bounds(lo, hi)) return out;
    // The margin keeps the surface away from the grid's outer layer, which the quad loops below
    // don't visit. Without it the mesh could end in open holes there.
    lo -= glm::vec3(2.0f * cell);
    hi += glm::vec3(2.0f * cell);
    // These are sample counts, one more than the cells: an extent of 1.0 with cell 0.3 gives 4
    // cells and 5 samples.
    glm::ivec3 n = glm::ivec3(glm::ceil((hi - lo) / cell)) + 1;
    auto idx = [&](int x, int y, int z) { return (size_t(z) * size_t(n.y) + size_t(y)) * size_t(n.x) + size_t(x); };
    std::vector<float> field(size_t(n.x) * size_t(n.y) * size_t(n.z));
    // Far from every primitive the field only needs its sign; skip the smooth union there.
    for (int z = 0; z < n.z; ++z)
        for (int y = 0; y < n.y; ++y)
            for (int x = 0; x < n.x; ++x)
                field[idx(x, y, z)] = shape.distance(lo + glm::vec3(x, y, z) * cell);

    // Keyed by a cell's low corner, so the quads around a cell share one vertex and the mesh comes
    // out welded.
    std::unordered_map<size_t, uint32_t> cell_vertex;
    auto vertex_of = [&](int x, int y, int z) -> uint32_t {
        size_t key = idx(x, y, z);
        auto it = cell_vertex.find(key);
        if (it != cell_vertex.end()) return it->second;
        glm::vec3 sum(0.0f);
        int count = 0;
        // Corner numbers are bit masks, bit 0 for x, bit 1 for y and bit 2 for z, so the two ends
        // of an edge differ in one bit. Changing the corner order below means changing this table
        // too.
        static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        glm::vec3 corner[8];
        float value[8];
        for (int c = 0; c < 8; ++c) {
            int dx = c & 1, dy = (c >> 1) & 1, dz = (c >> 2) & 1;
            corner[c] = lo + glm::vec3(x + dx, y + dy, z + dz) * cell;
            value[c] = field[idx(x + dx, y + dy, z + dz)];
        }
        for (auto& e : edges) {
            float a = value[e[0]], b = value[e[1]];
            if ((a < 0.0f) != (b < 0.0f)) {
                // Where the field crosses zero along the edge: values -1 and 3 give t = 0.25. The
                // signs differ here, so the divisor can't be zero.
                float t = a / (a - b);
                sum += glm::mix(corner[e[0]], corner[e[1]], t);
                ++count;
            }
        }
        Vertex v;
        // The average of the crossings is the first guess. The quad loops ask only for cells
        // touching a crossed edge, so count is at least 1 for them.
        v.position = count ? sum / float(count) : corner[0];
        // Two Newton steps onto the surface keep the skin smooth.
        for (int k = 0; k < 2; ++k) {
            // Central differences over a quarter cell: small enough to follow detail, large enough
            // to stay above float noise.
            float h = cell * 0.25f;
            glm::vec3 g(shape.distance(v.position + glm::vec3(h, 0, 0)) - shape.distance(v.position - glm::vec3(h, 0, 0)),
                        shape.distance(v.position + glm::vec3(0, h, 0)) - shape.distance(v.position - glm::vec3(0, h, 0)),
                        shape.distance(v.position + glm::vec3(0, 0, h)) - shape.distance(v.position - glm::vec3(0, 0, h)));
            g /= 2.0f * h;
            float gl = glm::length(g);
            // In a flat spot the gradient gives no direction, so the vertex stays where it is.
            if (gl < 1e-6f) break;
            // Divides by the slope because blended and ellipsoid fields don't rise by exactly one
            // per unit: a value of 0.01 at slope 2 calls for a move of 0.005.
            glm::vec3 step = g / gl * (shape.distance(v.position) / gl);
            // A move longer than a cell would pull the vertex out of its neighbourhood and fold
            // the quads that use it.
            if (glm::length(step) > cell) break;
            v.position -= step;
            v.normal = g / gl;
        }
        uint32_t id = uint32_t(out.vertices.size());
        out.vertices.push_back(v);
        cell_vertex.emplace(key, id);
        return id;
    };
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        out.indices.insert(out.indices.end(), {a, b, c, a, c, d});
    };
    // Starting at 1 keeps the x - 1, y - 1 and z - 1 cells in range; stopping one short does the
    // same for the + 1 samples.
    for (int z = 1; z < n.z - 1; ++z)
        for (int y = 1; y < n.y - 1; ++y)
            for (int x = 1; x < n.x - 1; ++x) {
                bool in0 = field[idx(x, y, z)] < 0.0f;
                // Edge along +x: the cells around it share (y-1..y, z-1..z).
                if (in0 != (field[idx(x + 1, y, z)] < 0.0f)) {
                    uint32_t a = vertex_of(x, y - 1, z - 1), b = vertex_of(x, y, z - 1), c = vertex_of(x, y, z), d = vertex_of(x, y - 1, z);
                    // The order a, b, c, d is counter-clockwise seen from the positive end of the
                    // axis. That faces outward when the low end is inside; otherwise the reversed
                    // order does.
                    in0 ? quad(a, b, c, d) : quad(a, d, c, b);
                }
                if (in0 != (field[idx(x, y + 1, z)] < 0.0f)) {
                    // The corners step in z first and then x, since z x x = +y. Listing x first
                    // would turn these faces inside out.
                    uint32_t a = vertex_of(x - 1, y, z - 1), b = vertex_of(x - 1, y, z), c = vertex_of(x, y, z), d = vertex_of(x, y, z - 1);
                    in0 ? quad(a, b, c, d) : quad(a, d, c, b);
                }
                if (in0 != (field[idx(x, y, z + 1)] < 0.0f)) {
                    uint32_t a = vertex_of(x - 1, y - 1, z), b = vertex_of(x, y - 1, z), c = vertex_of(x, y, z), d = vertex_of(x - 1, y, z);
                    in0 ? quad(a, b, c, d) : quad(a, d, c, b);
                }
            }
    return out;
}

namespace {

float segment_distance(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    glm::vec3 ab = b - a;
    // A bone of zero length is treated as a point at its head.
    float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

}  // namespace

// Gives each vertex up to four bones, weighted by the inverse fourth power of the distance to the
// bone's segment. Any earlier binding is overwritten. The optional filter rules bones out per
// vertex, which is how a hat stays on one bone or a left glove ignores the right hand.
void skin_to_rig(Surface& s, const Rig& rig, const std::function<bool(const glm::vec3&, int)>& allowed) {
    const auto& bones = rig.bones();
    for (Vertex& v : s.vertices) {
        std::array<std::pair<float, int>, 4> best;
        // Empty slots are bone 0 at weight zero, a valid joint number even when fewer than four
        // bones qualify.
        best.fill({0.0f, 0});
        for (size_t i = 0; i < bones.size(); ++i) {
            if (!bones[i].deform || (allowed && !allowed(v.position, int(i)))) continue;
            float d = segment_distance(v.position, bones[i].head, bones[i].tail);
            // The 0.005 keeps the weight finite on the bone itself and is in mesh units, so the
            // falloff depends on the model's scale. Distances 0.005 and 0.015 give 1e8 and 6.25e6,
            // or about 94% and 6%.
            float w = 1.0f / std::pow(d + 0.005f, 4.0f);
            // Insertion into a list kept from heaviest to lightest; the lightest drops off the
            // end, and on equal weights the earlier bone stays ahead.
            for (int k = 0; k < 4; ++k) {
                if (w > best[size_t(k)].first) {
                    for (int m = 3; m > k; --m) best[size_t(m)] = best[size_t(m - 1)];
                    best[size_t(k)] = {w, int(i)};
                    break;
                }
            }
        }
        float sum = best[0].first + best[1].first + best[2].first + best[3].first;
        for (int k = 0; k < 4; ++k) {
            v.joints[k] = uint32_t(best[size_t(k)].second);
            // When the filter refused every bone the sum is zero, and the vertex is tied fully to
            // bone 0 instead of dividing by zero.
            v.weights[k] = sum > 0.0f ? best[size_t(k)].first / sum : (k == 0 ? 1.0f : 0.0f);
        }
        // Drop tiny weights so each vertex follows the bones that matter.
        float kept = 0.0f;
        for (int k = 0; k < 4; ++k) {
            if (v.weights[k] < 0.02f) v.weights[k] = 0.0f, v.joints[k] = 0u;
            kept += v.weights[k];
        }
        // Brings the weights back to a sum of 1. The largest of four normalized weights is at
        // least 0.25 and survives the cut, so kept is never zero.
        v.weights /= kept;
    }
}

// Derives per-vertex tangents from positions, normals and the first UV set, so it must run again
// after any of those change. Triangles sharing a vertex add up their directions, which smooths the
// tangent across them.
void compute_tangents(Surface& s) {
    std::vector<glm::vec3> tan(s.vertices.size(), glm::vec3(0.0f)), bit(s.vertices.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        uint32_t i0 = s.indices[t], i1 = s.indices[t + 1], i2 = s.indices[t + 2];
        const Vertex &a = s.vertices[i0], &b = s.vertices[i1], &c = s.vertices[i2];
        glm::vec3 e1 = b.position - a.position, e2 = c.position - a.position;
        glm::vec2 d1 = b.uv - a.uv, d2 = c.uv - a.uv;
        float det = d1.x * d2.y - d2.x * d1.y;
        // A triangle with no area in UV space has no tangent direction. Cylinder caps are such a
        // case, as their vertices share one UV.
        if (std::fabs(det) < 1e-12f) continue;
        float r = 1.0f / det;
        glm::vec3 sdir = (e1 * d2.y - e2 * d1.y) * r, tdir = (e2 * d1.x - e1 * d2.x) * r;
        for (uint32_t i : {i0, i1, i2}) tan[i] += sdir, bit[i] += tdir;
    }
    for (size_t i = 0; i < s.vertices.size(); ++i) {
        Vertex& v = s.vertices[i];
        // Removes the part along the normal, so the tangent lies in the surface.
        glm::vec3 n = v.normal, t = tan[i] - n * glm::dot(n, tan[i]);
        // Nothing usable was gathered, so any direction at right angles to the normal will do; the
        // helper axis is switched when the normal is nearly vertical.
        if (glm::length(t) < 1e-8f) {
            t = glm::cross(n, std::fabs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        }
        t = glm::normalize(t);
        // The sign tells a shader which way the bitangent points, cross(n, t) * w; it turns to -1
        // where the UVs are mirrored.
        float w = glm::dot(glm::cross(n, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        v.tangent = glm::vec4(t, w);
    }
}

namespace {

// Adds a flat rectangle facing du x dv. It has four vertices of its own, so neighbouring faces
// keep hard edges. V is 1 at the origin corner and 0 at the far end of dv, which puts the image's
// top row there.
void add_quad_face(Surface& s, glm::vec3 o, glm::vec3 du, glm::vec3 dv) {
    glm::vec3 n = glm::normalize(glm::cross(du, dv));
    uint32_t base = uint32_t(s.vertices.size());
    const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const glm::vec3 ps[4] = {o, o + du, o + du + dv, o + dv};
    for (int k = 0; k < 4; ++k) {
        Vertex v;
        v.position = ps[k], v.normal = n, v.uv = uvs[k], v.uv2 = uvs[k];
        s.vertices.push_back(v);
    }
    s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// Six separate faces, 24 vertices and 12 triangles, each face showing the whole 0 to 1 UV square.
// lo must be below hi on every axis, or faces turn inward or lose their normal.
Surface box_surface(glm::vec3 lo, glm::vec3 hi, const std::string& material) {
    Surface s;
    s.material = material;
    glm::vec3 d = hi - lo;
    glm::vec3 X(d.x, 0, 0), Y(0, d.y, 0), Z(0, 0, d.z);
    add_quad_face(s, lo + Z, X, Y);             // +z
    // Starts at the other corner and runs back along X, because -X x Y is what points to -Z. The
    // other faces choose their corner the same way.
    add_quad_face(s, lo + X, -X, Y);            // -z
    add_quad_face(s, lo + X + Z, -Z, Y);        // +x
    add_quad_face(s, lo, Z, Y);                 // -x
    add_quad_face(s, lo + Y + Z, X, -Z);        // +y
    add_quad_face(s, lo, X, Z);                 // -y
    return s;
}

// A closed tube from a to b, which must differ. Rims are doubled so the side shades round and the
// caps flat: with 8 sides, 18 side vertices, 20 cap vertices and 32 triangles.
Surface cylinder_surface(glm::vec3 a, glm::vec3 b, float radius, int sides, const std::string& material) {
    Surface s;
    s.material = material;
    glm::vec3 axis = glm::normalize(b - a);
    glm::vec3 u = glm::normalize(glm::cross(axis, std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
    glm::vec3 w = glm::cross(axis, u);
    // The first column is repeated at the end, so u reaches 1 at the seam instead of running back
    // to 0 within the last quad.
    for (int i = 0; i <= sides; ++i) {
        float t = TAU * float(i) / float(sides);
        glm::vec3 n = std::cos(t) * u + std::sin(t) * w;
        for (int e = 0; e < 2; ++e) {
            Vertex v;
            v.position = (e ? b : a) + n * radius;
            v.normal = n;
            v.uv = {float(i) / float(sides), float(e)};
            v.uv2 = v.uv;
            s.vertices.push_back(v);
        }
    }
    for (int i = 0; i < sides; ++i) {
        uint32_t k = uint32_t(2 * i);
        // Even vertices lie on the a ring and odd ones on the b ring, so k + 2 and k + 3 are the
        // next column.
        s.indices.insert(s.indices.end(), {k, k + 2, k + 3, k, k + 3, k + 1});
    }
    // Caps.
    for (int e = 0; e < 2; ++e) {
        uint32_t centre = uint32_t(s.vertices.size());
        Vertex c;
        c.position = e ? b : a, c.normal = e ? axis : -axis;
        s.vertices.push_back(c);
        for (int i = 0; i <= sides; ++i) {
            float t = TAU * float(i) / float(sides);
            Vertex v = c;
            v.position = c.position + (std::cos(t) * u + std::sin(t) * w) * radius;
            s.vertices.push_back(v);
        }
        for (int i = 0; i < sides; ++i) {
            uint32_t p = centre + 1 + uint32_t(i);
            // The two caps look opposite ways, so the fan at a is wound in reverse.
            if (e) s.indices.insert(s.indices.end(), {centre, p, p + 1});
            else s.indices.insert(s.indices.end(), {centre, p + 1, p});
        }
    }
    return s;
}

// Sweeps a circle of radius minor around the axis at distance major. Both the ring and the tube
// repeat their first row for the UV seam, giving (seg + 1) * (sides + 1) vertices.
Surface torus_surface(glm::vec3 centre, glm::vec3 axis, float major, float minor, int seg, int sides,
                      const std::string& material) {
    Surface s;
    s.material = material;
    axis = glm::normalize(axis);
    glm::vec3 u = glm::normalize(glm::cross(axis, std::fabs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
    glm::vec3 w = glm::cross(axis, u);
    for (int i = 0; i <= seg; ++i) {
        float a = TAU * float(i) / float(seg);
        glm::vec3 dir = std::cos(a) * u + std::sin(a) * w;
        for (int j = 0; j <= sides; ++j) {
            float b = TAU * float(j) / float(sides);
            glm::vec3 n = std::cos(b) * dir + std::sin(b) * axis;
            Vertex v;
            v.position = centre + dir * major + n * minor;
            v.normal = n;
            v.uv = {float(i) / float(seg), float(j) / float(sides)};
            v.uv2 = v.uv;
            s.vertices.push_back(v);
        }
    }
    uint32_t row = uint32_t(sides + 1);
    for (int i = 0; i < seg; ++i)
        for (int j = 0; j < sides; ++j) {
            uint32_t k = uint32_t(i) * row + uint32_t(j);
            s.indices.insert(s.indices.end(), {k, k + row + 1, k + 1, k, k + row, k + row + 1});
        }
    return s;
}

// Merges meshes by shifting the added indices: with 4 vertices already present, index 2 becomes 6.
// The result keeps the material of the first surface, so join only parts that share one. The two
// must be different objects, as a vector can't insert its own range.
void append(Surface& to, const Surface& from) {
    uint32_t base = uint32_t(to.vertices.size());
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (uint32_t i : from.indices) to.indices.push_back(base + i);
}

// Only the variable's presence counts, not its value.
bool preview_enabled() { return std::getenv("ZRV_ASSETGEN_PREVIEW") != nullptr; }

// A small software renderer for checking shapes: a parallel view from +X, with +Z to the right and
// +Y up.
void preview_side(const std::string& relative, const std::vector<const Surface*>& parts) {
    const int W = 600, H = 600;
    const float scale = 180.0f;  // pixels per metre
    Picture p(W, H, glm::vec4(0.85f, 0.9f, 1.0f, 1.0f));
    std::vector<float> depth(size_t(W) * H, -1e9f);
    const glm::vec3 light = glm::normalize(glm::vec3(0.5f, 0.8f, -0.3f));
    for (const Surface* s : parts) {
        for (size_t t = 0; t + 2 < s->indices.size(); t += 3) {
            glm::vec3 v[3];
            glm::vec2 q[3];
            for (int k = 0; k < 3; ++k) {
                v[k] = s->vertices[s->indices[t + size_t(k)]].position;
                // Ground level sits 20 pixels above the lower edge: y = 1, z = 0.5 lands at pixel
                // (390, 400).
                q[k] = {W * 0.5f + v[k].z * scale, H - 20.0f - v[k].y * scale};
            }
            glm::vec3 n = glm::normalize(glm::cross(v[1] - v[0], v[2] - v[0]));
            float shade = 0.35f + 0.65f * std::max(0.0f, glm::dot(n, light));
            glm::vec2 lo = glm::min(q[0], glm::min(q[1], q[2])), hi = glm::max(q[0], glm::max(q[1], q[2]));
            for (int y = std::max(0, int(lo.y)); y <= std::min(H - 1, int(hi.y)); ++y)
                for (int x = std::max(0, int(lo.x)); x <= std::min(W - 1, int(hi.x)); ++x) {
                    glm::vec2 c(float(x) + 0.5f, float(y) + 0.5f);
                    auto edge = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
                    float area = edge(q[0], q[1], q[2]);
                    if (std::fabs(area) < 1e-9f) continue;
                    // Dividing by the signed area makes the weights positive inside for either
                    // winding, so faces turned away are drawn too and the depth test sorts them
                    // out.
                    float w0 = edge(q[1], q[2], c) / area, w1 = edge(q[2], q[0], c) / area, w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    float d = w0 * v[0].x + w1 * v[1].x + w2 * v[2].x;  // nearer the viewer at +X
                    if (d <= depth[size_t(y) * W + x]) continue;
                    depth[size_t(y) * W + x] = d;
                    p.at(x, y) = glm::vec4(glm::vec3(0.75f, 0.55f, 0.35f) * shade, 1.0f);
                }
        }
    }
    p.write_png(out_path(relative));
}

// ---------------------------------------------------------------- glTF

namespace {

// Gathers the model and its one binary buffer. view appends raw bytes, and accessor describes them
// as typed elements; both return the index that other glTF objects refer to.
struct Writer {
    tinygltf::Model m;
    std::vector<unsigned char>& data() { return m.buffers[0].data; }

    Writer() { m.buffers.emplace_back(); }

    int view(const void* bytes, size_t size, int target) {
        // Padding goes in before the offset is taken, because glTF wants data aligned to its
        // component size. After 10 bytes, the next view starts at 12.
        auto& d = data();
        while (d.size() % 4) d.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = d.size();
        v.byteLength = size;
        v.target = target;
        const auto* p = static_cast<const unsigned char*>(bytes);
        d.insert(d.end(), p, p + size);
        m.bufferViews.push_back(v);
        return int(m.bufferViews.size()) - 1;
    }

    // Copies count elements of comps components into the buffer. comps has to agree with type, for
    // example 4 for VEC4; 100 float VEC4 weights take 1600 bytes. A target of 0 marks data that is
    // neither vertices nor indices.
    int accessor(const void* bytes, size_t count, int comp, int type, int comps, int target,
                 bool minmax = false, const float* floats = nullptr) {
        size_t csize = comp == TINYGLTF_COMPONENT_TYPE_FLOAT || comp == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT ? 4
                     : comp == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2 : 1;
        tinygltf::Accessor a;
        a.bufferView = view(bytes, count * size_t(comps) * csize, target);
        a.componentType = comp;
        a.count = count;
        a.type = type;
        // glTF requires these bounds for positions and for animation times; floats points at the
        // same data, read as numbers.
        if (minmax && floats) {
            a.minValues.assign(size_t(comps), 1e30);
            a.maxValues.assign(size_t(comps), -1e30);
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < comps; ++c) {
                    double v = floats[i * size_t(comps) + size_t(c)];
                    a.minValues[size_t(c)] = std::min(a.minValues[size_t(c)], v);
                    a.maxValues[size_t(c)] = std::max(a.maxValues[size_t(c)], v);
                }
        }
        m.accessors.push_back(a);
        return int(m.accessors.size()) - 1;
    }
};

std::vector<double> to_d(const glm::vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Materials and joints are written before the meshes that refer to them by index. Returns false
// when serializing or writing the file fails.
bool write_glb(const std::string& path, const ModelDesc& desc) {
    Writer w;
    tinygltf::Model& m = w.m;
    m.asset.version = "2.0";
    m.asset.generator = "zrv_assetgen";

    // Materials.
    std::unordered_map<std::string, int> material_index;
    for (const MaterialDesc& md : desc.materials) {
        tinygltf::Material mat;
        mat.name = md.name;
        mat.pbrMetallicRoughness.baseColorFactor = {md.color.r, md.color.g, md.color.b, md.color.a};
        mat.pbrMetallicRoughness.roughnessFactor = md.roughness;
        mat.pbrMetallicRoughness.metallicFactor = md.metallic;
        mat.doubleSided = md.double_sided;
        // Embedded PNG bytes take precedence over a URI, which is stored as given and resolved by
        // whoever loads the model. Each call adds a new image and texture, even for a repeated
        // picture.
        auto add_texture = [&](const std::vector<uint8_t>& bytes, const std::string& uri) {
            tinygltf::Image img;
            img.name = md.name;
            if (!bytes.empty()) {
                img.bufferView = w.view(bytes.data(), bytes.size(), 0);
                img.mimeType = "image/png";
            } else {
                img.uri = uri;
            }
            m.images.push_back(img);
            tinygltf::Texture t;
            t.source = int(m.images.size()) - 1;
            m.textures.push_back(t);
            return int(m.textures.size()) - 1;
        };
        if (!md.image.empty() || !md.image_uri.empty()) {
            mat.pbrMetallicRoughness.baseColorTexture.index = add_texture(md.image, md.image_uri);
        }
        if (!md.normal_uri.empty()) {
            mat.normalTexture.index = add_texture({}, md.normal_uri);
        }
        if (md.name == "Cara") {  // the face glows a little with its own picture
            mat.emissiveTexture.index = mat.pbrMetallicRoughness.baseColorTexture.index;
            mat.emissiveFactor = {0.15, 0.15, 0.15};
        }
        // Surfaces find their material by name, so names must match exactly; with a duplicate name
        // the later entry is used.
        material_index[md.name] = int(m.materials.size());
        m.materials.push_back(mat);
    }

    // Joints first, so joint i is node i.
    const auto& bones = desc.rig.bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        tinygltf::Node n;
        n.name = bones[i].name;
        glm::mat4 local = desc.rig.local_rest(int(i));
        glm::vec3 t(local[3]);
        glm::quat q = glm::quat_cast(glm::mat3(local));
        // glTF rotations must be unit quaternions, and the matrix inverse leaves small rounding
        // errors.
        q = glm::normalize(q);
        n.translation = to_d(t);
        // glTF stores x, y, z, w, so the components are named one by one and don't depend on the
        // glm constructor's order.
        n.rotation = {q.x, q.y, q.z, q.w};
        m.nodes.push_back(n);
    }
    std::vector<int> roots;
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].parent < 0) roots.push_back(int(i));
        else m.nodes[size_t(bones[i].parent)].children.push_back(int(i));
    }
    int skin_index = -1;
    if (!bones.empty()) {
        std::vector<float> ibm;
        for (size_t i = 0; i < bones.size(); ++i) {
            // The inverse bind matrix takes a vertex from model space into the bone's space. In
            // the rest pose it cancels the joint's own transform, so the mesh stands as it was
            // modelled. Both glm and glTF are column-major, so the 16 floats are copied straight.
            glm::mat4 inv = glm::inverse(desc.rig.global_rest(int(i)));
            const float* p = &inv[0][0];
            ibm.insert(ibm.end(), p, p + 16);
        }
        tinygltf::Skin skin;
        skin.name = desc.root_name + "_Skin";
        skin.inverseBindMatrices = w.accessor(ibm.data(), bones.size(), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                              TINYGLTF_TYPE_MAT4, 16, 0);
        for (size_t i = 0; i < bones.size(); ++i) skin.joints.push_back(int(i));
        skin.skeleton = roots.empty() ? -1 : roots[0];
        m.skins.push_back(skin);
        skin_index = 0;
    }

    for (const MeshNode& mn : desc.meshes) {
        tinygltf::Mesh mesh;
        mesh.name = mn.name;
        for (const Surface& s : mn.surfaces) {
            // A body region that received no triangles is left out, because glTF doesn't allow
            // empty accessors.
            if (s.vertices.empty() || s.indices.empty()) continue;
            size_t nv = s.vertices.size();
            std::vector<float> pos, nor, tan, uv, uv2, wts;
            std::vector<uint16_t> jts;
            for (const Vertex& v : s.vertices) {
                pos.insert(pos.end(), {v.position.x, v.position.y, v.position.z});
                nor.insert(nor.end(), {v.normal.x, v.normal.y, v.normal.z});
                tan.insert(tan.end(), {v.tangent.x, v.tangent.y, v.tangent.z, v.tangent.w});
                uv.insert(uv.end(), {v.uv.x, v.uv.y});
                uv2.insert(uv2.end(), {v.uv2.x, v.uv2.y});
                wts.insert(wts.end(), {v.weights.x, v.weights.y, v.weights.z, v.weights.w});
                // Joint numbers are bone indices, valid here because the skin lists its joints in
                // bone order.
                jts.insert(jts.end(), {uint16_t(v.joints.x), uint16_t(v.joints.y), uint16_t(v.joints.z), uint16_t(v.joints.w)});
            }
            tinygltf::Primitive p;
            p.mode = TINYGLTF_MODE_TRIANGLES;
            const int AB = TINYGLTF_TARGET_ARRAY_BUFFER;
            p.attributes["POSITION"] = w.accessor(pos.data(), nv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3, AB, true, pos.data());
            p.attributes["NORMAL"] = w.accessor(nor.data(), nv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3, AB);
            p.attributes["TANGENT"] = w.accessor(tan.data(), nv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 4, AB);
            p.attributes["TEXCOORD_0"] = w.accessor(uv.data(), nv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, 2, AB);
            p.attributes["TEXCOORD_1"] = w.accessor(uv2.data(), nv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, 2, AB);
            if (mn.skinned) {
                p.attributes["JOINTS_0"] = w.accessor(jts.data(), nv, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, 4, AB);
                p.attributes["WEIGHTS_0"] = w.accessor(wts.data(), nv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 4, AB);
            }
            p.indices = w.accessor(s.indices.data(), s.indices.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                   TINYGLTF_TYPE_SCALAR, 1, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            auto it = material_index.find(s.material);
            // An unknown name leaves the primitive without a material, and the viewer's default is
            // used.
            p.material = it == material_index.end() ? -1 : it->second;
            mesh.primitives.push_back(p);
        }
        m.meshes.push_back(mesh);
        tinygltf::Node n;
        n.name = mn.name;
        n.mesh = int(m.meshes.size()) - 1;
        if (mn.local != glm::mat4(1.0f)) {
            const float* p = &mn.local[0][0];
            n.matrix.assign(p, p + 16);
        }
        if (mn.skinned) n.skin = skin_index;
        if (!mn.material_file.empty()) {
            tinygltf::Value::Object extras;
            // Extras are glTF's place for application data; a loader has to look for this key to
            // apply the override.
            extras["material_override"] = tinygltf::Value(mn.material_file);
            n.extras = tinygltf::Value(extras);
        }
        m.nodes.push_back(n);
        int id = int(m.nodes.size()) - 1;
        // A rigid part hangs under its bone's node and moves with it, which works because bone and
        // node numbers agree. A skinned mesh goes to the scene root, as its joints alone place it.
        if (mn.parent_bone >= 0 && !mn.skinned) m.nodes[size_t(mn.parent_bone)].children.push_back(id);
        else roots.push_back(id);
    }

    for (const auto& [name, tracks] : desc.animations) {
        tinygltf::Animation a;
        a.name = name;
        // Needs as many rotations as times. The keys replace the joint's whole local rotation, so
        // they must include the rest pose, as write_judge does by multiplying it in.
        for (const AnimationTrack& t : tracks) {
            std::vector<float> rot;
            for (const glm::quat& q : t.rotations) rot.insert(rot.end(), {q.x, q.y, q.z, q.w});
            tinygltf::AnimationSampler s;
            s.input = w.accessor(t.times.data(), t.times.size(), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, 1, 0, true, t.times.data());
            s.output = w.accessor(rot.data(), t.rotations.size(), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 4, 0);
            s.interpolation = "LINEAR";
            a.samplers.push_back(s);
            tinygltf::AnimationChannel c;
            c.sampler = int(a.samplers.size()) - 1;
            c.target_node = t.bone;
            c.target_path = "rotation";
            a.channels.push_back(c);
        }
        m.animations.push_back(a);
    }

    tinygltf::Scene scene;
    scene.name = desc.root_name;
    // Meshes before the joints, so the body comes first under the imported skeleton.
    std::stable_partition(roots.begin(), roots.end(), [&m](int n) { return m.nodes[size_t(n)].mesh >= 0; });
    // Only the order of the root list changes; node numbers stay put, so skins and animation
    // channels remain valid.
    scene.nodes = roots;
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    m.buffers[0].name = desc.root_name;

    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // The last two arguments ask for compact JSON and the binary container.
    if (!writer.WriteGltfSceneToStream(&m, out, false, true)) return false;
    std::string bytes = out.str();
    return write_file(out_path(path), bytes.data(), bytes.size());
}

}  // namespace assetgen
