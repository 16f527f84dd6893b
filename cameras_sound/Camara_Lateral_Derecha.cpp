/*
 * Holds a zoomable side view of the horse under the parent router. Input changes just the wanted
 * zoom; _process eases the real zoom toward it, advances the approach trip of the base class, and
 * multiplies both into one scale for the offsets. The position follows the horse at once, while
 * the rotation goes through the smoothing in aplicar.
 */
#include "cameras_sound/Camara_Lateral_Derecha.h"

#include "engine/input/InputEvent.h"

#include <algorithm>

namespace zrv {

using engine::Vector3;

void Camara_Lateral_Derecha::bind_class(engine::ClassInfo<Camara_Lateral_Derecha>& info) {
    using C = Camara_Lateral_Derecha;
    info.tunable("distancia", &C::distancia)
        .tunable("altura", &C::altura)
        .tunable("lado", &C::lado)
        .tunable("adelante", &C::adelante)
        .tunable("angulo_extra", &C::angulo_extra)
        .tunable("altura_de_mira", &C::altura_de_mira)
        .tunable("altura_minima", &C::altura_minima)
        .tunable("zoom", &C::zoom)
        .tunable("zoom_minimo", &C::zoom_minimo)
        .tunable("zoom_maximo", &C::zoom_maximo)
        .tunable("paso_zoom_rueda", &C::paso_zoom_rueda)
        .tunable("velocidad_zoom", &C::velocidad_zoom)
        .tunable("suavidad_zoom", &C::suavidad_zoom)
        .tunable("centrar_en_caballo", &C::centrar_en_caballo)
        .tunable("suavidad_giro", &C::suavidad_giro)
        .tunable("hacer_panoramica", &C::hacer_panoramica)
        .tunable("zoom_inicio_panoramica", &C::zoom_inicio_panoramica)
        .tunable("zoom_final_panoramica", &C::zoom_final_panoramica)
        .tunable("parte_acercandose", &C::parte_acercandose)
        .tunable("metros_del_viaje", &C::metros_del_viaje)
        .tunable("duracion_acercamiento", &C::duracion_acercamiento);
}

void Camara_Lateral_Derecha::_ready() {
    // The scene may set a zoom outside the limits. Copying it as the wanted value keeps the first
    // frames from drifting toward the default of 1.
    zoom = std::clamp(zoom, zoom_minimo, zoom_maximo);
    _zoom_buscado = zoom;
}

void Camara_Lateral_Derecha::_process(double delta) {
    auto* router = dynamic_cast<engine::Node3D*>(parent());
    if (router == nullptr) {
        return;
    }
    // Closes a share of the gap per frame: at rate 8 and 60 frames a second, about 13%. On a long
    // frame, say 0.2 s, the product is 1.6 and the cap at 1 lands on the target instead of
    // overshooting.
    zoom += (_zoom_buscado - zoom) * std::min(suavidad_zoom * delta, 1.0);
    // Runs before the trip advances, so that on the activation frame avanzar_viaje already works
    // on the new trip and not on the previous one.
    revisar_activacion(hacer_panoramica, router, metros_del_viaje, parte_acercandose);
    avanzar_viaje(router, delta, duracion_acercamiento);
    // The trip scales the player's zoom instead of replacing it. With zoom 1 and the defaults the
    // scale goes from 2.2 to 0.4, so the 40 m sideways distance shrinks from 88 to 16 m.
    double k = hacer_panoramica
                   ? engine::lerp(zoom_inicio_panoramica, zoom_final_panoramica, viaje.suavizado())
                   : 1.0;
    float z = static_cast<float>(zoom * k);
    engine::Basis b = router->global_transform().basis;
    Vector3 fwd = adelante_de(b);
    Vector3 right = derecha_de(b);
    Vector3 base = centrar_en_caballo
                       ? centro_caballo(*router, modelo_activo(*router, modelo_))
                       : router->global_position();
    // lado multiplies the sideways offset, so a negative value moves the camera to the other side.
    // The height shrinks with the zoom but has a floor: at scale 0.4 the default 15 would give 6
    // m, and altura_minima holds it at 12.
    Vector3 p = base + right * static_cast<float>(distancia * lado) * z +
                fwd * static_cast<float>(adelante) * z +
                Vector3(0, static_cast<float>(std::max(altura * z, altura_minima)), 0);
    Vector3 mira = base + Vector3(0, static_cast<float>(altura_de_mira), 0);
    // Too close to the aim point the look direction is unreliable, so the camera moves but keeps
    // its rotation, and the smoothed one is left untouched.
    if (glm::distance(p, mira) <= 0.1f) {
        engine::Transform3D t = global_transform();
        t.origin = p;
        set_global_transform(t);
        return;
    }
    engine::Basis q = mirando(p, mira) *
                      engine::basis_rotation({0, 1, 0}, static_cast<float>(engine::deg_to_rad(angulo_extra)));
    aplicar(p, q, suavidad_giro, delta);
}

void Camara_Lateral_Derecha::_unhandled_input(const engine::InputEvent& e) {
    if (!is_current()) {
        pellizco_.clear();  // fingers held when the cut came must not pinch on return
        return;
    }
    // An event that completes a pinch step ends here and is not examined as a wheel event.
    if (auto cambio = pellizco_.feed(e)) {
        _zoom_buscado -= *cambio * velocidad_zoom;  // spreading brings it closer
        limitar();
        return;
    }
    // Checking pressed makes one notch count once, even if a release follows. A notch forward
    // takes the wanted zoom from 1.0 to 0.88.
    if (e.type == engine::InputEvent::Type::MouseButton && e.pressed) {
        if (e.button == engine::mouse::WheelUp) {
            _zoom_buscado -= paso_zoom_rueda;
            limitar();
        } else if (e.button == engine::mouse::WheelDown) {
            _zoom_buscado += paso_zoom_rueda;
            limitar();
        }
    }
}

}  // namespace zrv
