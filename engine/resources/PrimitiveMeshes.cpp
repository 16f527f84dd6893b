/*
 * Builds each shape as separate triangles: a builder works out positions, normals and UVs, add_tri
 * and add_quad settle the winding and feed a local SurfaceTool, and finish turns that into a mesh.
 * Every triangle brings its own three corners, so faces meeting at a point can differ there in
 * normal and UV. The `outward` direction only picks the winding; the stored normals are the ones
 * the builder gives.
 */
#include "engine/resources/PrimitiveMeshes.h"

#include "engine/resources/SurfaceTool.h"

#include <cmath>

namespace engine::primitives {

namespace {

struct Corner {
    Vector3 p;
    Vector3 n;
    Vector2 uv;
};

// Adds a triangle, turned so that it faces `outward` with a clockwise front.
void add_tri(SurfaceTool& st, Corner a, Corner b, Corner c, const Vector3& outward) {
    // Whole corners are swapped, so each normal and UV stays with its position. Builders may
    // therefore list corners in either direction.
    if (glm::dot(clockwise_normal(a.p, b.p, c.p), outward) < 0.0f) {
        std::swap(b, c);
    }
    for (const Corner* k : {&a, &b, &c}) {
        st.set_normal(k->n);
        st.set_uv(k->uv);
        st.add_vertex(k->p);
    }
}

// Corners must go round the edge in order, since the split runs from `a` to `c`; a crossed order
// would make the two halves overlap.
void add_quad(SurfaceTool& st, const Corner& a, const Corner& b, const Corner& c, const Corner& d,
              const Vector3& outward) {
    add_tri(st, a, b, c, outward);
    add_tri(st, a, c, d, outward);
}

// Tangents depend on normals and UVs, so this runs after the last triangle and before the commit.
std::shared_ptr<ArrayMesh> finish(SurfaceTool& st) {
    st.generate_tangents();
    return st.commit();
}

}  // namespace

std::shared_ptr<ArrayMesh> box(const Vector3& size) {
    SurfaceTool st;
    st.begin();
    const Vector3 h = size * 0.5f;
    struct Face {
        Vector3 n, u, v;
    };
    // Seen from outside, `u` points right and `v` up, with u × v = n.
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        // The products go axis by axis. For size (2, 4, 6) the +X face has c = (1, 0, 0), u = (0,
        // 0, -3), v = (0, 2, 0), so its upper-left corner is (1, 2, 3).
        const Vector3 c = f.n * h;
        const Vector3 u = f.u * h;
        const Vector3 v = f.v * h;
        // Upper-left of the face seen from outside gets UV (0, 0).
        add_quad(st, {c - u + v, f.n, {0, 0}}, {c + u + v, f.n, {1, 0}}, {c + u - v, f.n, {1, 1}},
                 {c - u - v, f.n, {0, 1}}, f.n);
    }
    return finish(st);
}

std::shared_ptr<ArrayMesh> cylinder(double radius, double height, int segments, double top_radius) {
    // With two segments d0 and d1 would be opposite, leaving `mid` no direction.
    segments = std::max(segments, 3);
    const float rb = static_cast<float>(radius);
    const float rt = static_cast<float>(top_radius < 0.0 ? radius : top_radius);
    const float hh = static_cast<float>(height) * 0.5f;
    SurfaceTool st;
    st.begin();
    // Tilts the side normals to stand square to the slant: radii 2 and 1 over height 2 give 0.5,
    // and (1, 0.5) is square to the slant (-1, 2). The floor avoids dividing by zero at height 0.
    const float slope = (rb - rt) / std::max(2.0f * hh, 1e-6f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = float(TAU) * i / segments;
        const float a1 = float(TAU) * (i + 1) / segments;
        const Vector3 d0(std::sin(a0), 0, std::cos(a0));
        const Vector3 d1(std::sin(a1), 0, std::cos(a1));
        const Vector3 n0 = glm::normalize(d0 + Vector3(0, slope, 0));
        const Vector3 n1 = glm::normalize(d1 + Vector3(0, slope, 0));
        // The last segment ends at u = 1 instead of wrapping to 0, so the texture closes without
        // running backwards.
        const float u0 = float(i) / segments, u1 = float(i + 1) / segments;
        const Vector3 mid = glm::normalize(d0 + d1);
        add_quad(st, {d0 * rt + Vector3(0, hh, 0), n0, {u0, 0}},
                 {d1 * rt + Vector3(0, hh, 0), n1, {u1, 0}},
                 {d1 * rb - Vector3(0, hh, 0), n1, {u1, 1}},
                 {d0 * rb - Vector3(0, hh, 0), n0, {u0, 1}}, mid);
        const Vector3 up(0, 1, 0);
        if (rt > 0.0f) {
            add_tri(st, {Vector3(0, hh, 0), up, {0.5f, 0.5f}},
                    {d0 * rt + Vector3(0, hh, 0), up, {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f}},
                    {d1 * rt + Vector3(0, hh, 0), up, {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f}},
                    up);
        }
        if (rb > 0.0f) {
            // V runs against Z here, so the image isn't mirrored when seen from below.
            add_tri(st, {Vector3(0, -hh, 0), -up, {0.5f, 0.5f}},
                    {d0 * rb - Vector3(0, hh, 0), -up, {0.5f + d0.x * 0.5f, 0.5f - d0.z * 0.5f}},
                    {d1 * rb - Vector3(0, hh, 0), -up, {0.5f + d1.x * 0.5f, 0.5f - d1.z * 0.5f}},
                    -up);
        }
    }
    return finish(st);
}

std::shared_ptr<ArrayMesh> sphere(double radius, int segments, int rings) {
    segments = std::max(segments, 3);
    // A single ring would be both first and last row, and both triangles of each cell would be
    // skipped.
    rings = std::max(rings, 2);
    const float r = static_cast<float>(radius);
    SurfaceTool st;
    st.begin();
    auto corner = [&](int s, int k) {
        const float theta = float(PI) * k / rings;  // from the top
        const float phi = float(TAU) * s / segments;
        const Vector3 n(std::sin(theta) * std::sin(phi), std::cos(theta),
                        std::sin(theta) * std::cos(phi));
        return Corner{n * r, n, {float(s) / segments, float(k) / rings}};
    };
    for (int k = 0; k < rings; ++k) {
        for (int s = 0; s < segments; ++s) {
            const Corner a = corner(s, k), b = corner(s + 1, k), c = corner(s + 1, k + 1),
                         d = corner(s, k + 1);
            const Vector3 out = glm::normalize(a.n + b.n + c.n + d.n);
            // At the top pole `a` and `b` coincide, at the bottom `c` and `d`, so those rows get
            // one triangle per cell: 24 segments by 12 rings make 528, not 576.
            if (k > 0) {
                add_tri(st, a, b, c, out);
            }
            if (k < rings - 1) {
                add_tri(st, a, c, d, out);
            }
        }
    }
    return finish(st);
}

std::shared_ptr<ArrayMesh> plane(const Vector2& size, int subdivide) {
    // Counts cuts, not cells: 0 gives one quad, 3 gives 4 by 4.
    const int n = std::max(subdivide, 0) + 1;
    SurfaceTool st;
    st.begin();
    const Vector3 up(0, 1, 0);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            auto at = [&](int x, int z) {
                const float u = float(x) / n, v = float(z) / n;
                return Corner{{(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, up, {u, v}};
            };
            add_quad(st, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), up);
        }
    }
    return finish(st);
}

std::shared_ptr<ArrayMesh> prism(const Vector3& size) {
    const Vector3 h = size * 0.5f;
    SurfaceTool st;
    st.begin();
    const Vector3 top_f(0, h.y, h.z), top_b(0, h.y, -h.z);
    const Vector3 lf(-h.x, -h.y, h.z), rf(h.x, -h.y, h.z), lb(-h.x, -h.y, -h.z),
        rb(h.x, -h.y, -h.z);
    const Vector3 nz(0, 0, 1);
    add_tri(st, {top_f, nz, {0.5f, 0}}, {rf, nz, {1, 1}}, {lf, nz, {0, 1}}, nz);
    add_tri(st, {top_b, -nz, {0.5f, 0}}, {lb, -nz, {1, 1}}, {rb, -nz, {0, 1}}, -nz);
    // Square to the slope from ridge to base: with h.x = h.y = 1 the slope is (1, -2) and the
    // normal (2, 1) before scaling.
    const Vector3 nr = glm::normalize(Vector3(h.y * 2.0f, h.x, 0));
    const Vector3 nl(-nr.x, nr.y, 0);
    add_quad(st, {top_f, nr, {0, 0}}, {top_b, nr, {1, 0}}, {rb, nr, {1, 1}}, {rf, nr, {0, 1}}, nr);
    add_quad(st, {top_b, nl, {0, 0}}, {top_f, nl, {1, 0}}, {lf, nl, {1, 1}}, {lb, nl, {0, 1}}, nl);
    const Vector3 dn(0, -1, 0);
    add_quad(st, {lf, dn, {0, 0}}, {rf, dn, {1, 0}}, {rb, dn, {1, 1}}, {lb, dn, {0, 1}}, dn);
    return finish(st);
}

}  // namespace engine::primitives
