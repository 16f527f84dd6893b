/*
 * Works out rival speeds and lanes for the end of a race from plain numbers. Speeds are measured
 * from the distance covered between frames, and the duel speed is steered with those measures so
 * that the horse meets the line at a chosen margin from the leader. The lane search and the lead
 * limiter are independent of that. The one value carried between frames, the duel speed, belongs
 * to the caller and is updated through a reference.
 */
#include "director/DueloHuecos.h"

#include <algorithm>
#include <cmath>

namespace zrv {

std::optional<double> medir_velocidad(std::optional<double> anterior, double recorrido,
                                      double recorrido_previo, double dt) {
    if (dt <= 0.0) {
        return anterior;
    }
    const double v = (recorrido - recorrido_previo) / dt;
    // Written as a negated range so that a NaN speed is rejected too.
    if (!(v >= 0.0 && v < 80.0)) {
        return anterior;  // a jump: keep what was measured
    }
    const double viejo = anterior.value_or(v);
    return viejo + (v - viejo) * std::clamp(5.0 * dt, 0.0, 1.0);
}

double velocidad_duelo(const EntradaDuelo& e, const AjustesDuelo& a, double dt, double& vel_duelo) {
    if (e.falta < 0.0 || e.falta > a.metros_duelo || e.terminado) {
        return -1.0;
    }
    if (vel_duelo <= 0.0) {
        // The first acting frame starts from the horse's measured speed, at least 1, so the duel
        // does not begin with a jump.
        vel_duelo = std::max(e.velocidad_propia.value_or(0.0), 1.0);
    }
    if (!e.hay_lider || e.lider_terminado) {
        return vel_duelo;  // nobody to measure against: hold the speed
    }
    if (e.falta_lider < 0.0) {
        return -1.0;
    }
    const double v_lider = std::max(e.velocidad_lider.value_or(20.0), 5.0);
    const double t = std::max(e.falta_lider / v_lider, 0.1);
    // Speed needed to cover the remaining metres plus the margin in the leader's remaining time.
    // With the leader 100 m out at 20 m/s, t is 5 s; a horse 120 m out with margin 2 needs 122 / 5
    // = 24.4 m/s, inside the limits 16 and 36.
    const double objetivo = std::clamp((e.falta + e.margen) / t, v_lider * 0.8,
                                       std::max(v_lider * 0.8, a.tope_remate_patilargo));
    vel_duelo += (objetivo - vel_duelo) * std::clamp(a.suavidad_duelo * dt, 0.0, 1.0);
    return vel_duelo;
}

bool paso_libre(double desde, double hasta, std::span<const double> al_lado) {
    const double a = std::min(desde, hasta);
    const double b = std::max(desde, hasta);
    for (double h : al_lado) {
        // The half-unit trimmed from both ends means a move of one unit or less cannot be blocked.
        if (h > a + 0.5 && h < b - 0.5) {
            return false;
        }
    }
    return true;
}

double buscar_hueco(double recorrido, double h0, std::span<const OtroCorredor> otros, double sep,
                    double largo, double vista, double h_maximo, double carril_baranda) {
    std::vector<double> al_lado;
    std::vector<double> delante;
    for (const OtroCorredor& r : otros) {
        const double d = r.recorrido - recorrido;
        if (d > -largo && d < largo + 1.0) {
            al_lado.push_back(r.h);
        }
        if (d > -2.0 && d < vista) {
            delante.push_back(r.h);
        }
    }
    // Sorting lets one pass hop over neighbouring lanes. From h0 = 2 with sep = 1 and runners at
    // 2, 2.5 and 4, afuera goes 3, 3.5, 5. The inward search walks the same list backwards.
    std::sort(delante.begin(), delante.end());
    double afuera = h0;
    for (double h : delante) {
        if (std::abs(h - afuera) < sep) {
            afuera = h + sep;
        }
    }
    double adentro = h0;
    for (auto it = delante.rbegin(); it != delante.rend(); ++it) {
        if (std::abs(*it - adentro) < sep) {
            adentro = *it - sep;
        }
    }
    if (afuera <= h_maximo && paso_libre(h0, afuera, al_lado)) {
        return afuera;
    }
    if (adentro >= carril_baranda && paso_libre(h0, adentro, al_lado)) {
        return adentro;
    }
    return h0;
}

PuntaYSegundo punta_y_segundo(std::span<const double> recorridos) {
    PuntaYSegundo r;
    for (int i = 0; i < static_cast<int>(recorridos.size()); ++i) {
        const double v = recorridos[i];
        if (r.primero < 0 || v > recorridos[r.primero]) {
            r.segundo = r.primero;
            r.primero = i;
        } else if (r.segundo < 0 || v >= recorridos[r.segundo]) {
            r.segundo = i;
        }
    }
    return r;
}

double retroceso_escapada(double mejor, double segundo, double cuerpo, const AjustesDuelo& a,
                          double dt) {
    if (a.ventaja_maxima_cuerpos <= 0.0 || dt <= 0.0) {
        return 0.0;
    }
    // Lead beyond the allowed one. With 12 bodies of 2.5 m the limit is 30 m; a 33 m lead leaves 3
    // m to remove, at most 15 * 0.02 = 0.3 m in a 20 ms frame.
    const double exceso = mejor - segundo - a.ventaja_maxima_cuerpos * cuerpo;
    if (exceso <= 0.0) {
        return 0.0;
    }
    return std::min(exceso, a.freno_escapada * dt);
}

}  // namespace zrv
