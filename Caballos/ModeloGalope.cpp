/*
 * Turns clock values, router speed and stride phase into gait numbers without keeping state
 * between calls. A speed measured by medir_velocidad goes into objetivos_galope, which yields
 * rate, strength and stretch; a stride phase goes through posicion_pata to ciclo_pata, which
 * yields four joint angles. The caller stores the eased speed and the phase and passes them back
 * in. Divisors are held above zero or tested first, so zero knobs give defined results.
 */
#include "Caballos/ModeloGalope.h"

#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zrv {

namespace {

constexpr std::string_view PREFIJO_ENRUTADOR = "Enrutador_Caballo";
constexpr std::string_view ENRUTADOR_JUGADOR = "Enrutador_Caballo1";
constexpr double PROPORCION_AUREA = 0.618034;

// Share of the way above cruising speed toward top speed, in [0, 1].
double sobre_crucero(double v, const LeyVelocidad& ley) {
    // The 0.1 floor keeps the division defined when top speed is not above cruise. With 20 and 30
    // m/s, v = 25 gives 0.5.
    const double tramo = std::max(ley.velocidad_tope - ley.velocidad_crucero, 0.1);
    return engine::clamp((v - ley.velocidad_crucero) / tramo, 0.0, 1.0);
}

}  // namespace

double reloj_previa(double reloj, double segundos_por_etapa, bool repetir) {
    // Blending ends after two stage lengths, so the third stage holds for two more: with 5 s
    // stages, from 10 s to 20 s.
    if (repetir && reloj > 3.0 * segundos_por_etapa + segundos_por_etapa) {
        return 0.0;
    }
    return reloj;
}

EtapaPrevia etapa_previa(double reloj, double segundos_por_etapa, const double trancos[3],
                         const double fuerzas[3]) {
    EtapaPrevia r;
    // A zero stage length would divide by zero; it means "already at the last stage".
    const double e =
        segundos_por_etapa > 0.0 ? engine::clamp(reloj / segundos_por_etapa, 0.0, 2.0) : 2.0;
    // Capped at 1 so that i + 1 stays inside the three-element arrays; at e = 2, x is 1 and the
    // third value comes out exactly.
    const int i = e < 1.0 ? 0 : 1;
    const double x = e - i;
    // Smoothstep: the slope is zero at both ends, so stages join without a jerk. x = 0.25 gives
    // 0.15625.
    const double m = 3.0 * x * x - 2.0 * x * x * x;
    r.trancos = trancos[i] + (trancos[i + 1] - trancos[i]) * m;
    r.fuerza = fuerzas[i] + (fuerzas[i + 1] - fuerzas[i]) * m;
    r.e = e;
    return r;
}

ObjetivosGalope objetivos_galope(double v, const LeyVelocidad& ley) {
    ObjetivosGalope o;
    const double crucero = std::max(ley.velocidad_crucero, 0.1);
    if (v > ley.velocidad_minima) {
        if (v <= ley.velocidad_crucero) {
            o.trancos = ley.trancos_crucero * v / crucero;
        } else {
            o.trancos = ley.trancos_crucero +
                        (ley.trancos_tope - ley.trancos_crucero) * sobre_crucero(v, ley);
        }
        // Full strength arrives at 60 percent of cruise: 12 m/s for a cruise of 20, half strength
        // at 6.
        const double base_fuerza = std::max(0.6 * ley.velocidad_crucero, 0.1);
        o.fuerza = engine::clamp(v / base_fuerza, 0.0, 1.0) * ley.fuerza_tope;
    }
    if (v <= ley.velocidad_crucero) {
        o.estirar =
            ley.zancada_lenta + (1.0 - ley.zancada_lenta) * engine::clamp(v / crucero, 0.0, 1.0);
    } else {
        o.estirar = 1.0 + (ley.zancada_tope - 1.0) * sobre_crucero(v, ley);
    }
    return o;
}

double medir_velocidad(double vel, double progreso, double dt) {
    if (dt > 0.0 && std::abs(progreso) < SALTO_SIN_MUESTRA) {
        // The cap at 1 stops a frame longer than 0.2 s from overshooting the sample. From rest,
        // 0.4 m in 0.02 s samples 20 m/s and moves the result to 2.
        return vel + (std::abs(progreso) / dt - vel) * std::min(5.0 * dt, 1.0);
    }
    return vel;
}

double posicion_pata(double fase, double desfase) {
    return engine::fposmod(fase - desfase, 1.0);
}

CicloPata ciclo_pata(double q, const ParametrosPata& p, double estirar) {
    CicloPata r;
    r.q = q;
    const double alcance = p.alcance * estirar;
    const double apoyo = p.tiempo_apoyo;
    if (q < apoyo) {
        const double w = q / apoyo;
        // Stance swings from +alcance to -alcance and flight brings it back, so both branches meet
        // at -alcance when the foot lifts.
        r.s = alcance * std::cos(engine::PI * w);
        r.c = std::sin(engine::PI * w);
    } else {
        // A stance fraction of 1 leaves no flight; u stays 0 rather than dividing by zero.
        const double vuelo = 1.0 - apoyo;
        const double u = vuelo > 0.0 ? (q - apoyo) / vuelo : 0.0;
        r.s = -alcance * std::cos(engine::PI * u);
        // Rounding can leave the sine slightly negative near u = 1, and a negative base to the
        // power 1.5 is NaN.
        r.f = std::pow(std::max(std::sin(engine::PI * u), 0.0), 1.5);
        const double hasta = std::max(p.pezuna_derecha_desde, 0.05);
        r.h = std::pow(std::max(std::sin(engine::PI * std::min(u / hasta, 1.0)), 0.0), 1.5);
    }
    const double k = p.amortiguar;
    // With the default knobs this is -35 at touch-down and +20 at mid-stance, where r.c is 1.
    const double menudillo = -std::max(p.menudillo * r.h, p.pezuna_recta * (1.0 - r.c)) + k * r.c;
    r.angulo[0] = r.s;
    if (p.delantera) {
        r.angulo[1] = p.pliegue_1 * r.f + 0.3 * k * r.c;
        r.angulo[2] = -p.pliegue_2 * r.f - 0.3 * k * r.c;
    } else {
        r.angulo[1] = -p.pliegue_1 * r.f - 0.4 * k * r.c;
        r.angulo[2] = p.pliegue_2 * r.f + 0.6 * k * r.c;
    }
    r.angulo[3] = menudillo;
    return r;
}

EnlaceRitmo enlace_ritmo(double fase, double trancos_efectivos, double desfase_jinete) {
    EnlaceRitmo r;
    if (trancos_efectivos < 0.05) {
        return r;
    }
    r.trancos_por_segundo = trancos_efectivos;
    r.t = engine::fposmod(fase - desfase_jinete, 1.0) / trancos_efectivos;
    return r;
}

double factor_tamano(std::string_view enrutador, double tamano_jugador, double tamano_rival_min,
                     double tamano_rival_max) {
    if (enrutador == ENRUTADOR_JUGADOR) {
        return tamano_jugador;
    }
    std::int64_t k = 0;
    if (enrutador.substr(0, PREFIJO_ENRUTADOR.size()) == PREFIJO_ENRUTADOR) {
        int cifras = 0;
        // Fifteen digits fit in int64 and convert to double exactly, so the fraction below keeps
        // its meaning.
        for (size_t i = PREFIJO_ENRUTADOR.size(); i < enrutador.size() && cifras < 15; ++i) {
            const char ch = enrutador[i];
            if (ch < '0' || ch > '9') {
                break;
            }
            k = k * 10 + (ch - '0');
            ++cifras;
        }
    }
    const double x = static_cast<double>(k) * PROPORCION_AUREA;
    // Neighbouring numbers land far apart: k = 2 gives 0.236 and k = 3 gives 0.854.
    const double h = x - std::floor(x);
    return tamano_rival_min + (tamano_rival_max - tamano_rival_min) * h;
}

bool nombre_de_hueso_coincide(std::string_view hueso, std::string_view buscado) {
    if (hueso == buscado) {
        return true;
    }
    if (buscado.empty() || hueso.size() <= buscado.size()) {
        return false;
    }
    const size_t corte = hueso.size() - buscado.size();
    if (hueso.substr(corte) != buscado) {
        return false;
    }
    // The size test above guarantees at least one character before the suffix.
    const char antes = hueso[corte - 1];
    return antes == ':' || antes == '_';
}

}  // namespace zrv
