// The start camera's pack framing in its plain form: no drone shot, judge, trip or rotation
// smoothing; it looks straight at the pack each frame and takes zoom input even when another
// camera is current.
#pragma once

#include "cameras_sound/EncuadreLote.h"
#include "engine/core/ClassInfo.h"
#include "engine/scene3d/Camera3D.h"

#include <string>

namespace zrv {

class Camara_Piso_Frontal : public engine::Camera3D {
public:
    std::string objetivo_node;
    double angulo_diagonal = 35.0;
    bool invertir_lado = false;
    double distancia = 45.0;
    double altura_camara = 10.0;
    double altura_de_mira = 1.5;
    bool seguir_a_todo_el_lote = true;
    double peso_del_lote = 1.0;
    bool mostrar_diagnostico = false;
    double distancia_minima = 10.0;
    double distancia_maxima = 160.0;
    double velocidad_zoom = 0.4;
    double velocidad_zoom_rueda = 40.0;
    double suavidad_zoom = 8.0;

    double _zoom_buscado = 45.0;

    explicit Camara_Piso_Frontal(std::string name = "Camara_Piso_Frontal") : Camera3D(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Camara_Piso_Frontal>& info);

    void set_distancia(double d);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(const engine::InputEvent& event) override;

private:
    engine::Ref<engine::Node3D> router_;
    EncuadreLote encuadre_;
    Pellizco pellizco_;
    bool sin_router_anotado_ = false;
    double reloj_diagnostico_ = 0.0;
};

}  // namespace zrv
