/*
 * Setup draws one start sound from the bells and rings together, and that draw decides whether
 * bell players or a single ring player are created. Each frame then reads the parent gate's
 * countdown and release flag. The music part runs first, even while paused; the countdown part
 * below it stops at a pause and after the release. Latches such as _siguiente and _gatera_sonada
 * keep a sound from being triggered twice.
 */
#include "cameras_sound/SonidoLargada.h"

#include "cameras_sound/SorteoSonido.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"

#include <algorithm>

namespace zrv {

void SonidoLargada::bind_class(engine::ClassInfo<SonidoLargada>& info) {
    using S = SonidoLargada;
    info.tunable("sonido_campanada", &S::sonido_campanada)
        .tunable("sonido_gatera", &S::sonido_gatera)
        .tunable("volumen_campanada_db", &S::volumen_campanada_db)
        .tunable("volumen_gatera_db", &S::volumen_gatera_db)
        .tunable("numero_campanadas", &S::numero_campanadas)
        .tunable("intervalo_campanadas", &S::intervalo_campanadas)
        .tunable("pausa_entre", &S::pausa_entre)
        .tunable("segundos_gatera_antes", &S::segundos_gatera_antes)
        .tunable("segundos_musica_despues", &S::segundos_musica_despues)
        .tunable("lista_campanadas", &S::lista_campanadas)
        .tunable("lista_timbres", &S::lista_timbres)
        .tunable("volumen_timbre_db", &S::volumen_timbre_db)
        .tunable("lista_musicas", &S::lista_musicas)
        .tunable("musica_en_bucle", &S::musica_en_bucle)
        .tunable("_vi_conteo", &S::_vi_conteo)
        .tunable("_siguiente", &S::_siguiente)
        .tunable("_gatera_sonada", &S::_gatera_sonada)
        .tunable("_timbre_sonado", &S::_timbre_sonado)
        .tunable("_musica_lista", &S::_musica_lista)
        .tunable("_t_despues", &S::_t_despues);
}

void SonidoLargada::_ready() {
    set_process_mode(engine::ProcessMode::Always);
    if (sonido_campanada.empty()) {
        sonido_campanada = "Sonidos/campanada.ogg";
    }
    if (sonido_gatera.empty()) {
        sonido_gatera = "Sonidos/gatera.ogg";
    }
    auto campanas = rutas_existentes(tree(), lista_campanadas);
    auto timbres = rutas_existentes(tree(), lista_timbres);
    // Both lists go into one draw, so each existing entry competes on equal terms, whichever list
    // it is in. When none exists, _sorteada stays empty and the bells use sonido_campanada.
    std::vector<std::string> opciones = campanas;
    opciones.insert(opciones.end(), timbres.begin(), timbres.end());
    bool es_timbre = false;
    std::shared_ptr<engine::AudioStream> sonido_timbre;
    _sorteada = sortear_y_recordar(tree().app(), opciones, CLAVE_LARGADA);
    if (!_sorteada.empty()) {
        // The tag follows the list the pick came from (a path in both lists counts as a bell).
        es_timbre = std::find(campanas.begin(), campanas.end(), _sorteada) == campanas.end();
        engine::log_line("[Largada] suena: " + nombre_de_archivo(_sorteada));
        if (es_timbre) {
            sonido_timbre = cargar_sonido(tree(), _sorteada);
        } else {
            sonido_campanada = _sorteada;
        }
    }
    auto campana = cargar_sonido(tree(), sonido_campanada);
    auto gatera = cargar_sonido(tree(), sonido_gatera);
    if (es_timbre) {
        timbre_ = &add_child(std::make_unique<engine::AudioStreamPlayer>("Timbre"));
        timbre_->set_stream(sonido_timbre);
        timbre_->set_loop(false);
    } else {
        // One player per strike, so a strike need not take over a player that is still ringing. At
        // least one is made, even if numero_campanadas is zero or negative.
        for (int i = 0; i < std::max(numero_campanadas, 1); ++i) {
            auto& p = add_child(std::make_unique<engine::AudioStreamPlayer>("Campanada" + std::to_string(i + 1)));
            p.set_stream(campana);
            p.set_loop(false);
            campanadas_.push_back(&p);
        }
    }
    gatera_ = &add_child(std::make_unique<engine::AudioStreamPlayer>("Gatera"));
    gatera_->set_stream(gatera);
    gatera_->set_loop(false);
    // The music is looked up in the current scene, or from the root when there is none. If it is
    // not found, the music part of _process does nothing.
    engine::Node* escena = tree().current_scene();
    engine::Node* base = escena != nullptr ? escena : &tree().root();
    musica_ = engine::Ref<engine::AudioStreamPlayer>(
        dynamic_cast<engine::AudioStreamPlayer*>(base->find_descendant("MusicaCarrera")));
}

void SonidoLargada::sortear_musica(engine::AudioStreamPlayer& musica) {
    auto candidatas = rutas_existentes(tree(), lista_musicas);
    if (candidatas.empty()) {
        return;  // it keeps the sound the scene gave it
    }
    std::string ruta = sortear_y_recordar(tree().app(), candidatas, CLAVE_MUSICA);
    // If the load gives nothing, the music keeps its present stream and loop setting, and the
    // caller still plays it.
    if (auto s = cargar_sonido(tree(), ruta)) {
        musica.set_stream(s);
        musica.set_loop(musica_en_bucle);
    }
}

void SonidoLargada::_process(double delta) {
    engine::Node* gate = parent();
    bool hay_conteo = gate != nullptr && gate->has_property("_conteo_restante");
    double conteo = hay_conteo ? gate->get("_conteo_restante").as_real() : 0.0;
    bool largaron = gate != nullptr && gate->get("_largaron").as_bool();

    // Until the release, music that something else has started is stopped again on each frame.
    // After it, the delay is counted, the track is drawn and played, and _musica_lista ends this
    // node's control over it.
    if (!_musica_lista) {
        if (engine::AudioStreamPlayer* m = musica_.get()) {
            if (!largaron) {
                if (m->is_playing()) {
                    m->stop();
                }
            } else {
                _t_despues += delta;
                if (_t_despues >= segundos_musica_despues) {
                    sortear_musica(*m);
                    m->play(0.0);
                    _musica_lista = true;
                }
            }
        }
    }
    // Placed after the music part on purpose: a pause must hold back the bells and the gate, but
    // not the silencing of the music.
    if (tree().paused() || !hay_conteo) {
        return;
    }
    // The sounds are armed only once the countdown has been seen above the gate's threshold. A
    // countdown that reads 0 before it has begun therefore does not set them off at once.
    if (conteo > segundos_gatera_antes) {
        _vi_conteo = true;
    }
    if (!_vi_conteo || largaron) {
        return;
    }
    const int n = static_cast<int>(campanadas_.size());
    // Strike times are counted back from the gate sound. With 3 bells and the defaults, the
    // thresholds are 1.0 + 0.3 + 0.6 * 2 = 2.5 s, then 1.9 s and 1.3 s. It is a loop so that a
    // long frame passing several thresholds still advances through them. When a ring was drawn, n
    // is 0 and nothing is struck.
    while (_siguiente < n &&
           conteo <= segundos_gatera_antes + pausa_entre + intervalo_campanadas * (n - 1 - _siguiente)) {
        engine::AudioStreamPlayer* c = campanadas_[static_cast<std::size_t>(_siguiente)];
        c->set_volume_db(volumen_campanada_db);
        c->play(0.0);
        ++_siguiente;
    }
    if (!_gatera_sonada && conteo <= segundos_gatera_antes) {
        _gatera_sonada = true;
        gatera_->set_volume_db(volumen_gatera_db);
        gatera_->play(0.0);
        // The ring shares the gate's moment; timbre_ is null when bells were drawn.
        if (timbre_ != nullptr && !_timbre_sonado) {
            _timbre_sonado = true;
            timbre_->set_volume_db(volumen_timbre_db);
            timbre_->play(0.0);
        }
    }
}

}  // namespace zrv
