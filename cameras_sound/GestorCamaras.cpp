/*
 * Looks up the race cameras once when the node is ready, arranges them in two wheels, and then
 * decides each frame which camera should be current. _process moves _fase from "carrera" to
 * "llegada" to "terminada"; during "carrera" it tests for the finish first, then the key press,
 * then the automatic cut. Every choice ends in activar, the one place here that calls
 * make_current. The manual and automatic paths share indice_actual and _manual, so a change to one
 * path has to respect the other.
 */
#include "cameras_sound/GestorCamaras.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/os/OS.h"
#include "race/GestorNivel.h"

#include <algorithm>
#include <cmath>

namespace zrv {

// Registers the settings under their field names; the state fields indice_actual, _manual and
// _fase are left out.
void GestorCamaras::bind_class(engine::ClassInfo<GestorCamaras>& info) {
    info.tunable("camara_partida_path", &GestorCamaras::camara_partida_path)
        .tunable("camara_aerea_path", &GestorCamaras::camara_aerea_path)
        .tunable("camara_primera_persona_path", &GestorCamaras::camara_primera_persona_path)
        .tunable("camara_sobre_jinete_path", &GestorCamaras::camara_sobre_jinete_path)
        .tunable("camara_llegada_path", &GestorCamaras::camara_llegada_path)
        .tunable("camara_externa_path", &GestorCamaras::camara_externa_path)
        .tunable("jockey_path", &GestorCamaras::jockey_path)
        .tunable("enrutador_jugador_path", &GestorCamaras::enrutador_jugador_path)
        .tunable("distancia_activacion_llegada", &GestorCamaras::distancia_activacion_llegada)
        .tunable("distancia_activacion_llegada_800", &GestorCamaras::distancia_activacion_llegada_800)
        .tunable("camaras_automaticas", &GestorCamaras::camaras_automaticas)
        .tunable("metros_camara_partida", &GestorCamaras::metros_camara_partida)
        .tunable("metros_por_camara", &GestorCamaras::metros_por_camara)
        .tunable("usar_camara_aerea", &GestorCamaras::usar_camara_aerea)
        .tunable("metros_partida_800", &GestorCamaras::metros_partida_800)
        .tunable("metros_primera_persona_800", &GestorCamaras::metros_primera_persona_800)
        .tunable("metros_sobre_jinete_800", &GestorCamaras::metros_sobre_jinete_800)
        .tunable("cambio_manual_en_pc", &GestorCamaras::cambio_manual_en_pc)
        .tunable("cambio_manual_desde_nivel", &GestorCamaras::cambio_manual_desde_nivel)
        .tunable("metros_bloqueo_aerea", &GestorCamaras::metros_bloqueo_aerea);
}

engine::Camera3D* GestorCamaras::camara(const std::string& path) const {
    return path.empty() ? nullptr : get_node_as<engine::Camera3D>(path);
}

// Skips references that yield no camera, so a position in the result can differ from the position
// in refs. indice_actual counts in this filtered list, not in the stored wheel.
std::vector<engine::Camera3D*> GestorCamaras::lista(const std::vector<CamRef>& refs) {
    std::vector<engine::Camera3D*> out;
    for (const CamRef& r : refs) {
        if (engine::Camera3D* c = r.get()) {
            out.push_back(c);
        }
    }
    return out;
}

GestorNivel* GestorCamaras::gestor() const {
    return is_inside_tree() ? get_node_as<GestorNivel>("/root/GestorNivel") : nullptr;
}

bool GestorCamaras::es_recta() const {
    GestorNivel* g = gestor();
    return g != nullptr && g->modo_recta;
}

void GestorCamaras::_ready() {
    partida_ = CamRef(camara(camara_partida_path));
    jockey_ = engine::Ref<engine::Node>(jockey_path.empty() ? nullptr : get_node_or_null(jockey_path));
    jugador_ = engine::Ref<engine::PathFollow3D>(
        enrutador_jugador_path.empty() ? nullptr
                                       : get_node_as<engine::PathFollow3D>(enrutador_jugador_path));
    engine::PathFollow3D* router = jugador_.get();
    primera_ = CamRef(camara(camara_primera_persona_path));
    // The router's own child camera stands in only when the path is empty; a path that is set but
    // finds nothing leaves this camera out. externa_ below falls back in both cases.
    if (camara_sobre_jinete_path.empty()) {
        sobre_jinete_ = CamRef(router != nullptr ? router->get_node_as<engine::Camera3D>("Camara_PP_2")
                                                 : nullptr);
    } else {
        sobre_jinete_ = CamRef(camara(camara_sobre_jinete_path));
    }
    externa_ = CamRef(camara(camara_externa_path));
    if (!externa_.get() && router != nullptr) {
        externa_ = CamRef(router->get_node_as<engine::Camera3D>("CamaraJugador_LateralD"));
    }
    aerea_ = CamRef(camara(camara_aerea_path));
    llegada_ = CamRef(camara(camara_llegada_path));

    rueda_.clear();
    // The order here is the order of the cuts: index 0 follows the start stretch. Cameras that
    // were not found are left out, so the wheel can be shorter or even empty.
    for (const CamRef& c : {primera_, sobre_jinete_, externa_, partida_}) {
        if (c.get()) {
            rueda_.push_back(c);
        }
    }
    if (usar_camara_aerea && aerea_.get()) {
        rueda_.push_back(aerea_);
    }
    rueda_800_.clear();
    // The straight mode has its own pair, in which externa_, when found, takes the place of
    // primera_.
    primera_800_ = externa_.get() ? externa_ : primera_;
    sobre_jinete_800_ = sobre_jinete_;
    for (const CamRef& c : {primera_800_, sobre_jinete_800_}) {
        if (c.get()) {
            rueda_800_.push_back(c);
        }
    }

    auto nombre = [](const CamRef& c) {
        return c.get() ? c.get()->name() : std::string("(NO ENCONTRADA)");
    };
    engine::log_line("[ZRV-Camaras] partida=" + nombre(partida_) + " | primera=" + nombre(primera_) +
                     " | sobre jinete=" + nombre(sobre_jinete_) + " | externa=" + nombre(externa_) +
                     " | llegada=" + nombre(llegada_) + " | en la 800: partida -> " +
                     nombre(primera_800_) + " -> " + nombre(sobre_jinete_800_) + " -> llegada");

    // indice_actual stays at -1, which corte_automatico reads as the start camera being on
    // already.
    if (partida_.get()) {
        activar(partida_.get());
    } else if (!rueda_.empty()) {
        activar(rueda_.front().get());
    }
}

const std::vector<GestorCamaras::CamRef>& GestorCamaras::rueda_actual() const {
    // When no camera of the straight's wheel can be had, the normal wheel serves, so a key press
    // still has something to step through.
    return es_recta() && !lista(rueda_800_).empty() ? rueda_800_ : rueda_;
}

void GestorCamaras::activar(engine::Camera3D* cam) {
    // The aerial camera is refused until the player has covered metros_bloqueo_aerea: at 300 m
    // with the default 400, the first camera of the wheel is shown instead. indice_actual keeps
    // the aerial's position, so the next step goes on from there.
    if (cam != nullptr && cam == aerea_.get()) {
        GestorNivel* g = gestor();
        engine::PathFollow3D* router = jugador_.get();
        if (router != nullptr && g != nullptr && g->obtener_recorrido(router) < metros_bloqueo_aerea) {
            std::vector<engine::Camera3D*> wheel = lista(rueda_actual());
            if (!wheel.empty() && wheel.front() != cam) {
                cam = wheel.front();
            }
        }
    }
    if (cam != nullptr) {
        cam->make_current();
    }
}

void GestorCamaras::llamar_camara_llegada() {
    // The phase changes even without a finish camera; the current camera then simply stays, and no
    // more cuts follow.
    _fase = "llegada";
    if (engine::Camera3D* cam = llegada_.get()) {
        activar(cam);
    }
}

bool GestorCamaras::llegada_cerca() {
    GestorNivel* g = gestor();
    bool recta = es_recta();
    // In straight mode the player's own distance is enough: with the defaults, 200 + 200 + 200 =
    // 600 m ends the last riding stretch.
    if (recta && jugador_.get() && g != nullptr &&
        g->obtener_recorrido(jugador_.get()) >=
            metros_partida_800 + metros_primera_persona_800 + metros_sobre_jinete_800) {
        return true;
    }
    if (g == nullptr) {
        return false;
    }
    // This is the leader's distance to the finish, so the cut can come while the player is still
    // far behind. A negative distance never triggers it.
    double d = g->obtener_distancia_lider_hasta_meta();
    return d >= 0.0 && d <= (recta ? distancia_activacion_llegada_800 : distancia_activacion_llegada);
}

bool GestorCamaras::cambio_manual_permitido() const {
    // Without the "touch" feature the level does not matter; otherwise the level must have reached
    // cambio_manual_desde_nivel.
    if (cambio_manual_en_pc && !engine::OS::of(tree()).has_feature("touch")) {
        return true;
    }
    GestorNivel* g = gestor();
    return g != nullptr && g->nivel_actual >= cambio_manual_desde_nivel;
}

void GestorCamaras::siguiente_camara() {
    std::vector<engine::Camera3D*> wheel = lista(rueda_actual());
    if (wheel.empty()) {
        return;
    }
    // From -1 the first step lands on index 0, and with four cameras index 3 wraps round to 0.
    indice_actual = (indice_actual + 1) % static_cast<int>(wheel.size());
    activar(wheel[static_cast<size_t>(indice_actual)]);
}

void GestorCamaras::corte_automatico() {
    GestorNivel* g = gestor();
    engine::PathFollow3D* router = jugador_.get();
    if (g == nullptr || router == nullptr) {
        return;
    }
    double r = g->obtener_recorrido(router);
    if (es_recta()) {
        // With the defaults: start camera below 200 m, primera_800_ from 200 to 400 m,
        // sobre_jinete_800_ from there on. This branch compares cameras through is_current and
        // leaves indice_actual alone.
        engine::Camera3D* wanted = r < metros_partida_800 ? partida_.get()
                                   : r < metros_partida_800 + metros_primera_persona_800
                                       ? primera_800_.get()
                                       : sobre_jinete_800_.get();
        if (wanted != nullptr && !wanted->is_current()) {
            activar(wanted);
        }
        return;
    }
    std::vector<engine::Camera3D*> wheel = lista(rueda_);
    if (wheel.empty()) {
        return;
    }
    // The start stretch is marked by index -1, so the camera is activated only on a return to it
    // and not on every frame.
    if (r < metros_camara_partida && partida_.get()) {
        if (indice_actual != -1) {
            indice_actual = -1;
            activar(partida_.get());
        }
        return;
    }
    // With 10 m of start and 200 m per camera, 250 m gives 240 / 200 = 1.2, so stretch 1. The
    // lower bound of 1 m prevents a division by zero.
    int tramo = static_cast<int>(std::floor((r - metros_camara_partida) / std::max(metros_por_camara, 1.0)));
    // A negative stretch must not go further: its remainder would be negative and would become a
    // huge index in the cast below.
    if (tramo < 0) {
        return;  // below the start stretch with no start camera: the first choice stays
    }
    // The wheel repeats: with four cameras, stretch 4, which begins at 810 m, shows index 0 again.
    int wanted = tramo % static_cast<int>(wheel.size());
    if (wanted != indice_actual) {
        indice_actual = wanted;
        activar(wheel[static_cast<size_t>(wanted)]);
    }
}

void GestorCamaras::_process(double) {
    if (_fase == "terminada") {
        return;
    }
    GestorNivel* g = gestor();
    if (_fase == "llegada") {
        if (g != nullptr && g->todos_terminaron()) {
            _fase = "terminada";
        }
        return;
    }
    // Both finish tests come before the key is read, so a press on that same frame changes
    // nothing.
    if (engine::Node* j = jockey_.get(); j != nullptr && j->get("carrera_terminada").as_bool()) {
        llamar_camara_llegada();
        return;
    }
    if (llegada_cerca()) {
        llamar_camara_llegada();
        return;
    }
    if (tree().input().is_action_just_pressed("cambiar_camara") && cambio_manual_permitido()) {
        // Nothing in this class sets this back to false, so one manual step ends the automatic
        // cuts for the rest of the race.
        _manual = true;
        siguiente_camara();
    }
    if (camaras_automaticas && !_manual) {
        corte_automatico();
    }
}

}  // namespace zrv
