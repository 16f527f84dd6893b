// The coat painter's hair grain made in code instead of loaded: a seamless fractal gradient
// noise picture and a seamless normal map made from the same noise. Deterministic (seed 7), so
// every load paints the same grain.
#pragma once

#include "engine/resources/Image.h"

#include <memory>

namespace zrv {

struct PeloGenerado {
    std::shared_ptr<engine::Image> pelo;    // grey, RGB8, mean about 0.5
    std::shared_ptr<engine::Image> normal;  // tangent-space normal map, RGB8, green up
};

inline constexpr int LADO_PELO = 256;
inline constexpr std::uint32_t SEMILLA_PELO = 7;

// `periodo` is the size of the coarsest noise cell in texels / 8 (at least 0.5 is used),
// `octavas` 1 to 6 (clamped), persistence 0.55; `relieve` is the bump strength.
PeloGenerado generar_pelo(double periodo, int octavas, double relieve);

}  // namespace zrv
