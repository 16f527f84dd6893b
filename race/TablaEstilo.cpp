/*
 * Maps a race distance to its table index and its group, and flattens a style record, multipliers
 * included, into a single dictionary level.
 */
#include "race/TablaEstilo.h"

#include <cmath>
#include <cstdlib>

namespace zrv {

int indice_distancia_estilo(double metros) {
    // Truncate toward zero; NaN and absurd sizes land on the nearest end of the table.
    const double acotado = std::isfinite(metros) ? std::fmax(-1e9, std::fmin(metros, 1e9)) : 0.0;
    // The cast relies on the clamp above: a double outside the range of long long has no defined
    // conversion.
    const long long m = static_cast<long long>(acotado);
    int mejor = 0;
    for (int i = 1; i < NUM_DISTANCIAS_ESTILO; ++i) {
        // The strict comparison keeps the earlier entry: 1750 is 50 from both 1700 and 1800 and
        // gives 1700.
        if (std::llabs(DISTANCIAS_ESTILO[i] - m) < std::llabs(DISTANCIAS_ESTILO[mejor] - m)) {
            mejor = i;
        }
    }
    return mejor;
}

int grupo_de_distancia(int distancia) {
    if (distancia > 1800) {
        return 2;
    }
    if (distancia > 1200) {
        return 1;
    }
    return 0;
}

engine::Dictionary a_diccionario(const RegistroEstilo& r) {
    engine::Dictionary d;
    d.set("salida", r.salida);
    d.set("llegada", r.llegada);
    d.set("cambio", r.cambio);
    d.set("fuerza_inicio", r.m.fuerza_inicio);
    d.set("empuje_inicio", r.m.empuje_inicio);
    d.set("gasto_inicio", r.m.gasto_inicio);
    d.set("fuerza_final", r.m.fuerza_final);
    d.set("empuje_final", r.m.empuje_final);
    d.set("gasto_final", r.m.gasto_final);
    return d;
}

}  // namespace zrv
