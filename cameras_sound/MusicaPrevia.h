// The menu song of the race scene: plays on the start screen, fades out when the race starts,
// comes back during pauses and for good after the finish, where it replaces the race music.
// The song and its position are carried across reloads from the start screen in process-wide
// metadata, so changing distance or level does not restart it.
#pragma once

#include "engine/audio/AudioStreamPlayer.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace zrv {

class MusicaPrevia : public engine::AudioStreamPlayer {
public:
    static constexpr double SILENCIO = -60.0;
    static constexpr const char* CLAVE_POS = "zrv_musica_previa_pos";
    static constexpr const char* CLAVE_CANCION = "zrv_musica_previa_cancion";
    static constexpr const char* CLAVE_ULTIMA = "zrv_ultima_previa";

    std::string archivo_musica = "Sonidos/Beneath_the_Bit.ogg";
    std::vector<std::string> lista_canciones = {"Sonidos/Beneath_the_Bit.ogg",
                                                "Sonidos/Recta_Final.ogg"};
    double volumen_musica = 6.0;
    double segundos_para_apagarse = 2.5;
    double segundos_para_entrar = 1.5;
    bool sonar_en_pausa = true;
    double segundos_en_pausa = 0.8;
    bool sonar_despues_de_meta = true;

    std::string _estado = "antes";
    double _t = 0.0;
    double _desde = SILENCIO;
    std::string _cancion_actual;
    bool _habia_pantalla = false;

    explicit MusicaPrevia(std::string name = "MusicaPrevia") : AudioStreamPlayer(std::move(name)) {}
    static void bind_class(engine::ClassInfo<MusicaPrevia>& info);

    void _cancion_terminada();

protected:
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

private:
    std::string sortear();
    bool poner_cancion(const std::string& ruta);
    void cambiar(const std::string& estado);
    void subir(double d);
    bool bajar(double d);  // true once silent and paused
    bool empezo_carrera() const;
    bool llego_meta() const;

    bool muerta_ = false;
    engine::Ref<engine::Node> pantalla_;
    engine::Ref<engine::Node> publico_;
    engine::Ref<engine::Node> jockey_;
    engine::Ref<engine::Node> gate_;
    engine::Ref<engine::AudioStreamPlayer> musica_carrera_;
};

}  // namespace zrv
