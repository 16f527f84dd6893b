// The starter judge and the sand-track ring.
#pragma once

namespace assetgen {

bool write_judge();
bool write_sand_track();
bool write_ground();

}  // namespace assetgen
