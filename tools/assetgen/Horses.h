// The breed models, their tack, data and scenes (index 0..3: americano, arabe, cuartomilla,
// ingles), and the saddle's material file.
#pragma once

namespace assetgen {

bool write_breed(int index);
bool write_saddle_material();

}  // namespace assetgen
