/*
 * Works out the starter's podium without touching the scene: the bell's trigger, the podium's
 * global transform and its meshes. `geometria_podio` builds in local space with the floor at y = 0
 * and the ladder on +z, and `ubicar_podio` turns that +z side away from where the judge looks.
 * Every piece goes through Piezas, which keeps one surface per material key, and the used ones
 * come out paired with their names.
 */
#include "start_finish/UbicacionPodio.h"

#include "engine/resources/SurfaceTool.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zrv {

using engine::Vector3;

// `ya_toco` belongs to the caller and must persist between frames. With a threshold of 0.7, a
// countdown of 0.8 arms the bell, 0.69 rings it and 0.5 stays silent because the flag is set.
// After the release the flag is left as it was.
bool tocar_timbre(bool largaron, double conteo_restante, double segundos_antes, bool& ya_toco) {
    if (largaron) {
        return false;
    }
    if (conteo_restante > segundos_antes) {
        ya_toco = false;
        return false;
    }
    // The countdown also reads 0.0 while the hold has not begun, so zero must not ring.
    if (!ya_toco && conteo_restante > 0.0) {
        ya_toco = true;
        return true;
    }
    return false;
}

// P and Q must differ horizontally; otherwise the forward and side vectors are zero and the basis
// collapses. Heights are dropped from the directions, so the podium stays upright on a slope and
// takes only its origin's height from P.
engine::Transform3D ubicar_podio(const Vector3& C, const Vector3& P, const Vector3& Q,
                                 double distancia_a_la_baranda) {
    Vector3 F = Q - P;
    F.y = 0.0f;
    F = engine::normalized_or_zero(F);
    Vector3 S(F.z, 0.0f, -F.x);
    Vector3 hacia_centro = C - P;
    hacia_centro.y = 0.0f;
    // S is a perpendicular of F whose side depends on the direction of travel; the test against
    // the course centre makes it point inward for either direction.
    if (glm::dot(S, hacia_centro) < 0.0f) {
        S = -S;  // toward the infield
    }
    // The facing: partly back along the track and mostly across it. For F = (0, 0, -1) and S =
    // (-1, 0, 0) this gives (0.8, 0, 0.6). The weights already form a unit vector, since 0.36 +
    // 0.64 = 1.
    const Vector3 M = engine::normalized_or_zero(-0.6f * F - 0.8f * S);
    const Vector3 up(0, 1, 0);
    // The model looks along its local -z, so the z axis is the opposite of the facing.
    const Vector3 z = -M;
    const Vector3 x = engine::normalized_or_zero(glm::cross(up, z));
    engine::Transform3D t;
    t.basis = engine::Basis(x, up, z);
    t.origin = P + S * static_cast<float>(distancia_a_la_baranda);
    return t;
}

// Adds the 0.2 floor slab and aims for about 0.45 per step: a height of 3.0 gives 3.2 / 0.45 =
// 7.1, so 7 divisions and 6 rungs. Low platforms still get 3 divisions.
int peldanos_escalera(double altura_plataforma) {
    return std::max(3, static_cast<int>(engine::round_half_away((altura_plataforma + 0.2) / 0.45)));
}

namespace {

// Geometry collected per material key.
struct Piezas {
    // Both arrays are indexed by Clave, so their size must follow the number of keys.
    std::array<engine::SurfaceTool, 6> st;
    std::array<bool, 6> usado{};

    Piezas() {
        for (auto& s : st) {
            s.begin();
        }
    }

    // Corners may come in either order: the winding is swapped when its clockwise normal opposes
    // `n`, so callers only have to give the right outward normal.
    void tri(int clave, const Vector3& a, Vector3 b, Vector3 c, const Vector3& n) {
        if (glm::dot(engine::clockwise_normal(a, b, c), n) < 0.0f) {
            std::swap(b, c);
        }
        auto& s = st[static_cast<size_t>(clave)];
        s.set_normal(n);
        s.add_vertex(a);
        s.add_vertex(b);
        s.add_vertex(c);
        usado[static_cast<size_t>(clave)] = true;
    }

    // A box with centre and three half-axes (orthogonal), outward normal per face.
    void caja(int clave, const Vector3& c, const std::array<Vector3, 3>& ejes) {
        for (int i = 0; i < 3; ++i) {
            const Vector3 n = ejes[static_cast<size_t>(i)];
            const Vector3 u = ejes[static_cast<size_t>((i + 1) % 3)];
            const Vector3 v = ejes[static_cast<size_t>((i + 2) % 3)];
            for (const float s : {1.0f, -1.0f}) {
                const Vector3 fc = c + n * s;
                const Vector3 nn = engine::normalized_or_zero(n * s);
                const Vector3 a = fc - u - v, b = fc + u - v, d = fc + u + v, e = fc - u + v;
                tri(clave, a, b, d, nn);
                tri(clave, a, d, e, nn);
            }
        }
    }

    // Takes any two opposite corners in any order, since the minimum and maximum are sorted out
    // per axis.
    void caja_esquinas(int clave, const Vector3& p0, const Vector3& p1) {
        const Vector3 lo = glm::min(p0, p1), hi = glm::max(p0, p1);
        const Vector3 h = (hi - lo) * 0.5f;
        caja(clave, (lo + hi) * 0.5f, {Vector3(h.x, 0, 0), Vector3(0, h.y, 0), Vector3(0, 0, h.z)});
    }

    // A beam from A to B: `ancho` is measured horizontally across it and `grosor` at right angles
    // to both. Beams shorter than 0.001 are skipped, because their direction can't be normalized.
    void tablon(int clave, const Vector3& A, const Vector3& B, float ancho, float grosor) {
        const Vector3 d = B - A;
        const float largo = glm::length(d);
        if (largo < 0.001f) {
            return;
        }
        const Vector3 F = d / largo;
        Vector3 w = glm::cross(F, Vector3(0, 1, 0));
        // Near vertical, the cross product with the up axis almost vanishes, so x serves as the
        // reference instead.
        if (glm::length(w) < 0.01f) {  // within about half a degree of vertical
            w = glm::cross(F, Vector3(1, 0, 0));
        }
        w = glm::normalize(w);
        const Vector3 t = glm::normalize(glm::cross(F, w));
        caja(clave, (A + B) * 0.5f, {F * (largo / 2), w * (ancho / 2), t * (grosor / 2)});
    }

    // Writes its vertices directly instead of through `tri`, because each one has its own radial
    // normal for smooth shading; that is why it marks `usado` itself.
    void esfera(int clave, const Vector3& c, float r, int segmentos, int anillos) {
        auto punto = [&](int anillo, int seg) {
            const double th = engine::PI * anillo / anillos;
            const double ph = engine::TAU * seg / segmentos;
            return Vector3(static_cast<float>(std::sin(th) * std::cos(ph)),
                           static_cast<float>(std::cos(th)),
                           static_cast<float>(std::sin(th) * std::sin(ph)));
        };
        auto& s = st[static_cast<size_t>(clave)];
        auto vert = [&](const Vector3& n) {
            s.set_normal(n);
            s.add_vertex(c + n * r);
        };
        auto tri_esfera = [&](Vector3 a, Vector3 b, Vector3 d) {
            // The points lie on a unit sphere around the origin, so the triangle's centroid serves
            // as its outward direction.
            const Vector3 centro = (a + b + d) / 3.0f;
            if (glm::dot(engine::clockwise_normal(a, b, d), centro) < 0.0f) {
                std::swap(b, d);
            }
            vert(a);
            vert(b);
            vert(d);
        };
        for (int i = 0; i < anillos; ++i) {
            for (int j = 0; j < segmentos; ++j) {
                const Vector3 a = punto(i, j), b = punto(i, j + 1);
                const Vector3 d = punto(i + 1, j), e = punto(i + 1, j + 1);
                // At the poles two corners of the quad coincide, so one of its two triangles is
                // left out. With 8 segments and 6 rings that makes 80 triangles instead of 96.
                if (i > 0) {
                    tri_esfera(a, b, e);
                }
                if (i < anillos - 1) {
                    tri_esfera(a, e, d);
                }
            }
        }
        usado[static_cast<size_t>(clave)] = true;
    }
};

// The order must match CLAVES_PODIO, since the same index picks the surface here and its name in
// the result.
enum Clave { ESTRUCTURA, DETALLE, TECHITO, SACO, PANTALON, PIEL };

}  // namespace

// With the defaults the half width `a` is 2.5, the slab lies from 3.0 to 3.2 and `yb` = 3.2 is the
// floor the judge stands on.
std::vector<std::pair<std::string, engine::SurfaceArrays>> geometria_podio(const ParametrosPodio& p) {
    Piezas g;
    const float a = static_cast<float>(p.ancho_plataforma / 2.0);
    const float h = static_cast<float>(p.altura_plataforma);
    const float yb = h + 0.2f;
    const float alto = static_cast<float>(p.alto_baranda);

    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sz : {-1.0f, 1.0f}) {
            const Vector3 c(sx * (a - 0.15f), 0, sz * (a - 0.15f));
            g.caja_esquinas(ESTRUCTURA, c + Vector3(-0.12f, 0, -0.12f), c + Vector3(0.12f, h, 0.12f));
        }
    }
    g.caja_esquinas(ESTRUCTURA, {-a, h, -a}, {a, h + 0.2f, a});
    g.caja_esquinas(DETALLE, {-a - 0.02f, h - 0.35f, -a - 0.02f}, {a + 0.02f, h, a + 0.02f});

    // The +z side stays open for the ladder.
    const std::pair<Vector3, Vector3> lados[3] = {
        {{-a, yb, -a}, {a, yb, -a}}, {{-a, yb, -a}, {-a, yb, a}}, {{a, yb, -a}, {a, yb, a}}};
    for (const auto& [p0, p1] : lados) {
        const Vector3 lo = glm::min(p0, p1), hi = glm::max(p0, p1);
        g.caja_esquinas(ESTRUCTURA, lo - Vector3(0.05f, 0, 0.05f), hi + Vector3(0.05f, 0.08f, 0.05f));
        // The 0.1f - alto term lifts the lower corner, leaving a top rail 0.1 high: from 5.5 to
        // 5.6 for a railing of 2.4.
        g.caja_esquinas(DETALLE, lo - Vector3(0.06f, 0.1f - alto, 0.06f),
                        hi + Vector3(0.06f, alto, 0.06f));
        // Four uprights per side, both ends included, at thirds of the side.
        for (int k = 0; k <= 3; ++k) {
            const Vector3 b = p0 + (p1 - p0) * (k / 3.0f);
            g.caja_esquinas(ESTRUCTURA, b + Vector3(-0.05f, 0, -0.05f),
                            b + Vector3(0.05f, alto, 0.05f));
        }
    }

    // The ladder's foot stands out by 0.45 of the platform height: for 3.0 it runs from z = 3.85
    // on the ground to z = 2.5 at the floor.
    const Vector3 pie(0, 0, a + 0.45f * h), arriba(0, yb, a);
    for (const float x : {-0.5f, 0.5f}) {
        g.tablon(ESTRUCTURA, pie + Vector3(x, 0, 0), arriba + Vector3(x, 0, 0), 0.12f, 0.12f);
    }
    const int m = peldanos_escalera(p.altura_plataforma);
    // Starts at 1 and stops before m, so there is no rung on the ground or at floor level.
    for (int k = 1; k < m; ++k) {
        const Vector3 c = pie + (arriba - pie) * (static_cast<float>(k) / m);
        g.caja(DETALLE, c, {Vector3(0.5f, 0, 0), Vector3(0, 0.04f, 0), Vector3(0, 0, 0.06f)});
    }

    if (p.poner_techito) {
        const float yt = yb + 2.6f;
        // Only the two +z corners get roof posts.
        g.caja_esquinas(ESTRUCTURA, {-a + 0.05f, yb, a - 0.15f}, {-a + 0.2f, yt, a - 0.05f});
        g.caja_esquinas(ESTRUCTURA, {a - 0.2f, yb, a - 0.15f}, {a - 0.05f, yt, a - 0.05f});
        g.caja_esquinas(TECHITO, {-a - 0.3f, yt, -a - 0.3f}, {a + 0.3f, yt + 0.15f, a + 0.3f});
        g.caja_esquinas(DETALLE, {-a - 0.32f, yt - 0.25f, -a - 0.32f}, {a + 0.32f, yt, a + 0.32f});
    }

    if (p.poner_juez) {
        const float e = static_cast<float>(p.escala_juez);
        const Vector3 B(0, yb, -0.4f);
        // Scales body measurements about the point between the feet, so the judge stands on the
        // floor at any scale. Lengths that don't pass through here, such as the head radius and
        // arm thickness, are multiplied by `e` themselves.
        auto q = [&](float x, float y, float z) { return B + Vector3(x, y, z) * e; };
        g.caja_esquinas(PANTALON, q(-0.28f, 0, -0.14f), q(-0.04f, 0.85f, 0.14f));
        g.caja_esquinas(PANTALON, q(0.04f, 0, -0.14f), q(0.28f, 0.85f, 0.14f));
        g.caja_esquinas(SACO, q(-0.32f, 0.85f, -0.18f), q(0.32f, 1.55f, 0.18f));
        g.caja_esquinas(PIEL, q(-0.07f, 1.55f, -0.07f), q(0.07f, 1.62f, 0.07f));
        g.esfera(PIEL, q(0, 1.78f, 0), 0.17f * e, 8, 6);
        for (const float s : {-1.0f, 1.0f}) {
            g.tablon(SACO, q(s * 0.32f, 1.5f, 0), q(s * 0.4f, 0.95f, 0), 0.14f * e, 0.14f * e);
        }
    }

    std::vector<std::pair<std::string, engine::SurfaceArrays>> salida;
    for (size_t i = 0; i < 6; ++i) {
        // Unused keys are left out, so callers can't index the result by Clave: without a roof,
        // `saco` moves up one place.
        if (g.usado[i]) {
            salida.emplace_back(CLAVES_PODIO[i], g.st[i].commit_to_arrays());
        }
    }
    return salida;
}

}  // namespace zrv
