/*
 * Keeps the camera at a fixed offset behind and above a target, recomputed from the target's
 * transform in each frame. The target is resolved once in _ready, so a path changed later has no
 * effect; while there is no target the camera does not move.
 */
#include "cameras_sound/Camara_Jugador.h"

#include "cameras_sound/KitCamara.h"

namespace zrv {

void Camara_Jugador::bind_class(engine::ClassInfo<Camara_Jugador>& info) {
    info.tunable("objetivo_path", &Camara_Jugador::objetivo_path)
        .tunable("distancia", &Camara_Jugador::distancia)
        .tunable("altura", &Camara_Jugador::altura)
        .tunable("angulo_extra", &Camara_Jugador::angulo_extra);
}

void Camara_Jugador::_ready() {
    if (!objetivo_path.empty()) {
        objetivo_ = engine::Ref<engine::Node3D>(get_node_as<engine::Node3D>(objetivo_path));
    }
}

void Camara_Jugador::_process(double) {
    engine::Node3D* o = objetivo_.get();
    if (o == nullptr) {
        return;  // stays where the scene put it
    }
    engine::Transform3D t = o->global_transform();
    // The target's local +Z is taken as its back. Normalising keeps a scaled target from
    // stretching the distance.
    Vector3 atras = engine::normalized_or_zero(t.basis[2]);
    Vector3 p = t.origin + atras * static_cast<float>(distancia) + Vector3(0, static_cast<float>(altura), 0);
    Vector3 mira = t.origin + Vector3(0, 1.5f, 0);
    // With distancia 0 and altura 1.5 both points coincide and there is no direction to look
    // along, so the present rotation is kept.
    engine::Basis b = glm::distance(p, mira) > 0.0f ? mirando(p, mira) : global_transform().basis;
    // Multiplied on the right, so the extra turn is about the camera's own vertical axis.
    b = b * engine::basis_rotation({0, 1, 0}, static_cast<float>(engine::deg_to_rad(angulo_extra)));
    set_global_transform({b, p});
}

}  // namespace zrv
