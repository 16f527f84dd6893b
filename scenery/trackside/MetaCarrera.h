// Where the race's real finish is and how a point of the race path faces, for the builders
// that stand beside the finish (distance posts, judges' tower).
#pragma once

#include "engine/math/Math.h"
#include "engine/scene3d/Path3D.h"

#include <string>

namespace zrv {

struct PuntoCarrera {
    engine::Vector3 posicion;   // global, on the path line
    engine::Vector3 direccion;  // unit horizontal running direction
    engine::Vector3 lateral;    // direccion × up: the right-hand side
};

// The finish distance along the path from the race manager (the straight-race finish when the
// straight race is run, else the oval finish); with `respaldo` and no manager's finish, the
// first path follower under `camino` whose name contains "Meta". −1 when none is known.
double distancia_meta(const engine::Node& desde, const engine::Path3D* camino, bool respaldo);

// The point at distance s (wrapped) and its running direction toward s + 1.
PuntoCarrera punto_de_carrera(const engine::Path3D& camino, double s);

// Forward (−z) along `direccion`, up vertical, at `origen`.
engine::Transform3D mirando_hacia(const engine::Vector3& direccion, const engine::Vector3& origen);

// A number as the log lines show it: whole numbers without decimals, else two decimals.
std::string texto_cifra(double v);

}  // namespace zrv
