/*
 * Drives the rivals: the constructor loads a row of defaults, _ready varies it for this race and
 * registers the runner, and _process then steers the lane, updates the law speed, advances and
 * turns the node. The speed law writes velocidad_actual; pack pull and start factor are applied on
 * top when the position moves, without changing it. Lane targets come from GestorNivel, and random
 * numbers from the tree's generator.
 */
#include "race/EnrutadorRival.h"

#include "race/ConfiguracionCarrera.h"
#include "race/GestorNivel.h"
#include "race/ReglasCarrera.h"
#include "race/TrackPath.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneTree.h"

namespace zrv {

namespace {

constexpr double FORMA_MIN = 0.78;
constexpr double FORMA_MAX = 1.25;
constexpr double TRAMO_MIN = 0.8;
constexpr double TRAMO_MAX = 1.25;
constexpr double CAMBIO_MIN = 1.5;  // s between jitter targets
constexpr double CAMBIO_MAX = 3.5;
constexpr std::uint64_t CUADROS_LOG_BARANDA = 30;

// Zeros mark the fields that the row's law does not use; the constructor skips them, so a
// two-phase rival keeps 24 as its base and a steady one keeps the class defaults for its two
// phases.
constexpr ValoresRival VALORES[9] = {
    {LeyVelocidad::Ritmo, 24.0, 0, 0, 0, 4.0, 8.0, 0.6, 14.0},
    {LeyVelocidad::Ritmo, 24.0, 0, 0, 0, 4.0, 11.0, 0.6, 14.0},
    {LeyVelocidad::DosFases, 0, 31.0, 21.0, 400.0, 2.0, 14.0, 0.6, 14.0},
    {LeyVelocidad::DosFases, 0, 19.0, 33.0, 400.0, 2.0, 17.0, 0.6, 14.0},
    {LeyVelocidad::DosFases, 0, 31.0, 21.0, 400.0, 0.5, 20.0, 0.6, 14.0},
    {LeyVelocidad::Ritmo, 28.0, 0, 0, 0, 4.0, 23.0, 0.6, 14.0},
    {LeyVelocidad::DosFases, 0, 31.0, 21.0, 400.0, 2.0, 26.0, 0.6, 14.0},
    {LeyVelocidad::DosFases, 0, 18.0, 38.0, 700.0, 2.0, 29.0, 0.2, 8.0},
    {LeyVelocidad::DosFases, 0, 29.0, 20.0, 900.0, 2.0, 32.0, 0.2, 8.0},
};

}  // namespace

// A number outside 2 to 10 takes the nearest row: 1 reads router 2's values and 12 reads router
// 10's.
const ValoresRival& valores_rival(int numero) { return VALORES[std::clamp(numero, 2, 10) - 2]; }

bool velocidad_dos_fases(double D, double restante, double T, double inicial, double final_,
                         double& velocidad) {
    if (D <= 0.0 || restante > T) {
        velocidad = inicial;
        return true;
    }
    // With T = 400, 100 left and speeds from 31 to 21, the blend is 0.75 and the speed 23.5. The
    // division is sound because 0 < restante <= T on this branch. On false, `velocidad` is left
    // untouched.
    if (restante > 0.0) {
        velocidad = inicial + (final_ - inicial) * (1.0 - restante / T);
        return true;
    }
    return false;
}

EnrutadorRival::EnrutadorRival(int numero)
    : EnrutadorCaballo("Enrutador_Caballo" + std::to_string(numero)) {
    const ValoresRival& v = valores_rival(numero);
    ley = v.ley;
    velocidad_base = v.ley == LeyVelocidad::Ritmo ? v.velocidad_base : 24.0;
    if (v.ley == LeyVelocidad::DosFases) {
        velocidad_inicial = v.velocidad_inicial;
        velocidad_final = v.velocidad_final;
        distancia_ultimo_tramo = v.distancia_ultimo_tramo;
    }
    variacion_maxima = v.variacion_maxima;
    separacion_lateral = v.separacion_lateral;
    factor_agrupacion = v.factor_agrupacion;
    correccion_maxima = v.correccion_maxima;
    velocidad_actual = velocidad_objetivo = es_dos_fases() ? velocidad_inicial : velocidad_base;
    set_h_offset(separacion_lateral);
}

// `ley` is not bound: a write by name can change the speeds but not which law uses them.
void EnrutadorRival::bind_class(engine::ClassInfo<EnrutadorRival>& clase) {
    clase.tunable("velocidad_base", &EnrutadorRival::velocidad_base);
    clase.tunable("velocidad_inicial", &EnrutadorRival::velocidad_inicial);
    clase.tunable("velocidad_final", &EnrutadorRival::velocidad_final);
    clase.tunable("distancia_ultimo_tramo", &EnrutadorRival::distancia_ultimo_tramo);
    clase.tunable("variacion_maxima", &EnrutadorRival::variacion_maxima);
    clase.tunable("velocidad_ajuste_lateral", &EnrutadorRival::velocidad_ajuste_lateral);
    clase.tunable("velocidad_suavizado", &EnrutadorRival::velocidad_suavizado);
    clase.tunable("velocidad_actual", &EnrutadorRival::velocidad_actual);
    clase.tunable("velocidad_objetivo", &EnrutadorRival::velocidad_objetivo);
    clase.tunable("tiempo_hasta_cambio", &EnrutadorRival::tiempo_hasta_cambio);
}

// The draws multiply the fields in place, so running this twice on one node would compound them.
// The player's router must already have reset the race, or this registration is lost.
void EnrutadorRival::_ready() {
    set_h_offset(separacion_lateral);
    if (tree().is_editor()) {
        return;
    }
    engine::Random& azar = tree().random();
    if (es_dos_fases()) {
        // One factor scales both phases, which keeps their ratio: at 1.1, speeds 31 and 21 become
        // 34.1 and 23.1. The stretch has its own draw, so 400 ends between 320 and 500.
        const double forma = azar.randf_range(FORMA_MIN, FORMA_MAX);
        distancia_ultimo_tramo *= azar.randf_range(TRAMO_MIN, TRAMO_MAX);
        velocidad_inicial *= forma;
        velocidad_final *= forma;
    } else {
        velocidad_base *= azar.randf_range(FORMA_MIN, FORMA_MAX);
    }
    GestorNivel* gestor = _gestor();
    // The level's extra comes after the form, so the form does not scale it.
    const double extra = gestor != nullptr ? gestor->obtener_extra_velocidad_rivales() : 0.0;
    if (es_dos_fases()) {
        velocidad_inicial += extra;
        velocidad_final += extra;
    } else {
        velocidad_base += extra;
    }
    if (gestor != nullptr) {
        gestor->registrar_corredor(this);
    }
    // Current and target speed start equal, so the first frames do not drift towards a speed from
    // before the draws.
    velocidad_actual = velocidad_objetivo = es_dos_fases() ? velocidad_inicial : velocidad_base;
}

void EnrutadorRival::_process(double delta) {
    if (tree().is_editor()) {
        return;
    }
    _paso_carril(delta);
    _ley_velocidad(delta);
    GestorNivel* gestor = _gestor();
    const double arranque = gestor != nullptr ? gestor->obtener_factor_arranque(this) : 1.0;
    // The start factor scales the whole step, pack pull included, but not velocidad_actual, so the
    // law is unaffected once the factor reaches 1.
    set_progress(progress() + _velocidad_con_agrupacion(velocidad_actual, delta) * delta * arranque);
    _corregir_rumbo_interno();
}

// On a straight GestorNivel returns a target and the smoothing happens here; elsewhere it returns
// the new offset, already smoothed. A parent that is not a TrackPath counts as curve. The straight
// race keeps each rival in its lane.
void EnrutadorRival::_paso_carril(double delta) {
    const ConfiguracionCarrera* config = _config();
    GestorNivel* gestor = _gestor();
    if ((config != nullptr && config->modo_recta) || gestor == nullptr) {
        return;
    }
    const auto* pista = dynamic_cast<const TrackPath*>(parent());
    if (pista != nullptr && pista->es_zona_recta(progress())) {
        const double objetivo = gestor->obtener_h_offset_hacia_baranda(this);
        if (numero() == 2 && config != nullptr && config->modo_vuelta_completa &&
            gestor->mostrar_diagnostico && tree().frame_count() % CUADROS_LOG_BARANDA == 0) {
            engine::log_line("[ZRV-Baranda2] offset=" + texto_numero(progress()) + " h_offset=" +
                             texto_numero(h_offset()) + " objetivo=" + texto_numero(objetivo));
        }
        set_h_offset(h_offset() + (objetivo - h_offset()) *
                                      engine::clamp(velocidad_ajuste_lateral * delta, 0.0, 1.0));
    } else {
        set_h_offset(gestor->separar_si_esta_pegado(this, h_offset(), velocidad_ajuste_lateral, delta));
    }
}

// The timer starts at 0, so the first call draws a target. After that the speed closes a share of
// the gap each frame, 2.5 percent at rate 1.5 and 1/60 s, and the target is redrawn after 1.5 to
// 3.5 s.
void EnrutadorRival::_vaiven(double centro, double delta) {
    tiempo_hasta_cambio -= delta;
    if (tiempo_hasta_cambio <= 0.0) {
        engine::Random& azar = tree().random();
        velocidad_objetivo = centro + azar.randf_range(-variacion_maxima, variacion_maxima);
        tiempo_hasta_cambio = azar.randf_range(CAMBIO_MIN, CAMBIO_MAX);
    }
    velocidad_actual += (velocidad_objetivo - velocidad_actual) *
                        engine::clamp(velocidad_suavizado * delta, 0.0, 1.0);
}

void EnrutadorRival::_ley_velocidad(double delta) {
    if (!es_dos_fases()) {
        _vaiven(velocidad_base, delta);
        return;
    }
    const ConfiguracionCarrera* config = _config();
    const GestorNivel* gestor = _gestor();
    // Without a configuration D is 0 and the law holds the initial speed. Without GestorNivel the
    // distance run reads 0, so the whole race stays ahead.
    const double D = config != nullptr ? config->distancia_metros : 0.0;
    const double restante = D - (gestor != nullptr ? gestor->obtener_recorrido(this) : 0.0);
    double v = 0.0;
    if (velocidad_dos_fases(D, restante, distancia_ultimo_tramo, velocidad_inicial, velocidad_final, v)) {
        velocidad_actual = v;
    } else {
        _vaiven(velocidad_final, delta);
    }
}

}  // namespace zrv
