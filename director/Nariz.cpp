/*
 * Finds the nose tip of a skinned mesh, measures how far it stands past a line, and picks the
 * single frame for the photo. Either bind builder supplies the list that the vertices' bone
 * indices point into; calcular_nariz then chooses the tip and stores it in its bone's space, so
 * that the bone's pose can carry it along. distancia_punta takes the tip already in global space.
 * Only DisparoFoto keeps state between calls.
 */
#include "director/Nariz.h"

#include <cmath>

namespace zrv {

namespace {
constexpr int MAX_PADRES = 256;
}  // namespace

// Output order matches the skin, because vertices refer to binds by position. An unknown name
// therefore keeps its entry, with bone -1, instead of being dropped; the first bone wins if names
// repeat.
std::vector<BindNariz> binds_de_piel(const std::vector<BindPiel>& piel,
                                     const std::vector<HuesoNariz>& esqueleto) {
    std::vector<BindNariz> binds;
    binds.reserve(piel.size());
    for (const BindPiel& b : piel) {
        BindNariz n;
        n.pose = b.pose;
        if (!b.nombre.empty()) {
            for (int i = 0; i < static_cast<int>(esqueleto.size()); ++i) {
                if (esqueleto[i].nombre == b.nombre) {
                    n.hueso = i;
                    break;
                }
            }
        } else {
            n.hueso = b.hueso;
        }
        binds.push_back(n);
    }
    return binds;
}

std::vector<BindNariz> binds_de_reposo(const std::vector<HuesoNariz>& esqueleto) {
    std::vector<BindNariz> binds;
    binds.reserve(esqueleto.size());
    const int n = static_cast<int>(esqueleto.size());
    for (int i = 0; i < n; ++i) {
        engine::Transform3D global = esqueleto[i].reposo;
        int p = esqueleto[i].padre;
        for (int pasos = 0; p >= 0 && p < n && pasos < MAX_PADRES; ++pasos) {
            // Each parent's rest goes on the left, building root x ... x bone. The inverse then
            // takes a mesh point into that bone's space.
            global = esqueleto[p].reposo * global;
            p = esqueleto[p].padre;
        }
        binds.push_back({i, global.affine_inverse()});
    }
    return binds;
}

// Works in two passes: the highest bound vertex, seen from the box centre, tells which way the
// horse faces, and the nose is then the vertex reaching farthest that way in the upper half.
std::optional<DatosNariz> calcular_nariz(const std::vector<SuperficieNariz>& superficies,
                                         const std::vector<BindNariz>& binds,
                                         const std::vector<HuesoNariz>& esqueleto,
                                         const engine::AABB& caja) {
    struct Tomado {
        engine::Vector3 v;
        int bind;
    };
    std::vector<Tomado> tomados;
    int mas_alto = -1;
    for (const SuperficieNariz& s : superficies) {
        const size_t n = s.vertices.size();
        // Shorter arrays would be read past their end by the i * 4 + k indexing below, so the
        // whole surface is left out.
        if (n == 0 || s.huesos.size() < n * 4 || s.pesos.size() < n * 4) {
            continue;
        }
        for (size_t i = 0; i < n; i += PASO_PUNTOS_NARIZ) {
            int dominante = 0;
            for (int k = 1; k < 4; ++k) {
                if (s.pesos[i * 4 + k] > s.pesos[i * 4 + dominante]) {
                    dominante = k;
                }
            }
            const int b = s.huesos[i * 4 + dominante];
            if (b < 0 || b >= static_cast<int>(binds.size()) || binds[b].hueso < 0) {
                continue;
            }
            tomados.push_back({s.vertices[i], b});
            const int t = static_cast<int>(tomados.size()) - 1;
            if (mas_alto < 0 || tomados[t].v.y > tomados[mas_alto].v.y) {
                mas_alto = t;
            }
        }
    }
    if (tomados.empty()) {
        return std::nullopt;
    }
    const engine::Vector3 centro = caja.center();
    const double media_altura = caja.position.y + caja.size.y * 0.5;
    engine::Vector3 frente = tomados[mas_alto].v - centro;
    frente.y = 0.0f;
    // A highest vertex straight above the centre gives no horizontal direction, and normalizing a
    // near-zero vector would give a meaningless one.
    if (glm::length(frente) < 0.0001f) {
        return std::nullopt;
    }
    frente = glm::normalize(frente);
    int punta = -1;
    double mejor = 0.0;
    for (int i = 0; i < static_cast<int>(tomados.size()); ++i) {
        // Without the height test a hoof stretched forward could reach farther than the nose.
        if (tomados[i].v.y < media_altura) {
            continue;
        }
        engine::Vector3 d = tomados[i].v - centro;
        d.y = 0.0f;
        const double alcance = glm::dot(d, frente);
        if (punta < 0 || alcance > mejor) {
            punta = i;
            mejor = alcance;
        }
    }
    if (punta < 0) {
        return std::nullopt;
    }
    const BindNariz& bind = binds[tomados[punta].bind];
    // binds_de_piel copies an unnamed bind's bone index unchecked, so it may lie beyond this
    // skeleton.
    if (bind.hueso >= static_cast<int>(esqueleto.size())) {
        return std::nullopt;
    }
    return DatosNariz{esqueleto[bind.hueso].nombre, bind.pose.xform(tomados[punta].v)};
}

// Adds the half extents projected on `dir` to the centre's distance: a centre 10 m past the point
// and a box 2.4 m long along `dir` give 11.2. `dir` needs unit length for the result to be a
// distance.
double frente_de_caja(const engine::AABB& caja, const engine::Vector3& punto,
                      const engine::Vector3& dir) {
    const engine::Vector3 medio = caja.size * 0.5f;
    return glm::dot(caja.center() - punto, dir) + std::abs(medio.x * dir.x) +
           std::abs(medio.y * dir.y) + std::abs(medio.z * dir.z);
}

double distancia_punta(std::optional<engine::Vector3> punta, const engine::AABB& caja,
                       const engine::Vector3& punto, const engine::Vector3& dir) {
    if (punta) {
        const double d = glm::dot(*punta - punto, dir);
        const double c = glm::dot(caja.center() - punto, dir);
        if (d > c) {
            return d;
        }
    }
    return frente_de_caja(caja, punto, dir);
}

bool DisparoFoto::paso(double cabeza, double ajuste) {
    if (_disparada) {
        return false;
    }
    // The first call has no earlier position; without the finite check its advance would be
    // infinite and fire at once. Moving backwards counts as no advance.
    const double paso = std::isfinite(_anterior) && cabeza > _anterior ? cabeza - _anterior : 0.0;
    _anterior = cabeza;
    // Half an advance picks the frame nearest the crossing. For a mark of 10, going from 9.6 to
    // 9.8 gives 9.9 and waits; going on to 9.98 gives 10.07 and fires.
    if (cabeza + paso * 0.5 >= ajuste) {
        _disparada = true;
        return true;
    }
    return false;
}

// The tangent of the half angle scales with the height: 60 degrees at double the height becomes
// about 98.2, not 120.
double campo_vision_para_alto(double campo_grados, double alto_viejo, double alto_nuevo) {
    if (alto_viejo <= 0.0) {
        return campo_grados;
    }
    const double mitad = engine::deg_to_rad(campo_grados) / 2.0;
    return engine::rad_to_deg(2.0 * std::atan(std::tan(mitad) * alto_nuevo / alto_viejo));
}

}  // namespace zrv
