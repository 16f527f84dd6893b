// The plain horse script some older models carry: it does nothing at all.
#pragma once

#include "engine/scene3d/Node3D.h"

namespace zrv {

class Caballo final : public engine::Node3D {
public:
    Caballo() : engine::Node3D("Caballo") {}
};

}  // namespace zrv
