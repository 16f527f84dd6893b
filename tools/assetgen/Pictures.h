// Small picture helpers shared by the picture and model generators.
#pragma once

#include "tools/assetgen/Common.h"

#include <cstdint>
#include <vector>

namespace assetgen {

float smooth01(float x);  // smoothstep over [0, 1], clamped
std::vector<uint8_t> encode_jpg(const Picture& p, int quality);

}  // namespace assetgen
