// Which stands carry a clock tower: by default one per side of the track, on the first stand
// (in child order) that spans the middle of that side's row of stands.
#pragma once

#include "engine/math/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace zrv {

struct CajaTorre {
    std::string nombre;
    engine::Transform3D marco;  // the stand's frame (global, orthonormal, turned)
    engine::Vector3 origen;     // the box's global origin
    float ancho = 0.0f;         // scaled width
};

struct ReglasTorre {
    bool poner = true;
    bool al_centro = true;
    std::string solo_en;
};

// Per stand: the tower's x in the stand's frame, or nothing.
std::vector<std::optional<float>> repartir_torres(const std::vector<CajaTorre>& cajas, const ReglasTorre& reglas);

}  // namespace zrv
