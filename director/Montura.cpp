/*
 * Turns urges, whips, taps and braking into timed speed boosts, paid (except braking) from one
 * stamina pool, and in pace-step riding also into steps up or down. Actions add entries through
 * _empezar; producto_empujones ages them by the frame's delta and multiplies them into one clamped
 * factor, while base_por_escalon turns the step into a target speed. estamina_paso advances the
 * rhythm clock that the whip and urge windows are measured on, so those windows stand still unless
 * it runs each frame. iniciar_montura has to come first in a race, or boosts, streak and clock
 * carry over.
 */
#include "director/Montura.h"

#include <algorithm>
#include <cmath>

namespace zrv {

namespace {
// The rhythm clock sums frame times, so a window of exactly 1.5 s may arrive as 1.4999999.
constexpr double HOLGURA = 1e-9;
}  // namespace

double peso_empujon(double transcurrido, double restante, double duracion, double entrada,
                    double salida) {
    // Capping at half the duration keeps the ramps from overlapping: a 0.6 s boost with 0.45 s in
    // and 0.4 s out uses 0.3 s for both and still touches full weight at its midpoint.
    const double rampa_in = std::min(entrada, duracion / 2.0);
    const double rampa_out = std::min(salida, duracion / 2.0);
    double w = 1.0;
    if (rampa_in > 0.0) {
        w = std::min(w, transcurrido / rampa_in);
    }
    if (rampa_out > 0.0) {
        w = std::min(w, restante / rampa_out);
    }
    return std::clamp(w, 0.0, 1.0);
}

double mediana_paso(std::vector<double>& velocidades) {
    if (velocidades.empty()) {
        return 0.0;
    }
    const size_t medio = velocidades.size() / 2;
    // Only one element is read, so a partial ordering is enough; the rest of the caller's vector
    // ends up in no particular order. {9, 5, 7, 6} has medio 2 and gives 7.
    std::nth_element(velocidades.begin(), velocidades.begin() + static_cast<long>(medio),
                     velocidades.end());
    return velocidades[medio];
}

void Montura::iniciar_montura(double paso_inicial) {
    limite_racha_actual = latigazo_limite_inicial;
    estamina_actual = estamina_maxima;
    ritmo_actual = ritmo_inicial;
    paso_lote = paso_inicial;
    conteo_arreos = 0;
    conteo_racha_actual = 0;
    _empujones.clear();
    _empujones.reserve(32);
    _reloj_ritmo = 0.0;
    _sin_accion = 0.0;
    _galope_a_fondo = 0.0;
    _racha = 0;
    // The clock starts at 0, so "no whip yet" must be negative; with 0, an urge in the first 0.3 s
    // would be refused as if it followed a whip.
    _ultimo_latigo = -1.0;
    _id_ultimo_arreo = 0;
    _cansancio = 0.0;
    _ultimo_toque_ms = -1;
    velocidad_lateral = 0.0;
}

// Appends at the back, which arreo_accion relies on to read the new boost's id. Ids start at 1,
// leaving 0 free to mean "none", and are not reset between races.
void Montura::_empezar(double factor, double duracion) {
    Empujon e;
    e.factor = factor;
    e.restante = duracion;
    e.duracion = duracion;
    e.id = _siguiente_id++;
    _empujones.push_back(e);
}

double Montura::producto_empujones(double delta) {
    double producto = 1.0;
    // Walking backwards lets an expired boost be erased without skipping one: only entries already
    // visited shift.
    for (size_t i = _empujones.size(); i-- > 0;) {
        Empujon& e = _empujones[i];
        e.restante -= delta;
        if (e.restante <= 0.0) {
            _empujones.erase(_empujones.begin() + static_cast<long>(i));
            continue;
        }
        const double w = peso_empujon(e.duracion - e.restante, e.restante, e.duracion,
                                      tiempo_de_entrada, tiempo_de_salida);
        // The weight scales the distance from 1, so boosts and penalties fade alike: a factor of
        // 1.2 at weight 0.5 gives 1.1, and 0.9 gives 0.95.
        producto *= 1.0 + (e.factor - 1.0) * w;
    }
    const double tope = por_escalones() ? tope_latigo_ritmo : tope_empujon;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. Two full whips, 1.15 x 1.15 = 1.3225, are cut to 1.25 in pace-step riding.
    return std::clamp(producto, piso_empujon, std::max(piso_empujon, tope));
}

// With the default percentages and a pack pace of 16 m/s at strength 1, step 3 gives 16 x 1.075 =
// 17.2 and step -2 gives 16 x 0.92 = 14.72.
double Montura::base_por_escalon(double fuerza) const {
    const double p = ritmo_actual >= 0.0 ? porcentaje_por_escalon : porcentaje_por_escalon_abajo;
    return paso_lote * fuerza * (1.0 + ritmo_actual * p / 100.0);
}

// Costs no stamina. Clearing _racha means that a whip soon after braking counts as the first of a
// new streak, even inside the whip window.
void Montura::frenar_accion(Gesto& gesto) {
    if (por_escalones()) {
        _galope_a_fondo = 0.0;
        _racha = 0;
        ritmo_actual = std::max(ritmo_minimo, ritmo_actual - 1.0);
    }
    _empezar(1.0 - frenado_reduccion, duracion_efecto);
    gesto = Gesto::Frenar;
}

void Montura::_subir_por_latigo(double segundos, double tope) {
    if (_ultimo_latigo >= 0.0 &&
        _reloj_ritmo - _ultimo_latigo <= segundos_entre_latigazos + HOLGURA) {
        ++_racha;
    } else {
        _racha = 1;
    }
    _ultimo_latigo = _reloj_ritmo;
    _cansancio = 0.0;
    const int para_desbocar = std::max(latigazos_para_desbocar, 1);
    // The second test keeps a lone whip from starting the gallop even when latigazos_para_desbocar
    // is 1. With 2 whips needed, 4 s and a cap of 16 s, whips two to five ask for 4, 8, 16 and 16
    // s.
    if (_racha >= para_desbocar && _racha >= 2) {
        ritmo_actual = ritmo_maximo;
        const double tiempo =
            std::min(segundos * std::pow(2.0, _racha - para_desbocar), std::max(tope, segundos));
        // A new whip may lengthen the gallop under way but never shortens it.
        _galope_a_fondo = std::max(_galope_a_fondo, tiempo);
    } else {
        const double techo = ritmo_maximo - margen_arreo_bajo_tope;
        // The outer max protects a step already above the ceiling: at step 3 with ceiling 2 the
        // inner min gives 2, and the step stays 3. From 1.5 it rises to 2.
        ritmo_actual = std::max(ritmo_actual, std::min(techo, ritmo_actual + escalones_por_latigo));
    }
}

// The attempt is counted before any check, so refused whips use up the limit too. Pace-step riding
// ignores `limites` and is held back by stamina alone.
void Montura::latigazo_accion(bool limites, double segundos, double tope, Gesto& gesto) {
    ++conteo_racha_actual;
    if (por_escalones()) {
        _sin_accion = 0.0;
        if (estamina_actual < costo_latigo_ritmo) {
            return;  // refused: no cost, no boost, no gesture
        }
        estamina_actual -= costo_latigo_ritmo;
        if (!permitir_turbo && _id_ultimo_arreo != 0 &&
            _reloj_ritmo - _t_ultimo_arreo <= segundos_ventana_turbo + HOLGURA) {
            // An urge and a whip do not stack: the urge's boost goes, its step stays.
            const uint32_t id = _id_ultimo_arreo;
            std::erase_if(_empujones, [id](const Empujon& e) { return e.id == id; });
        }
        _id_ultimo_arreo = 0;
        _empezar(1.0 + empuje_latigo_ritmo, duracion_efecto);
        _subir_por_latigo(segundos, tope);
        gesto = Gesto::Latigo;
        return;
    }
    const bool permitido = !limites || conteo_racha_actual <= limite_racha_actual;
    if (permitido && estamina_actual >= latigazo_costo_estamina) {
        estamina_actual -= latigazo_costo_estamina;
        _empezar(1.0 + latigazo_incremento, duracion_efecto);
        // With limits on, too little stamina is punished just like too many whips; with limits
        // off, a refused whip does nothing.
        gesto = Gesto::Latigo;
    } else if (limites) {
        _empezar(1.0 - latigazo_penalizacion, duracion_efecto * penalizacion_proporcion_duracion);
    }
}

void Montura::arreo_accion(bool limites, Gesto& gesto) {
    ++conteo_arreos;
    if (por_escalones()) {
        _sin_accion = 0.0;
        if (!permitir_turbo && _ultimo_latigo >= 0.0 &&
            _reloj_ritmo - _ultimo_latigo <= segundos_ventana_turbo + HOLGURA) {
            return;  // right after a whip an urge adds nothing, not even the gesture
        }
        if (estamina_actual >= arreo_costo_estamina) {
            estamina_actual -= arreo_costo_estamina;
            const double techo = ritmo_maximo - margen_arreo_bajo_tope;
            const double arreos = std::max(arreos_por_latigo, 1.0);
            // Without this test, an urge during full gallop would pull the step down to the
            // ceiling. Below it, three default urges add up to one whip's step, such as -2 to -1.
            if (ritmo_actual < techo) {
                ritmo_actual = std::min(techo, ritmo_actual + escalones_por_latigo / arreos);
            }
            _empezar(1.0 + empuje_latigo_ritmo / arreos, duracion_efecto);
            _id_ultimo_arreo = _empujones.back().id;
            _t_ultimo_arreo = _reloj_ritmo;
            _cansancio = 0.0;
        }
        // Outside the whip window the gesture plays even when stamina was too low for the urge to
        // have an effect.
        gesto = Gesto::Arreo;
        return;
    }
    const bool permitido = !limites || conteo_arreos <= arreo_limite_seguro;
    if (permitido && estamina_actual >= arreo_costo_estamina) {
        estamina_actual -= arreo_costo_estamina;
        _empezar(1.0 + arreo_incremento, duracion_efecto);
        gesto = Gesto::Arreo;
    } else if (limites) {
        _empezar(1.0 - arreo_penalizacion, duracion_efecto * penalizacion_proporcion_duracion);
    }
}

void Montura::toque_accion(bool limites, int64_t ms, Gesto& gesto) {
    ++conteo_arreos;
    bool en_ritmo = false;
    if (_ultimo_toque_ms >= 0) {
        const double intervalo = static_cast<double>(ms - _ultimo_toque_ms) / 1000.0;
        en_ritmo = intervalo >= ritmo_intervalo_ideal_min - HOLGURA &&
                   intervalo <= ritmo_intervalo_ideal_max + HOLGURA;
    }
    // Stored even when the tap is then refused, so the next interval runs from the latest tap. The
    // first tap has no predecessor and counts as off rhythm; one 400 ms later is on rhythm, one
    // 700 ms later is not.
    _ultimo_toque_ms = ms;
    _ultimo_en_ritmo = en_ritmo;
    const bool permitido = !limites || conteo_arreos <= arreo_limite_ritmo;
    if (permitido && estamina_actual >= arreo_costo_estamina) {
        estamina_actual -= arreo_costo_estamina;
        _empezar(1.0 + (en_ritmo ? ritmo_boost : ritmo_boost_fuera_de_ritmo), duracion_efecto);
        gesto = Gesto::Arreo;
    } else if (limites) {
        _empezar(1.0 - ritmo_penalizacion, duracion_efecto * penalizacion_proporcion_duracion);
    }
}

bool Montura::cambio_carril(int direccion, double delta, double& offset) {
    const double objetivo = direccion * giro_velocidad;
    // Closes a share of the gap to the wanted speed: with the defaults, 0.1 s from rest covers 0.4
    // of it and reaches 16 m/s. Clamping the share to 1 stops a long frame from overshooting. With
    // no direction held the horse glides on until the speed drops to 0.05.
    velocidad_lateral +=
        (objetivo - velocidad_lateral) * std::clamp(suavidad_giro * delta, 0.0, 1.0);
    if (std::abs(velocidad_lateral) <= 0.05) {
        return false;
    }
    offset = std::clamp(offset + velocidad_lateral * delta, h_offset_minimo,
                        std::max(h_offset_minimo, h_offset_maximo));
    return true;
}

void Montura::estamina_paso(double delta, bool salida_pasada) {
    if (!por_escalones()) {
        estamina_actual =
            std::min(estamina_maxima, estamina_actual + estamina_regen_por_segundo * delta);
        return;
    }
    _reloj_ritmo += delta;
    _sin_accion += delta;
    // The step does not drift back during full gallop, but _sin_accion keeps counting, so the
    // drift can begin in the frame after the gallop ends.
    if (_galope_a_fondo > 0.0) {
        _galope_a_fondo = std::max(0.0, _galope_a_fondo - delta);
    } else if (_sin_accion >= segundos_antes_de_retroceder && ritmo_actual > ritmo_minimo &&
               salida_pasada) {
        ritmo_actual =
            std::max(ritmo_minimo, ritmo_actual - escalones_retroceso_por_segundo * delta);
    }
    if (ritmo_actual > 0.0) {
        estamina_actual -= gasto_estamina_por_escalon * ritmo_actual * delta;
    } else if (ritmo_actual == 0.0) {
        estamina_actual += recuperacion_estamina_ritmo * delta;
    } else {
        estamina_actual += recuperacion_estamina_ritmo * recuperacion_frenando * delta;
    }
    estamina_actual = std::clamp(estamina_actual, 0.0, std::max(0.0, estamina_maxima));
    // Each full segundos_cansancio spent without stamina above the starting step costs one step.
    // Regaining stamina, or an urge or whip that was paid for, restarts the count.
    if (estamina_actual <= 0.0 && ritmo_actual > ritmo_inicial) {
        _cansancio += delta;
        if (_cansancio >= segundos_cansancio - HOLGURA) {
            _cansancio = 0.0;
            ritmo_actual = std::max(ritmo_minimo, ritmo_actual - 1.0);
        }
    } else {
        _cansancio = 0.0;
    }
}

}  // namespace zrv
