// The three late interventions on the rivals: the long-legged horse's duel speed toward a
// drawn margin on the leader, the closers' search for a free lane on the final straight, and
// the limiter that pulls a runaway leader back. Plain functions over the runners' numbers;
// the Jockey node gathers them from the race manager and writes the results.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace zrv {

struct AjustesDuelo {
    double metros_duelo = 400.0;           // m
    double tope_remate_patilargo = 36.0;   // m/s
    double suavidad_duelo = 2.0;           // 1/s
    double vista_rematadores = 40.0;       // m
    double ventaja_maxima_cuerpos = 12.0;  // bodies; 0 or less: no limiter
    double freno_escapada = 15.0;          // m/s
};

// Measured speed after one frame: lerp(anterior, v, clamp(5 dt, 0, 1)) for 0 <= v < 80 m/s,
// `anterior` unchanged otherwise (a jump). `anterior` empty: the first measure is v itself.
std::optional<double> medir_velocidad(std::optional<double> anterior, double recorrido,
                                      double recorrido_previo, double dt);

struct EntradaDuelo {
    double falta = -1.0;  // long-legged horse's metres to the finish (-1: none)
    bool terminado = false;
    std::optional<double> velocidad_propia;  // measured
    bool hay_lider = false;
    bool lider_terminado = false;
    double falta_lider = -1.0;
    std::optional<double> velocidad_lider;  // measured
    double margen = 0.0;                    // m ahead (+) or behind (-) the leader at the line
};

// Duel speed; -1 when the duel does not act this frame. `vel_duelo` is the speed being
// followed (-1 before the first duel frame) and is updated in place.
double velocidad_duelo(const EntradaDuelo& e, const AjustesDuelo& a, double dt, double& vel_duelo);

struct OtroCorredor {
    double recorrido = 0.0;  // m covered
    double h = 0.0;          // lateral offset
};

// True when a change from `desde` to `hasta` crosses no offset of `al_lado` strictly between
// min + 0.5 and max - 0.5.
bool paso_libre(double desde, double hasta, std::span<const double> al_lado);

// Final-straight lane of a closer at `h0` with `recorrido` covered among `otros`: outside if
// free and within `h_maximo`, else inside if free and not inside `carril_baranda`, else h0.
double buscar_hueco(double recorrido, double h0, std::span<const OtroCorredor> otros, double sep,
                    double largo, double vista, double h_maximo, double carril_baranda);

// Leader and second by distance covered, in the given order: a runner beating the best pushes
// it down; one equal to the best counts as second. Indices, -1 when none.
struct PuntaYSegundo {
    int primero = -1;
    int segundo = -1;
};
PuntaYSegundo punta_y_segundo(std::span<const double> recorridos);

// Metres to take off the leader's distance along the path this frame (0: nothing).
double retroceso_escapada(double mejor, double segundo, double cuerpo, const AjustesDuelo& a,
                          double dt);

}  // namespace zrv
