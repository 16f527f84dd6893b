// The starter's podium and bell as plain functions: where the podium stands beside the gate and
// which way it faces, the pieces of the podium and of the blocky judge grouped by material key,
// and the moment the judge rings the bell. JuezPartida and Juez_Partida apply them.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/ArrayMesh.h"

#include <string>
#include <utility>
#include <vector>

namespace zrv {

// One frame of the judge's bell: true when it rings in this frame. Re-arms while the countdown
// shows more than `segundos_antes`; never rings before the hold (0.0) or after the release.
bool tocar_timbre(bool largaron, double conteo_restante, double segundos_antes, bool& ya_toco);

// Global placement of the podium. `C` is the course centre, `P` the path point `adelante` metres
// ahead of the gate's follower and `Q` the point 1 m further.
engine::Transform3D ubicar_podio(const engine::Vector3& C, const engine::Vector3& P,
                                 const engine::Vector3& Q, double distancia_a_la_baranda);

struct ParametrosPodio {
    double escala_juez = 3.4;
    double altura_plataforma = 3.0;
    double ancho_plataforma = 5.0;
    double alto_baranda = 2.4;
    bool poner_juez = true;
    bool poner_techito = false;
};

// Material keys in build order.
inline constexpr const char* CLAVES_PODIO[6] = {"estructura", "detalle", "techito",
                                                "saco",       "pantalon", "piel"};

// The podium's geometry per material key, only keys that received geometry, in key order.
std::vector<std::pair<std::string, engine::SurfaceArrays>> geometria_podio(const ParametrosPodio& p);

int peldanos_escalera(double altura_plataforma);  // rung divisions m (m − 1 rungs)

}  // namespace zrv
