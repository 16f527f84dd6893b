// A stand-in for a model's mesh: a box of a given size around the node's origin, visible or
// not like any 3D node. Tests and scenes without generated models hang these under a horse's
// model so the nose lead and the distributor's body box have something to measure.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Node3D.h"

namespace zrv {

class CajaSustituta final : public engine::Node3D {
public:
    engine::Vector3 tamano{1.0f, 1.0f, 1.0f};  // m, full width, height and depth
    engine::Vector3 centro{0.0f, 0.0f, 0.0f};  // m, box centre in the node's own frame

    static void bind_class(engine::ClassInfo<CajaSustituta>& clase);

    explicit CajaSustituta(std::string nombre = "CajaSustituta")
        : engine::Node3D(std::move(nombre)) {}
};

}  // namespace zrv
