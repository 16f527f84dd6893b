// The start sounds under the starting gate: a start sound drawn at random (bells struck on the
// gate's countdown, or a ring with the gate sound), the gate sound 1 s before the release, and
// the race music, held silent until just after the release. Runs while the tree is paused so
// the race music stays stopped on the start screen.
#pragma once

#include "engine/audio/AudioStreamPlayer.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace zrv {

class SonidoLargada : public engine::AudioStreamPlayer {
public:
    static constexpr const char* CLAVE_LARGADA = "zrv_ultima_largada";
    static constexpr const char* CLAVE_MUSICA = "zrv_ultima_musica";

    std::string sonido_campanada;  // empty: Sonidos/campanada.ogg
    std::string sonido_gatera;     // empty: Sonidos/gatera.ogg
    double volumen_campanada_db = 0.0;
    double volumen_gatera_db = 0.0;
    int numero_campanadas = 3;
    double intervalo_campanadas = 0.6;
    double pausa_entre = 0.3;
    double segundos_gatera_antes = 1.0;
    double segundos_musica_despues = 0.5;
    std::vector<std::string> lista_campanadas = {"Sonidos/campanada.ogg",
                                                 "Sonidos/Campanada_Grave.ogg"};
    std::vector<std::string> lista_timbres = {"Sonidos/Timbre_Hipodromo.ogg",
                                              "Sonidos/Timbre_Clasico.ogg"};
    double volumen_timbre_db = 0.0;
    std::vector<std::string> lista_musicas;
    bool musica_en_bucle = true;

    bool _vi_conteo = false;
    int _siguiente = 0;
    bool _gatera_sonada = false;
    bool _timbre_sonado = false;
    bool _musica_lista = false;
    double _t_despues = 0.0;
    std::string _sorteada;  // path of the start sound drawn, "" when none

    explicit SonidoLargada(std::string name = "SonidoLargada") : AudioStreamPlayer(std::move(name)) {}
    static void bind_class(engine::ClassInfo<SonidoLargada>& info);

    const std::vector<engine::AudioStreamPlayer*>& campanadas() const { return campanadas_; }
    engine::AudioStreamPlayer* gatera() const { return gatera_; }
    engine::AudioStreamPlayer* timbre() const { return timbre_; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void sortear_musica(engine::AudioStreamPlayer& musica);

    std::vector<engine::AudioStreamPlayer*> campanadas_;
    engine::AudioStreamPlayer* gatera_ = nullptr;
    engine::AudioStreamPlayer* timbre_ = nullptr;
    engine::Ref<engine::AudioStreamPlayer> musica_;
};

}  // namespace zrv
