/*
 * Keeps the camera directly over a target node, looking straight down. Input changes only
 * `_altura_buscada`; `_process` eases `altura` toward it and `colocar` rebuilds the position and
 * rotation from the target each frame.
 */
#include "cameras_sound/Camera.h"

#include "engine/input/InputEvent.h"

#include <algorithm>

namespace zrv {

void Camera::bind_class(engine::ClassInfo<Camera>& info) {
    info.tunable("objetivo_node", &Camera::objetivo_node)
        .tunable("altura", &Camera::altura)
        .tunable("altura_minima", &Camera::altura_minima)
        .tunable("altura_maxima", &Camera::altura_maxima)
        .tunable("velocidad_zoom", &Camera::velocidad_zoom)
        .tunable("velocidad_zoom_rueda", &Camera::velocidad_zoom_rueda)
        .tunable("suavidad_zoom", &Camera::suavidad_zoom)
        .tunable("centrar_en_caballo", &Camera::centrar_en_caballo)
        .tunable("ajuste_adelante", &Camera::ajuste_adelante)
        .tunable("_altura_buscada", &Camera::_altura_buscada);
}

void Camera::_ready() {
    set_process_mode(engine::ProcessMode::Always);
    // The target is looked up only here. Without one, `colocar` returns early and the camera stays
    // where the scene put it.
    if (!objetivo_node.empty()) {
        objetivo_ = engine::Ref<engine::Node3D>(get_node_as<engine::Node3D>(objetivo_node));
    }
    altura = limitar(altura);
    _altura_buscada = altura;
    // Places the camera at once, so the first image does not show it at its scene position.
    colocar();
}

void Camera::colocar() {
    engine::Node3D* o = objetivo_.get();
    if (o == nullptr) {
        return;
    }
    Vector3 p = o->global_position();
    if (centrar_en_caballo) {
        p = centro_caballo(*o, modelo_activo(*o, modelo_)) +
            adelante_de(o->global_transform().basis) * static_cast<float>(ajuste_adelante);
    }
    // The position must be set before the local transform is read below: that copy then carries
    // the new origin and only its basis is replaced. Read earlier, it would put the old place
    // back.
    set_global_position(p + Vector3(0, static_cast<float>(altura), 0));
    // Straight down relative to the parent: the top of the image toward the parent's −Z.
    engine::Transform3D t = transform();
    t.basis = engine::basis_rotation({1, 0, 0}, static_cast<float>(engine::deg_to_rad(-90.0)));
    set_transform(t);
}

void Camera::_process(double delta) {
    // At 8.0 and 0.016 s the height covers 12.8% of the remaining gap; the cap at 1 prevents
    // overshoot on long frames.
    altura += (_altura_buscada - altura) * std::min(suavidad_zoom * delta, 1.0);
    colocar();
}

void Camera::_unhandled_input(const engine::InputEvent& e) {
    if (auto cambio = pellizco_.feed(e)) {
        _altura_buscada = limitar(_altura_buscada + *cambio * velocidad_zoom);  // spreading rises
        return;
    }
    if (e.type == engine::InputEvent::Type::MouseButton && e.pressed) {
        if (e.button == engine::mouse::WheelUp) {
            // Limiting the target itself means extra notches at an end are not stored up: from
            // 160, five notches down at 40 would give 360 but stop at 350, and the next notch up
            // acts at once.
            _altura_buscada = limitar(_altura_buscada - velocidad_zoom_rueda);
        } else if (e.button == engine::mouse::WheelDown) {
            _altura_buscada = limitar(_altura_buscada + velocidad_zoom_rueda);
        }
    }
}

}  // namespace zrv
