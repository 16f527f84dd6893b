#include "start_finish/ConteoLargada.h"

#include <algorithm>
#include <cmath>

namespace zrv {

namespace {

// Summed frame times fall a hair short of whole seconds (sixty steps of 1/60 leave 3.0 minus a
// few ulps); a second counts as over within this much, so no digit or release slips a frame.
constexpr double TOLERANCIA_CONTEO = 1e-6;  // s

}  // namespace

void ConteoLargada::retener() {
    if (!hacer_conteo_de_largada) {
        _largar_sin_conteo = true;
        return;
    }
    _conteo_restante = static_cast<double>(std::max(segundos_de_conteo, 1));
    _largaron = false;
    _retenido = true;
}

void ConteoLargada::sin_pista() {
    _largaron = true;
    _retenido = false;
}

PasoConteo ConteoLargada::paso(double delta) {
    PasoConteo r;
    if (_largar_sin_conteo) {
        _largar_sin_conteo = false;
        _largaron = true;
    }
    if (_t_apertura >= 0.0) {
        _t_apertura += delta;
        const double p = std::clamp(_t_apertura / std::max(segundos_apertura, 0.01), 0.0, 1.0);
        _angulo_puertas = angulo_apertura_en(_t_apertura, segundos_apertura, angulo_apertura);
        if (p >= 1.0) {
            _t_apertura = -1.0;  // the leaves stay at the full angle
        }
    }
    if (hacer_conteo_de_largada && !_largaron) {
        // Before the hold the remaining time is still 0.0: counting then would release at once.
        if (_retenido) {
            _conteo_restante -= delta;
            if (_conteo_restante > TOLERANCIA_CONTEO) {
                _texto = std::to_string(
                    static_cast<long long>(std::ceil(_conteo_restante - TOLERANCIA_CONTEO)));
                _texto_visible = true;
            } else {
                _conteo_restante = std::min(_conteo_restante, 0.0);  // readers see "0 or below"
                _largar();
                r.larga = true;
            }
        }
        r.seguir = false;
        return r;
    }
    if (_tiempo_texto_largada > 0.0) {
        _tiempo_texto_largada -= delta;
        if (_tiempo_texto_largada <= 0.0) {
            _texto_visible = false;
        }
    }
    return r;
}

void ConteoLargada::_largar() {
    _largaron = true;
    _retenido = false;
    _tiempo_texto_largada = duracion_texto_largada;
    _t_apertura = 0.0;
    _texto = texto_de_largada;
    // A duration of 0 or less would never count down to the hiding, so it shows nothing.
    _texto_visible = duracion_texto_largada > 0.0;
}

void ConteoLargada::cerrar_puertas() {
    _t_apertura = -1.0;
    _angulo_puertas = 0.0;
}

double angulo_apertura_en(double t, double segundos, double angulo_deg) {
    const double p = std::clamp(t / std::max(segundos, 0.01), 0.0, 1.0);
    const double q = 1.0 - p;
    const double e = 1.0 - q * q * q;
    return engine::deg_to_rad(angulo_deg) * e;
}

double adelanto_lider(double offset_lider, double d, double L) {
    return engine::fposmod(offset_lider - d, L);
}

DecisionOcultar decidir_ocultar(VarianteGatera variante, const EntradaOcultar& e) {
    if (!(e.L > 0.0)) {
        return DecisionOcultar::Nada;
    }
    const double adelante = adelanto_lider(e.offset_lider, e.d, e.L);
    const bool por_distancia = e.distancia_para_ocultar <= adelante && adelante < e.L / 2.0;
    if (variante == VarianteGatera::Reducida) {
        return por_distancia ? DecisionOcultar::Ocultar : DecisionOcultar::Nada;
    }
    if (adelante < 1.0 || adelante >= e.L / 2.0 || !e.hay_camara_guardada) {
        return DecisionOcultar::GuardarCamara;
    }
    return (e.camara_cambio || por_distancia) ? DecisionOcultar::Ocultar : DecisionOcultar::Nada;
}

}  // namespace zrv
