/*
 * Holds the race's sideways geometry and contact rules as small calculations; apart from
 * Tropezones, nothing here remembers anything between calls. Lane keeping takes the lanes of one
 * step, measures gaps along a closed path with brecha_envuelta and corrects `h` in place. Squaring
 * the gate first chooses which end holds stall 1, and indice_de_casilla then reads that plan.
 * Straightening relies on normalizar_angulo so that angles on either side of 180 compare
 * correctly.
 */
#include "director/AntiCruce.h"

#include <algorithm>
#include <cmath>

namespace zrv {

double brecha_envuelta(double a, double b, double largo) {
    if (largo <= 0.0) {
        return a - b;
    }
    // The half-length shift centres the result on zero: on a path of 1000, a = 10 and b = 990 give
    // 20, not -980.
    return engine::fposmod(a - b + largo / 2.0, largo) - largo / 2.0;
}

double normalizar_angulo(double grados) {
    return engine::fposmod(grados + 180.0, 360.0) - 180.0;
}

void impedir_cruces(std::span<CarrilCruce> c, double largo_camino, double largo_nivel,
                    double ancho) {
    const size_t n = c.size();
    // Correcting one pair can close the gap of another, so the pairs are visited again.
    for (int pasada = 0; pasada < 3; ++pasada) {
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                CarrilCruce& a = c[i];
                CarrilCruce& b = c[j];
                if (std::abs(brecha_envuelta(a.avance, b.avance, largo_camino)) >= largo_nivel) {
                    continue;
                }
                const double antes = a.ultimo - b.ultimo;
                const double lado = antes < 0.0 ? -1.0 : 1.0;
                // The side comes from the previous lanes, because `h` may already have crossed
                // over. Horses already closer than `ancho` are not pushed apart, only kept from
                // closing further.
                const double querido = std::min(ancho, std::abs(antes));
                const double actual = (a.h - b.h) * lado;
                if (actual >= querido) {
                    continue;
                }
                const double acerca_a = std::max(0.0, (a.ultimo - a.h) * lado);
                const double acerca_b = std::max(0.0, (b.h - b.ultimo) * lado);
                const double suma = acerca_a + acerca_b;
                if (suma <= 0.0) {
                    continue;
                }
                // The shortfall cannot exceed `suma`, so neither horse is pushed back beyond its
                // `ultimo`. With previous lanes 2 and 0, working lanes 1 and 0.5 and `ancho` 1.5,
                // 1 is missing: the first gets back 0.67, the second 0.33.
                const double falta = querido - actual;
                a.h += lado * falta * acerca_a / suma;
                b.h -= lado * falta * acerca_b / suma;
            }
        }
    }
}

engine::Vector3 GeometriaGatera::centro_local(int k) const {
    const int n = std::max(casillas, 1);
    const double x0 = -n * ancho_casilla / 2.0 + corrimiento_lateral;
    return {static_cast<float>(x0 + ancho_casilla * (k + 0.5)), 0.0f,
            static_cast<float>(corrimiento_adelante)};
}

PlanGatera planear_gatera(const GeometriaGatera& g, const engine::Transform3D& gate_global,
                          const engine::Vector3& centro_jugador) {
    const int n = std::max(g.casillas, 1);
    const engine::Vector3 a = gate_global.xform(g.centro_local(0));
    const engine::Vector3 b = gate_global.xform(g.centro_local(n - 1));
    auto plana = [](const engine::Vector3& p, const engine::Vector3& q) {
        const double dx = p.x - q.x;
        const double dz = p.z - q.z;
        return std::sqrt(dx * dx + dz * dz);
    };
    PlanGatera plan;
    if (plana(centro_jugador, b) < plana(centro_jugador, a)) {
        plan.uno_en_menos_x = false;
        plan.primero = n - 1;
        plan.paso = -1;
    }
    const engine::Vector3 uno = plan.uno_en_menos_x ? a : b;
    plan.movimiento = centro_jugador - uno;
    plan.movimiento.y = 0.0f;
    return plan;
}

int indice_de_casilla(const PlanGatera& plan, int numero) {
    // `numero` counts from 1. With eight stalls and stall 1 at the far end, number 1 gives index 7
    // and number 8 gives 0.
    return plan.primero + (numero - 1) * plan.paso;
}

double diferencia_lateral(const engine::Vector3& objetivo, const engine::Vector3& centro,
                          const engine::Vector3& lateral_global) {
    const double largo2 = glm::dot(lateral_global, lateral_global);
    if (largo2 < 1e-8) {
        return 0.0;
    }
    // Dividing by the squared length gives lateral units, not metres: 6 across with a vector of
    // length 2 gives 3.
    return glm::dot(objetivo - centro, lateral_global) / largo2;
}

Enderezado enderezado(double yaw, double rumbo) {
    Enderezado e;
    const double presente = normalizar_angulo(yaw - rumbo);
    e.calibracion = std::abs(presente) > 90.0 ? 180.0 : 0.0;
    // At 170 degrees from the path the target is 180 and the turn is 10; at -170 the raw 350 wraps
    // to -10.
    e.giro = normalizar_angulo(e.calibracion - presente);
    e.girar = std::abs(e.giro) >= 0.01;
    return e;
}

bool Tropezones::paso(double dt, bool corriendo, std::span<const Toque> toques, double pausa) {
    _espera -= dt;
    bool empieza = false;
    std::vector<std::uint64_t> ahora;
    for (const Toque& t : toques) {
        if (!t.tocando) {
            continue;
        }
        // Recorded even during the cooldown or outside the race, so a contact begun then does not
        // count later until the two separate and touch again.
        ahora.push_back(t.id);
        const bool antes = std::find(_tocando.begin(), _tocando.end(), t.id) != _tocando.end();
        if (!antes && corriendo && _espera <= 0.0) {
            _espera = pausa;
            empieza = true;
        }
    }
    _tocando = std::move(ahora);
    return empieza;
}

double amplitud_temblor(double amplitud, double restante, double duracion) {
    return amplitud * restante / std::max(duracion, 0.01);
}

}  // namespace zrv
