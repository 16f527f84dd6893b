/*
 * Stores the chosen race and fills it from a row of CARRERAS, either directly for the menu or
 * after matching a host's message against the table. Both ways copy the riding limits from the
 * row, so the limits agree with the oval and the distance. The outgoing dictionary uses the same
 * keys that the receiving side reads.
 */
#include "race/ConfiguracionCarrera.h"

#include "engine/core/Log.h"

#include <cmath>

namespace zrv {

// The table holds track units, not the label: turf with 1600.3 finds the row labelled 1200m, since
// 1600 is 0.3 away and the default tolerance is 0.5. NaN fails the comparison on each row and ends
// at null.
const FilaCarrera* buscar_carrera(bool arena, double distancia_metros, double tolerancia) {
    for (const FilaCarrera& fila : CARRERAS) {
        if (fila.arena == arena && std::abs(fila.distancia_metros - distancia_metros) <= tolerancia) {
            return &fila;
        }
    }
    return nullptr;
}

void ConfiguracionCarrera::bind_class(engine::ClassInfo<ConfiguracionCarrera>& clase) {
    clase.tunable("distancia_metros", &ConfiguracionCarrera::distancia_metros);
    clase.tunable("pista_arena", &ConfiguracionCarrera::pista_arena);
    clase.tunable("modo_recta", &ConfiguracionCarrera::modo_recta);
    clase.tunable("modo_vuelta_completa", &ConfiguracionCarrera::modo_vuelta_completa);
    clase.tunable("distancia_elegida", &ConfiguracionCarrera::distancia_elegida);
    clase.tunable("arreo_limite", &ConfiguracionCarrera::arreo_limite);
    clase.tunable("estamina_base", &ConfiguracionCarrera::estamina_base);
}

// Every field is written, so nothing from an earlier race or a host's full-lap request stays
// behind.
void ConfiguracionCarrera::aplicar_carrera(const FilaCarrera& fila) {
    pista_arena = fila.arena;
    distancia_metros = fila.distancia_metros;
    distancia_elegida = true;
    modo_recta = fila.modo_recta;
    modo_vuelta_completa = false;
    arreo_limite = fila.arreo_limite;
    estamina_base = fila.estamina_base;
}

bool ConfiguracionCarrera::aplicar_configuracion_remota(const engine::Dictionary& mensaje) {
    const bool arena = mensaje.get("pista_arena", false).as_bool();
    const engine::Variant* distancia = mensaje.find("distancia_metros");
    // A missing or non-numeric distance falls back to the one already held, which must still match
    // a row of the requested oval.
    const double metros =
        (distancia != nullptr && distancia->is_number()) ? distancia->as_real() : distancia_metros;
    const FilaCarrera* fila = buscar_carrera(arena, metros);
    if (fila == nullptr) {
        engine::log_warn("ZRV-Config", "configuracion remota rechazada: no es una de las nueve "
                                       "carreras");
        return false;
    }
    // The row, not the message, gives the numbers: a host cannot push a limit or a stamina
    // that no race has, nor the straight race on sand.
    pista_arena = fila->arena;
    distancia_metros = fila->distancia_metros;
    // The straight race only when the host asks for it and the row is the straight race; a
    // message without the flag races the oval.
    modo_recta = fila->modo_recta && mensaje.get("modo_recta", false).as_bool();
    arreo_limite = fila->arreo_limite;
    estamina_base = fila->estamina_base;
    modo_vuelta_completa = mensaje.get("modo_vuelta_completa", false).as_bool();
    distancia_elegida = mensaje.get("distancia_elegida", true).as_bool();
    return true;
}

// arreo_limite and estamina_base travel too, but aplicar_configuracion_remota ignores them and
// reads its own row.
engine::Dictionary ConfiguracionCarrera::configuracion_para_enviar() const {
    engine::Dictionary d;
    d.set("distancia_metros", distancia_metros);
    d.set("modo_recta", modo_recta);
    d.set("modo_vuelta_completa", modo_vuelta_completa);
    d.set("pista_arena", pista_arena);
    d.set("arreo_limite", arreo_limite);
    d.set("estamina_base", estamina_base);
    d.set("distancia_elegida", distancia_elegida);
    return d;
}

}  // namespace zrv
