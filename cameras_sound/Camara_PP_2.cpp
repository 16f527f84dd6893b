/*
 * Places the over-the-rider camera each frame from two reference nodes, one giving position and
 * one giving direction. Wheel and pinch input only move a target height; _process clamps that
 * target, glides the real raise toward it and turns the raise into extra tilt. With
 * hacer_panoramica off, the camera's own framing is applied directly. With it on, the camera flies
 * a curve into the framing read from the camera camara_final finds, or into its own framing if
 * none is found, and then stays there. The raise carries over to the end framing, so zoom input
 * works during and after the flight.
 */
#include "cameras_sound/Camara_PP_2.h"

#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"

#include <algorithm>
#include <cmath>

namespace zrv {

using engine::Vector3;

void Camara_PP_2::bind_class(engine::ClassInfo<Camara_PP_2>& info) {
    info.tunable("objetivo_posicion", &Camara_PP_2::objetivo_posicion)
        .tunable("objetivo_direccion", &Camara_PP_2::objetivo_direccion)
        .tunable("altura", &Camara_PP_2::altura)
        .tunable("adelante", &Camara_PP_2::adelante)
        .tunable("lado", &Camara_PP_2::lado)
        .tunable("mirar_abajo", &Camara_PP_2::mirar_abajo)
        .tunable("angulo_extra", &Camara_PP_2::angulo_extra)
        .tunable("angulo_giro_maximo", &Camara_PP_2::angulo_giro_maximo)
        .tunable("velocidad_giro", &Camara_PP_2::velocidad_giro)
        .tunable("altura_maxima", &Camara_PP_2::altura_maxima)
        .tunable("mirar_abajo_arriba", &Camara_PP_2::mirar_abajo_arriba)
        .tunable("paso_rueda", &Camara_PP_2::paso_rueda)
        .tunable("velocidad_pellizco", &Camara_PP_2::velocidad_pellizco)
        .tunable("suavidad_subida", &Camara_PP_2::suavidad_subida)
        .tunable("orden_de_movimiento", &Camara_PP_2::orden_de_movimiento)
        .tunable("suavidad_giro", &Camara_PP_2::suavidad_giro)
        .tunable("hacer_panoramica", &Camara_PP_2::hacer_panoramica)
        .tunable("distancia_panoramica", &Camara_PP_2::distancia_panoramica)
        .tunable("altura_panoramica", &Camara_PP_2::altura_panoramica)
        .tunable("altura_de_paso", &Camara_PP_2::altura_de_paso)
        .tunable("mirar_adelante", &Camara_PP_2::mirar_adelante)
        .tunable("metros_del_viaje", &Camara_PP_2::metros_del_viaje)
        .tunable("parte_acercandose", &Camara_PP_2::parte_acercandose)
        .tunable("duracion_acercamiento", &Camara_PP_2::duracion_acercamiento)
        .tunable("camara_donde_termina", &Camara_PP_2::camara_donde_termina);
}

// Both paths are resolved once, here. An empty or unresolved path leaves a null reference, and
// _process then returns before it advances any clock.
void Camara_PP_2::_ready() {
    set_process_priority(orden_de_movimiento);
    posicion_ = engine::Ref<engine::Node3D>(
        objetivo_posicion.empty() ? nullptr : get_node_as<engine::Node3D>(objetivo_posicion));
    direccion_ = engine::Ref<engine::Node3D>(
        objetivo_direccion.empty() ? nullptr : get_node_as<engine::Node3D>(objetivo_direccion));
}

// The search runs on the first call only, and its result is kept even when nothing was found, so
// an end camera added later is not picked up. An empty camara_donde_termina means a search by name
// under the parent.
engine::Node* Camara_PP_2::camara_final() {
    if (!final_buscada_) {
        final_buscada_ = true;
        engine::Node* c = camara_donde_termina.empty()
                              ? (parent() != nullptr ? parent()->find_child_by_name("Camara_PP_1") : nullptr)
                              : get_node_or_null(camara_donde_termina);
        // The node is accepted for the properties it exposes, not for its class, because _process
        // reads the framing by property name.
        if (c != nullptr && c->has_property("altura") && c->has_property("adelante") &&
            c->has_property("lado")) {
            final_ = engine::Ref<engine::Node>(c);
        }
    }
    return final_.get();
}

void Camara_PP_2::_process(double delta) {
    engine::Node3D* pos = posicion_.get();
    engine::Node3D* dir = direccion_.get();
    if (pos == nullptr || dir == nullptr) {
        return;
    }
    _tiempo += delta;
    double rango = std::max(0.0, altura_maxima - altura);
    // Input handlers change the target without limits; this clamp is what keeps it in range. With
    // altura 16 and altura_maxima 60 the raise runs from 0 to 44. The outer max keeps the range
    // from turning negative, which std::clamp does not allow.
    _subida_buscada = std::clamp(_subida_buscada, 0.0, rango);
    // The factor is capped at 1 so a long frame lands on the target instead of overshooting it; at
    // suavidad_subida 8 that happens from 0.125 s upward.
    _subida += (_subida_buscada - _subida) * std::min(suavidad_subida * delta, 1.0);
    // Share of the raise in use, which drives the tilt: a raise of 22 out of 44 gives 0.5, and a
    // tilt range of 25 to 55 then yields 40 degrees. An empty range gives 0 and avoids dividing by
    // zero.
    double f = altura_maxima > altura ? _subida / (altura_maxima - altura) : 0.0;

    revisar_activacion(hacer_panoramica, dir, metros_del_viaje, parte_acercandose);

    engine::Basis b = dir->global_transform().basis;
    Vector3 fwd = adelante_de(b);
    Vector3 right = derecha_de(b);
    Vector3 H = pos->global_position();
    Toma propia{altura + _subida, adelante, lado, engine::lerp(mirar_abajo, mirar_abajo_arriba, f),
                angulo_extra, angulo_giro_maximo, velocidad_giro};
    engine::Transform3D toma_propia = encuadre(H, fwd, right, propia, _tiempo);
    if (!hacer_panoramica) {
        aplicar(toma_propia.origin, toma_propia.basis, suavidad_giro, delta);
        return;
    }

    engine::Transform3D fin = toma_propia;
    if (engine::Node* c = camara_final()) {
        // The raise adds this camera's own tilt range to the end framing's tilt.
        double ma = c->get("mirar_abajo").as_real();
        Toma t{c->get("altura").as_real() + _subida, c->get("adelante").as_real(),
               c->get("lado").as_real(), ma + f * (mirar_abajo_arriba - mirar_abajo),
               c->get("angulo_extra").as_real(), c->get("angulo_giro_maximo").as_real(),
               c->get("velocidad_giro").as_real()};
        fin = encuadre(H, fwd, right, t, _tiempo);
    } else if (!aviso_dado_) {
        aviso_dado_ = true;
        engine::log_line("[ZRV-PP2] No se encontro la Camara_PP_1: se queda en su toma de siempre.");
    }

    avanzar_viaje(dir, delta, duracion_acercamiento);
    double u = viaje.suavizado();
    if (u >= 1.0) {
        aplicar(fin.origin, fin.basis, suavidad_giro, delta);
        return;
    }
    // Splits the end position into forward and sideways offsets from the rider, so the flight's
    // points can be rebuilt around the moving rider every frame.
    Vector3 D = fin.origin - H;
    float d_f = glm::dot(D, fwd);
    float d_s = glm::dot(D, right);
    Vector3 up(0, 1, 0);
    Vector3 lejos = H - fwd * static_cast<float>(distancia_panoramica) + right * d_s +
                    up * static_cast<float>(altura_panoramica);
    // Control point of the curve, which the path bends toward without touching. It stays at least
    // 6 above the end framing: an end height of 7 gives max(22, 13) = 22, a raised one of 20 gives
    // 26.
    Vector3 medio = H + fwd * d_f + right * d_s +
                    up * static_cast<float>(std::max(altura_de_paso, static_cast<double>(D.y) + 6.0));
    float uf = static_cast<float>(u);
    // Quadratic Bezier from lejos at u = 0 to the end framing at u = 1. Halfway, the weights are
    // 0.25, 0.5 and 0.25.
    Vector3 p = (1 - uf) * (1 - uf) * lejos + 2 * uf * (1 - uf) * medio + uf * uf * fin.origin;
    Vector3 mira = H + fwd * static_cast<float>(mirar_adelante) + up * 3.0f;
    engine::Basis q = fin.basis;
    // Too close to the aim point the look direction is unreliable, so the end framing's rotation
    // is used alone. Otherwise the view turns from the point ahead of the rider to the end
    // framing, the blend's input going from 0 at u = 0.55 to 1 at arrival.
    if (glm::distance(p, mira) > 0.5f) {
        q = slerp_basis(mirando(p, mira), fin.basis,
                                 engine::smootherstep((u - 0.55) / 0.45));
    }
    aplicar(p, q, suavidad_giro, delta);
}

void Camara_PP_2::_unhandled_input(const engine::InputEvent& e) {
    if (!is_current()) {
        pellizco_.clear();  // fingers held when the cut came must not pinch on return
        return;
    }
    if (auto cambio = pellizco_.feed(e)) {
        _subida_buscada -= *cambio * velocidad_pellizco;  // spreading the fingers lowers it
        return;
    }
    if (e.type == engine::InputEvent::Type::MouseButton && e.pressed) {
        if (e.button == engine::mouse::WheelUp) {
            _subida_buscada += paso_rueda;
        } else if (e.button == engine::mouse::WheelDown) {
            _subida_buscada -= paso_rueda;
        }
    }
}

}  // namespace zrv
