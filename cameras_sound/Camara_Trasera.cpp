/*
 * Hangs the camera over a target node, offset along the world axes, and points it straight down.
 * The target is resolved once in _ready; without one the camera stays where it is.
 */
#include "cameras_sound/Camara_Trasera.h"

namespace zrv {

void Camara_Trasera::bind_class(engine::ClassInfo<Camara_Trasera>& info) {
    info.tunable("objetivo_node", &Camara_Trasera::objetivo_node)
        .tunable("altura", &Camara_Trasera::altura)
        .tunable("desplazamiento_x", &Camara_Trasera::desplazamiento_x)
        .tunable("desplazamiento_z", &Camara_Trasera::desplazamiento_z);
}

void Camara_Trasera::_ready() {
    if (!objetivo_node.empty()) {
        objetivo_ = engine::Ref<engine::Node3D>(get_node_as<engine::Node3D>(objetivo_node));
    }
}

void Camara_Trasera::_process(double) {
    engine::Node3D* o = objetivo_.get();
    if (o == nullptr) {
        return;
    }
    set_global_position(o->global_position() + engine::Vector3(static_cast<float>(desplazamiento_x),
                                                               static_cast<float>(altura),
                                                               static_cast<float>(desplazamiento_z)));
    // Read after the position is set, so writing the transform back keeps the new origin and
    // replaces only the rotation, which is local to the parent.
    engine::Transform3D t = transform();
    t.basis = engine::basis_rotation({1, 0, 0}, static_cast<float>(engine::deg_to_rad(-90.0)));
    set_transform(t);
}

}  // namespace zrv
