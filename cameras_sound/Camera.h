// The overhead camera: straight above the horse at a height the player changes by pinch or
// wheel, current or not. It keeps running while the tree is paused.
#pragma once

#include "cameras_sound/KitCamara.h"
#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Camera3D.h"

#include <string>

namespace zrv {

class Camera : public engine::Camera3D {
public:
    std::string objetivo_node;
    double altura = 160.0;
    double altura_minima = 25.0;
    double altura_maxima = 350.0;
    double velocidad_zoom = 0.4;
    double velocidad_zoom_rueda = 40.0;
    double suavidad_zoom = 8.0;
    bool centrar_en_caballo = true;
    double ajuste_adelante = 0.0;

    double _altura_buscada = 160.0;

    explicit Camera(std::string name = "Camera") : Camera3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Camera>& info);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(const engine::InputEvent& event) override;

private:
    void colocar();
    double limitar(double h) const { return std::clamp(h, altura_minima, std::max(altura_minima, altura_maxima)); }

    engine::Ref<engine::Node3D> objetivo_;
    engine::Ref<engine::Node3D> modelo_;
    Pellizco pellizco_;
};

}  // namespace zrv
