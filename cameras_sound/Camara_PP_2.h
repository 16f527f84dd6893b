// The over-the-rider camera: high above and to the right of its position reference, looking
// down the track with a slow sway, raised by wheel or pinch; each time it becomes current it
// flies in from far behind and ends in the first-person framing plus its own raise.
#pragma once

#include "cameras_sound/CamaraMontada.h"

namespace zrv {

class Camara_PP_2 : public CamaraMontada {
public:
    std::string objetivo_posicion;
    std::string objetivo_direccion;
    double altura = 16.0;
    double adelante = 6.0;
    double lado = 7.0;
    double mirar_abajo = 25.0;
    double angulo_extra = 0.0;
    double angulo_giro_maximo = 25.0;
    double velocidad_giro = 0.8;
    double altura_maxima = 60.0;
    double mirar_abajo_arriba = 55.0;
    double paso_rueda = 4.0;
    double velocidad_pellizco = 0.1;
    double suavidad_subida = 8.0;
    int orden_de_movimiento = 100;
    double suavidad_giro = 3.0;
    bool hacer_panoramica = true;
    double distancia_panoramica = 50.0;
    double altura_panoramica = 40.0;
    double altura_de_paso = 22.0;
    double mirar_adelante = 30.0;
    double metros_del_viaje = 0.0;
    double parte_acercandose = 0.7;
    double duracion_acercamiento = 7.0;
    std::string camara_donde_termina;

    double _tiempo = 0.0;
    double _subida = 0.0;
    double _subida_buscada = 0.0;

    explicit Camara_PP_2(std::string name = "Camara_PP_2") : CamaraMontada(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Camara_PP_2>& info);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(const engine::InputEvent& event) override;

private:
    engine::Node* camara_final();

    engine::Ref<engine::Node3D> posicion_, direccion_;
    engine::Ref<engine::Node> final_;
    bool final_buscada_ = false;
    bool aviso_dado_ = false;
    Pellizco pellizco_;
};

}  // namespace zrv
