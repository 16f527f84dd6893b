// Keeps two horses that run level from passing through each other sideways, and the geometry
// of squaring the starting gate on the player's horse. Pure functions; the Jockey node
// gathers the routers' lanes and positions and applies the results with its sideways move.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zrv {

// Wrapped gap a - b along a path of length `largo`, in [-largo/2, largo/2).
double brecha_envuelta(double a, double b, double largo);
// Angle in degrees brought into [-180, 180).
double normalizar_angulo(double grados);

struct CarrilCruce {
    double avance = 0.0;  // distance along the path
    double h = 0.0;       // working lane; corrected in place
    double ultimo = 0.0;  // lane at the end of the previous step
};

// Three passes over every pair running level (|gap| < `largo_nivel`): each pair keeps its
// side order and does not come closer than min(`ancho`, its previous gap); the shortfall is
// shared in proportion to how far each horse moved toward the other.
void impedir_cruces(std::span<CarrilCruce> carriles, double largo_camino, double largo_nivel,
                    double ancho);

// Gate squaring. Stall k's centre in gate-local space is (x0 + w (k + 0.5), 0, z).
struct GeometriaGatera {
    int casillas = 1;
    double ancho_casilla = 0.0;
    double corrimiento_lateral = 0.0;
    double corrimiento_adelante = 0.0;

    engine::Vector3 centro_local(int k) const;
};

struct PlanGatera {
    bool uno_en_menos_x = true;        // stall 1 at end k = 0
    int primero = 0;                   // stall index of stall 1
    int paso = 1;                      // index step per stall number
    engine::Vector3 movimiento{0.0f};  // global move of the gate (y = 0)
};

// Stall 1 goes to the end nearer (flat distance) the player's visual centre, a tie to k = 0,
// and the gate moves so that stall 1 stands on the player.
PlanGatera planear_gatera(const GeometriaGatera& g, const engine::Transform3D& gate_global,
                          const engine::Vector3& centro_jugador);
int indice_de_casilla(const PlanGatera& plan, int numero);  // stall index of a stall number

// Change of lateral offset that brings `centro` across to `objetivo`, measured along
// `lateral_global`: the world displacement of one unit of lateral offset. 0 when that vector
// is (nearly) zero.
double diferencia_lateral(const engine::Vector3& objetivo, const engine::Vector3& centro,
                          const engine::Vector3& lateral_global);

// Straightening a router to face exactly along (calibration 0) or against (180) the path.
struct Enderezado {
    bool girar = false;
    double giro = 0.0;         // degrees added to the router's yaw
    double calibracion = 0.0;  // 0 or 180
};
// `yaw` and `rumbo` in degrees; the heading is atan2(dx, dz) of the path direction.
Enderezado enderezado(double yaw, double rumbo);

// Contact edges with the player's horse: a router that touches now and did not touch in the
// previous frame starts a contact, when the player is racing and the cooldown is over.
class Tropezones {
public:
    struct Toque {
        std::uint64_t id = 0;  // router
        bool tocando = false;
    };
    // Counts the cooldown down by `dt`; returns true when a contact starts this frame (and
    // then sets the cooldown to `pausa`).
    bool paso(double dt, bool corriendo, std::span<const Toque> toques, double pausa);
    double espera() const { return _espera; }

private:
    std::vector<std::uint64_t> _tocando;
    double _espera = 0.0;
};

// Shake amplitude with `restante` seconds left of a shake `duracion` long.
double amplitud_temblor(double amplitud, double restante, double duracion);

}  // namespace zrv
