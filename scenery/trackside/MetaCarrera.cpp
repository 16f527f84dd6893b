/*
 * Answers where the finish lies along the race path and turns a path distance into a world
 * position with a heading. A builder first asks for the finish distance, checks that it is not
 * negative, then has a point sampled and a node transform made from it.
 */
#include "scenery/trackside/MetaCarrera.h"

#include "race/GestorNivel.h"

#include "engine/scene3d/PathFollow3D.h"

#include <cmath>
#include <cstdio>

namespace zrv {

using engine::Vector3;

double distancia_meta(const engine::Node& desde, const engine::Path3D* camino, bool respaldo) {
    const auto* gestor = desde.is_inside_tree()
                             ? dynamic_cast<const GestorNivel*>(desde.get_node_or_null("/root/GestorNivel"))
                             : nullptr;
    // A straight race without its own finish node falls through to the oval finish.
    if (gestor != nullptr) {
        if (gestor->modo_recta && gestor->_meta_recta) {
            return gestor->_meta_recta->progress();
        }
        if (gestor->_meta_ovalo) {
            return gestor->_meta_ovalo->progress();
        }
    }
    if (!respaldo || camino == nullptr) {
        return -1.0;
    }
    for (const auto& hijo : camino->children()) {
        if (hijo->name().find("Meta") != std::string::npos) {
            if (const auto* seguidor = dynamic_cast<const engine::PathFollow3D*>(hijo.get())) {
                return seguidor->progress();
            }
        }
    }
    return -1.0;
}

// The path must have a curve of positive length: the pointer is not tested here and both samples
// wrap by that length. With a length of 1200, s = 1199.5 looks ahead to 0.5.
PuntoCarrera punto_de_carrera(const engine::Path3D& camino, double s) {
    const engine::Curve3D& curva = *camino.curve();
    const double L = curva.baked_length();
    const engine::Transform3D xf = camino.global_transform();
    const Vector3 p = xf.xform(curva.sample_baked(engine::fposmod(s, L)));
    const Vector3 p1 = xf.xform(curva.sample_baked(engine::fposmod(s + 1.0, L)));
    Vector3 a = p1 - p;
    a.y = 0.0f;
    // Two samples that coincide on the ground plan give no heading, so −z stands in and
    // normalising zero is avoided.
    a = glm::length(a) < 0.001f ? Vector3(0, 0, -1) : glm::normalize(a);
    return {p, a, glm::normalize(glm::cross(a, Vector3(0, 1, 0)))};
}

// The direction must be horizontal and of unit length, since it becomes an axis unchanged beside a
// fixed vertical one.
engine::Transform3D mirando_hacia(const Vector3& direccion, const Vector3& origen) {
    const Vector3 z = -direccion;
    const Vector3 y(0, 1, 0);
    const Vector3 x = glm::normalize(glm::cross(y, z));
    engine::Transform3D t;
    t.basis = engine::Basis(x, y, z);
    t.origin = origen;
    return t;
}

std::string texto_cifra(double v) {
    char buf[64];
    // The tolerance lets a sum such as 1199.9999999999 print as 1200.
    if (std::abs(v - std::round(v)) < 1e-9) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
    } else {
        std::snprintf(buf, sizeof buf, "%.2f", v);
    }
    return buf;
}

}  // namespace zrv
