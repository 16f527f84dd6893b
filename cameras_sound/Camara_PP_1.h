// The fixed first-person framing above and just ahead of its position reference, looking
// along the direction reference; the over-the-rider camera's approach ends in it.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene3d/Camera3D.h"

namespace zrv {

class Camara_PP_1 : public engine::Camera3D {
public:
    std::string objetivo_posicion;
    std::string objetivo_direccion;
    double altura = 7.0;
    double adelante = 1.0;
    double lado = 0.0;
    double mirar_abajo = 0.0;
    double angulo_extra = 0.0;
    double angulo_giro_maximo = 0.0;
    double velocidad_giro = 0.4;
    double _tiempo = 0.0;

    explicit Camara_PP_1(std::string name = "Camara_PP_1") : Camera3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Camara_PP_1>& info);

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Ref<engine::Node3D> posicion_, direccion_;
};

}  // namespace zrv
