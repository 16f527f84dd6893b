/*
 * Each frame finds the router it follows, gets a framing centre from `EncuadreLote` and builds the
 * normal camera place `n` from it: ahead, turned to one side and raised. While `_fase_dron` is
 * below 3, `posicion_dron` replaces that place with the drone path, which ends exactly on `n`;
 * after that a panoramic approach may drive distance and height until the player zooms. Input only
 * moves the wanted distance `_zoom_buscado`, and `_process` eases `distancia` toward it.
 * `_process` must call `posicion_dron` before it weighs the judge, because the fade reads the
 * clock advanced there.
 */
#include "cameras_sound/Camara_de_Partida.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "race/GestorNivel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zrv {

namespace {

const Vector3 ARRIBA{0, 1, 0};

Vector3 girar(const Vector3& v, double grados) {
    return engine::basis_rotation(ARRIBA, static_cast<float>(engine::deg_to_rad(grados))) * v;
}

Vector3 horizontal(Vector3 v) {
    v.y = 0;
    return v;
}

// Angle in radians between two directions. Vectors shorter than 0.01 count as angle 0, which
// avoids a division by zero, and the clamp keeps rounding from handing `acos` a value just outside
// -1..1, which would give NaN.
double angulo(const Vector3& a, const Vector3& b) {
    float la = glm::length(a);
    float lb = glm::length(b);
    if (la < 0.01f || lb < 0.01f) {
        return 0.0;
    }
    return std::acos(std::clamp(static_cast<double>(glm::dot(a, b) / (la * lb)), -1.0, 1.0));
}

double S(double x) { return engine::smootherstep(x); }

std::string texto(const Vector3& v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return b;
}

std::string un_decimal(double x) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", x);
    return b;
}

// Merges the world boxes of the visible meshes under `n`, itself included. `hay` makes the first
// box replace `caja` instead of merging with it; otherwise the empty starting box at the origin
// would stretch the result.
void cajas_visibles(const engine::Node& n, bool& hay, engine::AABB& caja) {
    if (auto* mi = dynamic_cast<const engine::MeshInstance3D*>(&n)) {
        if (mi->mesh() && mi->is_visible_in_tree()) {
            engine::AABB g = mi->global_aabb();
            caja = hay ? caja.merged(g) : g;
            hay = true;
        }
    }
    for (const auto& c : n.children()) {
        cajas_visibles(*c, hay, caja);
    }
}

}  // namespace

// Equal inputs come back unchanged; otherwise the result lies below the larger input by less than
// 2. For 0 and 3 the root is 5, so the result is (3 + 5) / 2 − 2 = 2. There is no kink where one
// input overtakes the other.
double maximo_suave(double a, double b) {
    return (a + b + std::sqrt((a - b) * (a - b) + 16.0)) / 2.0 - 2.0;
}

void Camara_de_Partida::bind_class(engine::ClassInfo<Camara_de_Partida>& info) {
    using C = Camara_de_Partida;
    // `distancia` goes through its setter rather than a plain tunable so that a value written from
    // outside is clamped and also becomes the wanted zoom; otherwise `_process` would ease it
    // straight back to the old target.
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
        .tunable("suavidad_giro", &C::suavidad_giro)
        .tunable("hacer_toma_dron", &C::hacer_toma_dron)
        .tunable("porcentaje_toma_dron", &C::porcentaje_toma_dron)
        .tunable("angulo_inicio_dron", &C::angulo_inicio_dron)
        .tunable("distancia_inicio_dron", &C::distancia_inicio_dron)
        .tunable("altura_inicio_dron", &C::altura_inicio_dron)
        .tunable("segundos_para_cruzar", &C::segundos_para_cruzar)
        .tunable("metros_detras_del_lote", &C::metros_detras_del_lote)
        .tunable("altura_extra_dron", &C::altura_extra_dron)
        .tunable("duracion_dron", &C::duracion_dron)
        .tunable("distancia_inicio_dron_800", &C::distancia_inicio_dron_800)
        .tunable("altura_inicio_dron_800", &C::altura_inicio_dron_800)
        .tunable("segundos_para_cruzar_800", &C::segundos_para_cruzar_800)
        .tunable("duracion_dron_800", &C::duracion_dron_800)
        .tunable("metros_para_despegar", &C::metros_para_despegar)
        .tunable("juez_de_partida", &C::juez_de_partida)
        .tunable("peso_del_juez", &C::peso_del_juez)
        .tunable("hacer_panoramica", &C::hacer_panoramica)
        .tunable("distancia_panoramica", &C::distancia_panoramica)
        .tunable("altura_panoramica", &C::altura_panoramica)
        .tunable("distancia_final_panoramica", &C::distancia_final_panoramica)
        .tunable("altura_final_panoramica", &C::altura_final_panoramica)
        .tunable("parte_acercandose", &C::parte_acercandose)
        .tunable("metros_del_viaje", &C::metros_del_viaje)
        .tunable("duracion_acercamiento", &C::duracion_acercamiento)
        .tunable("_fase_dron", &C::_fase_dron)
        .tunable("_partida_de_antes", &C::_partida_de_antes)
        .tunable("_en_panoramica", &C::_en_panoramica)
        .tunable("_zoom_buscado", &C::_zoom_buscado);
}

void Camara_de_Partida::set_distancia(double d) {
    // The inner max keeps the upper bound from falling below the lower one, which `std::clamp`
    // does not allow. With the limits reversed the distance becomes `distancia_minima`.
    distancia = std::clamp(d, distancia_minima, std::max(distancia_minima, distancia_maxima));
    _zoom_buscado = distancia;
}

void Camara_de_Partida::_ready() {
    // Clamps again, now with the limits in force at this point, and lines up the zoom target
    // before the first frame.
    set_distancia(distancia);
    _distancia_actual = distancia;
    _altura_suave = altura_camara;
    if (!hacer_toma_dron) {
        // Phase 3 is normal framing, so the drone phases are skipped altogether.
        _fase_dron = 3;
    } else {
        double r = tree().random().randf();
        // `porcentaje_toma_dron` is the chance of the crossing shot. At 50, a draw of 0.3 gives 30
        // and leaves the flag false, so the drone starts on the opposite side and flies across; a
        // draw of 0.7 sets it and the drone starts on the side where it will end.
        _partida_de_antes = r * 100.0 >= porcentaje_toma_dron;
    }
}

// Uses the cached node while the reference yields one, then the configured path, then the name. A
// failed search is repeated on the next call, so a router that appears later is still picked up.
engine::Node3D* Camara_de_Partida::buscar_router() {
    if (engine::Node3D* r = router_.get()) {
        return r;
    }
    engine::Node3D* r = nullptr;
    if (!objetivo_node.empty()) {
        r = get_node_as<engine::Node3D>(objetivo_node);
    }
    if (r == nullptr) {
        r = dynamic_cast<engine::Node3D*>(tree().root().find_descendant("Enrutador_Caballo1"));
    }
    router_ = engine::Ref<engine::Node3D>(r);
    return r;
}

Vector3 Camara_de_Partida::centro_encuadre(const engine::Node3D& router, const Vector3& adelante,
                                           double d) {
    encuadre_.seguir_a_todo_el_lote = seguir_a_todo_el_lote;  // the challenge switches it live
    encuadre_.peso_del_lote = peso_del_lote;
    encuadre_.distancia_minima = distancia_minima;
    encuadre_.distancia_maxima = distancia_maxima;
    return encuadre_.centro(router, adelante, d);
}

// Gives the point to frame for the judge, or nothing when there is none, when it is over
// `METROS_MAX_AL_JUEZ` from the pack centre, or when it is more than 10 m behind it along the
// travel direction. The node is searched for only once, even if that fails, but the distance tests
// run on each call as the pack moves.
std::optional<Vector3> Camara_de_Partida::punto_juez(const Vector3& c, const Vector3& adelante) {
    if (!juez_buscado_) {
        juez_buscado_ = true;
        engine::Node* n = juez_de_partida.empty() ? nullptr : get_node_or_null(juez_de_partida);
        if (n == nullptr) {
            n = tree().root().find_descendant_containing("Juez");
        }
        if (auto* j = dynamic_cast<engine::Node3D*>(n)) {
            juez_ = engine::Ref<engine::Node3D>(j);
            engine::log_line("[ZRV-CamaraPartida] Juez encuadrado: " + j->name());
        } else {
            engine::log_line("[ZRV-CamaraPartida] No encontre al juez: asignalo en Juez De Partida.");
        }
    }
    engine::Node3D* j = juez_.get();
    if (j == nullptr) {
        return std::nullopt;
    }
    bool hay = false;
    engine::AABB caja;
    cajas_visibles(*j, hay, caja);
    // Uses the middle of the visible meshes; with none visible, a point 2 m above the node's
    // origin stands for the body.
    Vector3 p = hay ? caja.position + caja.size * 0.5f : j->global_position() + Vector3(0, 2, 0);
    double lejos = glm::distance(p, c);
    double delante = glm::dot(p - c, adelante);
    bool detras = delante < -10.0;
    if (!juez_anotado_) {
        juez_anotado_ = true;
        std::string linea = "[ZRV-CamaraPartida] Juez en " + texto(p) + " | a " + un_decimal(lejos) +
                            " m del lote | adelante " + un_decimal(delante) + " m";
        if (lejos > METROS_MAX_AL_JUEZ) {
            linea += " -> MUY LEJOS, no lo encuadro";
        } else if (detras) {
            linea += " -> DETRAS del aparato (el aparato lo tapa), no lo encuadro";
        }
        engine::log_line(linea);
    }
    if (lejos > METROS_MAX_AL_JUEZ || detras) {
        return std::nullopt;
    }
    return p;
}

// Phase 0 waits at the start place, phase 1 holds that place in the world while the pack comes
// level, phase 2 flies to `n`, and reaching it sets phase 3. `c` is the framing centre, `n` the
// normal camera place and `g` the signed framing angle in degrees.
Vector3 Camara_de_Partida::posicion_dron(double delta, const Vector3& c, const Vector3& n,
                                         const Vector3& adelante, double g,
                                         const std::optional<Vector3>& juez) {
    GestorNivel* gn = gestor();
    const bool recta = gn != nullptr && gn->modo_recta;
    const double d0 = recta ? distancia_inicio_dron_800 : distancia_inicio_dron;
    const double h0 = recta ? altura_inicio_dron_800 : altura_inicio_dron;
    if (_fase_dron == 0) {
        // The sign of `g` tells which side the normal framing uses; the start takes that side or
        // the opposite one according to the draw made in `_ready`.
        double s = g >= 0.0 ? 1.0 : -1.0;
        double lado = _partida_de_antes ? s : -s;
        Vector3 b = girar(adelante, lado * std::clamp(angulo_inicio_dron, 0.0, 85.0));
        double dist = d0;
        auto punto = [&] { return c + b * static_cast<float>(dist) + ARRIBA * static_cast<float>(h0); };
        Vector3 p = punto();
        if (juez) {
            Vector3 mira = c + (*juez - c) * static_cast<float>(std::clamp(peso_del_juez, 0.0, 1.0));
            double limite = 0.4 * engine::deg_to_rad(fov);
            double tope = 1.3 * d0;
            // Backs away in 5 m steps until both the pack centre and the judge lie within 0.4 of
            // the field of view from the aim. From 60 m it tries 65, 70, 75 and stops at 78, which
            // is 1.3 times the start, even if they still do not fit.
            for (int i = 0; i < 40 && dist < tope; ++i) {
                if (angulo(mira - p, c - p) <= limite && angulo(mira - p, *juez - p) <= limite) {
                    break;
                }
                dist = std::min(dist + 5.0, tope);
                p = punto();
            }
        }
        // The start frame is refreshed on each waiting frame and stays frozen once phase 0 ends,
        // so the later phases measure the pack's advance from the launch place. The offset is
        // split into a forward and a sideways part: 60 m at 35 degrees gives about 49.1 m ahead
        // and 34.4 m to the side.
        _base = c;
        _adelante_partida = adelante;
        Vector3 r = p - c;
        _avance_inicio = glm::dot(r, adelante);
        Vector3 lado_v = horizontal(r - adelante * static_cast<float>(_avance_inicio));
        _lado_inicio = glm::length(lado_v);
        // A start angle of 0 leaves no sideways part to normalise, so a perpendicular of the
        // travel direction is used instead.
        _lado_fuera = _lado_inicio < 0.01 ? glm::normalize(glm::cross(adelante, ARRIBA))
                                          : lado_v / static_cast<float>(_lado_inicio);
        engine::Node3D* router = router_.get();
        // With no manager or no router the distance run cannot be asked for, so the launch counts
        // as done rather than waiting forever.
        bool despego = gn == nullptr || router == nullptr ||
                       gn->obtener_recorrido(router) >= metros_para_despegar;
        if (despego) {
            _fase_dron = 1;
            _reloj_partida = 0.0;
        }
        return p;
    }
    _reloj_partida += delta;
    const double avance = glm::dot(c - _base, _adelante_partida);
    if (_fase_dron == 1) {
        // The flight starts when the pack has advanced as far as the drone stood ahead of it. The
        // 20 s limit starts it anyway if the pack never gets that far.
        if (avance >= _avance_inicio || _reloj_partida > 20.0) {
            _fase_dron = 2;
            _reloj_vuelo = 0.0;
        } else {
            return _base + _adelante_partida * static_cast<float>(_avance_inicio) +
                   _lado_fuera * static_cast<float>(_lado_inicio) + ARRIBA * static_cast<float>(h0);
        }
    }
    _reloj_vuelo += delta;
    const double tau = _reloj_vuelo;
    const double tc = std::max(recta ? segundos_para_cruzar_800 : segundos_para_cruzar, 0.5);
    const double td = std::max(recta ? duracion_dron_800 : duracion_dron, 0.5);
    // With a crossing of 7 s and a descent of 8 s, `total` is 11.5 s: `us` runs over 0 to 3.5,
    // `uc` over 0 to 7, `ur` over 3.5 to 11.5 and `uf` over 6.9 to 11.5. The 0.5 s floors above
    // keep these divisors from being zero.
    const double total = tc / 2.0 + td;
    const double uc = S(tau / tc);
    const double ur = S((tau - tc / 2.0) / td);
    const double uf = S((tau - 0.6 * total) / (0.4 * total));
    const double us = S(tau / (tc / 2.0));
    Vector3 rn = n - c;
    double nf = glm::dot(rn, _adelante_partida);
    Vector3 ns = horizontal(rn - _adelante_partida * static_cast<float>(nf));
    double detras = engine::lerp(-metros_detras_del_lote, nf, ur);
    // The target slides from `metros_detras_del_lote` behind the pack to the forward offset of
    // `n`. The smooth maximum keeps the drone from falling back more than 2 m from its starting
    // advance while that target is still behind it, and `us` blends it in without a jump.
    double adelante_pos = engine::lerp(_avance_inicio, maximo_suave(_avance_inicio, avance + detras), us);
    // Sideways movement of the pack away from the launch axis, as in a bend; without it the drone
    // would keep to the straight line of the start.
    Vector3 deriva = horizontal(c - _base - _adelante_partida * static_cast<float>(avance));
    Vector3 lado_pos = _lado_fuera * static_cast<float>(_lado_inicio * (1.0 - uc)) + ns * static_cast<float>(uc);
    double arco = _partida_de_antes ? 0.0 : altura_extra_dron;
    // The extra height applies only to the crossing shot. The sine is zero at both ends of the
    // crossing and peaks halfway, so it adds no step at the start or the end.
    double altura = engine::lerp(h0, altura_camara, ur) + arco * std::sin(engine::PI * uc);
    Vector3 plan = _base + _adelante_partida * static_cast<float>(adelante_pos) +
                   deriva * static_cast<float>(us) + lado_pos + ARRIBA * static_cast<float>(altura);
    // `uf` reaches 1 at this same moment, so the planned path has already merged into `n` and the
    // change to normal framing does not show.
    if (tau >= total) {
        _fase_dron = 3;
        return n;
    }
    return plan + (n - plan) * static_cast<float>(uf);
}

void Camara_de_Partida::_process(double delta) {
    engine::Node3D* router = buscar_router();
    if (router == nullptr) {
        if (!sin_router_anotado_) {
            sin_router_anotado_ = true;
            engine::log_line("[ZRV-CamaraPartida] NO SE ENCONTRO Enrutador_Caballo1.");
        }
        return;
    }
    // The factor is capped at 1 so that a long frame lands on the target instead of passing it:
    // 4.0 × 0.5 s would otherwise be 2.
    distancia += (_zoom_buscado - distancia) * std::min(suavidad_zoom * delta, 1.0);
    // `revisar_activacion` stands first in the condition so that it runs every frame, also during
    // the drone phases when its result cannot start the panoramic approach.
    if (revisar_activacion(_fase_dron == 3 && hacer_panoramica, router, metros_del_viaje,
                           parte_acercandose) &&
        _fase_dron == 3 && hacer_panoramica) {
        _en_panoramica = true;
    }
    // Below 90 degrees the turned direction keeps a forward part, so the camera stays ahead of the
    // framing centre.
    double g = std::clamp(angulo_diagonal, 0.0, 85.0);
    if (invertir_lado) {
        g = -g;
    }
    double d = distancia;
    double h = 0.0;
    if (_fase_dron == 3 && _en_panoramica) {
        avanzar_viaje(router, delta, duracion_acercamiento);
        double e = viaje.suavizado();
        d = engine::lerp(distancia_panoramica, distancia_final_panoramica, e);
        h = engine::lerp(altura_panoramica, altura_final_panoramica, e);
        // Keeps the eased height equal to the approach height, so that when the player takes over
        // the zoom the height eases from where it is instead of jumping.
        _altura_suave = h;
    } else {
        _altura_suave += (altura_camara - _altura_suave) * std::min(suavidad_zoom * delta, 1.0);
        h = _altura_suave;
    }
    // Remembered for `tomar_zoom`, which continues from the distance on screen.
    _distancia_actual = d;
    Vector3 adelante = zrv::direccion_de_viaje(*router);
    Vector3 c = centro_encuadre(*router, adelante, d);
    Vector3 n = c + girar(adelante, g) * static_cast<float>(d) + ARRIBA * static_cast<float>(h);
    Vector3 pos = n;
    Vector3 mira = c + ARRIBA * static_cast<float>(altura_de_mira);
    if (_fase_dron < 3) {
        std::optional<Vector3> juez = punto_juez(c, adelante);
        pos = posicion_dron(delta, c, n, adelante, g, juez);
        if (juez) {
            // The pull toward the judge has full weight while waiting, as the clock is still 0,
            // and fades over the first 4 s after launch. With a weight of 0.4, at 2 s half is
            // released and the aim moves 20% of the way.
            double suelta = engine::smootherstep(std::clamp(_reloj_partida / 4.0, 0.0, 1.0));
            mira += (*juez - mira) * static_cast<float>(std::clamp(peso_del_juez, 0.0, 1.0) * (1.0 - suelta));
        }
    }
    // With the camera almost on its aim there is no usable look direction, so only the position
    // changes and the rotation stays.
    if (glm::distance(pos, mira) <= 0.1f) {
        engine::Transform3D t = global_transform();
        t.origin = pos;
        set_global_transform(t);
    } else {
        aplicar(pos, mirando(pos, mira), suavidad_giro, delta);
    }
    if (mostrar_diagnostico) {
        reloj_diagnostico_ += delta;
        if (reloj_diagnostico_ >= 1.0) {
            reloj_diagnostico_ = 0.0;
            engine::log_line("[ZRV-CamaraPartida] lote en=" + texto(c) + " | camara en=" + texto(pos) +
                             " | dron=" + std::to_string(_fase_dron));
        }
    }
}

// Ends the panoramic approach and makes its present distance both the current and the wanted one.
// Outside the approach it does nothing.
void Camara_de_Partida::tomar_zoom() {
    if (_en_panoramica) {
        _en_panoramica = false;
        distancia = _distancia_actual;
        _zoom_buscado = _distancia_actual;
    }
}

void Camara_de_Partida::_unhandled_input(const engine::InputEvent& e) {
    if (!is_current()) {
        return;
    }
    const double tope = std::max(distancia_minima, distancia_maxima);
    if (auto cambio = pellizco_.feed(e)) {
        // Must come before the change to `_zoom_buscado`, since it may overwrite that value. A
        // pinch change of 100 at 0.15 then brings the target 15 m closer.
        tomar_zoom();
        _zoom_buscado = std::clamp(_zoom_buscado - *cambio * velocidad_zoom, distancia_minima, tope);
        return;
    }
    if (e.type == engine::InputEvent::Type::MouseButton && e.pressed &&
        (e.button == engine::mouse::WheelUp || e.button == engine::mouse::WheelDown)) {
        tomar_zoom();
        _zoom_buscado += e.button == engine::mouse::WheelUp ? -velocidad_zoom_rueda : velocidad_zoom_rueda;
        _zoom_buscado = std::clamp(_zoom_buscado, distancia_minima, tope);
    }
}

}  // namespace zrv
