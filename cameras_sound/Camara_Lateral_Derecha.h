// The side camera beside and ahead of the player's horse, looking back at it, with wheel and
// pinch zoom; each time it becomes current it flies in from a wide framing.
#pragma once

#include "cameras_sound/CamaraMontada.h"

namespace zrv {

class Camara_Lateral_Derecha : public CamaraMontada {
public:
    double distancia = 40.0;
    double altura = 15.0;
    double lado = 1.0;
    double adelante = 25.0;
    double angulo_extra = 0.0;
    double altura_de_mira = 1.5;
    double altura_minima = 12.0;
    double zoom = 1.0;
    double zoom_minimo = 0.25;
    double zoom_maximo = 2.5;
    double paso_zoom_rueda = 0.12;
    double velocidad_zoom = 0.004;
    double suavidad_zoom = 8.0;
    bool centrar_en_caballo = true;
    double suavidad_giro = 3.0;
    bool hacer_panoramica = true;
    double zoom_inicio_panoramica = 2.2;
    double zoom_final_panoramica = 0.4;
    double parte_acercandose = 0.65;
    double metros_del_viaje = 0.0;
    double duracion_acercamiento = 7.0;

    double _zoom_buscado = 1.0;

    explicit Camara_Lateral_Derecha(std::string name = "CamaraJugador_LateralD")
        : CamaraMontada(std::move(name)) {}
    static void bind_class(engine::ClassInfo<Camara_Lateral_Derecha>& info);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(const engine::InputEvent& event) override;

private:
    void limitar() { _zoom_buscado = std::clamp(_zoom_buscado, zoom_minimo, zoom_maximo); }

    engine::Ref<engine::Node3D> modelo_;
    Pellizco pellizco_;
};

}  // namespace zrv
