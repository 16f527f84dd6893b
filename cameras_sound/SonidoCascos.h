// Looped hoof beats under a horse router: they follow the horse's speed, quicken and grow
// louder toward the finish, and slow down and fade after the player's finish.
#pragma once

#include "engine/audio/AudioStreamPlayer.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <string>

namespace zrv {

class SonidoCascos : public engine::AudioStreamPlayer {
public:
    std::string sonido;  // empty: Sonidos/cascos.ogg
    double volumen_db = 4.0;
    double volumen_extra_final = 6.0;
    double volumen_final_db = -20.0;
    double ritmo_normal = 1.0;
    double ritmo_final = 1.4;
    double ritmo_reposo = 0.6;
    double segundos_hasta_reposo = 6.0;
    double metros_empieza_aceleracion = 400.0;
    double metros_ritmo_maximo = 100.0;
    double suavizado = 3.0;
    double velocidad_para_silencio = 1.0;

    double _velocidad = 0.0;

    explicit SonidoCascos(std::string name = "SonidoCascos") : AudioStreamPlayer(std::move(name)) {}
    static void bind_class(engine::ClassInfo<SonidoCascos>& info);

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    engine::Ref<engine::Node> jockey_;
    engine::Vector3 posicion_previa_{0.0f};
    bool termino_ = false;
    double ritmo_al_terminar_ = 1.0;
    double volumen_al_terminar_ = 0.0;
    double t_terminado_ = 0.0;
};

}  // namespace zrv
