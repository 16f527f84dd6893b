// The four generated breeds, and the horse's body as the tack tests measure it: the model's
// largest visible mesh (its body) in the bind pose, as triangles in the model's own frame
// (x across the horse, y up, -z forward).
#pragma once

#include "engine/resources/ArrayMesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Node3D.h"

#include <array>
#include <cmath>
#include <vector>

namespace zrv::prueba {

// The generated breed scenes, with the breed key each one stands for.
struct Raza {
    const char* escena;
    const char* raza;
};
inline constexpr Raza RAZAS[] = {{"Caballos/Caballo_Americano_Completo", "americano"},
                                 {"Caballo_Arabe_Completo", "arabe"},
                                 {"Caballos/Caballo_CuartoMilla", "cuartomilla"},
                                 {"Caballos/Caballo_Ingles", "ingles"}};

using Triangulo = std::array<engine::Vector3, 3>;

// The body's triangles in the model's frame; empty when the model holds no mesh.
inline std::vector<Triangulo> cuerpo_del_modelo(const engine::Node3D& modelo) {
    const engine::MeshInstance3D* cuerpo = nullptr;
    float mayor = -1.0f;
    std::vector<const engine::Node*> pila{&modelo};
    while (!pila.empty()) {
        const engine::Node* n = pila.back();
        pila.pop_back();
        for (const auto& h : n->children()) {
            pila.push_back(h.get());
        }
        const auto* m = dynamic_cast<const engine::MeshInstance3D*>(n);
        if (m != nullptr && m->mesh() && m->is_visible_in_tree()) {
            const float d = glm::length(m->mesh()->aabb().size);
            if (d > mayor) {
                mayor = d;
                cuerpo = m;
            }
        }
    }
    std::vector<Triangulo> triangulos;
    if (cuerpo == nullptr) {
        return triangulos;
    }
    const engine::Transform3D a_modelo =
        modelo.global_transform().affine_inverse() * cuerpo->global_transform();
    for (size_t s = 0; s < cuerpo->mesh()->surface_count(); ++s) {
        const engine::SurfaceArrays& a = cuerpo->mesh()->surface(s).arrays;
        const std::vector<uint32_t> idx = a.triangle_indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            triangulos.push_back({a_modelo.xform(a.positions[idx[i]]),
                                  a_modelo.xform(a.positions[idx[i + 1]]),
                                  a_modelo.xform(a.positions[idx[i + 2]])});
        }
    }
    return triangulos;
}

// Half-width of the body at the height and length of `p` on p's side: the outermost point
// where the line across the horse through p meets the surface; 0 where it misses the body.
inline float medio_ancho_en(const std::vector<Triangulo>& cuerpo, const engine::Vector3& p) {
    float ancho = 0.0f;
    for (const Triangulo& t : cuerpo) {
        // Barycentric coordinates of (p.y, p.z) in the triangle seen along x.
        const float y0 = t[0].y, z0 = t[0].z;
        const float d = (t[1].y - y0) * (t[2].z - z0) - (t[2].y - y0) * (t[1].z - z0);
        if (std::abs(d) < 1e-12f) {
            continue;
        }
        const float b1 = ((p.y - y0) * (t[2].z - z0) - (t[2].y - y0) * (p.z - z0)) / d;
        const float b2 = ((t[1].y - y0) * (p.z - z0) - (p.y - y0) * (t[1].z - z0)) / d;
        if (b1 < 0.0f || b2 < 0.0f || b1 + b2 > 1.0f) {
            continue;
        }
        const float x = t[0].x + b1 * (t[1].x - t[0].x) + b2 * (t[2].x - t[0].x);
        if (x * p.x > 0.0f) {
            ancho = std::max(ancho, std::abs(x));
        }
    }
    return ancho;
}

}  // namespace zrv::prueba
