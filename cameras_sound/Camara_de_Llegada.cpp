/*
 * Films the finish with one of two shots, chosen by toma_de_frente. Both take race state from
 * GestorNivel and turn track offsets into world points with a tracker node that _ready hangs on
 * the track path. The front shot, de_frente, travels ahead of the leader, settles just past the
 * line and then holds its aim or follows the leaders for a while. The simple shot, sencilla,
 * follows the leader and can plant itself beside the line. Work is done only while the camera is
 * current, and once _congelada is set the last view stays.
 */
#include "cameras_sound/Camara_de_Llegada.h"

#include "cameras_sound/KitCamara.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/scene3d/PathFollow3D.h"
#include "race/GestorNivel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace zrv {

namespace {

const engine::Vector3 ARRIBA{0, 1, 0};

std::string texto(const engine::Vector3& v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return b;
}

std::string numero(double x) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", x);
    return b;
}

// Flattens a direction so slopes do not tilt it. A vector with almost no horizontal part cannot be
// normalised, hence the fallback.
engine::Vector3 horizontal_unit(engine::Vector3 v, engine::Vector3 fallback) {
    v.y = 0;
    return glm::length(v) < 0.001f ? fallback : glm::normalize(v);
}

}  // namespace

// Distance the camera keeps behind its final spot, given the leader's remaining metres r. Far out
// it is r - adelante, which keeps the camera a constant lead in front of the leader; close in it
// is 0, so the camera halts. A parabola joins the two so the halt is not abrupt: with adelante 20
// the blend spans r from 25 to 15, giving 5, 1.25 at r = 20, and 0.
double hueco_tras_meta(double r, double adelante) {
    const double m = adelante * 0.25;
    if (m > 0.0 && std::abs(r - adelante) < m) {
        return (r - adelante + m) * (r - adelante + m) / (4.0 * m);
    }
    return std::max(r - adelante, 0.0);
}

// Moves look point l, seen from c, just enough that x lies no more than limite radians off the
// view axis. The distance from c to l is preserved. If x is 30 degrees off and the limit is 20, t
// is 1/3 and the aim turns 10 degrees.
engine::Vector3 mantener_en_cuadro(const engine::Vector3& c, const engine::Vector3& l,
                                   const engine::Vector3& x, double limite) {
    engine::Vector3 a = l - c;
    engine::Vector3 b = x - c;
    const float la = glm::length(a);
    if (la < 0.01f || glm::length(b) < 0.01f) {
        return l;
    }
    a /= la;
    b = glm::normalize(b);
    // Rounding can push the dot product slightly outside -1 to 1, where acos gives NaN.
    const double theta = std::acos(std::clamp(static_cast<double>(glm::dot(a, b)), -1.0, 1.0));
    if (theta <= limite || theta < 1e-6) {
        return l;
    }
    // Turn a toward b until `limite` is left between them (spherical interpolation).
    const double t = (theta - limite) / theta;
    const double s = std::sin(theta);
    engine::Vector3 d = a * static_cast<float>(std::sin((1.0 - t) * theta) / s) +
                        b * static_cast<float>(std::sin(t * theta) / s);
    return c + glm::normalize(d) * la;
}

void Camara_de_Llegada::bind_class(engine::ClassInfo<Camara_de_Llegada>& info) {
    using C = Camara_de_Llegada;
    info.tunable("camino_pista_path", &C::camino_pista_path)
        .tunable("toma_de_frente", &C::toma_de_frente)
        .tunable("invertir_lado", &C::invertir_lado)
        .tunable("mostrar_diagnostico", &C::mostrar_diagnostico)
        .tunable("adelante_del_lider", &C::adelante_del_lider)
        .tunable("metros_inicio_salida", &C::metros_inicio_salida)
        .tunable("distancia_para_plantarse", &C::distancia_para_plantarse)
        .tunable("lateral_inicio", &C::lateral_inicio)
        .tunable("lateral_final", &C::lateral_final)
        .tunable("lateral_final_800", &C::lateral_final_800)
        .tunable("altura_inicio", &C::altura_inicio)
        .tunable("altura_final", &C::altura_final)
        .tunable("altura_final_800", &C::altura_final_800)
        .tunable("fov_inicio", &C::fov_inicio)
        .tunable("fov_final", &C::fov_final)
        .tunable("zoom", &C::zoom)
        .tunable("zoom_800", &C::zoom_800)
        .tunable("adelante_final", &C::adelante_final)
        .tunable("altura_mira", &C::altura_mira)
        .tunable("altura_mira_final", &C::altura_mira_final)
        .tunable("altura_mira_final_800", &C::altura_mira_final_800)
        .tunable("cuantos_primeros", &C::cuantos_primeros)
        .tunable("cuantos_primeros_800", &C::cuantos_primeros_800)
        .tunable("suavidad_mira", &C::suavidad_mira)
        .tunable("fija_en_la_meta", &C::fija_en_la_meta)
        .tunable("fija_en_la_meta_800", &C::fija_en_la_meta_800)
        .tunable("metros_para_fijar", &C::metros_para_fijar)
        .tunable("margen_primero", &C::margen_primero)
        .tunable("seguir_despues_de_meta", &C::seguir_despues_de_meta)
        .tunable("segundos_despues_de_meta", &C::segundos_despues_de_meta)
        .tunable("altura", &C::altura)
        .tunable("distancia_lateral", &C::distancia_lateral)
        .tunable("angulo_diagonal", &C::angulo_diagonal)
        .tunable("altura_mira_frontal", &C::altura_mira_frontal)
        .tunable("congelar_frontal", &C::congelar_frontal)
        .tunable("_congelada", &C::_congelada)
        .tunable("_plantada", &C::_plantada)
        .tunable("_falta_al_activar", &C::_falta_al_activar);
}

void Camara_de_Llegada::anotar(const std::string& linea) const {
    if (mostrar_diagnostico) {
        engine::log_line(linea);
    }
}

GestorNivel* Camara_de_Llegada::gestor() const {
    return is_inside_tree() ? get_node_as<GestorNivel>("/root/GestorNivel") : nullptr;
}

engine::PathFollow3D* Camara_de_Llegada::rastreador() const { return rastreador_.get(); }

// The tracker becomes a child of the path, which owns it; this class keeps only a reference.
// Without a path that reference stays null and _process does nothing.
void Camara_de_Llegada::_ready() {
    engine::Node* camino = camino_pista_path.empty() ? nullptr : get_node_or_null(camino_pista_path);
    if (camino == nullptr && parent() != nullptr) {
        camino = parent()->find_child_by_name("TrackPath");
    }
    if (camino == nullptr) {
        anotar("[ZRV-CamaraLlegada] ERROR: no se encontro TrackPath");
        return;
    }
    auto& r = camino->add_child(std::make_unique<engine::PathFollow3D>("RastreadorLlegada"));
    // Callers ask for offsets beyond the finish line, and punto_pista itself samples one metre
    // further, so positions may pass the path's end.
    r.set_loop(true);
    rastreador_ = engine::Ref<engine::PathFollow3D>(r);
    anotar("[ZRV-CamaraLlegada] camino encontrado: " + camino->get_path());
}

// World point at track offset o, lado metres to the right of travel (left with invertir_lado) and
// h above the path. The direction comes from a second sample one metre ahead. All callers share
// the one tracker, so its progress means nothing between calls. Without a tracker the result is
// the origin and adelante is not written.
engine::Vector3 Camara_de_Llegada::punto_pista(double o, double lado, double h, engine::Vector3* adelante) {
    engine::PathFollow3D* r = rastreador_.get();
    if (r == nullptr) {
        return engine::Vector3(0.0f);
    }
    r->set_progress(o);
    engine::Vector3 p0 = r->global_position();
    r->set_progress(o + 1.0);
    engine::Vector3 p1 = r->global_position();
    r->set_progress(o);
    engine::Vector3 f = horizontal_unit(p1 - p0, {0, 0, -1});
    if (adelante != nullptr) {
        *adelante = f;
    }
    engine::Vector3 side = glm::cross(f, ARRIBA);
    if (invertir_lado) {
        side = -side;
    }
    return p0 + side * static_cast<float>(lado) + ARRIBA * static_cast<float>(h);
}

// On the straight course its own finish marker is preferred, with the oval's as fallback. No value
// means neither marker exists, and callers then skip their shot.
std::optional<double> Camara_de_Llegada::distancia_meta(const GestorNivel& g) const {
    if (g.modo_recta) {
        if (engine::PathFollow3D* m = g._meta_recta.get()) {
            return m->progress();
        }
    }
    if (engine::PathFollow3D* m = g._meta_ovalo.get()) {
        return m->progress();
    }
    return std::nullopt;
}

std::optional<Camara_de_Llegada::Muestra> Camara_de_Llegada::muestra_meta(const GestorNivel& g) {
    auto m = distancia_meta(g);
    if (!m || !rastreador_) {
        return std::nullopt;
    }
    Muestra s;
    s.punto = punto_pista(*m, 0.0, 0.0, &s.direccion);
    return s;
}

// Slides x along the track direction onto the finish line, keeping its sideways position and
// taking the track's height. With travel along -Z and the line at z = -100, a runner at (3, 1,
// -90) maps to x = 3, z = -100.
engine::Vector3 Camara_de_Llegada::cruce_linea(const GestorNivel& g, const engine::Vector3& x) {
    auto s = muestra_meta(g);
    if (!s) {
        return x;
    }
    engine::Vector3 p = x - s->direccion * glm::dot(x - s->punto, s->direccion);
    return {p.x, s->punto.y, p.z};
}

// The model's centre is measured once per router and stored in the router's local space, so later
// calls follow the router but not the model's own movement, which would shake the aim. Height is
// the router's, so callers add their aim height to it.
engine::Vector3 Camara_de_Llegada::punto_corredor(engine::Node3D& router) {
    auto it = _offset_modelo.find(router.id());
    if (it == _offset_modelo.end()) {
        engine::Ref<engine::Node3D> cache;
        engine::Node3D* modelo = modelo_activo(router, cache);
        engine::Vector3 local{0.0f};
        if (modelo != nullptr) {
            local = router.global_transform().affine_inverse().xform(centro_caballo(router, modelo));
        }
        it = _offset_modelo.emplace(router.id(), local).first;
    }
    engine::Vector3 p = router.global_transform().xform(it->second);
    p.y = router.global_position().y;
    return p;
}

// Mean position of the n runners with the greatest distance covered; n of 0 or less means the
// whole field, and an n above the field size is cut to it. The stable sort keeps ties in list
// order, so equal runners do not swap places between frames.
std::optional<engine::Vector3> Camara_de_Llegada::centro_lideres(GestorNivel& g, int n) {
    std::vector<std::pair<double, engine::Node3D*>> vivos;
    for (const auto& ref : g._corredores) {
        if (engine::PathFollow3D* c = ref.get()) {
            vivos.emplace_back(g.obtener_recorrido(c), c);
        }
    }
    if (vivos.empty()) {
        return std::nullopt;
    }
    std::stable_sort(vivos.begin(), vivos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::size_t k = n <= 0 ? vivos.size() : std::min(vivos.size(), static_cast<std::size_t>(n));
    engine::Vector3 suma{0.0f};
    for (std::size_t i = 0; i < k; ++i) {
        suma += punto_corredor(*vivos[i].second);
    }
    return suma / static_cast<float>(k);
}

// Zoom divides the angle itself: 60 degrees at zoom 2 shows 30. A zoom_800 of 0 or less counts as
// 1, and the 0.1 floor prevents division by zero.
double Camara_de_Llegada::fov_mostrado(double f, bool recta) const {
    double z = recta ? (zoom_800 <= 0.0 ? 1.0 : zoom_800) : zoom;
    return std::clamp(f / std::max(z, 0.1), 1.0, 179.0);
}

void Camara_de_Llegada::mirar(const engine::Vector3& punto, double minimo) {
    engine::Vector3 p = global_position();
    if (glm::distance(p, punto) > minimo) {
        set_global_transform({mirando(p, punto), p});
    }
}

// The first call jumps straight to the target, so the view does not sweep in from an arbitrary
// point. Later calls close a share of the gap, capped at 1 to prevent overshoot.
void Camara_de_Llegada::mirar_suave(const engine::Vector3& objetivo, double delta) {
    if (!_mira_suave) {
        _mira_suave = objetivo;
    } else {
        *_mira_suave += (objetivo - *_mira_suave) *
                        static_cast<float>(std::clamp(suavidad_mira * delta, 0.0, 1.0));
    }
}

void Camara_de_Llegada::_process(double delta) {
    if (!is_current()) {
        return;
    }
    if (!activa_anotada_) {
        activa_anotada_ = true;
        anotar("[ZRV-CamaraLlegada] SE ACTIVO.");
    }
    GestorNivel* g = gestor();
    if (_congelada || g == nullptr || !rastreador_) {
        return;
    }
    if (toma_de_frente) {
        de_frente(*g, delta);
    } else {
        sencilla(*g);
    }
}

void Camara_de_Llegada::de_frente(GestorNivel& g, double delta) {
    const bool recta = g.modo_recta;
    const double le = recta ? lateral_final_800 : lateral_final;
    const double he = recta ? altura_final_800 : altura_final;
    const double ve = recta ? altura_mira_final_800 : altura_mira_final;
    const int n = recta ? cuantos_primeros_800 : cuantos_primeros;
    auto m = distancia_meta(g);
    if (!m) {
        return;
    }
    const double r = std::max(0.0, g.obtener_distancia_lider_hasta_meta());
    if (g.obtener_ganador() != nullptr) {
        // The same spot the approach reaches with the leader at the line, where t is 1 and the gap
        // 0, so the change of phase causes no jump.
        set_global_position(punto_pista(*m + adelante_final, le, he));
        fov = static_cast<float>(fov_mostrado(fov_final, recta));
        if (!seguir_despues_de_meta) {
            // Chosen once, and kept if the approach below already set it. Aiming at where the
            // leaders cross, not at the leaders, holds the picture still while they run through
            // it.
            if (!_mira_fija) {
                auto lideres = centro_lideres(g, n);
                _mira_fija = lideres ? cruce_linea(g, *lideres) + ARRIBA * static_cast<float>(ve)
                                     : punto_pista(*m, lateral_inicio, ve);
            }
            mirar_suave(*_mira_fija, delta);
            mirar(*_mira_suave, 0.5);
            if (!foto_anotada_) {
                foto_anotada_ = true;
                anotar("[ZRV-CamaraLlegada] FOTO DE FRENTE en " + texto(global_position()));
            }
        } else {
            if (!sigo_anotado_) {
                sigo_anotado_ = true;
                anotar("[ZRV-CamaraLlegada] cruzo el ganador, sigo " + numero(segundos_despues_de_meta) + " s");
            }
            // The clock counts only frames processed after the win while this camera is current.
            // When it runs out, the view freezes as it stands.
            _tiempo_despues_meta += delta;
            if (_tiempo_despues_meta >= segundos_despues_de_meta) {
                _congelada = true;
                return;
            }
            if (auto lideres = centro_lideres(g, n)) {
                mirar_suave(*lideres + ARRIBA * static_cast<float>(altura_mira), delta);
            }
            if (_mira_suave) {
                mirar(*_mira_suave, 0.5);
            }
        }
        return;
    }
    double s = metros_inicio_salida;
    double e = distancia_para_plantarse;
    if (recta) {
        // A negative value marks the start distance as not yet taken. The straight course spreads
        // the move over all the metres left when the shot began, instead of using the fixed start
        // and stop distances.
        if (_falta_al_activar < 0.0) {
            _falta_al_activar = std::max(r, 1.0);
        }
        s = _falta_al_activar;
        e = 0.0;
    }
    // Progress of the move, driven by the leader's distance and not by time. With s 200 and e 40,
    // r = 120 gives 80 / 160 = 0.5, and from r = 40 on it stays 1.
    const double t = engine::smoothstep(0.0, 1.0, std::clamp((s - r) / std::max(s - e, 1.0), 0.0, 1.0));
    const double gap = hueco_tras_meta(r, adelante_del_lider);
    set_global_position(punto_pista(*m + adelante_final * t - gap, engine::lerp(lateral_inicio, le, t),
                                    engine::lerp(altura_inicio, he, t)));
    fov = static_cast<float>(fov_mostrado(engine::lerp(fov_inicio, fov_final, t), recta));
    auto campo = centro_lideres(g, 0);
    auto lideres = centro_lideres(g, n);
    if (!campo || !lideres) {
        // With no runners to average, both centres fall back to the leader's track offset, at
        // height 0 because the aim height is added below.
        campo = lideres = punto_pista(g.obtener_offset_lider(), lateral_inicio, 0.0);
    }
    const double v = engine::lerp(altura_mira, ve, t);
    // The aim starts on the middle of the whole field and narrows to the first n as t grows.
    engine::Vector3 mira = *campo + (*lideres - *campo) * static_cast<float>(t) + ARRIBA * static_cast<float>(v);
    if (recta ? fija_en_la_meta_800 : fija_en_la_meta) {
        if (!_mira_fija && r <= metros_para_fijar) {
            _mira_fija = cruce_linea(g, *lideres) + ARRIBA * static_cast<float>(ve);
        }
        if (_mira_fija) {
            // The pull toward the fixed point starts at 0 when r equals metros_para_fijar, so
            // fixing it causes no jump. With 50 metres set, r = 10 gives a weight of 0.8.
            mira += (*_mira_fija - mira) *
                    static_cast<float>(std::clamp(1.0 - r / std::max(metros_para_fijar, 1e-6), 0.0, 1.0));
        }
    }
    mirar_suave(mira, delta);
    if (margen_primero > 0.0) {
        if (auto primero = centro_lideres(g, 1)) {
            glm::ivec2 tam = viewport() != nullptr ? viewport()->size() : glm::ivec2(1280, 720);
            // Half the horizontal view angle, derived from the vertical fov and the aspect ratio:
            // 40 degrees at 1280x720 gives about 32.9, and a margin of 0.8 allows the first runner
            // 26.3 off centre. The corrected aim is written back to _mira_suave, so the next
            // frame's smoothing continues from it.
            double medio = std::atan(std::tan(engine::deg_to_rad(fov) / 2.0) * tam.x / std::max(tam.y, 1));
            _mira_suave = mantener_en_cuadro(global_position(), *_mira_suave,
                                             *primero + ARRIBA * static_cast<float>(v), medio * margen_primero);
        }
    }
    mirar(*_mira_suave, 0.5);
}

// With mirando_meta false only the position changes, and the caller must aim the camera
// afterwards. Without a finish sample nothing moves.
void Camara_de_Llegada::plantar_en_poste(GestorNivel& g, bool mirando_meta) {
    auto s = muestra_meta(g);
    if (!s) {
        return;
    }
    engine::Vector3 side = glm::cross(s->direccion, ARRIBA);
    if (invertir_lado) {
        side = -side;
    }
    set_global_position(s->punto + side * static_cast<float>(distancia_lateral) + ARRIBA * static_cast<float>(altura));
    if (mirando_meta) {
        mirar(s->punto + ARRIBA * static_cast<float>(altura_mira_frontal), 0.0);
        anotar("[ZRV-CamaraLlegada] FRONTAL -> punto_meta=" + texto(s->punto) + " | camara en=" +
               texto(global_position()));
    }
}

void Camara_de_Llegada::seguir_lider(GestorNivel& g) {
    engine::Vector3 f;
    engine::Vector3 p = punto_pista(g.obtener_offset_lider(), 0.0, 0.0, &f);
    engine::Vector3 side = glm::cross(f, ARRIBA);
    if (invertir_lado) {
        side = -side;
    }
    // Rotates the sideways direction about the vertical. On the right-hand side, 30 degrees and a
    // distance of 20 put the camera about 17.3 to the right of the leader's track point and 10
    // ahead of it.
    side = engine::basis_rotation(ARRIBA, static_cast<float>(engine::deg_to_rad(angulo_diagonal))) * side;
    set_global_position(p + side * static_cast<float>(distancia_lateral) + ARRIBA * static_cast<float>(altura));
    mirar(p, 0.0);
    if (!lider_anotado_) {
        lider_anotado_ = true;
        anotar("[ZRV-CamaraLlegada] offset_lider=" + numero(g.obtener_offset_lider()) + " | punto_pista=" +
               texto(p) + " | camara en=" + texto(global_position()));
    }
}

// With congelar_frontal off this follows the leader throughout. With it on there are three stages:
// follow, plant once beside the line and keep turning toward the leader, then aim at the line and
// freeze when there is a winner.
void Camara_de_Llegada::sencilla(GestorNivel& g) {
    if (g.obtener_ganador() != nullptr) {
        if (congelar_frontal) {
            plantar_en_poste(g, true);
            _congelada = true;
            anotar("[ZRV-CamaraLlegada] CONGELADA en " + texto(global_position()));
        } else {
            seguir_lider(g);
        }
        return;
    }
    if (!congelar_frontal) {
        seguir_lider(g);
        return;
    }
    if (!_plantada) {
        const double d = g.obtener_distancia_lider_hasta_meta();
        // A negative distance does not count as near, so the camera goes on following. After
        // planting, control falls through to the aim below in the same frame, as the planting left
        // the rotation untouched.
        if (d >= 0.0 && d <= distancia_para_plantarse) {
            plantar_en_poste(g, false);
            _plantada = true;
            anotar("[ZRV-CamaraLlegada] SE PLANTO EN EL POSTE. Faltaban " + numero(d) + " | camara en=" +
                   texto(global_position()));
        } else {
            seguir_lider(g);
            return;
        }
    }
    engine::Vector3 p = punto_pista(g.obtener_offset_lider(), 0.0, altura_mira_frontal);
    mirar(p, 0.0);
}

}  // namespace zrv
