// The one record of the race the player has chosen: which oval, how far, and two per-distance
// riding limits. A process-wide singleton under /root, so a choice survives the scene reload
// it triggers; the distance menu and a multiplayer guest write it, nearly everything reads it.
// The nine races the game offers live here once, for the menu and for checking what a host
// sends.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"

#include <span>

namespace zrv {

struct FilaCarrera {
    const char* etiqueta;     // the label the player sees
    bool arena;               // sand oval
    double distancia_metros;  // track units run (the straight race's 800 is nominal)
    bool modo_recta;
    int arreo_limite;
    double estamina_base;
    const char* clave;  // progress-file section
};

inline constexpr FilaCarrera CARRERAS[9] = {
    {"800m", false, 800.0, true, 60, 80.0, "grama_800"},
    {"1200m", false, 1600.0, false, 40, 100.0, "grama_1600"},
    {"1600m", false, 2000.0, false, 50, 120.0, "grama_2000"},
    {"1800m", false, 4934.799316, false, 60, 140.0, "grama_4935"},
    {"2000m", false, 5279.299316, false, 70, 160.0, "grama_5279"},
    {"3000m", false, 8269.598632, false, 80, 200.0, "grama_8270"},
    {"1100m", true, 764.5, false, 60, 100.0, "arena_765"},
    {"1700m", true, 2293.5, false, 50, 150.0, "arena_2294"},
    {"2500m", true, 3822.5, false, 65, 175.0, "arena_3823"},
};

// The row of that oval whose distance lies within `tolerancia`; null when none does (NaN and
// infinities included).
const FilaCarrera* buscar_carrera(bool arena, double distancia_metros, double tolerancia = 0.5);

class ConfiguracionCarrera final : public engine::Node {
public:
    double distancia_metros = 1600.0;  // track units
    bool pista_arena = false;
    bool modo_recta = false;  // the straight race is requested
    bool modo_vuelta_completa = false;
    bool distancia_elegida = false;
    int arreo_limite = 30;
    double estamina_base = 100.0;

    static void bind_class(engine::ClassInfo<ConfiguracionCarrera>& clase);

    ConfiguracionCarrera() : engine::Node("ConfiguracionCarrera") {}

    // The distance menu's write of one row (the caller reloads the scene afterwards).
    void aplicar_carrera(const FilaCarrera& fila);

    // A host's configuration as a guest receives it: accepted only when its oval and distance
    // are one of the nine races; the numbers then come from that row, the straight race only
    // when both the row and the message say so. Returns false, changing nothing, otherwise.
    bool aplicar_configuracion_remota(const engine::Dictionary& mensaje);

    // The seven fields a host sends.
    engine::Dictionary configuracion_para_enviar() const;
};

}  // namespace zrv
