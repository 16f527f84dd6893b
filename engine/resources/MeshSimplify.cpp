#include "engine/resources/MeshChunks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace engine {

namespace {

// Sum of squared distances to a set of planes: q(p) = pᵀAp + 2bᵀp + c.
struct Quadric {
    double a00 = 0, a01 = 0, a02 = 0, a11 = 0, a12 = 0, a22 = 0, b0 = 0, b1 = 0, b2 = 0, c = 0;

    static Quadric plane(const glm::dvec3& n, double d) {
        Quadric q;
        q.a00 = n.x * n.x, q.a01 = n.x * n.y, q.a02 = n.x * n.z;
        q.a11 = n.y * n.y, q.a12 = n.y * n.z, q.a22 = n.z * n.z;
        q.b0 = n.x * d, q.b1 = n.y * d, q.b2 = n.z * d, q.c = d * d;
        return q;
    }
    void add(const Quadric& o) {
        a00 += o.a00, a01 += o.a01, a02 += o.a02, a11 += o.a11, a12 += o.a12, a22 += o.a22;
        b0 += o.b0, b1 += o.b1, b2 += o.b2, c += o.c;
    }
    double at(const glm::dvec3& p) const {
        const double v = a00 * p.x * p.x + a11 * p.y * p.y + a22 * p.z * p.z +
                         2.0 * (a01 * p.x * p.y + a02 * p.x * p.z + a12 * p.y * p.z) +
                         2.0 * (b0 * p.x + b1 * p.y + b2 * p.z) + c;
        return std::max(v, 0.0);
    }
};

struct Collapse {
    double cost;
    uint32_t from, to;
};

struct Queued {
    double cost;
    uint32_t from, to, version;
};

// std heap order: the cheapest on top.
bool later(const Queued& x, const Queued& y) {
    return x.cost > y.cost || (x.cost == y.cost && x.from > y.from);
}

// Half-edge collapses on the mesh welded by position: a point only ever moves onto a
// neighbour, so every vertex of a coarser copy is one of the original's, with its own
// attributes (skin included). A point on an open border only slides along it, and a
// collapse must keep the surface a surface (the link condition), flip no triangle and leave
// its neighbourhood some triangle: a thin tube can lose sides down to three but never
// flatten into a line and vanish, a lone quad stays a quad's worth.
class Simplifier {
public:
    explicit Simplifier(const SurfaceArrays& a) : a_(a) {
        const std::vector<uint32_t> tri = a.triangle_indices();
        const size_t n = a.positions.size();
        point_of_.resize(n);
        std::unordered_map<uint64_t, std::vector<uint32_t>> by_bits;
        for (size_t i = 0; i < n; ++i) {
            const Vector3 p = a.positions[i];
            uint32_t b[3];
            std::memcpy(b, &p, sizeof b);
            const uint64_t h = (uint64_t(b[0]) * 0x9e3779b97f4a7c15ull) ^
                               (uint64_t(b[1]) * 0xc2b2ae3d27d4eb4full) ^ (uint64_t(b[2]) << 7);
            std::vector<uint32_t>& same = by_bits[h];
            uint32_t found = UINT32_MAX;
            for (uint32_t q : same) {
                if (points_[q] == p) {
                    found = q;
                    break;
                }
            }
            if (found == UINT32_MAX) {
                found = uint32_t(points_.size());
                points_.push_back(p);
                same.push_back(found);
            }
            point_of_[i] = found;
        }
        const size_t np = points_.size();
        // Each point's vertices, to pick the one a moved corner takes.
        vertex_first_.assign(np + 1, 0);
        for (size_t i = 0; i < n; ++i) {
            ++vertex_first_[point_of_[i] + 1];
        }
        std::partial_sum(vertex_first_.begin(), vertex_first_.end(), vertex_first_.begin());
        vertices_.resize(n);
        std::vector<uint32_t> fill(vertex_first_.begin(), vertex_first_.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            vertices_[fill[point_of_[i]]++] = uint32_t(i);
        }

        quadrics_.resize(np);
        around_.resize(np);
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            if (tri[i] >= n || tri[i + 1] >= n || tri[i + 2] >= n)
                continue;
            const std::array<uint32_t, 3> c{tri[i], tri[i + 1], tri[i + 2]};
            const std::array<uint32_t, 3> p{point_of_[c[0]], point_of_[c[1]], point_of_[c[2]]};
            if (p[0] == p[1] || p[1] == p[2] || p[0] == p[2])
                continue;
            const uint32_t t = uint32_t(corners_.size());
            corners_.push_back(c);
            tri_points_.push_back(p);
            for (uint32_t q : p) {
                around_[q].push_back(t);
            }
        }
        live_.assign(corners_.size(), 1);
        point_live_.assign(np, 1);
        fixed_.assign(np, 0);
        border_.assign(np, 0);

        // Edges by their uses: one triangle is an open border, two facing apart a surface,
        // anything else (three, or two wound the same way) pins its ends.
        std::unordered_map<uint64_t, int> uses;
        for (const auto& p : tri_points_) {
            for (int k = 0; k < 3; ++k) {
                const uint32_t u = p[k], v = p[(k + 1) % 3];
                const uint64_t key = (uint64_t(std::min(u, v)) << 32) | std::max(u, v);
                uses[key] += u < v ? 1 : 1 << 16;
            }
        }
        for (const auto& [key, count] : uses) {
            const uint32_t u = uint32_t(key >> 32), v = uint32_t(key);
            const int forward = count & 0xffff, backward = count >> 16;
            if (forward + backward == 1) {
                border_[u] = border_[v] = 1;
            } else if (forward != 1 || backward != 1) {
                fixed_[u] = fixed_[v] = 1;
            }
        }
        for (size_t t = 0; t < tri_points_.size(); ++t) {
            const auto& p = tri_points_[t];
            const glm::dvec3 x0(points_[p[0]]), x1(points_[p[1]]), x2(points_[p[2]]);
            const glm::dvec3 cr = glm::cross(x1 - x0, x2 - x0);
            const double len = glm::length(cr);
            if (!(len > 0.0))
                continue;
            const glm::dvec3 nn = cr / len;
            const Quadric q = Quadric::plane(nn, -glm::dot(nn, x0));
            for (uint32_t v : p) {
                quadrics_[v].add(q);
            }
            // An open border keeps its line: a plane through it, square to the triangle.
            const glm::dvec3 x[3] = {x0, x1, x2};
            for (int k = 0; k < 3; ++k) {
                const uint32_t u = p[k], v = p[(k + 1) % 3];
                if (!border_[u] || !border_[v] || shared(u, v) != 1)
                    continue;
                const glm::dvec3 e = x[(k + 1) % 3] - x[k];
                glm::dvec3 m = glm::cross(e, nn);
                const double ml = glm::length(m);
                if (!(ml > 0.0))
                    continue;
                m /= ml;
                const Quadric b = Quadric::plane(m, -glm::dot(m, x[k]));
                quadrics_[u].add(b);
                quadrics_[v].add(b);
            }
        }
        version_.assign(np, 0);
        stale_.assign(np, 0);
        queued_entry_.assign(np, 0);
        seen_u_.assign(np, 0);
        seen_v_.assign(np, 0);
    }

    // Collapses everything that moves the surface by at most `error` metres.
    void run(double error) {
        const double limit = error * error;
        if (!queued_) {
            queued_ = true;
            for (uint32_t u = 0; u < points_.size(); ++u) {
                requeue(u);
            }
        }
        while (!queue_.empty() && queue_.front().cost <= limit) {
            std::pop_heap(queue_.begin(), queue_.end(), later);
            const Queued c = queue_.back();
            queue_.pop_back();
            if (!point_live_[c.from] || c.version != version_[c.from])
                continue;  // superseded
            queued_entry_[c.from] = 0;
            if (stale_[c.from] || !point_live_[c.to] || !allowed(c.from, c.to)) {
                requeue(c.from);  // its neighbourhood changed since
                continue;
            }
            collapse(c.from, c.to);
            // The neighbourhood's costs and checks are redone when they come up, or now for a
            // point with nothing queued (a collapse may have freed it).
            fan_.clear();
            fan_.push_back(c.to);
            for (uint32_t t : around_[c.to]) {
                for (uint32_t q : tri_points_[t]) {
                    fan_.push_back(q);
                }
            }
            for (uint32_t q : fan_) {
                stale_[q] = 1;
            }
            for (uint32_t q : fan_) {
                if (!queued_entry_[q])
                    requeue(q);
            }
        }
    }

    SurfaceArrays result() const {
        SurfaceArrays out;
        out.primitive = PrimitiveType::Triangles;
        const SurfaceArrays& a = a_;
        const size_t n = a.positions.size();
        std::vector<uint32_t> remap(n, UINT32_MAX);
        const bool skinned = a.is_skinned() && a.weights.size() == n;
        for (size_t t = 0; t < corners_.size(); ++t) {
            if (!live_[t])
                continue;
            for (uint32_t v : corners_[t]) {
                if (remap[v] == UINT32_MAX) {
                    remap[v] = uint32_t(out.positions.size());
                    append_vertex(out, a, v, skinned);
                }
                out.indices.push_back(remap[v]);
            }
        }
        drop_partial_attributes(out);
        return out;
    }

private:
    bool has(uint32_t t, uint32_t v) const {
        const auto& p = tri_points_[t];
        return p[0] == v || p[1] == v || p[2] == v;
    }

    // Live triangles holding both u and v.
    int shared(uint32_t u, uint32_t v) const {
        int s = 0;
        for (uint32_t t : around_[u]) {
            s += live_[t] && has(t, v);
        }
        return s;
    }

    void neighbours(uint32_t u, std::vector<uint32_t>& out) const {
        out.clear();
        for (uint32_t t : around_[u]) {
            if (!live_[t])
                continue;
            for (uint32_t q : tri_points_[t]) {
                if (q != u)
                    out.push_back(q);
            }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    // Stamps u's neighbours, for `allowed` to count what v shares with them.
    void mark_neighbours(uint32_t u) const {
        ++stamp_u_;
        for (uint32_t t : around_[u]) {
            if (!live_[t])
                continue;
            for (uint32_t q : tri_points_[t]) {
                seen_u_[q] = stamp_u_;
            }
        }
    }

    bool allowed(uint32_t u, uint32_t v) const {
        mark_neighbours(u);
        return allowed_marked(u, v);
    }

    // After mark_neighbours(u).
    bool allowed_marked(uint32_t u, uint32_t v) const {
        if (fixed_[u])
            return false;
        const int s = shared(u, v);
        if (s == 0 || (border_[u] ? s != 1 : s != 2))
            return false;  // a border point only slides along its border
        // The link condition: u and v share no neighbour but the corners facing their edge.
        ++stamp_v_;
        size_t common = 0;
        for (uint32_t t : around_[v]) {
            if (!live_[t])
                continue;
            for (uint32_t q : tri_points_[t]) {
                if (q != u && q != v && seen_u_[q] == stamp_u_ && seen_v_[q] != stamp_v_) {
                    seen_v_[q] = stamp_v_;
                    ++common;
                }
            }
        }
        if (common != size_t(s))
            return false;
        const glm::dvec3 to(points_[v]);
        bool left = false;
        for (uint32_t t : around_[u]) {
            if (!live_[t] || has(t, v))
                continue;
            left = true;
            const auto& p = tri_points_[t];
            glm::dvec3 x[3] = {glm::dvec3(points_[p[0]]), glm::dvec3(points_[p[1]]),
                               glm::dvec3(points_[p[2]])};
            const glm::dvec3 before = glm::cross(x[1] - x[0], x[2] - x[0]);
            for (glm::dvec3& c : x) {
                if (c == glm::dvec3(points_[u]))
                    c = to;
            }
            const glm::dvec3 after = glm::cross(x[1] - x[0], x[2] - x[0]);
            if (glm::dot(before, after) <= 0.25 * glm::length(before) * glm::length(after))
                return false;  // turned over, or squashed flat
            // A closed part down to four faces would fold into two sides of one triangle.
            for (uint32_t o : around_[v]) {
                if (live_[o] && !has(o, u) && has(o, p[0] == u ? v : p[0]) &&
                    has(o, p[1] == u ? v : p[1]) && has(o, p[2] == u ? v : p[2]))
                    return false;
            }
        }
        if (!left) {
            for (uint32_t t : around_[v]) {
                if (live_[t] && !has(t, u)) {
                    left = true;
                    break;
                }
            }
        }
        return left;
    }

    Collapse cheapest(uint32_t u) const {
        Collapse best{0.0, u, UINT32_MAX};
        if (fixed_[u])
            return best;
        neighbours(u, candidates_);
        ranked_.clear();
        for (uint32_t v : candidates_) {
            const double cost = quadrics_[u].at(glm::dvec3(points_[v]));
            if (std::isfinite(cost))  // a point at NaN or infinity never moves
                ranked_.push_back({cost, u, v});
        }
        std::sort(ranked_.begin(), ranked_.end(),
                  [](const Collapse& x, const Collapse& y) { return x.cost < y.cost; });
        mark_neighbours(u);
        for (const Collapse& c : ranked_) {
            if (allowed_marked(u, c.to))
                return c;
        }
        return best;
    }

    void requeue(uint32_t u) {
        if (!point_live_[u])
            return;
        const Collapse c = cheapest(u);
        ++version_[u];
        stale_[u] = 0;
        queued_entry_[u] = c.to != UINT32_MAX;
        if (c.to == UINT32_MAX)
            return;
        queue_.push_back({c.cost, c.from, c.to, version_[u]});
        std::push_heap(queue_.begin(), queue_.end(), later);
    }

    // The vertex at point `p` a corner that was vertex `was` takes: the one facing most alike.
    uint32_t vertex_at(uint32_t p, uint32_t was) const {
        const uint32_t first = vertex_first_[p], last = vertex_first_[p + 1];
        uint32_t pick = vertices_[first];
        if (last - first == 1 || a_.normals.size() != a_.positions.size())
            return pick;
        const Vector3 n = a_.normals[was];
        float best = -2.0f;
        for (uint32_t i = first; i < last; ++i) {
            const float d = glm::dot(n, a_.normals[vertices_[i]]);
            if (d > best + 1e-4f) {
                best = d;
                pick = vertices_[i];
            }
        }
        return pick;
    }

    void collapse(uint32_t u, uint32_t v) {
        for (uint32_t t : around_[u]) {
            if (!live_[t])
                continue;
            if (has(t, v)) {
                live_[t] = 0;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                if (tri_points_[t][k] == u) {
                    tri_points_[t][k] = v;
                    corners_[t][k] = vertex_at(v, corners_[t][k]);
                }
            }
            around_[v].push_back(t);
        }
        around_[u].clear();
        around_[u].shrink_to_fit();
        point_live_[u] = 0;
        quadrics_[v].add(quadrics_[u]);
        auto& list = around_[v];
        list.erase(std::remove_if(list.begin(), list.end(), [&](uint32_t t) { return !live_[t]; }),
                   list.end());
    }

    const SurfaceArrays& a_;
    std::vector<Vector3> points_;
    std::vector<uint32_t> point_of_;
    std::vector<uint32_t> vertex_first_, vertices_;
    std::vector<std::array<uint32_t, 3>> corners_, tri_points_;
    std::vector<std::vector<uint32_t>> around_;
    std::vector<Quadric> quadrics_;
    std::vector<uint8_t> live_, point_live_, fixed_, border_, stale_, queued_entry_;
    std::vector<uint32_t> version_;  // bumped each time a point's best collapse is queued
    std::vector<Queued> queue_;
    bool queued_ = false;
    std::vector<uint32_t> fan_;
    mutable std::vector<uint32_t> candidates_, seen_u_, seen_v_;
    mutable uint32_t stamp_u_ = 0, stamp_v_ = 0;
    mutable std::vector<Collapse> ranked_;
};

}  // namespace

std::vector<SurfaceArrays> simplified_by_error(const SurfaceArrays& a,
                                               const std::vector<float>& errors) {
    std::vector<SurfaceArrays> out;
    out.reserve(errors.size());
    Simplifier s(a);
    for (float e : errors) {
        if (e > 0.0f)
            s.run(double(e));
        out.push_back(s.result());
    }
    return out;
}

}  // namespace engine
