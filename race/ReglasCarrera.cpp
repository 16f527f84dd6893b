/*
 * Computes race rules from plain numbers and keeps no state between calls, so memory such as the
 * stored lane or the last blocked flag comes in as an argument. The path functions treat a
 * positive L as a closed loop and wrap differences around it. The median and free-lane functions
 * sort the caller's span, and the collision pass reorders its runners, so a caller must not rely
 * on the earlier order afterwards.
 */
#include "race/ReglasCarrera.h"

#include "engine/math/Math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace zrv {

namespace {

constexpr std::string_view PREFIJO_ENRUTADOR = "Enrutador_Caballo";
constexpr double EMPATE_ORDEN_CHOQUE = 0.5;  // level runners in the collision order

// Turf rows of the straight-start table, matched within 1.0.
constexpr double DISTANCIAS_TURF[6] = {800.0,       1600.0,      2000.0,
                                       4934.799316, 5279.299316, 8269.598632};

}  // namespace

double paso_en_pista(double actual, double previo, double L) {
    const double paso = actual - previo;
    if (L > 0.0) {
        // With L 1000, going from 995 to 5 is a raw difference of -990, which wraps to a step of
        // 10.
        return engine::wrap_half(paso, L);
    }
    return paso;
}

bool cruza_linea(double previo, double paso, double linea, double L) {
    // The negated comparisons also turn away NaN, which would pass a plain test for zero or less.
    if (!(paso > 0.0) || !(L > 0.0)) {
        return false;
    }
    // With L 1000, previo 995, a step of 10 and the line at 2, the forward distance is 7, so the
    // line is crossed.
    return engine::fposmod(linea - previo, L) <= paso;
}

double fraccion_cruce_ovalo(double offset, double nariz, double meta, double L, double paso) {
    if (!(paso > 0.0) || !(L > 0.0)) {
        return 0.0;
    }
    // A nose just short of the line wraps to nearly L, and taking L off makes it a small negative
    // that clamps to 0. With the nose 5 past the line after a step of 10, the share is 0.5.
    double mas_alla = engine::fposmod(offset + nariz - meta, L);
    if (mas_alla > L / 2.0) {
        mas_alla -= L;
    }
    return engine::clamp(mas_alla / paso, 0.0, 1.0);
}

double fraccion_cruce_recta(double recorrido, double nariz, double objetivo, double paso) {
    if (!(paso > 0.0)) {
        return 0.0;
    }
    return engine::clamp((recorrido + nariz - objetivo) / paso, 0.0, 1.0);
}

double mediana(std::span<double> valores) {
    if (valores.empty()) {
        return 0.0;
    }
    std::sort(valores.begin(), valores.end());
    const size_t n = valores.size();
    if (n % 2 == 1) {
        return valores[n / 2];
    }
    return (valores[n / 2 - 1] + valores[n / 2]) / 2.0;
}

double factor_relajacion(double progreso, double inicio, double duracion, double piso) {
    if (progreso < inicio) {
        return 1.0;
    }
    // A zero duration drops straight to the floor once the start is reached.
    const double caida = duracion > 0.0 ? (progreso - inicio) / duracion : 1.0;
    // Capping the floor at 1 keeps the clamp bounds in order. With inicio 0.5 and duracion 0.25, a
    // progress of 0.6 has dropped by 0.4 and gives 0.6, unless piso is higher.
    return engine::clamp(1.0 - caida, std::min(piso, 1.0), 1.0);
}

double factor_arranque(double recorrido, double factor, double metros) {
    // With metros 0 and a distance of 0 or more this answers first, so the smoothstep is not asked
    // for an empty range.
    if (recorrido >= metros) {
        return 1.0;
    }
    return engine::lerp(factor, 1.0, engine::smoothstep(0.0, metros, recorrido));
}

// Example with the rail at 0, spacing 8 and lanes 0 and 10 occupied: 0 is taken, 8 is only 2 away
// from 10, and 18 fits because a gap of exactly the spacing is enough.
double carril_libre(std::span<double> ocupados, double carril_baranda, double distancia_minima,
                    double limite) {
    if (ocupados.empty()) {
        return carril_baranda;
    }
    std::sort(ocupados.begin(), ocupados.end());
    auto encaja = [&](double candidato) {
        for (double o : ocupados) {
            if (std::abs(candidato - o) < distancia_minima) {
                return false;
            }
        }
        return true;
    };
    // Candidates in ascending order: the rail lane merged into the sorted occupied lanes
    // shifted by the spacing.
    bool baranda_probada = false;
    // The loop runs one step past the occupied lanes so that a rail lane above all the shifted
    // ones still gets its turn.
    for (size_t i = 0; i <= ocupados.size(); ++i) {
        const bool queda_ocupado = i < ocupados.size();
        const double siguiente = queda_ocupado ? ocupados[i] + distancia_minima : 0.0;
        if (!baranda_probada && (!queda_ocupado || carril_baranda <= siguiente)) {
            baranda_probada = true;
            if (carril_baranda > limite) {
                break;
            }
            if (encaja(carril_baranda)) {
                return carril_baranda;
            }
        }
        if (!queda_ocupado) {
            break;
        }
        // Candidates ascend, so once one exceeds the limit the later ones would too.
        if (siguiente > limite) {
            break;
        }
        if (encaja(siguiente)) {
            return siguiente;
        }
    }
    return std::min(ocupados.back() + distancia_minima, limite);
}

double carril_estable(std::optional<double> guardado, double nuevo, double margen) {
    if (!guardado) {
        return nuevo;
    }
    // With a stored lane of 10 and a margin of 2, a new 9 is taken at once, 11.5 is ignored and
    // 12.5 is taken.
    if (nuevo < *guardado || std::abs(nuevo - *guardado) > margen) {
        return nuevo;
    }
    return *guardado;
}

double acercar_a_baranda(double carril, double libre, double velocidad, double rapidez_max,
                         double dt) {
    if (!(carril > libre)) {
        return carril;
    }
    double paso = (carril - libre) * engine::smoothing_factor(velocidad, dt);
    if (rapidez_max > 0.0) {
        paso = std::min(paso, rapidez_max * dt);
    }
    return carril - paso;
}

double limitar_lateral(double objetivo, double carril, double k, double rapidez_max) {
    if (rapidez_max <= 0.0) {
        return objetivo;
    }
    // For a caller that moves at k times the remaining gap, limiting the gap to rapidez_max / k
    // limits the speed to rapidez_max. A limit of 6 with k 2 keeps the target within 3 units of
    // the lane.
    const double alcance = rapidez_max / std::max(k, 0.01);
    return engine::clamp(objetivo, carril - alcance, carril + alcance);
}

bool antes_en_choque(const CorredorChoque& a, const CorredorChoque& b) {
    // Being level is not transitive: at 10.0, 10.4 and 10.8 the outer pair is ordered by distance,
    // while the neighbours fall through to start lane or id. Do not hand this comparator to
    // std::sort.
    if (std::abs(a.recorrido - b.recorrido) >= EMPATE_ORDEN_CHOQUE) {
        return a.recorrido > b.recorrido;
    }
    if (a.tiene_separacion && b.tiene_separacion && a.separacion != b.separacion) {
        return a.separacion < b.separacion;
    }
    return a.id < b.id;
}

void resolver_choques(std::span<CorredorChoque> corredores, const ParametrosChoque& p, double L,
                      double dt, std::span<ResultadoChoque> resultados) {
    // Insertion sort: safe with a comparator that is not a strict weak ordering, and cheap
    // for ten runners.
    for (size_t i = 1; i < corredores.size(); ++i) {
        CorredorChoque actual = corredores[i];
        size_t j = i;
        while (j > 0 && antes_en_choque(actual, corredores[j - 1])) {
            corredores[j] = corredores[j - 1];
            --j;
        }
        corredores[j] = actual;
    }
    for (size_t i = 0; i < corredores.size() && i < resultados.size(); ++i) {
        const CorredorChoque& yo = corredores[i];
        // A runner blocked in the previous step needs a wider gap to be released, which stops it
        // flickering at the threshold. With the defaults the reach grows from 4 to 5.5.
        const double largo =
            p.frenado_longitudinal + (yo.bloqueado_antes ? p.margen_liberacion : 0.0);
        const double ancho = p.frenado_lateral + (yo.bloqueado_antes ? p.margen_liberacion : 0.0);
        bool bloqueado = false;
        double mayor_exceso = 0.0;
        double mayor_objetivo = -1e300;
        for (size_t k = 0; k < i; ++k) {
            const CorredorChoque& delante = corredores[k];
            const double ventaja = delante.recorrido - yo.recorrido;
            if (ventaja < p.brecha_minima || ventaja >= largo ||
                std::abs(delante.h_offset - yo.h_offset) >= ancho) {
                continue;
            }
            bloqueado = true;
            // Example with L 1000 and a braking length of 4: the leader at 2 allows -2, a follower
            // at 999 exceeds that by 1001, and the wrap turns it into 1. In the extra release zone
            // the excess is negative, so the runner counts as blocked without being pushed back.
            double permitido = delante.offset - p.frenado_longitudinal;
            double exceso = yo.offset - permitido;
            if (L > 0.0) {
                // Both wrapped, so two runners either side of distance 0 still compare.
                exceso = engine::wrap_half(exceso, L);
            }
            mayor_exceso = std::max(mayor_exceso, exceso);
            mayor_objetivo =
                std::max(mayor_objetivo, std::min(delante.h_offset + p.distancia_minima_lateral,
                                                  p.limite_exterior));
        }
        ResultadoChoque& r = resultados[i];
        r.bloqueado = bloqueado;
        r.retroceso =
            mayor_exceso > 0.0 ? std::min(mayor_exceso, p.velocidad_maxima_retroceso * dt) : 0.0;
        r.h_offset = yo.h_offset;
        // Blocked rivals drift outward only, covering a share of the remaining gap per step; a
        // lane already past the target stays as it is.
        if (bloqueado && !yo.es_jugador && yo.h_offset < mayor_objetivo) {
            r.h_offset = yo.h_offset + (mayor_objetivo - yo.h_offset) *
                                           engine::smoothing_factor(p.velocidad_correccion, dt);
        }
    }
}

double metros_derechos(bool hay_config, bool arena, double distancia, const MetrosDerechos& m) {
    if (!hay_config) {
        return 0.0;
    }
    if (arena) {
        return distancia < 1500.0 ? m.arena_corta : m.arena_larga;
    }
    for (int i = 0; i < 6; ++i) {
        if (std::abs(DISTANCIAS_TURF[i] - distancia) <= 1.0) {
            return m.turf[i];
        }
    }
    // A turf distance that matches no row gets no straight-start metres.
    return 0.0;
}

std::string clave_distancia(bool hay_config, bool arena, double distancia) {
    if (!hay_config) {
        return "grama_1600";
    }
    // A record outside any sane range would name a section no race can use; the default key
    // keeps the file clean. The writers only ever store one of the nine rows.
    if (!std::isfinite(distancia) || std::abs(distancia) > 1e9) {
        return "grama_1600";
    }
    // The range check above also keeps this cast within long long. On sand, 765.4 becomes
    // "arena_765".
    const long long redondeado = static_cast<long long>(engine::round_half_away(distancia));
    return std::string(arena ? "arena_" : "grama_") + std::to_string(redondeado);
}

double progreso_dificultad(int nivel, double curva) {
    // Levels 1 to 10 map to 0 to 1 and levels outside are clamped. Level 4 with a curve of 2 gives
    // (3/9) squared, about 0.11.
    const double t = engine::clamp((nivel - 1) / 9.0, 0.0, 1.0);
    return std::pow(t, curva);
}

double estamina_maxima(double base, double estamina_1, double estamina_10, double progreso) {
    // Only the ratio of the two stamina values matters: 80 and 100 give 1.25, so a base of 200 at
    // progress 0.5 becomes 225.
    const double r = estamina_1 > 0.0 ? estamina_10 / estamina_1 : 1.0;
    return base + (base * r - base) * progreso;
}

int numero_enrutador(std::string_view nombre) {
    if (!nombre.starts_with(PREFIJO_ENRUTADOR)) {
        return 0;
    }
    const std::string_view resto = nombre.substr(PREFIJO_ENRUTADOR.size());
    int numero = 0;
    // Parsing stops at the first character that is not a digit, so a trailing suffix is ignored;
    // no digits or an int overflow gives 0.
    const auto [fin, error] = std::from_chars(resto.data(), resto.data() + resto.size(), numero);
    if (error != std::errc()) {
        return 0;
    }
    return numero;
}

bool es_sorteo_valido(const engine::Dictionary& puestos, std::span<const std::string> nombres) {
    const size_t n = nombres.size();
    // Equal sizes, together with finding each name below, rule out extra entries.
    if (puestos.size() != n || n == 0) {
        return false;
    }
    std::vector<bool> usado(n + 1, false);
    for (const std::string& nombre : nombres) {
        const engine::Variant* puesto = puestos.find(engine::Variant(nombre));
        if (puesto == nullptr || !puesto->is_number()) {
            return false;
        }
        const double valor = puesto->as_real();
        // This has to precede the cast to an index: NaN fails the floor comparison and infinity
        // fails the upper bound.
        if (valor != std::floor(valor) || valor < 1.0 || valor > static_cast<double>(n)) {
            return false;
        }
        const size_t k = static_cast<size_t>(valor);
        if (usado[k]) {
            return false;
        }
        usado[k] = true;
    }
    return true;
}

}  // namespace zrv

namespace zrv {

std::string texto_numero(double valor) {
    if (!std::isfinite(valor)) {
        return std::isnan(valor) ? "nan" : (valor > 0 ? "inf" : "-inf");
    }
    // The magnitude limit keeps the cast to long long in range.
    if (valor == std::floor(valor) && std::abs(valor) < 1e15) {
        return std::to_string(static_cast<long long>(valor));
    }
    // 942.45 prints as "942.450" and loses one zero; 2.0004 prints as "2.000" and is stripped to
    // "2", point included.
    std::string s = texto_numero(valor, 3);
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s;
}

std::string texto_numero(double valor, int decimales) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimales, valor);
    return buf;
}

}  // namespace zrv
