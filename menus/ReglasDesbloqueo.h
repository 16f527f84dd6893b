// The distance selector's rules, apart from its controls: the nine rows, their distance keys,
// the levels reached as the progress file tells them, the win quota and the lock test.
#pragma once

#include "engine/storage/ConfigFile.h"

#include <optional>
#include <string>
#include <vector>

namespace zrv {

struct FilaDistancia {
    std::string etiqueta;
    double valor;  // track units of path to run
    int arreo;
    int estamina;
};

const std::vector<FilaDistancia>& filas_grama();  // the six turf rows, in order
const std::vector<FilaDistancia>& filas_arena();  // the three sand rows, in order

// "grama_1600", "arena_765": valor rounded half away from zero.
std::string clave_distancia(double valor, bool arena);
// The row within 0.5 of `valor` on that surface, or null.
const FilaDistancia* fila_de(double valor, bool arena);
// "1700m de arena"; the key itself when no row has it.
std::string nombre_de_clave(const std::string& clave);

struct ReglasDesbloqueo {
    std::vector<std::string> grupo_cortas{"grama_800", "arena_765", "grama_1600"};
    std::vector<std::string> grupo_medianas{"grama_2000", "arena_2294", "grama_4935"};
    std::vector<std::string> grupo_largas{"grama_5279", "grama_8270", "arena_3823"};
    int nivel_abre_medianas = 10;
    int nivel_abre_largas = 15;
    std::vector<int> umbrales{3, 6, 9, 12, 15, 19, 24};
    std::vector<int> escalones{3, 6, 10, 13, 16, 20, 24};
    std::string texto_falta_ganar = "Gana %d carreras más en los %s para seguir aquí.";
    std::string texto_falta_nivel = "Llega al nivel %d en los %s para abrir esta distancia.";

    int cupo_de_victorias(int victorias) const;
    // Open (nullopt) or the reason it is locked. `progreso` null: the file cannot be read.
    std::optional<std::string> motivo_bloqueo(const std::string& clave,
                                              const engine::ConfigFile* progreso) const;
};

// Reached level of a distance key: 1 without a file, 25 when "completada", else the larger of
// "nivel" and "nivel_alcanzado" (each 1 when absent).
int nivel_alcanzado_de(const engine::ConfigFile* progreso, const std::string& clave);
inline int victorias_de(const engine::ConfigFile* progreso, const std::string& clave) {
    return std::max(0, nivel_alcanzado_de(progreso, clave) - 1);
}

// printf-style filling of the two reason texts without handing the text to printf.
std::string rellenar(const std::string& plantilla, int numero, const std::string& nombre);

}  // namespace zrv
