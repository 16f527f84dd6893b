/*
 * Each frame measures the parent's speed and checks whether the climax has begun, then sets three
 * volumes together: this player's murmur, the child player's roar and the race music. Before the
 * climax they follow the leader's distance to the finish; afterwards they follow _t_climax alone.
 * _en_climax is not cleared here, so the sequence runs one way. velocidad_de_paso also serves the
 * hoof sounds.
 */
#include "cameras_sound/SonidoPublico.h"

#include "cameras_sound/SorteoSonido.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/SceneTree.h"
#include "engine/scene3d/Node3D.h"
#include "race/GestorNivel.h"

#include <algorithm>

namespace zrv {

namespace {
constexpr double VELOCIDAD_MAXIMA = 200.0;  // m/s: more is a jump, not a gallop

// Moves v towards objetivo by the fraction k: from -4 to 6 with k = 0.1 gives -3. Callers cap k at
// 1 so that it cannot overshoot.
double hacia(double v, double objetivo, double k) { return v + (objetivo - v) * k; }
}  // namespace

bool velocidad_de_paso(const engine::Vector3& antes, const engine::Vector3& ahora, double delta,
                       double& velocidad) {
    if (delta <= 0.0) {
        return false;
    }
    // A move of 0.3 m in 0.02 s is 15 m/s and accepted; 100 m in the same time is 5000 m/s and
    // rejected. The output is written in both cases, so callers must check the result before using
    // it.
    velocidad = glm::distance(antes, ahora) / delta;
    return velocidad < VELOCIDAD_MAXIMA;
}

void SonidoPublico::bind_class(engine::ClassInfo<SonidoPublico>& info) {
    using S = SonidoPublico;
    info.tunable("murmullo", &S::murmullo)
        .tunable("grito_llegada", &S::grito_llegada)
        .tunable("volumen_murmullo_db", &S::volumen_murmullo_db)
        .tunable("subida_final_db", &S::subida_final_db)
        .tunable("metros_empieza_subida", &S::metros_empieza_subida)
        .tunable("metros_empieza_bulla", &S::metros_empieza_bulla)
        .tunable("segundos_hasta_pico", &S::segundos_hasta_pico)
        .tunable("volumen_grito_inicio_db", &S::volumen_grito_inicio_db)
        .tunable("volumen_grito_pico_db", &S::volumen_grito_pico_db)
        .tunable("volumen_grito_final_db", &S::volumen_grito_final_db)
        .tunable("volumen_despues_db", &S::volumen_despues_db)
        .tunable("musica_bajada_final_db", &S::musica_bajada_final_db)
        .tunable("musica_bajada_climax_db", &S::musica_bajada_climax_db)
        .tunable("duracion_climax", &S::duracion_climax)
        .tunable("segundos_relevo", &S::segundos_relevo)
        .tunable("suavizado", &S::suavizado)
        .tunable("_musica_volumen", &S::_musica_volumen)
        .tunable("_grito_sonado", &S::_grito_sonado)
        .tunable("_en_climax", &S::_en_climax)
        .tunable("_t_climax", &S::_t_climax);
}

void SonidoPublico::_ready() {
    if (murmullo.empty()) {
        murmullo = "Sonidos/publico_murmullo.ogg";
    }
    if (grito_llegada.empty()) {
        grito_llegada = "Sonidos/publico_llegada.ogg";
    }
    set_stream(cargar_sonido(tree(), murmullo));
    set_loop(true);
    set_volume_db(volumen_murmullo_db);
    play(0.0);
    grito_ = &add_child(std::make_unique<engine::AudioStreamPlayer>("Grito"));
    grito_->set_stream(cargar_sonido(tree(), grito_llegada));
    grito_->set_loop(false);
    if (parent() != nullptr) {
        jockey_ = engine::Ref<engine::Node>(parent()->find_child_by_name("Jockey"));
    }
    engine::Node* escena = tree().current_scene();
    engine::Node* base = escena != nullptr ? escena : &tree().root();
    foto_ = engine::Ref<engine::Node>(base->find_descendant("FotoFinish"));
    musica_ = engine::Ref<engine::AudioStreamPlayer>(
        dynamic_cast<engine::AudioStreamPlayer*>(base->find_descendant("MusicaCarrera")));
    // Taken before this node lowers the music, because later music targets are offsets from this
    // value and the final fade returns to it.
    _musica_volumen = musica_ ? musica_->volume_db() : 0.0;
    if (auto* p = dynamic_cast<engine::Node3D*>(parent())) {
        posicion_previa_ = p->global_position();
    }
}

// Sets the latch that both callers test, so the roar starts once, from whichever phase gets there
// first.
void SonidoPublico::empezar_grito(double db, double desde) {
    _grito_sonado = true;
    grito_->set_volume_db(db);
    grito_->play(desde);
}

void SonidoPublico::_process(double delta) {
    if (delta <= 0.0) {
        return;
    }
    if (auto* p = dynamic_cast<engine::Node3D*>(parent())) {
        engine::Vector3 ahora = p->global_position();
        double v = 0.0;
        if (velocidad_de_paso(posicion_previa_, ahora, delta, v)) {
            _velocidad = hacia(_velocidad, v, std::min(1.0, 3.0 * delta));
        }
        // Updated even after a rejected jump; otherwise the following frames would keep measuring
        // from the old place.
        posicion_previa_ = ahora;
    }
    if (!_en_climax) {
        engine::Node* f = foto_.get();
        engine::Node* j = jockey_.get();
        // Whichever comes first starts the climax: the frozen photo or this jockey's finish.
        if ((f != nullptr && f->get("_congelada").as_bool()) ||
            (j != nullptr && j->get("carrera_terminada").as_bool())) {
            _en_climax = true;
        }
    }
    engine::AudioStreamPlayer* musica = musica_.get();
    const double k = std::min(1.0, suavizado * delta);
    if (!_en_climax) {
        double murmullo_b = volumen_murmullo_db;
        double musica_b = _musica_volumen;
        double grito_b = volumen_grito_inicio_db;
        auto* g = get_node_as<GestorNivel>("/root/GestorNivel");
        double d = g != nullptr ? g->obtener_distancia_lider_hasta_meta() : -1.0;
        // A negative distance means no leader distance is available, so the targets stay at their
        // resting values.
        if (d >= 0.0) {
            if (d <= metros_empieza_subida) {
                // At 200 m of 400, a is 0.5: the murmur's target rises from -4 to 1 dB and the
                // music's drops by 5 dB.
                double a = std::clamp((metros_empieza_subida - d) / std::max(1.0, metros_empieza_subida), 0.0, 1.0);
                murmullo_b = volumen_murmullo_db + subida_final_db * a;
                musica_b = _musica_volumen + musica_bajada_final_db * a;
            }
            if (d <= metros_empieza_bulla) {
                // Estimated seconds to the finish, from the leader's distance and the parent's own
                // speed. At 250 m and 31.25 m/s that is 8 s, so a roar peaking at 9.5 s starts 1.5
                // s in. With 9.5 s or more to go it starts at 0, as it does at 1 m/s or less,
                // where the division would give a meaningless time.
                double faltan = _velocidad > 1.0 ? d / _velocidad : segundos_hasta_pico;
                if (!_grito_sonado) {
                    empezar_grito(volumen_grito_inicio_db, std::max(0.0, segundos_hasta_pico - faltan));
                }
                grito_b = engine::lerp(volumen_grito_inicio_db, volumen_grito_pico_db,
                                       std::clamp((metros_empieza_bulla - d) / std::max(1.0, metros_empieza_bulla), 0.0, 1.0));
            }
        }
        set_volume_db(hacia(volume_db(), murmullo_b, k));
        // Until the roar has started, its volume is left for empezar_grito to set.
        if (_grito_sonado) {
            grito_->set_volume_db(hacia(grito_->volume_db(), grito_b, std::min(1.0, 2.0 * k)));
        }
        if (musica != nullptr) {
            musica->set_volume_db(hacia(musica->volume_db(), musica_b, k));
        }
        return;
    }
    // The climax can come before the roar was triggered; it then starts directly at its peak, at
    // peak volume.
    if (!_grito_sonado) {
        empezar_grito(volumen_grito_pico_db, segundos_hasta_pico);
    }
    _t_climax += delta;
    const double c = _t_climax;
    const double musica_c = _musica_volumen + musica_bajada_climax_db;
    const double murmullo_c = volumen_murmullo_db + subida_final_db;
    if (c < duracion_climax) {
        // Four times the default smoothing rate, so the levels reach the climax within its 1.5 s:
        // at 0.02 s a frame closes 0.16 of the gap, not 0.04.
        const double r = std::min(1.0, 8.0 * delta);
        set_volume_db(hacia(volume_db(), murmullo_c, r));
        grito_->set_volume_db(hacia(grito_->volume_db(), volumen_grito_pico_db, r));
        if (musica != nullptr) {
            musica->set_volume_db(hacia(musica->volume_db(), musica_c, r));
        }
        return;
    }
    // Blends between fixed levels instead of chasing the current ones. At 3.5 s, f is 0.5: the
    // murmur is at -2 dB, the roar at -13 dB and the music 15 dB below its own level. Past the end
    // f stays at 1, so the final levels are set again on each frame.
    double f = engine::smoothstep(0.0, 1.0, std::clamp((c - duracion_climax) / std::max(segundos_relevo, 0.1), 0.0, 1.0));
    set_volume_db(engine::lerp(murmullo_c, volumen_despues_db, f));
    grito_->set_volume_db(engine::lerp(volumen_grito_pico_db, volumen_grito_final_db, f));
    if (musica != nullptr) {
        musica->set_volume_db(engine::lerp(musica_c, _musica_volumen, f));
    }
}

}  // namespace zrv
