// The crowd under a horse router: a murmur that swells over the leader's last 400 m, a finish
// roar started so that its loudest moment meets the leader at the post, a short climax when the
// photo is taken or the player finishes, and the ducking of the race music.
#pragma once

#include "engine/audio/AudioStreamPlayer.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <string>

namespace zrv {

class SonidoPublico : public engine::AudioStreamPlayer {
public:
    std::string murmullo;       // empty: Sonidos/publico_murmullo.ogg
    std::string grito_llegada;  // empty: Sonidos/publico_llegada.ogg
    double volumen_murmullo_db = -4.0;
    double subida_final_db = 10.0;
    double metros_empieza_subida = 400.0;
    double metros_empieza_bulla = 250.0;
    double segundos_hasta_pico = 9.5;
    double volumen_grito_inicio_db = -8.0;
    double volumen_grito_pico_db = 4.0;
    double volumen_grito_final_db = -30.0;
    double volumen_despues_db = -10.0;
    double musica_bajada_final_db = -10.0;
    double musica_bajada_climax_db = -30.0;
    double duracion_climax = 1.5;
    double segundos_relevo = 4.0;
    double suavizado = 2.0;

    double _musica_volumen = 0.0;
    bool _grito_sonado = false;
    bool _en_climax = false;
    double _t_climax = 0.0;
    double _velocidad = 0.0;

    explicit SonidoPublico(std::string name = "SonidoPublico") : AudioStreamPlayer(std::move(name)) {}
    static void bind_class(engine::ClassInfo<SonidoPublico>& info);

    engine::AudioStreamPlayer* grito() const { return grito_; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void empezar_grito(double db, double desde);

    engine::AudioStreamPlayer* grito_ = nullptr;
    engine::Ref<engine::Node> jockey_;
    engine::Ref<engine::Node> foto_;
    engine::Ref<engine::AudioStreamPlayer> musica_;
    engine::Vector3 posicion_previa_{0.0f};
};

// Speed of a carrier from its move over one frame; false when it is no plausible speed (a
// router moved back to the start) or the frame has no time.
bool velocidad_de_paso(const engine::Vector3& antes, const engine::Vector3& ahora, double delta,
                       double& velocidad);

}  // namespace zrv
