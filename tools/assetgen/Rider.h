// The rider rig (52 humanoid bones, about 1 unit tall, facing +Z, left = +X), its whip and
// its stirrup.
#pragma once

#include "tools/assetgen/Rig.h"

#include <vector>

namespace assetgen {

// The rider's seven surfaces in rider units (made once, shared by the model and previews).
std::vector<Surface> rider_surfaces();

bool write_rider();
bool write_whip();
bool write_stirrup();

}  // namespace assetgen
