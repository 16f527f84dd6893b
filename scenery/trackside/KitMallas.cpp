/*
 * Builds quads, boxes, planks, cones and ellipsoids by appending loose triangles, three vertices
 * each and no index, to a list. The larger shapes work out corners and outward normals and pass
 * them down to _quad and _tri, where the winding is settled from the normals; _quad_uv settles its
 * own because it also writes texture coordinates. Nothing here clears a list, so several shapes
 * can share one.
 */
#include "scenery/trackside/KitMallas.h"

#include <cmath>

namespace zrv {

using engine::Vector2;
using engine::Vector3;

// The flag counts only when the key is new: a later call with another value gets the list as first
// made. Lists sit behind pointers, so a reference handed out stays valid when the vector grows.
ListaTriangulos& MapaClaves::obtener(const std::string& clave, bool usar_color) {
    for (auto& [k, v] : claves_) {
        if (k == clave) {
            return *v;
        }
    }
    auto lista = std::make_unique<ListaTriangulos>();
    lista->usar_color = usar_color;
    claves_.emplace_back(clave, std::move(lista));
    return *claves_.back().second;
}

namespace {

// Colours stay parallel to positions only if usar_color keeps its value once the list holds
// vertices.
void emitir(ListaTriangulos& st, const Vector3& p, const Vector3& n) {
    st.datos.positions.push_back(p);
    st.datos.normals.push_back(n);
    if (st.usar_color) {
        st.datos.colors.push_back(st._col);
    }
}

// Its own frame for an axis: `u` across it, taken from the right axis when it is vertical.
void marco(const Vector3& e, Vector3& u, Vector3& v) {
    u = glm::cross(e, Vector3(0, 1, 0));
    // With a unit axis this length is the sine of its angle to the vertical, so 0.01 means about
    // half a degree.
    if (glm::length(u) < 0.01f) {
        u = glm::cross(e, Vector3(1, 0, 0));
    }
    u = glm::normalize(u);
    v = glm::normalize(glm::cross(e, u));
}

}  // namespace

// The summed normals decide the facing. For a (0,0,0), b (1,0,0), c (0,1,0) and normals (0,0,1)
// the dot product is 3, so b and c change places, each taking its normal along.
void KitMallas::_tri(ListaTriangulos& st, V a, V b, V c, V na, V nb, V nc) {
    if (glm::dot(glm::cross(b - a, c - a), na + nb + nc) > 0.0f) {
        std::swap(b, c);
        std::swap(nb, nc);
    }
    emitir(st, a, na);
    emitir(st, b, nb);
    emitir(st, c, nc);
}

// The corners must run round the edge in either direction, because the quad is cut along the
// diagonal from a to c.
void KitMallas::_quad(ListaTriangulos& st, const V& a, const V& b, const V& c, const V& d, const V& n) {
    _tri(st, a, b, c, n, n, n);
    _tri(st, a, c, d, n, n, n);
}

// The first three corners decide the order for both triangles, so the four should be coplanar. The
// other shapes add no UVs; mixing them into the same list would leave uvs shorter than positions.
void KitMallas::_quad_uv(ListaTriangulos& st, const V p[4], const Vector2 uv[4], const V& n) {
    static constexpr int directo[6] = {0, 1, 2, 0, 2, 3};
    static constexpr int girado[6] = {0, 2, 1, 0, 3, 2};
    const int* orden = glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), n) > 0.0f ? girado : directo;
    for (int i = 0; i < 6; ++i) {
        emitir(st, p[orden[i]], n);
        st.datos.uvs.push_back(uv[orden[i]]);
    }
}

// Here h holds half sizes along the axes of b, whose own lengths are dropped, so a scaled basis
// does not resize the box.
void KitMallas::_caja_orientada(ListaTriangulos& st, const V& c, const V& h, const engine::Basis& b) {
    // A zero axis is passed through, since normalising it would divide by zero.
    auto unidad = [](const V& v) { return glm::length(v) > 0.0f ? glm::normalize(v) : v; };
    const V ux = unidad(b[0]), uy = unidad(b[1]), uz = unidad(b[2]);
    const V ex = ux * h.x, ey = uy * h.y, ez = uz * h.z;
    auto p = [&](float sx, float sy, float sz) { return c + ex * sx + ey * sy + ez * sz; };
    _quad(st, p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1), -uz);
    _quad(st, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), uz);
    _quad(st, p(-1, -1, -1), p(-1, 1, -1), p(-1, 1, 1), p(-1, -1, 1), -ux);
    _quad(st, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), ux);
    _quad(st, p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1), uy);
    _quad(st, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), -uy);
}

void KitMallas::_caja(ListaTriangulos& st, const V& a, const V& b) {
    const V lo = glm::min(a, b), hi = glm::max(a, b);
    _caja_orientada(st, (lo + hi) * 0.5f, (hi - lo) * 0.5f, engine::Basis(1.0f));
}

void KitMallas::_tabla(ListaTriangulos& st, const V& a, const V& b, float ancho, float grosor) {
    const float largo = glm::length(b - a);
    if (largo < 0.001f) {
        return;
    }
    const V x = (b - a) / largo;
    V z = glm::cross(x, V(0, 1, 0));
    // A vertical plank has no horizontal side direction of its own; its width then runs along Z
    // and its thickness along X.
    if (glm::length(z) < 0.01f) {
        z = glm::cross(x, V(1, 0, 0));
    }
    z = glm::normalize(z);
    const V y = glm::normalize(glm::cross(z, x));
    _caja_orientada(st, (a + b) * 0.5f, V(largo * 0.5f, grosor * 0.5f, ancho * 0.5f),
                    engine::Basis(x, y, z));
}

void KitMallas::_cono(ListaTriangulos& st, const V& base, const V& eje, float r0, float r1, float largo,
                      int lados, bool tapa_base, bool tapa_punta) {
    if (lados < 3 || glm::length(eje) <= 0.0f) {
        return;
    }
    const V e = glm::normalize(eje);
    const V punta = base + e * largo;
    V u, v;
    marco(e, u, v);
    for (int i = 0; i < lados; ++i) {
        const float a0 = 2.0f * float(M_PI) * float(i) / float(lados);
        const float a1 = 2.0f * float(M_PI) * float(i + 1) / float(lados);
        const V w0 = u * std::cos(a0) + v * std::sin(a0);
        const V w1 = u * std::cos(a1) + v * std::sin(a1);
        const V p0 = base + w0 * r0, p1 = base + w1 * r0;
        const V q0 = punta + w0 * r1, q1 = punta + w1 * r1;
        // Side normals are purely radial, also when r0 and r1 differ, so a taper does not tilt the
        // shading.
        _tri(st, p0, p1, q1, w0, w1, w1);
        _tri(st, p0, q1, q0, w0, w1, w0);
        if (tapa_punta) {
            _tri(st, punta, q0, q1, e, e, e);
        }
        if (tapa_base) {
            _tri(st, base, p1, p0, -e, -e, -e);
        }
    }
}

// The angle runs from the top pole at 0 down to polar_min, where the surface stops without a cap.
// Dividing the direction by the radii gives the ellipsoid's true normal, so no radius may be zero.
void KitMallas::_elipsoide_parcial(ListaTriangulos& st, const V& centro, const V& radios,
                                   const engine::Basis& b, int sectores, int anillos, float polar_min) {
    if (sectores < 3 || anillos < 1) {
        return;
    }
    auto direccion = [](float t, float a) {
        return V(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
    };
    auto esquina = [&](float t, float a) { return centro + b * (direccion(t, a) * radios); };
    auto normal = [&](float t, float a) { return glm::normalize(b * (direccion(t, a) / radios)); };
    const bool cierra_abajo = polar_min >= float(M_PI) - 1e-6f;
    for (int j = 0; j < anillos; ++j) {
        const float t0 = polar_min * float(j) / float(anillos);
        const float t1 = polar_min * float(j + 1) / float(anillos);
        for (int i = 0; i < sectores; ++i) {
            const float a0 = 2.0f * float(M_PI) * float(i) / float(sectores);
            const float a1 = 2.0f * float(M_PI) * float(i + 1) / float(sectores);
            // At a pole two corners of the patch coincide, so one of its triangles is left out. A
            // full sphere of 8 sectors and 4 rings gives 8 × (1 + 2 + 2 + 1) = 48 triangles.
            if (j > 0) {
                _tri(st, esquina(t0, a0), esquina(t0, a1), esquina(t1, a1), normal(t0, a0),
                     normal(t0, a1), normal(t1, a1));
            }
            if (!(j == anillos - 1 && cierra_abajo)) {
                _tri(st, esquina(t0, a0), esquina(t1, a1), esquina(t1, a0), normal(t0, a0),
                     normal(t1, a1), normal(t1, a0));
            }
        }
    }
}

void KitMallas::_esfera(ListaTriangulos& st, const V& centro, float radio, int sectores, int anillos,
                        bool mitad) {
    _elipsoide_parcial(st, centro, V(radio), engine::Basis(1.0f), sectores, anillos,
                       mitad ? float(M_PI) * 0.5f : float(M_PI));
}

}  // namespace zrv
