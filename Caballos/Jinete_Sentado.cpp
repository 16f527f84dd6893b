/*
 * Poses a rider's skeleton every frame from angle knobs in degrees, with a sine bounce on top and
 * a whip stroke of the right arm. _ready finds the skeleton and fills the map from bone name to
 * index; _process then advances the clocks, works out the weight of the stroke and overwrites the
 * bone poses. latigazo may be called from outside or by the automatic timer, and both ways restart
 * the same stroke state, which _process plays out.
 */
#include "Caballos/Jinete_Sentado.h"

#include "Caballos/JineteLogica.h"

#include "engine/core/Log.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/Skeleton3D.h"

#include <cmath>
#include <vector>

namespace zrv {

using engine::Vector3;

namespace {

// Gives 38 names: 6 for the trunk, then for each side 4 limb bones and 12 finger joints. _process
// poses these same names; one used there but absent here would get -1 from hueso and be skipped.
std::vector<std::string> huesos_sentado() {
    std::vector<std::string> v{"Hips", "Spine", "Spine1", "Spine2", "Neck", "Head"};
    for (const char* lado : {"Left", "Right"}) {
        for (const char* b : {"UpLeg", "Leg", "Arm", "ForeArm"}) {
            v.push_back(std::string(lado) + b);
        }
        for (const char* dedo : {"Index", "Middle", "Ring", "Pinky"}) {
            for (int j = 1; j <= 3; ++j) {
                v.push_back(std::string(lado) + "Hand" + dedo + std::to_string(j));
            }
        }
    }
    return v;
}

Vector3 v3(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace

void Jinete_Sentado::bind_class(engine::ClassInfo<Jinete_Sentado>& c) {
    using J = Jinete_Sentado;
    c.tunable("activo", &J::activo);
    c.tunable("muslos_adelante", &J::muslos_adelante);
    c.tunable("abrir_piernas", &J::abrir_piernas);
    c.tunable("doblar_rodillas", &J::doblar_rodillas);
    c.tunable("inclinar_cadera", &J::inclinar_cadera);
    c.tunable("inclinar_cintura", &J::inclinar_cintura);
    c.tunable("inclinar_pecho_bajo", &J::inclinar_pecho_bajo);
    c.tunable("inclinar_pecho_alto", &J::inclinar_pecho_alto);
    c.tunable("levantar_cuello", &J::levantar_cuello);
    c.tunable("levantar_cabeza", &J::levantar_cabeza);
    c.tunable("brazos_adelante", &J::brazos_adelante);
    c.tunable("doblar_codos", &J::doblar_codos);
    c.tunable("cerrar_manos", &J::cerrar_manos);
    c.tunable("trancos_por_segundo", &J::trancos_por_segundo);
    c.tunable("rebote_rodillas", &J::rebote_rodillas);
    c.tunable("rebote_cadera", &J::rebote_cadera);
    c.tunable("empuje_brazos", &J::empuje_brazos);
    c.tunable("vaiven_cuerpo", &J::vaiven_cuerpo);
    c.tunable("latigo_automatico", &J::latigo_automatico);
    c.tunable("latigo_cada_segundos", &J::latigo_cada_segundos);
    c.tunable("latigo_golpes", &J::latigo_golpes);
    c.tunable("latigo_duracion_golpe", &J::latigo_duracion_golpe);
    c.tunable("latigo_brazo_atras", &J::latigo_brazo_atras);
    c.tunable("latigo_brazo_afuera", &J::latigo_brazo_afuera);
    c.tunable("latigo_codo", &J::latigo_codo);
    c.tunable("_t", &J::_t);
    c.tunable("_latigo_activo", &J::_latigo_activo);
}

// A negative result covers both a name that was never looked up and a bone the skeleton lacks, so
// test it before using it as an index.
int Jinete_Sentado::hueso(const std::string& nombre) const {
    auto it = _h.find(nombre);
    return it == _h.end() ? -1 : it->second;
}

void Jinete_Sentado::_ready() {
    engine::Skeleton3D* esq = find_descendant_of_type<engine::Skeleton3D>();
    if (esq == nullptr) {
        engine::log_warn_line("Jinete_Jockey: no encontré el esqueleto.");
        activo = false;
        return;
    }
    _esq = engine::Ref<engine::Skeleton3D>(esq);
    // Players left running could write to the same bones that _process poses.
    engine::stop_all_animation_players(*this);
    std::vector<std::string> nombres(esq->get_bone_count());
    for (int i = 0; i < esq->get_bone_count(); ++i) {
        nombres[i] = esq->get_bone_name(i);
    }
    for (const std::string& h : huesos_sentado()) {
        _h[h] = hueso_por_nombre(nombres, h);
        if (_h[h] < 0) {
            engine::log_warn_line("Jinete_Jockey: no encontré el hueso " + h);
        }
    }
    set_process(true);
}

// Sets the stroke clock back to zero, so a call during a whip begins it anew. At least one stroke
// is played even with latigo_golpes at 0 or below.
void Jinete_Sentado::latigazo(int) {
    _golpes = std::max(latigo_golpes, 1);
    _tiempo_golpe = 0.0;
    _latigo_activo = true;
}

void Jinete_Sentado::_process(double delta) {
    engine::Skeleton3D* esq = _esq.get();
    if (!activo || esq == nullptr) {
        return;
    }
    _t += delta;
    // The timer stands still during a whip, so the wait counts from its end: 6 s plus 2 strokes of
    // 0.45 s make a cycle of about 6.9 s.
    if (latigo_automatico && !_latigo_activo) {
        _reloj += delta;
        if (_reloj >= latigo_cada_segundos) {
            _reloj = 0.0;
            latigazo();
        }
    }
    double peso = 0.0;
    if (_latigo_activo) {
        _tiempo_golpe += delta;
        const double dur = latigo_duracion_golpe;
        // Testing dur first keeps the fmod and the division below away from zero.
        if (dur <= 0.0 || _tiempo_golpe >= dur * _golpes) {
            _latigo_activo = false;
        } else {
            // Half a sine per stroke: with 0.45 s the weight is 1 at 0.225 s, 0 at 0.45 s and 1
            // again at 0.675 s, so strokes join without a jump.
            peso = std::sin(std::fmod(_tiempo_golpe, dur) / dur * engine::PI);
        }
    }
    const double f = std::sin(engine::TAU * _t * trancos_por_segundo);
    auto poner = [&](const std::string& n, const Vector3& angulos, Vector3 mov = Vector3(0.0f)) {
        const int i = hueso(n);
        if (i >= 0) {
            esq->set_bone_pose(i, engine::Transform3D{giro_grados(angulos), mov});
        }
    };
    poner("Hips", v3(0, 0, inclinar_cadera), v3(0, f * rebote_cadera, 0));
    poner("Spine", v3(0, 0, inclinar_cintura + f * vaiven_cuerpo));
    poner("Spine1", v3(0, 0, inclinar_pecho_bajo));
    poner("Spine2", v3(0, 0, inclinar_pecho_alto));
    // Takes away the sway that Spine adds: at f = 1 the two hold -22 and 27, at rest -25 and 30,
    // and both sum to 5.
    poner("Neck", v3(0, 0, levantar_cuello - f * vaiven_cuerpo));
    poner("Head", v3(0, 0, levantar_cabeza));
    // Thigh and knee move in opposition: at f = 1 they are -78 and 121, at f = -1 they are -72 and
    // 109.
    const double m = muslos_adelante - f * rebote_rodillas * 0.5;
    const double k = doblar_rodillas + f * rebote_rodillas;
    poner("LeftUpLeg", v3(0, -abrir_piernas, m));
    poner("RightUpLeg", v3(0, abrir_piernas, m));
    poner("LeftLeg", v3(0, 0, k));
    poner("RightLeg", v3(0, 0, k));
    const double a = brazos_adelante + f * empuje_brazos;
    const double e = doblar_codos - f * empuje_brazos * 0.5;
    poner("LeftArm", v3(0, 0, a));
    poner("LeftForeArm", v3(0, 0, e));
    // Mixes angles in degrees, not rotations. Weight 0 leaves the riding arm, still pumping with
    // the stride, and weight 1 gives (-15, 0, 40) whatever the stride is doing.
    const Vector3 brazo = glm::mix(v3(0, 0, a), v3(latigo_brazo_afuera, 0, latigo_brazo_atras), static_cast<float>(peso));
    const Vector3 codo = glm::mix(v3(0, 0, e), v3(0, 0, latigo_codo), static_cast<float>(peso));
    poner("RightArm", brazo);
    poner("RightForeArm", codo);
    for (const char* dedo : {"Index", "Middle", "Ring", "Pinky"}) {
        for (int j = 1; j <= 3; ++j) {
            poner(std::string("LeftHand") + dedo + std::to_string(j), v3(-cerrar_manos, 0, 0));
            poner(std::string("RightHand") + dedo + std::to_string(j), v3(cerrar_manos, 0, 0));
        }
    }
}

}  // namespace zrv
