// A fixed chase shot behind and above a target, turned by an extra angle; no smoothing, no input.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene3d/Camera3D.h"

#include <string>

namespace zrv {

class Camara_Jugador : public engine::Camera3D {
public:
    std::string objetivo_path;
    double distancia = 8.0;
    double altura = 3.0;
    double angulo_extra = 0.0;

    explicit Camara_Jugador(std::string name = "Camara_Jugador") : Camera3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Camara_Jugador>& info);

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Ref<engine::Node3D> objetivo_;
};

}  // namespace zrv
