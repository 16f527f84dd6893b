/*
 * Converts a concave shape to and from the dictionary that scene files carry, through the one
 * bound property "shape".
 */
#include "engine/scene3d/CollisionShape3D.h"

#include <cmath>

namespace engine {

void CollisionShape3D::bind_class(ClassInfo<CollisionShape3D>& info) {
    info.property("shape", Variant::Type::Dictionary,
                  [](const CollisionShape3D& n) { return n.shape_variant(); },
                  [](CollisionShape3D& n, const Variant& v) { return n.set_shape_variant(v); });
}

Variant CollisionShape3D::shape_variant() const {
    // A shape of another kind also yields nil here, the same as no shape.
    const auto* concava = dynamic_cast<const ConcavePolygonShape3D*>(shape.get());
    if (concava == nullptr) {
        return {};
    }
    Array caras;
    caras.reserve(concava->faces.size());
    for (const Vector3& p : concava->faces) {
        caras.push_back(Variant(p));
    }
    Dictionary d;
    d.set("type", "ConcavePolygonShape3D");
    d.set("faces", Variant(std::move(caras)));
    return Variant(std::move(d));
}

// Nil clears the shape and succeeds. Other input is checked in full on a new object, so a false
// return leaves the old shape in place.
bool CollisionShape3D::set_shape_variant(const Variant& v) {
    if (v.is_nil()) {
        shape.reset();
        return true;
    }
    if (v.type() != Variant::Type::Dictionary) {
        return false;
    }
    const Dictionary& d = v.as_dictionary();
    std::string tipo;
    Array caras;
    // Corners must come in threes: 6 points make two triangles, 7 are refused, and an empty list
    // gives a shape without triangles.
    if (!variant_to(d.get("type", Variant()), tipo) || tipo != "ConcavePolygonShape3D" || !variant_to(d.get("faces", Variant()), caras) ||
        caras.size() % 3 != 0) {
        return false;
    }
    auto s = std::make_shared<ConcavePolygonShape3D>();
    s->faces.reserve(caras.size());
    for (const Variant& c : caras) {
        Vector3 p;
        if (!variant_to(c, p) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return false;
        }
        s->faces.push_back(p);
    }
    // Replaces the pointer rather than editing the old shape, so other holders of that one see no
    // change.
    shape = std::move(s);
    return true;
}

}  // namespace engine
