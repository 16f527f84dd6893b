/*
 * Each frame turns the parent's movement into a smoothed speed, then takes one of three paths: the
 * fade after the jockey has finished, silence for a horse that is nearly still, or galloping with
 * pitch and volume driven by the leader's distance to the finish. The finish path comes first and
 * returns early, so speed no longer matters once it is taken.
 */
#include "cameras_sound/SonidoCascos.h"

#include "cameras_sound/SonidoPublico.h"
#include "cameras_sound/SorteoSonido.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/SceneTree.h"
#include "engine/scene3d/Node3D.h"
#include "race/GestorNivel.h"

#include <algorithm>

namespace zrv {

void SonidoCascos::bind_class(engine::ClassInfo<SonidoCascos>& info) {
    using S = SonidoCascos;
    info.tunable("sonido", &S::sonido)
        .tunable("volumen_db", &S::volumen_db)
        .tunable("volumen_extra_final", &S::volumen_extra_final)
        .tunable("volumen_final_db", &S::volumen_final_db)
        .tunable("ritmo_normal", &S::ritmo_normal)
        .tunable("ritmo_final", &S::ritmo_final)
        .tunable("ritmo_reposo", &S::ritmo_reposo)
        .tunable("segundos_hasta_reposo", &S::segundos_hasta_reposo)
        .tunable("metros_empieza_aceleracion", &S::metros_empieza_aceleracion)
        .tunable("metros_ritmo_maximo", &S::metros_ritmo_maximo)
        .tunable("suavizado", &S::suavizado)
        .tunable("velocidad_para_silencio", &S::velocidad_para_silencio);
}

void SonidoCascos::_ready() {
    if (sonido.empty()) {
        sonido = "Sonidos/cascos.ogg";
    }
    set_stream(cargar_sonido(tree(), sonido));
    set_loop(true);
    // Starts inaudible and not yet playing; _process starts the loop once the horse moves, and the
    // volume rises from here.
    set_volume_db(-80.0);
    set_pitch_scale(ritmo_normal);
    if (auto* p = dynamic_cast<engine::Node3D*>(parent())) {
        posicion_previa_ = p->global_position();
        jockey_ = engine::Ref<engine::Node>(p->find_child_by_name("Jockey"));
    }
}

void SonidoCascos::_process(double delta) {
    if (delta <= 0.0) {
        return;
    }
    // Share of the remaining gap closed this frame: 3.0 at 0.02 s gives 0.06. The cap at 1 keeps a
    // long frame from overshooting the target.
    const double k = std::min(1.0, suavizado * delta);
    if (auto* p = dynamic_cast<engine::Node3D*>(parent())) {
        engine::Vector3 ahora = p->global_position();
        double v = 0.0;
        // A jump leaves the smoothed speed as it was, while the previous position still moves on,
        // so the next frame measures from the new place.
        if (!velocidad_de_paso(posicion_previa_, ahora, delta, v)) {
            v = _velocidad;
        }
        _velocidad += (v - _velocidad) * k;
        posicion_previa_ = ahora;
    }
    engine::Node* j = jockey_.get();
    if (j != nullptr && j->get("carrera_terminada").as_bool()) {
        // The fade needs fixed starting values, so pitch and volume are captured once. The loop
        // may have been stopped for silence, hence the restart.
        if (!termino_) {
            termino_ = true;
            ritmo_al_terminar_ = pitch_scale();
            volumen_al_terminar_ = volume_db();
            if (!is_playing()) {
                play(0.0);
            }
        }
        t_terminado_ += delta;
        // Halfway, at 3 s of 6, s is 0.5: a pitch of 1.4 heading for 0.6 is then 1.0.
        double s = engine::smoothstep(0.0, 1.0, std::clamp(t_terminado_ / std::max(0.1, segundos_hasta_reposo), 0.0, 1.0));
        set_pitch_scale(std::max(0.1, engine::lerp(ritmo_al_terminar_, ritmo_reposo, s)));
        set_volume_db(engine::lerp(volumen_al_terminar_, volumen_final_db, s));
        return;
    }
    if (_velocidad < velocidad_para_silencio) {
        set_volume_db(volume_db() + (-80.0 - volume_db()) * k);
        // Stops only when the fade is below -60 dB, so the loop is not cut while still audible.
        if (volume_db() < -60.0 && is_playing()) {
            stop();
        }
        return;
    }
    if (!is_playing()) {
        play(0.0);
    }
    double ritmo_b = ritmo_normal;
    double volumen_b = volumen_db;
    auto* g = get_node_as<GestorNivel>("/root/GestorNivel");
    double d = g != nullptr ? g->obtener_distancia_lider_hasta_meta() : -1.0;
    if (d >= 0.0 && d <= metros_empieza_aceleracion) {
        // With the defaults, 250 m gives 150 / 300 = 0.5 and a pitch target of 1.2. The volume
        // uses 150 / 400 = 0.375, so it adds 2.25 dB and keeps growing after the pitch has peaked
        // at 100 m.
        ritmo_b = engine::lerp(ritmo_normal, ritmo_final,
                               std::clamp((metros_empieza_aceleracion - d) /
                                              std::max(1.0, metros_empieza_aceleracion - metros_ritmo_maximo),
                                          0.0, 1.0));
        volumen_b = volumen_db + volumen_extra_final *
                                     std::clamp((metros_empieza_aceleracion - d) / std::max(1.0, metros_empieza_aceleracion), 0.0, 1.0);
    }
    set_pitch_scale(std::max(0.1, engine::lerp(pitch_scale(), ritmo_b, k)));
    set_volume_db(volume_db() + (volumen_b - volume_db()) * k);
}

}  // namespace zrv
