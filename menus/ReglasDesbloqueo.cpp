/*
 * Decides whether a distance may be raced and, if not, words the reason for the player. Two fixed
 * tables give the rows, and clave_distancia turns a row's length and surface into the text key
 * shared by the unlock groups and the sections of the progress file. motivo_bloqueo finds a key in
 * its group, reads the level or wins of the distance before it, and compares them with a gate
 * level or a win quota. Its reason goes through rellenar, with nombre_de_clave turning the key
 * back into a label. Nothing here is kept between calls, so a result is as fresh as the ConfigFile
 * passed in.
 */
#include "menus/ReglasDesbloqueo.h"

#include <algorithm>
#include <cmath>

namespace zrv {

const std::vector<FilaDistancia>& filas_grama() {
    static const std::vector<FilaDistancia> filas = {
        {"800m", 800.0, 60, 80},          {"1200m", 1600.0, 40, 100},
        {"1600m", 2000.0, 50, 120},       {"1800m", 4934.799316, 60, 140},
        {"2000m", 5279.299316, 70, 160},  {"3000m", 8269.598632, 80, 200},
    };
    return filas;
}

const std::vector<FilaDistancia>& filas_arena() {
    static const std::vector<FilaDistancia> filas = {
        {"1100m", 764.5, 60, 100},
        {"1700m", 2293.5, 50, 150},
        {"2500m", 3822.5, 65, 175},
    };
    return filas;
}

// The rounding fixes the spelling that the groups rely on: 764.5 on sand gives "arena_765" and
// 4934.799316 on turf gives "grama_4935". Changing a valor in the tables can therefore change its
// key, and the groups and saved sections would no longer match it.
std::string clave_distancia(double valor, bool arena) {
    return std::string(arena ? "arena_" : "grama_") +
           std::to_string(static_cast<long long>(std::round(valor)));
}

// The pointer leads into a static table, so it stays valid after the call.
const FilaDistancia* fila_de(double valor, bool arena) {
    for (const FilaDistancia& f : arena ? filas_arena() : filas_grama()) {
        if (std::abs(f.valor - valor) <= 0.5) {
            return &f;
        }
    }
    return nullptr;
}

std::string nombre_de_clave(const std::string& clave) {
    for (bool arena : {false, true}) {
        for (const FilaDistancia& f : arena ? filas_arena() : filas_grama()) {
            if (clave_distancia(f.valor, arena) == clave) {
                return arena ? f.etiqueta + " de arena" : f.etiqueta;
            }
        }
    }
    return clave;
}

int nivel_alcanzado_de(const engine::ConfigFile* progreso, const std::string& clave) {
    if (progreso == nullptr) {
        return 1;
    }
    if (progreso->get_value(clave, "completada", false).as_bool()) {
        return 25;
    }
    // Two keys are compared because a player may have picked a level below the best one: "nivel" 3
    // with "nivel_alcanzado" 9 counts as 9.
    return static_cast<int>(std::max(progreso->get_value(clave, "nivel", 1).as_int(),
                                     progreso->get_value(clave, "nivel_alcanzado", 1).as_int()));
}

std::string rellenar(const std::string& plantilla, int numero, const std::string& nombre) {
    std::string out;
    bool numero_puesto = false;
    for (size_t i = 0; i < plantilla.size(); ++i) {
        if (plantilla[i] == '%' && i + 1 < plantilla.size()) {
            char c = plantilla[i + 1];
            // Just the first %d takes the number; a later one is copied as it stands, while %s is
            // filled wherever it appears. Inserted text is not scanned again, so a percent sign
            // inside the name is harmless.
            if (c == 'd' && !numero_puesto) {
                out += std::to_string(numero);
                numero_puesto = true;
                ++i;
                continue;
            }
            if (c == 's') {
                out += nombre;
                ++i;
                continue;
            }
            if (c == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += plantilla[i];
    }
    return out;
}

int ReglasDesbloqueo::cupo_de_victorias(int victorias) const {
    size_t n = std::min(umbrales.size(), escalones.size());
    int cupo = 0;
    for (size_t i = 0; i < n; ++i) {
        // No break: the last threshold met wins, which needs umbrales in ascending order. With the
        // defaults 8 wins give 6 and 9 wins give 10; below 3 wins the quota is 0.
        if (umbrales[i] <= victorias) {
            cupo = escalones[i];
        }
    }
    return cupo;
}

std::optional<std::string> ReglasDesbloqueo::motivo_bloqueo(
    const std::string& clave, const engine::ConfigFile* progreso) const {
    const std::vector<std::string>* grupos[] = {&grupo_cortas, &grupo_medianas, &grupo_largas};
    for (int g = 0; g < 3; ++g) {
        const std::vector<std::string>& grupo = *grupos[g];
        auto it = std::find(grupo.begin(), grupo.end(), clave);
        if (it == grupo.end()) {
            continue;
        }
        // The first key of a group is gated by the level reached on the first key of the group
        // before it; the first group has no gate. By default "grama_2000" opens at level 10 on
        // "grama_800".
        if (it == grupo.begin()) {
            if (g == 0) {
                return std::nullopt;
            }
            const std::vector<std::string>& anterior = *grupos[g - 1];
            if (anterior.empty()) {
                return std::nullopt;
            }
            int requerido = g == 1 ? nivel_abre_medianas : nivel_abre_largas;
            if (nivel_alcanzado_de(progreso, anterior.front()) >= requerido) {
                return std::nullopt;
            }
            return rellenar(texto_falta_nivel, requerido, nombre_de_clave(anterior.front()));
        }
        const std::string& previa = *(it - 1);
        int ganadas_previa = victorias_de(progreso, previa);
        int cupo = cupo_de_victorias(ganadas_previa);
        int tope = escalones.empty() ? 0 : escalones.back();
        // Open while this distance has fewer wins than the quota earned on the previous one, or
        // for good once the last step is reached. With 9 wins before it the quota is 10: 9 wins
        // here leave it open, 10 lock it until the next threshold, 12, so the text asks for 3
        // more.
        if (cupo > victorias_de(progreso, clave) || (!escalones.empty() && cupo >= tope)) {
            return std::nullopt;
        }
        int siguiente = ganadas_previa + 1;
        for (int u : umbrales) {
            if (u > ganadas_previa) {
                siguiente = u;
                break;
            }
        }
        return rellenar(texto_falta_ganar, std::max(1, siguiente - ganadas_previa),
                        nombre_de_clave(previa));
    }
    // A key that is in none of the groups is not locked.
    return std::nullopt;
}

}  // namespace zrv
