// The race manager's arithmetic as plain functions: steps along a closed path, line crossings,
// the pack median, the relaxation and start ramps, free lanes with hysteresis, the collision
// push-back, the straight-start metres, the distance key and the difficulty curve. GestorNivel
// gathers the inputs from its runners, calls these and applies the results; tests call them
// without a scene.
#pragma once

#include "engine/core/Variant.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zrv {

// Step between two reads of a distance along a closed path of length `L`, wrapped into
// (-L/2, L/2] when L > 0, so a runner carried backward over distance 0 counts a small
// negative step and never a whole lap.
double paso_en_pista(double actual, double previo, double L);

// Whether a step of `paso` (already wrapped) from `previo` passes the line at `linea`:
// the step is forward and the forward distance to the line is at most the step.
bool cruza_linea(double previo, double paso, double linea, double L);

// Share of the last step that lay beyond the line, in [0, 1]; 0 for a step that is not
// forward. Oval: `beyond` measured along the path (wrapped); straight race: from the target.
double fraccion_cruce_ovalo(double offset, double nariz, double meta, double L, double paso);
double fraccion_cruce_recta(double recorrido, double nariz, double objetivo, double paso);

// Median of the values (sorts them in place); 0 for none.
double mediana(std::span<double> valores);

// Pack-pull multiplier: 1 until `inicio`, then falling linearly over `duracion` to `piso`.
double factor_relajacion(double progreso, double inicio, double duracion, double piso);

// Start ramp: `factor` blended to 1 by the smoothstep of the distance covered over `metros`.
double factor_arranque(double recorrido, double factor, double metros);

// The lowest lane free of every occupied lane by at least `distancia_minima`, trying the
// rail lane and each occupied lane plus the spacing in ascending order and stopping beyond
// `limite`; no fit gives the highest occupied lane plus the spacing, capped. Sorts `ocupados`.
double carril_libre(std::span<double> ocupados, double carril_baranda, double distancia_minima,
                    double limite);

// Hysteresis on the free lane: it drops at once, but rises only by more than `margen`.
double carril_estable(std::optional<double> guardado, double nuevo, double margen);

// Rail seeking: the lane moved inward toward `libre`, never outward, at `velocidad` (1/s),
// by at most `rapidez_max` (u/s) when that is positive.
double acercar_a_baranda(double carril, double libre, double velocidad, double rapidez_max,
                         double dt);

// Lateral speed limit: the target clamped to the lane +- rapidez_max / k (k at least 0.01).
double limitar_lateral(double objetivo, double carril, double k, double rapidez_max);

// One runner as the collision step sees it (a snapshot taken before anyone moves).
struct CorredorChoque {
    engine::ObjectId id = 0;
    double recorrido = 0.0;  // distance covered
    double offset = 0.0;     // distance along the path
    double h_offset = 0.0;   // lane
    bool tiene_separacion = false;
    double separacion = 0.0;  // start lane, orders runners that stand level
    bool bloqueado_antes = false;
    bool es_jugador = false;  // its lane is never changed here
};

struct ParametrosChoque {
    double frenado_longitudinal = 4.0;
    double frenado_lateral = 2.5;
    double brecha_minima = 1.5;
    double margen_liberacion = 1.5;
    double velocidad_maxima_retroceso = 60.0;
    double velocidad_correccion = 1.8;
    double distancia_minima_lateral = 8.0;
    double limite_exterior = 150.0;
};

struct ResultadoChoque {
    double retroceso = 0.0;  // units to move back along the path (>= 0)
    double h_offset = 0.0;   // the new lane
    bool bloqueado = false;
};

// Orders the runners ahead-first (an insertion sort, since "level within 0.5" is not a strict
// ordering) and resolves the push-back of each against the snapshot of those ahead of it.
// `resultados[i]` answers `corredores[i]` after the sort.
void resolver_choques(std::span<CorredorChoque> corredores, const ParametrosChoque& p, double L,
                      double dt, std::span<ResultadoChoque> resultados);

// Whether `a` goes before `b` in the collision order.
bool antes_en_choque(const CorredorChoque& a, const CorredorChoque& b);

// Straight-start metres from the race configuration (`hay_config` false gives 0).
struct MetrosDerechos {
    double turf[6] = {150.0, 100.0, 150.0, 150.0, 150.0, 150.0};  // the six turf rows
    double arena_corta = 75.0;                                     // sand below 1500
    double arena_larga = 150.0;
};
double metros_derechos(bool hay_config, bool arena, double distancia, const MetrosDerechos& m);

// "grama_1600", "arena_765": the progress section of a race; "grama_1600" without a config.
std::string clave_distancia(bool hay_config, bool arena, double distancia);

// Difficulty progress 0..1 from the level.
double progreso_dificultad(int nivel, double curva);
double estamina_maxima(double base, double estamina_1, double estamina_10, double progreso);

// The integer after "Enrutador_Caballo" in a router's name; 0 when there is none.
int numero_enrutador(std::string_view nombre);

// Whether `puestos` gives each of `nombres` a distinct stall 1..N, and nothing else.
bool es_sorteo_valido(const engine::Dictionary& puestos, std::span<const std::string> nombres);

// Shuffles a list in place; the node passes the tree's generator, tests a seeded one.
using Barajar = std::function<void(std::vector<int>&)>;

}  // namespace zrv

namespace zrv {

// A number as the game's log lines print it: whole values without decimals, others with up to
// three ("1600", "942.45").
std::string texto_numero(double valor);
std::string texto_numero(double valor, int decimales);  // fixed decimals ("2.50")

}  // namespace zrv
