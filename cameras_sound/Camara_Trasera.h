// Straight above a target at a fixed height, with global offsets.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/Camera3D.h"

#include <string>

namespace zrv {

class Camara_Trasera : public engine::Camera3D {
public:
    std::string objetivo_node;
    double altura = 40.0;
    double desplazamiento_x = 0.0;
    double desplazamiento_z = 0.0;

    explicit Camara_Trasera(std::string name = "Camara_Trasera") : Camera3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Camara_Trasera>& info);

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Ref<engine::Node3D> objetivo_;
};

}  // namespace zrv
