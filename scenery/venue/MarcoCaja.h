// Where a placeholder box puts its dressing: the box's frame without scale, optionally turned
// half a turn about the vertical, with its footprint in metres.
#pragma once

#include "engine/math/Math.h"

namespace zrv {

struct MarcoCaja {
    engine::Transform3D marco;  // global, orthonormal
    float ancho = 0.0f;         // W, along the frame's x
    float fondo = 0.0f;         // D, along the frame's z
};

struct ReglaMarco {
    bool girar = false;          // half a turn about the global vertical through the origin
    bool escalar_fondo = true;   // the stands take the depth as stored
    bool fijar_altura = false;   // the winners' enclosure stands at a fixed global height
    float altura = 0.0f;
};

MarcoCaja marco_de_caja(const engine::Transform3D& global, float ancho, float fondo, const ReglaMarco& regla);

}  // namespace zrv
