/*
 * Converts point lists between scene values and vectors, reading nested pairs or flat numbers and
 * writing one element per point.
 */
#include "engine/ui/Node2D.h"

namespace engine::ui {

bool variant_to_points(const Variant& v, std::vector<Vector2>& out) {
    Array a;
    if (!variant_to(v, a)) {
        return false;
    }
    std::vector<Vector2> pts;
    std::vector<double> flat;
    // An empty array skips this branch and succeeds below with no points. [1, 2, 3, 4] becomes (1,
    // 2), (3, 4), while [1, 2, 3] is refused.
    if (!a.empty() && variant_to(v, flat) && flat.size() == a.size()) {
        if (flat.size() % 2 != 0) {
            return false;
        }
        for (std::size_t i = 0; i + 1 < flat.size(); i += 2) {
            pts.emplace_back(float(flat[i]), float(flat[i + 1]));
        }
    } else {
        for (const Variant& e : a) {
            Vector2 p;
            if (!variant_to(e, p)) {
                return false;
            }
            pts.push_back(p);
        }
    }
    // Written only on success, so a failed read leaves the caller's points alone.
    out = std::move(pts);
    return true;
}

Variant points_to_variant(const std::vector<Vector2>& points) {
    Array a;
    for (Vector2 p : points) {
        a.emplace_back(p);
    }
    return Variant(a);
}

}  // namespace engine::ui
