/*
 * Builds the closed oval the race runs on and turns the race settings into offsets along it. On
 * the first entry into the tree outside the editor it builds the curve, centres the finish line on
 * its straight, makes sure there is a line for straight races, and from those two works out the
 * start and the lap count, which go to GestorNivel, the gate and the routers. The order matters,
 * because the start is measured back from finish lines already in place. Positions are metres
 * along the baked curve, wrapped at its length, and the straight tests assume straights parallel
 * to X.
 */
#include "race/TrackPath.h"

#include "race/ConfiguracionCarrera.h"
#include "race/GestorNivel.h"
#include "race/LineaMarcador.h"
#include "race/ReglasCarrera.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"

#include <algorithm>
#include <cmath>

namespace zrv {

namespace {

constexpr double UMBRAL_RECTA = 0.9997;  // |u.x| above this: within ~1.4 degrees of X
constexpr double PASO_CENTRADO = 1.0;    // m
constexpr const char* META_CARRIL_GRAMA = "carril_baranda_grama";

struct PuntoOvalo {
    engine::Vector3 posicion;
    engine::Vector3 direccion;
};

// The guard avoids a modulo by zero. Wrapping gives the right length for a stretch across the
// seam: from 950 to 50 on a 1000 m lap is -900, which wraps to 100.
double envolver(double x, double L) { return L > 0.0 ? engine::fposmod(x, L) : x; }

}  // namespace

// The course starts at the +X end of the straight at z = -R, runs toward -X, rounds the bend to z
// = +R and comes back toward +X. `n` is the number of segments per bend; the loops add just the
// inner points, since the ends of the straights already are the ends of the bends. That makes 2n +
// 2 distinct points plus the closing one.
std::shared_ptr<engine::Curve3D> construir_ovalo(double S, double R, int n) {
    std::vector<PuntoOvalo> p;
    const float s2 = static_cast<float>(S / 2.0);
    const float r = static_cast<float>(R);
    p.push_back({{s2, 0, -r}, {-1, 0, 0}});
    p.push_back({{-s2, 0, -r}, {-1, 0, 0}});
    for (int i = 1; i < n; ++i) {
        const double a = engine::deg_to_rad(-90.0 - 180.0 * i / n);
        p.push_back({{static_cast<float>(-S / 2.0 + R * std::cos(a)), 0,
                      static_cast<float>(R * std::sin(a))},
                     {static_cast<float>(std::sin(a)), 0, static_cast<float>(-std::cos(a))}});
    }
    p.push_back({{-s2, 0, r}, {1, 0, 0}});
    p.push_back({{s2, 0, r}, {1, 0, 0}});
    for (int i = 1; i < n; ++i) {
        const double a = engine::deg_to_rad(90.0 - 180.0 * i / n);
        p.push_back({{static_cast<float>(S / 2.0 + R * std::cos(a)), 0,
                      static_cast<float>(R * std::sin(a))},
                     {static_cast<float>(std::sin(a)), 0, static_cast<float>(-std::cos(a))}});
    }
    const size_t m = p.size();
    std::vector<engine::Curve3D::Point> puntos;
    puntos.reserve(m + 1);
    auto mango = [&](size_t i) {
        const size_t previo = (i + m - 1) % m;
        const size_t siguiente = (i + 1) % m;
        // A third of the shorter neighbouring gap keeps the handles from overshooting on the bend
        // side. With R = 100 and n = 12 the bend points are about 26.1 m apart, so handles are
        // about 8.7 m, even where a long straight meets the bend.
        const float h = std::min(glm::length(p[i].posicion - p[previo].posicion),
                                 glm::length(p[siguiente].posicion - p[i].posicion)) /
                        3.0f;
        return engine::Curve3D::Point{p[i].posicion, -p[i].direccion * h, p[i].direccion * h};
    };
    for (size_t i = 0; i < m; ++i) {
        puntos.push_back(mango(i));
    }
    // Closing point: the first again, its handles sized from the last point and the second.
    puntos.push_back(mango(0));
    auto curva = std::make_shared<engine::Curve3D>();
    curva->set_points(std::move(puntos));
    return curva;
}

bool es_zona_recta_en(const engine::Curve3D* curva, double offset) {
    if (curva == nullptr) {
        return false;
    }
    const double L = curva->baked_length();
    // Written as a negation so that a NaN length is refused too.
    if (!(L > 0.0)) {
        return false;
    }
    const double o = engine::fposmod(offset, L);
    const engine::Vector3 p1 = curva->sample_baked(o);
    const engine::Vector3 p2 = curva->sample_baked(engine::fposmod(o + 1.0, L));
    const engine::Vector3 u = engine::normalized_or_zero(p2 - p1);
    // The sign is dropped because the two straights run in opposite directions. The test measures
    // a 1 m chord, so the edge is soft: on a bend of 100 m radius roughly the first two metres
    // still pass as straight.
    return std::abs(u.x) > UMBRAL_RECTA;
}

// Searches both ways from `o` for the nearest straight and then goes `margen` further the same
// way, to stand clear of the bend. If the first straight point is 20 m back at 480 and 40 m ahead
// at 540, back wins and a margin of 10 gives 470. An offset already on a straight comes back
// unchanged, without the margin.
double mover_a_recta(const engine::Curve3D& curva, double o, double paso, double margen) {
    const double L = curva.baked_length();
    if (!(L > 0.0) || es_zona_recta_en(&curva, o)) {
        return o;
    }
    // A zero or negative step would never bring `andado` up to L, and the search would not end.
    paso = paso > 0.0 ? paso : 2.0;
    auto buscar = [&](double signo, double& encontrado) {
        double andado = 0.0;
        double punto = o;
        while (andado < L) {
            punto = engine::fposmod(punto + signo * paso, L);
            andado += paso;
            if (es_zona_recta_en(&curva, punto)) {
                encontrado = punto;
                return andado;
            }
        }
        return -1.0;
    };
    double atras = 0.0;
    double adelante = 0.0;
    const double andado_atras = buscar(-1.0, atras);
    const double andado_adelante = buscar(1.0, adelante);
    if (andado_atras < 0.0 && andado_adelante < 0.0) {
        return o;  // a curve with no straight: nowhere better to go
    }
    // Equal distances go to the backward side.
    const bool gana_atras =
        andado_atras >= 0.0 && (andado_adelante < 0.0 || andado_atras <= andado_adelante);
    const double encontrado = gana_atras ? atras : adelante;
    const double candidato = engine::fposmod(encontrado + (gana_atras ? -margen : margen), L);
    // On a straight shorter than the margin the extra move can land in the next bend; the edge
    // point is kept then.
    return es_zona_recta_en(&curva, candidato) ? candidato : encontrado;
}

double centrar_en_recta(const engine::Curve3D& curva, double f, double* inicio, double* fin) {
    const double L = curva.baked_length();
    if (!(L > 0.0) || !es_zona_recta_en(&curva, f)) {
        return f;
    }
    double atras = 0.0;
    // `f` minus the distance walked may go below zero; es_zona_recta_en wraps it. The bound by L
    // ends the walk on a curve that is straight all the way round.
    while (atras < L && es_zona_recta_en(&curva, f - (atras + PASO_CENTRADO))) {
        atras += PASO_CENTRADO;
    }
    double adelante = 0.0;
    while (adelante < L && es_zona_recta_en(&curva, f + (adelante + PASO_CENTRADO))) {
        adelante += PASO_CENTRADO;
    }
    if (inicio != nullptr) {
        *inicio = engine::fposmod(f - atras, L);
    }
    if (fin != nullptr) {
        *fin = engine::fposmod(f + adelante, L);
    }
    // The middle is taken from unwrapped distances and wrapped last, so a straight across the seam
    // works: L = 1000, f = 990, 40 back and 60 ahead give 1000, which is 0. Averaging the wrapped
    // ends 950 and 50 would give 500, the far side.
    return engine::fposmod(f - atras + (atras + adelante) / 2.0, L);
}

void TrackPath::bind_class(engine::ClassInfo<TrackPath>& clase) {
    // The fields that shape an oval carry the change hook, which redraws the track in the editor.
    // The rest are plain values, read when the course is prepared or in _ready.
    clase.tunable("largo_recta", &TrackPath::largo_recta, &TrackPath::_al_cambiar_forma);
    clase.tunable("radio_curva", &TrackPath::radio_curva, &TrackPath::_al_cambiar_forma);
    clase.tunable("puntos_por_curva", &TrackPath::puntos_por_curva, &TrackPath::_al_cambiar_forma);
    clase.tunable("largo_recta_arena", &TrackPath::largo_recta_arena,
                  &TrackPath::_al_cambiar_forma);
    clase.tunable("radio_curva_arena", &TrackPath::radio_curva_arena,
                  &TrackPath::_al_cambiar_forma);
    clase.tunable("carril_baranda_arena", &TrackPath::carril_baranda_arena);
    clase.tunable("margen_salida", &TrackPath::margen_salida);
    clase.tunable("margen_seguridad_recta", &TrackPath::margen_seguridad_recta);
    clase.tunable("paso_busqueda_recta", &TrackPath::paso_busqueda_recta);
    clase.tunable("distancia_recta_800m_real", &TrackPath::distancia_recta_800m_real);
    clase.tunable("offset_meta_recta", &TrackPath::offset_meta_recta);
    clase.tunable("margen_inicio_vuelta_completa", &TrackPath::margen_inicio_vuelta_completa);
    clase.tunable("alinear_caballos_en_la_largada", &TrackPath::alinear_caballos_en_la_largada);
    clase.tunable("z_comun_en_la_largada", &TrackPath::z_comun_en_la_largada);
}

bool TrackPath::es_zona_recta(double offset) const { return es_zona_recta_en(curve().get(), offset); }

bool TrackPath::_es_carrera_arena() const {
    // The editor answers false here, so it shows the grass oval whatever the race settings say.
    if (!is_inside_tree() || tree().is_editor()) {
        return false;
    }
    const auto* config = get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera");
    return config != nullptr && config->pista_arena;
}

bool TrackPath::_diagnostico() const {
    const auto* gestor = is_inside_tree() ? get_node_as<GestorNivel>("/root/GestorNivel") : nullptr;
    return gestor != nullptr && gestor->mostrar_diagnostico;
}

void TrackPath::_construir_ovalos() {
    const int n = std::max(2, puntos_por_curva);
    // The grass oval is built for arena races as well, so `curva_grama` is there whichever curve
    // is in use.
    curva_grama = construir_ovalo(largo_recta, radio_curva, n);
    if (_es_carrera_arena()) {
        set_curve(construir_ovalo(largo_recta_arena, radio_curva_arena, n));
    } else {
        set_curve(curva_grama);
    }
}

void TrackPath::_al_cambiar_forma() {
    if (is_inside_tree() && tree().is_editor()) {
        _construir_ovalos();
    }
}

void TrackPath::_enter_tree() {
    if (tree().is_editor()) {
        _construir_ovalos();
        return;
    }
    if (_preparado) {
        return;  // once per load: a re-entry keeps the course it has
    }
    _preparado = true;
    _preparar_curso();
}

void TrackPath::_preparar_curso() {
    _construir_ovalos();
    auto* meta_llegada = dynamic_cast<engine::PathFollow3D*>(find_child_by_name("Meta_LLegada"));
    const engine::Curve3D* curva = curve().get();
    const double L = curva != nullptr ? curva->baked_length() : 0.0;

    if (meta_llegada != nullptr && L > 0.0) {
        if (_es_carrera_arena()) {
            // A progress set for one oval means another place on an oval of a different size, so
            // the line is put again at the middle of the z = +R straight.
            meta_llegada->set_progress(curva->closest_offset(
                engine::Vector3(0.0f, 0.0f, static_cast<float>(radio_curva_arena))));
        }
        const double f = meta_llegada->progress();
        if (es_zona_recta(f)) {
            double inicio = f;
            double fin = f;
            meta_llegada->set_progress(centrar_en_recta(*curva, f, &inicio, &fin));
            if (_diagnostico()) {
                engine::log_line("[ZRV-Track] Meta_LLegada centrada: inicio_recta=" +
                                 texto_numero(inicio) + " fin_recta=" + texto_numero(fin) +
                                 " largo=" + texto_numero(envolver(fin - inicio, L)) +
                                 " | offset nuevo=" + texto_numero(meta_llegada->progress()));
            }
        }
    }

    auto* meta_recta = dynamic_cast<engine::PathFollow3D*>(find_child_by_name("Meta_Recta"));
    // The test is on the name, not on the cast: a node called Meta_Recta of another type leaves
    // `meta_recta` null, and no second one is added.
    if (find_child_by_name("Meta_Recta") == nullptr) {
        auto linea = std::make_unique<LineaMarcador>("Meta_Recta");
        linea->set_progress(offset_meta_recta);
        if (meta_llegada != nullptr) {
            linea->set_h_offset(meta_llegada->h_offset());
        }
        linea->set_visible(false);
        // The tree owns the line from here on; `meta_recta` just borrows it.
        meta_recta = &add_child(std::move(linea));
        meta_recta->set_progress(offset_meta_recta);
    }
    _colocar_salida(meta_llegada, meta_recta);
}

// Picks the start from three cases: a straight race, a race to the main finish, or a track with no
// finish line. Outside the last case the start is nudged onto a straight, so the metres really run
// can differ a little from those asked for.
void TrackPath::_colocar_salida(engine::PathFollow3D* meta_llegada,
                                engine::PathFollow3D* meta_recta) {
    const engine::Curve3D* curva = curve().get();
    const double L = curva != nullptr ? curva->baked_length() : 0.0;
    if (!(L > 0.0)) {
        return;
    }
    auto* gestor = get_node_as<GestorNivel>("/root/GestorNivel");
    const auto* config = get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera");
    if (gestor != nullptr) {
        gestor->registrar_longitud_pista(L);
    }
    auto a_recta = [&](double o) {
        return mover_a_recta(*curva, o, paso_busqueda_recta, margen_seguridad_recta);
    };
    double salida = 0.0;
    int vueltas = 1;
    if (config != nullptr && config->modo_recta && meta_recta != nullptr) {
        salida = a_recta(engine::fposmod(meta_recta->progress() - distancia_recta_800m_real, L));
        if (gestor != nullptr) {
            gestor->configurar_meta(meta_llegada, meta_recta, true, 1);
        }
    } else if (meta_llegada != nullptr) {
        // Without settings the race is one straight plus one bend, half the grass oval. That fits
        // the curve in use, since without settings the arena oval is not chosen.
        const double pedida =
            config != nullptr ? config->distancia_metros : largo_recta + engine::PI * radio_curva;
        if (config != nullptr && config->modo_vuelta_completa) {
            // The start lies just past the finish, so the field covers almost a lap before
            // reaching it: with L = 1500, the finish at 700 and a margin of 20, it starts at 720
            // and runs 1480 m.
            salida = a_recta(
                engine::fposmod(meta_llegada->progress() + margen_inicio_vuelta_completa, L));
        } else {
            // With L = 1500, the finish at 700 and 2000 m asked, the start is -1300 wrapped to 200
            // and the laps are ceil(1.33) = 2: 500 m to the first crossing, then a full lap.
            salida = a_recta(engine::fposmod(meta_llegada->progress() - pedida, L));
            // A distance from outside (NaN, absurd) must not overflow the lap count.
            const double v = std::isfinite(pedida) ? std::ceil(pedida / L) : 1.0;
            vueltas = static_cast<int>(engine::clamp(v, 1.0, 1000.0));
        }
        if (gestor != nullptr) {
            gestor->configurar_meta(meta_llegada, meta_recta, false, vueltas);
        }
    } else {
        salida = engine::fposmod(margen_salida, L);
        if (gestor != nullptr) {
            gestor->configurar_meta(nullptr, meta_recta, false, 1);
        }
    }
    _salida = salida;
    _vueltas = vueltas;

    if (auto* aparato = dynamic_cast<engine::PathFollow3D*>(find_child_by_name("Aparato_Partida"))) {
        aparato->set_progress(salida);
    }
    for (engine::Node* hijo : children_with_prefix("Enrutador_Caballo")) {
        auto* enrutador = dynamic_cast<engine::PathFollow3D*>(hijo);
        if (enrutador == nullptr) {
            continue;
        }
        // Routers share the gate's offset. This is set even when the alignment of the models below
        // is switched off.
        enrutador->set_progress(salida);
        if (!alinear_caballos_en_la_largada) {
            continue;
        }
        for (engine::Node* modelo : enrutador->children_with_prefix("Caballo")) {
            if (auto* m3 = dynamic_cast<engine::Node3D*>(modelo)) {
                engine::Vector3 p = m3->position();
                // Only z is overwritten; the model keeps its own x and y.
                p.z = static_cast<float>(z_comun_en_la_largada);
                m3->set_position(p);
            }
        }
    }
    if (_diagnostico()) {
        engine::log_line("[ZRV-Track] largo_recta=" + texto_numero(largo_recta) +
                         " radio_curva=" + texto_numero(radio_curva) +
                         " | largo_pista=" + texto_numero(L) + " | salida=" + texto_numero(salida) +
                         " | en_recta=" + (es_zona_recta(salida) ? "true" : "false"));
    }
}

void TrackPath::_ready() {
    // Builds the oval again from the current sizes. The offsets set by _preparar_curso still fit
    // as long as the sizes and the surface are the same as then.
    _construir_ovalos();
    if (tree().is_editor()) {
        return;
    }
    const bool arena = _es_carrera_arena();
    if (arena) {
        if (engine::Node* aparato = find_child_by_name("Aparato_Partida")) {
            for (const auto& hijo : aparato->children()) {
                auto* n3 = dynamic_cast<engine::Node3D*>(hijo.get());
                if (n3 != nullptr && hijo->name().find("LineaVisual") != std::string::npos) {
                    n3->set_visible(false);
                }
            }
        }
    }
    if (auto* gestor = get_node_as<GestorNivel>("/root/GestorNivel")) {
        // The grass lane is saved once, before an arena value can overwrite it. With grass 3 and
        // arena 5, an arena race leaves 5 in `carril_baranda`; a later grass race on the same
        // GestorNivel finds the saved 3 and restores it. Saving on every load would record 5 as
        // the grass lane.
        if (!gestor->has_meta(META_CARRIL_GRAMA)) {
            gestor->set_meta(META_CARRIL_GRAMA, gestor->carril_baranda);
        }
        gestor->carril_baranda =
            arena ? carril_baranda_arena : gestor->get_meta(META_CARRIL_GRAMA).as_real();
    }
}

}  // namespace zrv
