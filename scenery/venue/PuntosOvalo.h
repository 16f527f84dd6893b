// Points evenly spaced by arc length along an ellipse, for fence posts: from (rx, 0) toward +z.
#pragma once

#include "engine/math/Math.h"

#include <vector>

namespace zrv {

struct PuntoOvalo {
    engine::Vector3 punto;  // y = 0
    double distancia = 0.0;  // along the oval from (rx, 0)
};

struct Ovalo {
    std::vector<PuntoOvalo> puntos;  // at least 8
    double perimetro = 0.0;
};

Ovalo puntos_ovalo(double rx, double rz, double paso);

}  // namespace zrv
