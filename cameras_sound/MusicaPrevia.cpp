/*
 * Runs the song as a small state machine: "antes", "saliendo", "carrera", with "pausa" entered
 * from and left to "carrera", and "final", which has no way out. _process adds to _t and acts on
 * the current state, while cambiar restarts _t and notes the present volume in _desde, so that
 * subir and bajar can work out each fade from those two values. A silent song is paused rather
 * than stopped, which keeps its position for the next time it is raised.
 */
#include "cameras_sound/MusicaPrevia.h"

#include "cameras_sound/SorteoSonido.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"

#include <algorithm>

namespace zrv {

// Part of the running state is registered beside the settings; _habia_pantalla and muerta_ are
// not.
void MusicaPrevia::bind_class(engine::ClassInfo<MusicaPrevia>& info) {
    using M = MusicaPrevia;
    info.tunable("archivo_musica", &M::archivo_musica)
        .tunable("lista_canciones", &M::lista_canciones)
        .tunable("volumen_musica", &M::volumen_musica)
        .tunable("segundos_para_apagarse", &M::segundos_para_apagarse)
        .tunable("segundos_para_entrar", &M::segundos_para_entrar)
        .tunable("sonar_en_pausa", &M::sonar_en_pausa)
        .tunable("segundos_en_pausa", &M::segundos_en_pausa)
        .tunable("sonar_despues_de_meta", &M::sonar_despues_de_meta)
        .tunable("_estado", &M::_estado)
        .tunable("_t", &M::_t)
        .tunable("_desde", &M::_desde)
        .tunable("_cancion_actual", &M::_cancion_actual);
}

std::string MusicaPrevia::sortear() {
    auto candidatas = rutas_existentes(tree(), lista_canciones);
    if (candidatas.empty()) {
        // The file is not checked for existence here; a failure shows up when poner_cancion tries
        // to load it.
        return archivo_musica;
    }
    return sortear_y_recordar(tree().app(), candidatas, CLAVE_ULTIMA);
}

bool MusicaPrevia::poner_cancion(const std::string& ruta) {
    auto s = cargar_sonido(tree(), ruta);
    if (!s) {
        return false;
    }
    set_stream(s);
    // Only archivo_musica loops. Any other song plays to its end, and _cancion_terminada then puts
    // archivo_musica on.
    set_loop(ruta == archivo_musica);
    _cancion_actual = ruta;
    engine::log_line("[MusicaPrevia] sonando: " + nombre_de_archivo(ruta));
    return true;
}

void MusicaPrevia::_ready() {
    // Processing has to go on while the tree is paused, or the "pausa" state would never be
    // entered.
    set_process_mode(engine::ProcessMode::Always);
    set_bus("Musica");
    engine::Application& app = tree().app();
    double desde_pos = 0.0;
    std::string llevada;
    if (app.has_meta(CLAVE_POS)) {
        desde_pos = app.get_meta(CLAVE_POS).as_real();
        // Removed as soon as it is read, so a carried position serves one start only.
        app.remove_meta(CLAVE_POS);
        if (app.has_meta(CLAVE_CANCION)) {
            llevada = app.get_meta(CLAVE_CANCION).as_string();
            app.remove_meta(CLAVE_CANCION);
        }
        // With the fade already marked as complete, a carried song goes on at full volume instead
        // of rising from silence again.
        _desde = volumen_musica;
        _t = segundos_para_entrar;
    }
    std::string ruta = llevada;
    if (ruta.empty() || !tree().resources().exists(ruta)) {
        ruta = sortear();
        // The carried position belonged to another song, so a newly drawn one begins at 0.
        desde_pos = 0.0;
    }
    if (!poner_cancion(ruta)) {
        engine::log_line("[MusicaPrevia] ERROR: no encuentro la cancion en " + ruta);
        // Without a song the node stays idle: _process is switched off and _exit_tree carries
        // nothing over.
        muerta_ = true;
        set_process(false);
        return;
    }
    engine::Node* escena = tree().current_scene();
    engine::Node* base = escena != nullptr ? escena : parent();
    auto buscar = [base](const char* nombre) {
        return engine::Ref<engine::Node>(base != nullptr ? base->find_descendant(nombre) : nullptr);
    };
    pantalla_ = buscar("PantallaInicio");
    // Remembered because a missing screen later on means two things: it was closed, or there never
    // was one. empezo_carrera needs to tell them apart.
    _habia_pantalla = static_cast<bool>(pantalla_);
    publico_ = buscar("SonidoPublico");
    jockey_ = buscar("Jockey");
    gate_ = buscar("Gate");
    musica_carrera_ = engine::Ref<engine::AudioStreamPlayer>(
        base != nullptr ? dynamic_cast<engine::AudioStreamPlayer*>(base->find_descendant("MusicaCarrera"))
                        : nullptr);
    if (!finished.is_connected(*this, &MusicaPrevia::_cancion_terminada)) {
        finished.connect(*this, &MusicaPrevia::_cancion_terminada);
    }
    set_volume_db(_desde);
    play(desde_pos);
    engine::log_line(std::string("[MusicaPrevia] pantalla de inicio: ") +
                     (_habia_pantalla ? "True" : "False"));
}

void MusicaPrevia::_cancion_terminada() {
    if (_cancion_actual == archivo_musica) {
        return;
    }
    if (poner_cancion(archivo_musica)) {
        play(0.0);
    }
}

void MusicaPrevia::_exit_tree() {
    // Only a song sounding in "antes" is carried over. The position is read before the base class
    // runs its own exit.
    if (!muerta_ && _estado == "antes" && is_playing() && !stream_paused() && is_inside_tree()) {
        engine::Application& app = tree().app();
        app.set_meta(CLAVE_POS, engine::Variant(get_playback_position()));
        app.set_meta(CLAVE_CANCION, engine::Variant(_cancion_actual));
    }
    AudioStreamPlayer::_exit_tree();
}

void MusicaPrevia::cambiar(const std::string& estado) {
    _estado = estado;
    _t = 0.0;
    // Starting from the present volume avoids a jump when a fade is cut short: a song at -20 dB
    // rises from -20, not from SILENCIO.
    _desde = volume_db();
}

void MusicaPrevia::subir(double d) {
    if (stream_paused()) {
        set_stream_paused(false);
    }
    if (!is_playing()) {
        play(0.0);
    }
    // Linear in decibels: halfway through a rise from -60 to 6 the volume is -27 dB. The floor of
    // 0.01 s allows a duration of zero.
    set_volume_db(engine::lerp(_desde, volumen_musica, std::clamp(_t / std::max(d, 0.01), 0.0, 1.0)));
}

bool MusicaPrevia::bajar(double d) {
    // Already parked, so there is nothing to fade; this makes it cheap to call on every frame of
    // the race.
    if (stream_paused()) {
        return true;
    }
    double a = std::clamp(_t / std::max(d, 0.01), 0.0, 1.0);
    set_volume_db(engine::lerp(_desde, SILENCIO, a));
    if (a >= 1.0) {
        set_stream_paused(true);
        return true;
    }
    return false;
}

bool MusicaPrevia::empezo_carrera() const {
    if (_habia_pantalla) {
        engine::Node* p = pantalla_.get();
        // If there was a start screen, its removal or its "contando" flag means the start; without
        // one, the gate's "_largaron" decides, and with no gate either the song stays in "antes".
        return p == nullptr || p->is_queued_for_deletion() || p->get("contando").as_bool();
    }
    engine::Node* g = gate_.get();
    return g != nullptr && g->get("_largaron").as_bool();
}

bool MusicaPrevia::llego_meta() const {
    if (!sonar_despues_de_meta) {
        return false;
    }
    if (engine::Node* p = publico_.get(); p != nullptr && p->get("_en_climax").as_bool()) {
        return true;
    }
    engine::Node* j = jockey_.get();
    return j != nullptr && j->get("carrera_terminada").as_bool();
}

void MusicaPrevia::_process(double delta) {
    if (muerta_) {
        return;
    }
    _t += delta;
    if (_estado == "antes") {
        subir(segundos_para_entrar);
        // A fresh start waits 0.2 s before looking for the race start; with the default settings a
        // carried song begins with _t at 1.5 and does not wait.
        if (_t > 0.2 && empezo_carrera()) {
            cambiar("saliendo");
            engine::log_line("[MusicaPrevia] se pulso PARTIDA, se apaga");
        }
    } else if (_estado == "saliendo") {
        if (bajar(segundos_para_apagarse)) {
            cambiar("carrera");
        }
    } else if (_estado == "carrera") {
        // The finish is tested before the pause, so if both hold on one frame the song goes to
        // "final", where pauses are no longer looked at.
        if (llego_meta()) {
            cambiar("final");
            if (engine::Node* p = publico_.get(); p != nullptr && p->has_property("_musica_volumen")) {
                p->set("_musica_volumen", engine::Variant(SILENCIO));
            }
        } else if (sonar_en_pausa && tree().paused()) {
            cambiar("pausa");
        } else {
            // After "saliendo" the song is already paused and this does nothing; after "pausa" it
            // performs the fade back to silence.
            bajar(segundos_en_pausa);
        }
    } else if (_estado == "pausa") {
        subir(segundos_en_pausa);
        if (!tree().paused()) {
            cambiar("carrera");
        }
    } else if (_estado == "final") {
        // Waiting time and length of the rise, used when publico_ is absent or lacks the matching
        // property.
        double w = 1.5;
        double v = 4.0;
        if (engine::Node* p = publico_.get()) {
            if (p->has_property("duracion_climax")) {
                w = p->get("duracion_climax").as_real();
            }
            if (p->has_property("segundos_relevo")) {
                v = p->get("segundos_relevo").as_real();
            }
        }
        if (_t >= w) {
            if (stream_paused()) {
                set_stream_paused(false);
            }
            if (!is_playing()) {
                play(0.0);
            }
            // Here the rise starts from SILENCIO and not from _desde. With 1.5 and 4.0, a _t of
            // 3.5 gives 0.5, which is -27 dB for a target of 6.
            double f = engine::smoothstep(0.0, 1.0, std::clamp((_t - w) / std::max(v, 0.1), 0.0, 1.0));
            set_volume_db(engine::lerp(SILENCIO, volumen_musica, f));
            // The race music is stopped only once this song is at full volume, so there is no gap
            // between the two.
            if (f >= 1.0) {
                if (engine::AudioStreamPlayer* m = musica_carrera_.get(); m != nullptr && m->is_playing()) {
                    m->stop();
                }
            }
        }
    }
}

}  // namespace zrv
