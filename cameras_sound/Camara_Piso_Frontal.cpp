/*
 * Keeps a camera ahead of the pack, turned off the travel direction by a set angle and looking
 * back at the pack's centre. Two distances work together: input moves only _zoom_buscado, and
 * _process glides distancia toward it, then hands it to encuadre_ for the centre and uses it again
 * for the camera's own position. set_distancia is the one place that moves both at once, so it
 * jumps without a glide. Nothing is framed until a router node has been found.
 */
#include "cameras_sound/Camara_Piso_Frontal.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"

#include <algorithm>
#include <cstdio>

namespace zrv {

void Camara_Piso_Frontal::bind_class(engine::ClassInfo<Camara_Piso_Frontal>& info) {
    using C = Camara_Piso_Frontal;
    // distancia is bound through its setter while the other fields are plain tunables: writing the
    // field alone would leave _zoom_buscado behind, and _process would pull the distance back to
    // the old value.
    info.tunable("objetivo_node", &C::objetivo_node)
        .tunable("angulo_diagonal", &C::angulo_diagonal)
        .tunable("invertir_lado", &C::invertir_lado)
        .property("distancia", engine::Variant::Type::Real,
                  [](const C& c) { return engine::Variant(c.distancia); },
                  [](C& c, const engine::Variant& v) {
                      c.set_distancia(v.as_real());
                      return true;
                  })
        .tunable("altura_camara", &C::altura_camara)
        .tunable("altura_de_mira", &C::altura_de_mira)
        .tunable("seguir_a_todo_el_lote", &C::seguir_a_todo_el_lote)
        .tunable("peso_del_lote", &C::peso_del_lote)
        .tunable("mostrar_diagnostico", &C::mostrar_diagnostico)
        .tunable("distancia_minima", &C::distancia_minima)
        .tunable("distancia_maxima", &C::distancia_maxima)
        .tunable("velocidad_zoom", &C::velocidad_zoom)
        .tunable("velocidad_zoom_rueda", &C::velocidad_zoom_rueda)
        .tunable("suavidad_zoom", &C::suavidad_zoom)
        .tunable("_zoom_buscado", &C::_zoom_buscado);
}

// The upper limit is never allowed below the lower one, since std::clamp requires ordered bounds.
// With limits 10 and 160, a request for 200 gives 160.
void Camara_Piso_Frontal::set_distancia(double d) {
    distancia = std::clamp(d, distancia_minima, std::max(distancia_minima, distancia_maxima));
    _zoom_buscado = distancia;
}

// Applies the limits again, as they may have been set after distancia. It also overwrites
// _zoom_buscado, so a value bound to that field before this point does not survive.
void Camara_Piso_Frontal::_ready() { set_distancia(distancia); }

void Camara_Piso_Frontal::_process(double delta) {
    engine::Node3D* router = router_.get();
    // While no router is held, the lookup repeats every frame: the configured path first, then the
    // name under the tree's root. A router that appears late is therefore still picked up, and the
    // message below is logged only once.
    if (router == nullptr) {
        if (!objetivo_node.empty()) {
            router = get_node_as<engine::Node3D>(objetivo_node);
        }
        if (router == nullptr) {
            router = dynamic_cast<engine::Node3D*>(tree().root().find_descendant("Enrutador_Caballo1"));
        }
        router_ = engine::Ref<engine::Node3D>(router);
    }
    if (router == nullptr) {
        if (!sin_router_anotado_) {
            sin_router_anotado_ = true;
            engine::log_line("[ZRV-CamaraPartida] NO SE ENCONTRO Enrutador_Caballo1.");
        }
        return;
    }
    distancia += (_zoom_buscado - distancia) * std::min(suavidad_zoom * delta, 1.0);
    // Copied on every frame so that changes to the tunables while running reach the framing
    // helper.
    encuadre_.seguir_a_todo_el_lote = seguir_a_todo_el_lote;
    encuadre_.peso_del_lote = peso_del_lote;
    encuadre_.distancia_minima = distancia_minima;
    encuadre_.distancia_maxima = distancia_maxima;
    Vector3 adelante = direccion_de_viaje(*router);
    Vector3 c = encuadre_.centro(*router, adelante, distancia);
    // Negative angles become 0, so only invertir_lado chooses the side.
    double g = std::clamp(angulo_diagonal, 0.0, 85.0);
    if (invertir_lado) {
        g = -g;
    }
    // Turning the travel direction puts the camera in front of the pack. At 35 degrees and
    // distance 45 it stands about 36.9 ahead and 25.8 to the side, before altura_camara is added.
    Vector3 giro = engine::basis_rotation({0, 1, 0}, static_cast<float>(engine::deg_to_rad(g))) * adelante;
    Vector3 p = c + giro * static_cast<float>(distancia) + Vector3(0, static_cast<float>(altura_camara), 0);
    Vector3 mira = c + Vector3(0, static_cast<float>(altura_de_mira), 0);
    engine::Transform3D t = global_transform();
    t.origin = p;
    // When camera and aim point nearly coincide there is no usable direction, so the previous
    // rotation stays.
    if (glm::distance(p, mira) > 0.1f) {
        t.basis = mirando(p, mira);
    }
    set_global_transform(t);
    if (mostrar_diagnostico) {
        reloj_diagnostico_ += delta;
        if (reloj_diagnostico_ >= 1.0) {
            reloj_diagnostico_ = 0.0;
            char b[200];
            std::snprintf(b, sizeof b, "[ZRV-CamaraPartida] lote en=(%.2f, %.2f, %.2f) | camara en=(%.2f, %.2f, %.2f) | angulo=%.1f",
                          c.x, c.y, c.z, p.x, p.y, p.z, g);
            engine::log_line(b);
        }
    }
}

void Camara_Piso_Frontal::_unhandled_input(const engine::InputEvent& e) {
    // Same ordering guard as in set_distancia, needed because the limits can be changed at any
    // time.
    const double tope = std::max(distancia_minima, distancia_maxima);
    if (auto cambio = pellizco_.feed(e)) {
        _zoom_buscado = std::clamp(_zoom_buscado - *cambio * velocidad_zoom, distancia_minima, tope);
        return;
    }
    if (e.type == engine::InputEvent::Type::MouseButton && e.pressed) {
        if (e.button == engine::mouse::WheelUp) {
            // The target is clamped at every step, so excess input is not stored up: from 45, one
            // notch of 40 stops at 10, and a notch back gives 50.
            _zoom_buscado = std::clamp(_zoom_buscado - velocidad_zoom_rueda, distancia_minima, tope);
        } else if (e.button == engine::mouse::WheelDown) {
            _zoom_buscado = std::clamp(_zoom_buscado + velocidad_zoom_rueda, distancia_minima, tope);
        }
    }
}

}  // namespace zrv
