// The data file the asset generator writes beside each horse model (reins table, stirrup bar,
// saddle-cloth placement): found from any node inside the model through the model's file path.
#pragma once

#include "engine/core/Node.h"
#include "engine/resources/JsonDocument.h"

#include <memory>

namespace zrv {

// "<model>.datos.json" of the nearest ancestor (or `desde` itself) instanced from a .glb; null
// when there is none or it cannot be read.
std::shared_ptr<engine::JsonDocument> datos_del_modelo(const engine::Node& desde);

}  // namespace zrv
