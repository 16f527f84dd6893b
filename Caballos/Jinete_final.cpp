/*
 * Sways a rider and poses 17 of its bones over whatever its animation player is showing. _ready
 * may copy knobs from the first horse's rider, fixes the resting transform and maps keys to bones.
 * _process turns the path's progress into speed, speed into liveliness and phase, and these into a
 * sway of the whole node and a turn for each bone. Gestures from the player are blended in on the
 * hips and arms, except the urging animation, which is replaced by the curve of curva_arreo.
 */
#include "Caballos/Jinete_final.h"

#include "Caballos/JineteLogica.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace zrv {

using engine::Basis;
using engine::Transform3D;
using engine::Vector3;

// CLAVES, NOMBRES, postura and the table of rules in _process share one index, so a bone must hold
// the same position in all four. The keys also name the postura_ properties and the entries of _h.
const char* const Jinete_final::CLAVES[HUESOS] = {
    "cadera",    "cintura",      "torso_bajo",     "torso_alto", "cabeza",          "brazo_izq",
    "antebrazo_izq", "mano_izq", "brazo_der",      "antebrazo_der", "mano_der",     "muslo_izq",
    "pantorrilla_izq", "pie_izq", "muslo_der",     "pantorrilla_der", "pie_der"};
const char* const Jinete_final::NOMBRES[HUESOS] = {
    "Hip",     "Waist",  "Spine01",   "Spine02", "Head",   "L_Upperarm", "L_Forearm", "L_Hand", "R_Upperarm",
    "R_Forearm", "R_Hand", "L_Thigh", "L_Calf", "L_Foot", "R_Thigh",    "R_Calf",    "R_Foot"};

namespace {

// Picks the bones on which a gesture may show: hips, arms, forearms and hands. Searching with
// rfind from position 0 is a prefix test, so both sides match; trunk, head and legs stay
// procedural.
bool es_de_gesto(const std::string& clave) {
    return clave == "cadera" || clave.rfind("brazo_", 0) == 0 || clave.rfind("antebrazo_", 0) == 0 ||
           clave.rfind("mano_", 0) == 0;
}

Basis vuelta(const Vector3& eje, double grados) {
    return engine::basis_rotation(eje, static_cast<float>(engine::deg_to_rad(grados)));
}

}  // namespace

double curva_arreo(double t, double ataque) {
    if (t < ataque) {
        return std::sin((t / ataque) * engine::PI / 2);
    }
    return std::cos(((t - ataque) / (1.0 - ataque)) * engine::PI / 2);
}

// Built once, on first use: 15 names, 17 postures and 9 more. The arreo_ knobs, copiar_del_jugador
// and mostrar_diagnostico are absent, so each rider keeps its own values for those.
const std::vector<std::string>& Jinete_final::perillas_copiadas() {
    static const std::vector<std::string> v = [] {
        std::vector<std::string> n{"corrimiento_jinete", "activar_montado", "respetar_gestos", "frecuencia_base",
                                   "frecuencia_por_velocidad", "amplitud_cadera_grados", "amplitud_torso_grados",
                                   "amplitud_cabeza_grados", "amplitud_brazos_grados", "amplitud_piernas_grados",
                                   "desfase_brazos", "eje_cadera", "eje_torso", "eje_brazos", "eje_piernas"};
        for (const char* c : CLAVES) {
            n.push_back(std::string("postura_") + c);
        }
        for (const char* c : {"amplitud_cabeceo_grados", "amplitud_balanceo_grados", "eje_cabeceo", "eje_balanceo",
                              "suavizado_gesto", "velocidad_de_los_gestos", "quieto_en_la_gatera",
                              "velocidad_minima_para_correr", "suavizado_parada"}) {
            n.push_back(c);
        }
        return n;
    }();
    return v;
}

void Jinete_final::bind_class(engine::ClassInfo<Jinete_final>& c) {
    using J = Jinete_final;
    c.tunable("activar_montado", &J::activar_montado);
    c.tunable("respetar_gestos", &J::respetar_gestos);
    c.tunable("frecuencia_base", &J::frecuencia_base);
    c.tunable("frecuencia_por_velocidad", &J::frecuencia_por_velocidad);
    c.tunable("amplitud_cadera_grados", &J::amplitud_cadera_grados);
    c.tunable("amplitud_torso_grados", &J::amplitud_torso_grados);
    c.tunable("amplitud_cabeza_grados", &J::amplitud_cabeza_grados);
    c.tunable("amplitud_brazos_grados", &J::amplitud_brazos_grados);
    c.tunable("amplitud_piernas_grados", &J::amplitud_piernas_grados);
    c.tunable("desfase_brazos", &J::desfase_brazos);
    c.tunable("eje_cadera", &J::eje_cadera);
    c.tunable("eje_torso", &J::eje_torso);
    c.tunable("eje_brazos", &J::eje_brazos);
    c.tunable("eje_piernas", &J::eje_piernas);
    for (int i = 0; i < HUESOS; ++i) {
        // One property per bone. The lambdas capture i by value because they outlive the loop.
        c.property(
            std::string("postura_") + CLAVES[i], engine::Variant::Type::Vector3,
            [i](const J& j) { return engine::Variant(j.postura[i]); },
            [i](J& j, const engine::Variant& v) {
                // A value of another type is refused and the posture stays as it was.
                if (v.type() != engine::Variant::Type::Vector3) {
                    return false;
                }
                j.postura[i] = v.as_vector3();
                return true;
            });
    }
    c.tunable("amplitud_cabeceo_grados", &J::amplitud_cabeceo_grados);
    c.tunable("amplitud_balanceo_grados", &J::amplitud_balanceo_grados);
    c.tunable("eje_cabeceo", &J::eje_cabeceo);
    c.tunable("eje_balanceo", &J::eje_balanceo);
    c.tunable("corrimiento_jinete", &J::corrimiento_jinete);
    c.tunable("copiar_del_jugador", &J::copiar_del_jugador);
    c.tunable("suavizado_gesto", &J::suavizado_gesto);
    c.tunable("velocidad_de_los_gestos", &J::velocidad_de_los_gestos);
    c.tunable("arreo_propio", &J::arreo_propio);
    c.tunable("arreo_animacion", &J::arreo_animacion);
    c.tunable("arreo_duracion", &J::arreo_duracion);
    c.tunable("arreo_amplitud_grados", &J::arreo_amplitud_grados);
    c.tunable("arreo_eje", &J::arreo_eje);
    c.tunable("arreo_ataque", &J::arreo_ataque);
    c.tunable("arreo_antebrazo", &J::arreo_antebrazo);
    c.tunable("arreo_torso_grados", &J::arreo_torso_grados);
    c.tunable("quieto_en_la_gatera", &J::quieto_en_la_gatera);
    c.tunable("velocidad_minima_para_correr", &J::velocidad_minima_para_correr);
    c.tunable("suavizado_parada", &J::suavizado_parada);
    c.tunable("mostrar_diagnostico", &J::mostrar_diagnostico);
}

// Bones that _ready did not find are absent from the map and give -1.
int Jinete_final::hueso(const std::string& clave) const {
    auto it = _h.find(clave);
    return it == _h.end() ? -1 : it->second;
}

void Jinete_final::_ready() {
    set_process_priority(100);
    set_process(true);
    auto* r = find_ancestor_of_type<engine::PathFollow3D>();
    _enrutador = engine::Ref<engine::PathFollow3D>(r);
    if (r != nullptr) {
        // Seeds the last progress, so the first frame does not read the whole distance as one
        // step.
        _recorrido = r->progress();
    }
    // The first horse's own rider is the source and does not copy. The copy has to precede _base
    // below, because corrimiento_jinete is among the copied knobs.
    if (copiar_del_jugador && r != nullptr && r->name() != "Enrutador_Caballo1" && r->parent() != nullptr) {
        engine::Node* jugador =
            r->parent()->get_node_or_null("Enrutador_Caballo1/Caballo/Armature/Skeleton/BoneAttachment/Jinete");
        if (jugador != nullptr && jugador != this) {
            for (const std::string& p : perillas_copiadas()) {
                const engine::Variant v = jugador->get(p);
                // A nil value means there is nothing to copy, so the rider's own knob stands.
                if (!v.is_nil()) {
                    set(p, v);
                }
            }
            if (mostrar_diagnostico) {
                engine::log_line("[ZRV-Jinete] " + r->name() + " copio las perillas del jinete del jugador");
            }
        }
    }
    // _process builds each frame's transform from this fixed one, so the sway never piles up.
    _base = transform();
    // The axes are normalized so that the node's scale does not change the shift: on a node scaled
    // by 2, a y of 0.1 moves it 0.1 in its parent's space, not 0.2.
    if (corrimiento_jinete != Vector3(0.0f)) {
        const Basis& b = _base.basis;
        _base.origin += engine::normalized_or_zero(b[0]) * corrimiento_jinete.x +
                        engine::normalized_or_zero(b[1]) * corrimiento_jinete.y +
                        engine::normalized_or_zero(b[2]) * corrimiento_jinete.z;
    }
    auto* esq = dynamic_cast<engine::Skeleton3D*>(get_node_or_null("Armature001/Skeleton"));
    if (esq == nullptr) {
        esq = find_descendant_of_type<engine::Skeleton3D>();
    }
    _esq = engine::Ref<engine::Skeleton3D>(esq);
    auto* anim = dynamic_cast<engine::AnimationPlayer*>(find_child_by_name("AnimationPlayer"));
    _anim = engine::Ref<engine::AnimationPlayer>(anim);
    // _process takes a playing animation for a gesture, so this one is paused before the first
    // frame.
    if (anim != nullptr && anim->is_playing() && anim->current_animation() == "ArmatureAction_Armature") {
        anim->pause();
    }
    if (esq != nullptr) {
        for (int i = 0; i < HUESOS; ++i) {
            const int h = esq->find_bone(NOMBRES[i]);
            if (h >= 0) {
                _h[CLAVES[i]] = h;
            }
        }
    }
    if (mostrar_diagnostico) {
        if (esq == nullptr) {
            engine::log_line("[ZRV-Jinete] NO se encontro el esqueleto en " + name());
        } else {
            engine::log_line("[ZRV-Jinete] esqueleto OK en " + name() + " | huesos encontrados = " +
                             std::to_string(_h.size()) + " de " + std::to_string(HUESOS));
            for (int i = 0; i < HUESOS; ++i) {
                if (_h.find(CLAVES[i]) == _h.end()) {
                    engine::log_line(std::string("   FALTA el hueso: ") + NOMBRES[i]);
                }
            }
        }
    }
}

void Jinete_final::_process(double delta) {
    engine::PathFollow3D* r = _enrutador.get();
    if (r != nullptr) {
        // Speed is progress per second: 0.3 in 1/60 s gives 18. A jump of 100 or more, as when
        // progress is set back, keeps the previous speed, and so does a delta of zero.
        const double paso = r->progress() - _recorrido;
        _recorrido = r->progress();
        if (std::abs(paso) < 100.0 && delta > 0.0) {
            _velocidad = std::abs(paso) / delta;
        }
    }
    // Liveliness heads for 0 below the minimum speed, but a rider with no path above it always
    // heads for 1.
    const double objetivo = quieto_en_la_gatera && r != nullptr && _velocidad < velocidad_minima_para_correr ? 0.0 : 1.0;
    // Covers a share of the gap each frame: 6 at 1/60 s closes a tenth of it. The cap at 1 stops a
    // long frame from overshooting the target.
    _vivo += (objetivo - _vivo) * std::min(suavizado_parada * delta, 1.0);
    const double frecuencia = frecuencia_base + _velocidad * frecuencia_por_velocidad;
    // The phase is accumulated rather than computed from time, so a change of speed alters the
    // pace without a jump in the pose. It holds while the rider is practically still.
    if (_vivo > 0.01) {
        _fase += frecuencia * delta * engine::TAU;
    }
    const double cabeceo = amplitud_cabeceo_grados * std::sin(_fase) * _vivo;
    // Half the phase makes one roll for every two nods.
    const double balanceo = amplitud_balanceo_grados * std::sin(_fase / 2) * _vivo;
    set_transform(_base * Transform3D{vuelta(eje_balanceo, balanceo) * vuelta(eje_cabeceo, cabeceo), Vector3(0.0f)});

    engine::Skeleton3D* esq = _esq.get();
    // The sway of the whole node has been applied by now; what this skips is the posing of the
    // bones.
    if (!activar_montado || esq == nullptr) {
        return;
    }
    engine::AnimationPlayer* anim = _anim.get();
    bool gesto = respetar_gestos && anim != nullptr && anim->is_playing();
    if (gesto) {
        anim->speed_scale = velocidad_de_los_gestos;
    }
    // While the urging animation plays, the rider's own curve runs in its place and starts over
    // whenever it ends. Clearing gesto keeps the baked arms out of the blend.
    if (arreo_propio && anim != nullptr && anim->is_playing() && anim->current_animation() == arreo_animacion) {
        if (_arreo_t < 0.0) {
            _arreo_t = 0.0;
        }
        gesto = false;
    }
    // The curve is read before its time advances, so an urge starts from exactly 0. A duration of
    // 0.42 s takes about 26 frames at 60 per second; the floor of 0.05 s prevents a division by
    // zero.
    _arreo_valor = 0.0;
    if (_arreo_t >= 0.0) {
        _arreo_valor = curva_arreo(_arreo_t, arreo_ataque);
        _arreo_t += delta / std::max(0.05, arreo_duracion);
        if (_arreo_t >= 1.0) {
            _arreo_t = -1.0;
        }
    }
    _mezcla_gesto += ((gesto ? 1.0 : 0.0) - _mezcla_gesto) * std::min(suavizado_gesto * delta, 1.0);
    const double s = std::sin(_fase) * _vivo;
    const double s_brazos = std::sin(_fase + desfase_brazos * engine::TAU) * _vivo;
    const double s_lento = std::sin(_fase / 2) * _vivo;
    const double u = _arreo_valor;
    // Angles in degrees for one bone: ciclo turns about eje, arreo turns about arreo_eje.
    struct Regla {
        const Vector3* eje;
        double ciclo;
        double arreo;
    };
    // Rows follow the order of CLAVES. With s and u at 1, torso_bajo gets 3 and 7 degrees and
    // torso_alto half of each; an upper arm gets 38 of urge and its forearm 22.8. Hands and feet
    // have zeros and keep their posture.
    const Regla reglas[HUESOS] = {
        {&eje_cadera, amplitud_cadera_grados * s, 0},
        {&eje_torso, amplitud_torso_grados * s * 0.6, 0},
        {&eje_torso, amplitud_torso_grados * s, arreo_torso_grados * u},
        {&eje_torso, amplitud_torso_grados * s * 0.5, arreo_torso_grados * u * 0.5},
        {&eje_torso, amplitud_cabeza_grados * s_lento, 0},
        {&eje_brazos, amplitud_brazos_grados * s_brazos, arreo_amplitud_grados * u},
        {&eje_brazos, amplitud_brazos_grados * s_brazos * 0.5, arreo_amplitud_grados * u * arreo_antebrazo},
        {&eje_brazos, 0, 0},
        {&eje_brazos, amplitud_brazos_grados * s_brazos, arreo_amplitud_grados * u},
        {&eje_brazos, amplitud_brazos_grados * s_brazos * 0.5, arreo_amplitud_grados * u * arreo_antebrazo},
        {&eje_brazos, 0, 0},
        {&eje_piernas, amplitud_piernas_grados * s, 0},
        {&eje_piernas, amplitud_piernas_grados * s * 0.5, 0},
        {&eje_piernas, 0, 0},
        {&eje_piernas, amplitud_piernas_grados * s, 0},
        {&eje_piernas, amplitud_piernas_grados * s * 0.5, 0},
        {&eje_piernas, 0, 0},
    };
    for (int i = 0; i < HUESOS; ++i) {
        const int h = hueso(CLAVES[i]);
        if (h < 0) {
            continue;
        }
        // Multiplying from the left applies the posture first, then the cycle, then the urge.
        // Turns too small to see are skipped.
        Basis b = giro_grados(postura[i]);
        if (std::abs(reglas[i].ciclo) > 0.0001) {
            b = vuelta(*reglas[i].eje, reglas[i].ciclo) * b;
        }
        if (std::abs(reglas[i].arreo) > 0.0001) {
            b = vuelta(arreo_eje, reglas[i].arreo) * b;
        }
        Transform3D propia{b, esq->get_bone_pose(h).origin};
        if (es_de_gesto(CLAVES[i])) {
            // The gesture's pose is stored while it plays. Once it stops, the last one stored
            // remains as the blend's end while _mezcla_gesto fades to 0, so the arms do not snap
            // back.
            if (gesto) {
                _pose_gesto[h] = esq->get_bone_pose(h);
            }
            auto it = _pose_gesto.find(h);
            if (_mezcla_gesto > 0.001 && it != _pose_gesto.end()) {
                // A quaternion can hold a rotation only, so any scale in the stored basis is
                // removed before the conversion.
                const glm::quat qa = glm::quat_cast(b);
                const glm::quat qb = glm::quat_cast(engine::basis_orthonormalized(it->second.basis));
                propia.basis = glm::mat3_cast(glm::slerp(qa, qb, static_cast<float>(_mezcla_gesto)));
                propia.origin = glm::mix(propia.origin, it->second.origin, static_cast<float>(_mezcla_gesto));
            }
        }
        esq->set_bone_pose(h, propia);
    }
}

}  // namespace zrv
