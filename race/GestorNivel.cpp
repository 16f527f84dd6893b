/*
 * Runs the race: it turns path positions into distance run, keeps runners apart, finds lanes for
 * the rivals, counts finish crossings, freezes the order of arrival and keeps a level per distance
 * in a player file. Routers enter through registrar_corredor after reiniciar_carrera has emptied
 * the tables, and per-runner state is keyed by object id. paso_de_carrera drives one frame in a
 * fixed order, because collisions, lanes and arrivals read the distances brought up to date at its
 * start. Rivals ask for lane targets, start factors and the pack gap in their own frame step and
 * move themselves.
 */
#include "race/GestorNivel.h"

#include "race/ConfiguracionCarrera.h"
#include "race/EnrutadorJugador.h"
#include "race/EnrutadorRival.h"
#include "race/MedicionCajas.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zrv {

namespace {

constexpr const char* NOMBRE_JUGADOR = "Enrutador_Caballo1";
constexpr const char* PREFIJO_ENRUTADOR = "Enrutador_Caballo";
constexpr double SEGUNDOS_ANTES_DE_NARIZ = 1.0;  // s: the models have settled by then
constexpr double SEGUNDOS_FUERA_DE_CURVA = 1.0;  // s: a new turn after this long out of one
// A forward vector with less horizontal length than this points almost straight up or down and
// gives no direction to measure a nose along.
constexpr double MINIMO_AVANCE_NARIZ = 0.001;

std::string texto_bool(bool b) { return b ? "true" : "false"; }

// A runner need only be a path follower; one that is not an EnrutadorCaballo has no start lane.
// `tiene` tells that apart from a real lane at 0.
double separacion_de(const engine::Node& n, bool& tiene) {
    if (const auto* e = dynamic_cast<const EnrutadorCaballo*>(&n)) {
        tiene = true;
        return e->separacion_lateral;
    }
    tiene = false;
    return 0.0;
}

// Whether `a` has priority over `b` when both stand level: the lower start lane, else the
// older object.
bool tiene_prioridad(const engine::Node& a, const engine::Node& b) {
    bool ta = false;
    bool tb = false;
    const double sa = separacion_de(a, ta);
    const double sb = separacion_de(b, tb);
    if (ta && tb && sa != sb) {
        return sa < sb;
    }
    // Ids differ between two runners, so of any pair exactly one has priority. Without this
    // tie-break two level runners from equal lanes could both give way, or neither.
    return a.id() < b.id();
}

// Moves x a share k * dt of the way to y: from 2 towards 5 with k = 2 and dt = 0.1 it gives 2.6.
// The share is held to 0..1, so a slow frame ends on y and does not swing past it.
double suavizar(double x, double y, double k, double dt) {
    return x + (y - x) * engine::clamp(k * dt, 0.0, 1.0);
}

std::int64_t sumar_uno(std::int64_t cuenta) {
    return cuenta < std::numeric_limits<std::int64_t>::max() ? cuenta + 1 : cuenta;
}

}  // namespace

GestorNivel::GestorNivel() : engine::Node("GestorNivel") {}

// Settings, level counters and the track length are bound; the tables that belong to one race are
// not.
void GestorNivel::bind_class(engine::ClassInfo<GestorNivel>& c) {
    c.tunable("salto_maximo_por_cuadro", &GestorNivel::salto_maximo_por_cuadro);
    c.tunable("inicio_relajacion", &GestorNivel::inicio_relajacion);
    c.tunable("duracion_relajacion", &GestorNivel::duracion_relajacion);
    c.tunable("piso_relajacion", &GestorNivel::piso_relajacion);
    c.tunable("usar_arrancada", &GestorNivel::usar_arrancada);
    c.tunable("factor_salida_min", &GestorNivel::factor_salida_min);
    c.tunable("factor_salida_max", &GestorNivel::factor_salida_max);
    c.tunable("metros_arrancada_min", &GestorNivel::metros_arrancada_min);
    c.tunable("metros_arrancada_max", &GestorNivel::metros_arrancada_max);
    c.tunable("arrancada_en_800", &GestorNivel::arrancada_en_800);
    c.tunable("sortear_puestos", &GestorNivel::sortear_puestos);
    c.tunable("mostrar_diagnostico", &GestorNivel::mostrar_diagnostico);
    c.tunable("margen_photo_finish", &GestorNivel::margen_photo_finish);
    c.tunable("desaceleracion_final", &GestorNivel::desaceleracion_final);
    c.tunable("velocidad_minima_final", &GestorNivel::velocidad_minima_final);
    c.tunable("juzgar_por_la_nariz", &GestorNivel::juzgar_por_la_nariz);
    c.tunable("distancia_frenado_longitudinal", &GestorNivel::distancia_frenado_longitudinal);
    c.tunable("distancia_frenado_lateral", &GestorNivel::distancia_frenado_lateral);
    c.tunable("brecha_minima_para_frenar", &GestorNivel::brecha_minima_para_frenar);
    c.tunable("margen_liberacion_freno", &GestorNivel::margen_liberacion_freno);
    c.tunable("velocidad_maxima_retroceso", &GestorNivel::velocidad_maxima_retroceso);
    c.tunable("velocidad_correccion_choque", &GestorNivel::velocidad_correccion_choque);
    c.tunable("distancia_minima_lateral", &GestorNivel::distancia_minima_lateral);
    c.tunable("distancia_cuerpos_seguridad", &GestorNivel::distancia_cuerpos_seguridad);
    c.tunable("margen_empate_recorrido", &GestorNivel::margen_empate_recorrido);
    c.tunable("margen_cambio_bloqueo", &GestorNivel::margen_cambio_bloqueo);
    c.tunable("limite_baranda_exterior", &GestorNivel::limite_baranda_exterior);
    c.tunable("carril_baranda", &GestorNivel::carril_baranda);
    c.tunable("velocidad_busqueda_baranda", &GestorNivel::velocidad_busqueda_baranda);
    c.tunable("rapidez_max_lateral", &GestorNivel::rapidez_max_lateral);
    c.tunable("metros_derechos_800", &GestorNivel::metros_derechos_800);
    c.tunable("metros_derechos_1200", &GestorNivel::metros_derechos_1200);
    c.tunable("metros_derechos_1600", &GestorNivel::metros_derechos_1600);
    c.tunable("metros_derechos_2000", &GestorNivel::metros_derechos_2000);
    c.tunable("metros_derechos_2400", &GestorNivel::metros_derechos_2400);
    c.tunable("metros_derechos_3000", &GestorNivel::metros_derechos_3000);
    c.tunable("metros_derechos_arena_1100", &GestorNivel::metros_derechos_arena_1100);
    c.tunable("metros_derechos_arena_1900", &GestorNivel::metros_derechos_arena_1900);
    c.tunable("no_buscar_baranda_al_final", &GestorNivel::no_buscar_baranda_al_final);
    c.tunable("metros_recta_final", &GestorNivel::metros_recta_final);
    c.tunable("abrirse_final_max", &GestorNivel::abrirse_final_max);
    c.tunable("h_offset_maximo_curva", &GestorNivel::h_offset_maximo_curva);
    c.tunable("suavizar_salida", &GestorNivel::suavizar_salida);
    c.tunable("metros_salida_suave", &GestorNivel::metros_salida_suave);
    c.tunable("suavidad_salida", &GestorNivel::suavidad_salida);
    c.tunable("suavidad_final_salida", &GestorNivel::suavidad_final_salida);
    c.tunable("velocidad_regreso_baranda_curva", &GestorNivel::velocidad_regreso_baranda_curva);
    c.tunable("autonomia_baranda", &GestorNivel::autonomia_baranda);
    c.tunable("probabilidad_buscar_baranda", &GestorNivel::probabilidad_buscar_baranda);
    c.tunable("segundos_cambiar_idea_min", &GestorNivel::segundos_cambiar_idea_min);
    c.tunable("segundos_cambiar_idea_max", &GestorNivel::segundos_cambiar_idea_max);
    c.tunable("calma_min", &GestorNivel::calma_min);
    c.tunable("calma_max", &GestorNivel::calma_max);
    c.tunable("abrirse_en_curva", &GestorNivel::abrirse_en_curva);
    c.tunable("probabilidad_abrirse", &GestorNivel::probabilidad_abrirse);
    c.tunable("apertura_min", &GestorNivel::apertura_min);
    c.tunable("apertura_max", &GestorNivel::apertura_max);
    c.tunable("velocidad_abrirse_curva", &GestorNivel::velocidad_abrirse_curva);
    c.tunable("nivel_actual", &GestorNivel::nivel_actual);
    c.tunable("nivel_maximo", &GestorNivel::nivel_maximo);
    c.tunable("nivel_de_prueba", &GestorNivel::nivel_de_prueba);
    c.tunable("carreras_corridas", &GestorNivel::carreras_corridas);
    c.tunable("carreras_ganadas", &GestorNivel::carreras_ganadas);
    c.tunable("derrotas_seguidas", &GestorNivel::derrotas_seguidas);
    c.tunable("curva_dificultad", &GestorNivel::curva_dificultad);
    c.tunable("estamina_nivel_1", &GestorNivel::estamina_nivel_1);
    c.tunable("estamina_nivel_10", &GestorNivel::estamina_nivel_10);
    c.tunable("extra_velocidad_rivales_nivel_10", &GestorNivel::extra_velocidad_rivales_nivel_10);
    c.tunable("claves_todas_distancias", &GestorNivel::claves_todas_distancias);
    c.tunable("modo_recta", &GestorNivel::modo_recta);
    c.tunable("vueltas_totales", &GestorNivel::vueltas_totales);
    c.tunable("_longitud_pista", &GestorNivel::_longitud_pista);
}

// ---- Plumbing -------------------------------------------------------------------------------

ConfiguracionCarrera* GestorNivel::_config() const {
    if (!is_inside_tree()) {
        return nullptr;
    }
    if (ConfiguracionCarrera* config = _config_ref.get()) {
        return config;
    }
    auto* config = get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera");
    _config_ref = engine::Ref<ConfiguracionCarrera>(config);
    return config;
}

// Returns a copy of the live runners in registration order, so a caller may go on looping while
// the registry changes.
std::vector<Corredor*> GestorNivel::_vivos() {
    // The cached list holds only while the registry has the same ids in the same order. A reset or
    // a new registration therefore shows up here without touching the flag.
    bool valida = _cache_valida && _ids_cache.size() == _corredores.size();
    for (size_t i = 0; valida && i < _corredores.size(); ++i) {
        valida = _ids_cache[i] == _corredores[i].id();
    }
    if (valida) {
        return _vivos_cache;
    }
    _limpiar_liberados();
    _vivos_cache.clear();
    _ids_cache.clear();
    bool todos_en_arbol = is_inside_tree();
    for (const auto& c : _corredores) {
        if (Corredor* n = c.get()) {
            _vivos_cache.push_back(n);
            _ids_cache.push_back(n->id());
            todos_en_arbol = todos_en_arbol && n->is_inside_tree();
        }
    }
    // A runner outside the tree could be freed without notice: no keeping the list then.
    _cache_valida = todos_en_arbol;
    return _vivos_cache;
}

// Only the flag drops. The next _vivos rechecks the references, which matters because the cache
// holds raw pointers: a runner freed after leaving the tree would otherwise be handed out. A node
// that merely changes parent costs one rebuild.
void GestorNivel::_al_quitar_nodo(engine::Node& nodo) {
    if (!_cache_valida) {
        return;
    }
    for (engine::ObjectId id : _ids_cache) {
        if (id == nodo.id()) {
            _cache_valida = false;
            return;
        }
    }
}

// Inside the tree the draws come from the same generator as the rivals' form. Outside it a static
// generator serves, shared by all instances.
engine::Random& GestorNivel::_azar() const {
    static engine::Random fuera_del_arbol;
    return is_inside_tree() ? tree().random() : fuera_del_arbol;
}

// The player is recognised by node name alone; renaming router 1 would put it under the rivals'
// rail search.
bool GestorNivel::_es_jugador(const engine::Node& nodo) const { return nodo.name() == NOMBRE_JUGADOR; }

// This node outlives the race scenes, so it listens to the tree: an added node can be a new race
// scene, a removed one can be a cached runner.
void GestorNivel::_ready() {
    tree().node_added.connect(*this, &GestorNivel::_al_agregar_nodo);
    tree().node_removed.connect(*this, &GestorNivel::_al_quitar_nodo);
    cargar_progreso_de_distancia();
}

void GestorNivel::_al_agregar_nodo(engine::Node& nodo) {
    // The new race scene's root enters before any of its children: load the chosen
    // distance's ladder before the course and the routers read the level.
    if (&nodo == tree().current_scene()) {
        cargar_progreso_de_distancia();
    }
}

void GestorNivel::_process(double delta) { paso_de_carrera(delta); }

// Distances come first, then pushes and lane moves, then crossings, so a runner pushed back this
// frame is judged at its corrected place. Arrivals follow the lap counts they depend on, and
// finishers are slowed last.
void GestorNivel::paso_de_carrera(double delta) {
    // Kept for obtener_h_offset_hacia_baranda, which routers call without a frame time.
    _delta = delta;
    _tiempo_carrera += delta;
    _limpiar_liberados();
    _actualizar_recorridos();
    _resolver_choques(delta);
    _buscar_baranda(delta);
    _cruces_y_vueltas();
    // The first frame with a finisher fixes the winner and the whole order; later frames only add
    // arrivals behind it.
    if (_ganador.get() == nullptr) {
        _primera_llegada();
    } else {
        _llegadas_posteriores();
    }
    _frenar_llegados(delta);
}

// ---- Course ---------------------------------------------------------------------------------

void GestorNivel::registrar_longitud_pista(double valor) { _longitud_pista = valor; }

// In the straight race this must run before the runners register, since registrar_corredor
// measures each one's target from the finish given here. A lap count of 0 or less becomes 1, as no
// runner could otherwise have a lap left to run.
void GestorNivel::configurar_meta(engine::PathFollow3D* meta_ovalo,
                                  engine::PathFollow3D* meta_recta, bool es_modo_recta,
                                  int vueltas) {
    _meta_ovalo = engine::Ref<engine::PathFollow3D>(meta_ovalo);
    _meta_recta = engine::Ref<engine::PathFollow3D>(meta_recta);
    modo_recta = es_modo_recta;
    vueltas_totales = std::max(1, vueltas);
    if (mostrar_diagnostico) {
        double offset = -1.0;
        if (modo_recta && meta_recta != nullptr) {
            offset = meta_recta->progress();
        } else if (meta_ovalo != nullptr) {
            offset = meta_ovalo->progress();
        }
        engine::log_line("[ZRV] Carrera configurada -> modo_recta=" + texto_bool(modo_recta) +
                         " | offset de la meta=" + texto_numero(offset) +
                         " | vueltas_totales=" + std::to_string(vueltas_totales) +
                         " | largo de pista=" + texto_numero(_longitud_pista));
    }
}

engine::PathFollow3D* GestorNivel::meta_actual() const {
    return modo_recta ? _meta_recta.get() : _meta_ovalo.get();
}

// -1 stands for no finish placed.
double GestorNivel::offset_meta() const {
    const engine::PathFollow3D* meta = meta_actual();
    return meta != nullptr ? meta->progress() : -1.0;
}

// ---- Registry -------------------------------------------------------------------------------

void GestorNivel::reiniciar_carrera() {
    // Must come before the first registration, since it empties the registry. The stall draw, the
    // finish, the track length and the level stay. The cached list needs no reset, because _vivos
    // compares it with the registry.
    _tiempo_carrera = 0.0;
    _corredores.clear();
    _recorrido.clear();
    _previo_recorrido.clear();
    _previo_cruce.clear();
    _avance_ultimo.clear();
    _vueltas_completadas.clear();
    _objetivo_recta.clear();
    _ganador.reset();
    _ganador_foto.reset();
    // Negative means that the photo gave no margin; _aplicar_foto then keeps the measured one.
    _diferencia_foto = -1.0;
    _hay_foto = false;
    _photo_finish_activo = false;
    _diferencia_photo_finish = 0.0;
    _orden_llegada_congelado.clear();
    _llegados_en_orden.clear();
    _recorrido_congelado.clear();
    _fraccion_cruce_.clear();
    _adelanto_nariz.clear();
    _anunciado = false;
    _bloqueado.clear();
    _bloqueador_lateral.clear();
    _entrada_recta_final.clear();
    _suavizado_salida.clear();
    _arranque.clear();
    _decision.clear();
    _apertura.clear();
}

// Registering the same node twice does nothing, so its distance and laps are not lost.
void GestorNivel::registrar_corredor(Corredor* nodo) {
    _limpiar_liberados();
    if (nodo == nullptr) {
        return;
    }
    for (const auto& c : _corredores) {
        if (c.id() == nodo->id()) {
            return;
        }
    }
    const engine::ObjectId id = nodo->id();
    _corredores.emplace_back(*nodo);
    // Both earlier positions start at the current one, so the gap between distance 0 and the start
    // place does not count as running or as a crossing.
    _previo_recorrido.set(id, nodo->progress());
    _previo_cruce.set(id, nodo->progress());
    _recorrido.set(id, 0.0);
    _vueltas_completadas.set(id, 0);
    const engine::PathFollow3D* meta = _meta_recta.get();
    if (modo_recta && meta != nullptr) {
        // The target is the run from this start to the finish. A finish behind the start is
        // reached over the seam: start 900, finish 100 and length 1000 give -800, which wraps to
        // 200. A result of 0 counts as no target in ha_terminado.
        double objetivo = meta->progress() - nodo->progress();
        if (objetivo <= 0.0 && _longitud_pista > 0.0) {
            objetivo = engine::fposmod(objetivo, _longitud_pista);
        }
        _objetivo_recta.set(id, objetivo);
        if (mostrar_diagnostico) {
            engine::log_line("[ZRV] " + nodo->name() + " arranca en offset=" +
                             texto_numero(nodo->progress()) + " y debe recorrer " +
                             texto_numero(objetivo) + " unidades");
        }
    }
}

void GestorNivel::_quitar_tablas(engine::ObjectId id) {
    _recorrido.erase(id);
    _previo_recorrido.erase(id);
    _previo_cruce.erase(id);
    _avance_ultimo.erase(id);
    _fraccion_cruce_.erase(id);
    _vueltas_completadas.erase(id);
    _objetivo_recta.erase(id);
    _bloqueado.erase(id);
    _bloqueador_lateral.erase(id);
}

// Drops registry entries whose node is gone, together with their distance, lap and block tables.
void GestorNivel::_limpiar_liberados() {
    if (_cache_valida && _ids_cache.size() == _corredores.size()) {
        return;  // nobody left the tree since the list was checked
    }
    // Going backwards keeps the indices still to visit unchanged when an entry is erased. The
    // reference still gives its id after the node has gone, which is how the tables are found.
    for (size_t i = _corredores.size(); i-- > 0;) {
        if (_corredores[i].get() == nullptr) {
            _quitar_tablas(_corredores[i].id());
            _corredores.erase(_corredores.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

std::vector<Corredor*> GestorNivel::corredores_vivos() { return _vivos(); }

void GestorNivel::_actualizar_recorridos() {
    const double L = _longitud_pista;
    for (Corredor* c : _vivos()) {
        const engine::ObjectId id = c->id();
        const double actual = c->progress();
        const double* previo = _previo_recorrido.find(id);
        // A runner without an earlier position starts counting here, with 0 run.
        if (previo == nullptr) {
            _previo_recorrido.set(id, actual);
            _recorrido.set(id, 0.0);
            continue;
        }
        // Wrapped both ways: a runner pushed back over distance 0 loses a little, never a lap.
        const double paso = paso_en_pista(actual, *previo, L);
        // A larger step is a relocation, not running: the distance stays, the step counts as 0 and
        // the next frame measures from the new place. Steps backwards within the limit are
        // subtracted, which is how a collision push reduces the distance run.
        if (std::abs(paso) <= salto_maximo_por_cuadro) {
            _recorrido[id] += paso;
            _avance_ultimo.set(id, paso);
        } else {
            _avance_ultimo.set(id, 0.0);
        }
        _previo_recorrido.set(id, actual);
    }
}

// Null and unregistered nodes read as 0, the same as a runner still at the start.
double GestorNivel::obtener_recorrido(const engine::Node* nodo) const {
    return nodo != nullptr ? _recorrido.get(nodo->id(), 0.0) : 0.0;
}

int GestorNivel::obtener_total_corredores() {
    _limpiar_liberados();
    return static_cast<int>(_corredores.size());
}

// The leader is picked by distance run, because path progress wraps: a runner just past distance 0
// has a small progress though it may lead. What comes back is its progress, or 0 with no runners.
double GestorNivel::obtener_offset_lider() {
    _limpiar_liberados();
    Corredor* mejor = nullptr;
    double mejor_recorrido = 0.0;
    for (Corredor* c : _vivos()) {
        const double r = obtener_recorrido(c);
        if (mejor == nullptr || r > mejor_recorrido) {
            mejor = c;
            mejor_recorrido = r;
        }
    }
    return mejor != nullptr ? mejor->progress() : 0.0;
}

// -1 means no answer: an oval race, a null node or a runner without a target. Past the target it
// gives 0. The nose lead is left out here, unlike in ha_terminado.
double GestorNivel::obtener_distancia_restante(const engine::Node* nodo) const {
    if (!modo_recta || nodo == nullptr) {
        return -1.0;
    }
    const double* objetivo = _objetivo_recta.find(nodo->id());
    if (objetivo == nullptr || !(*objetivo > 0.0)) {
        return -1.0;
    }
    return std::max(0.0, *objetivo - obtener_recorrido(nodo));
}

double GestorNivel::obtener_distancia_hasta_meta(Corredor* nodo) {
    if (modo_recta) {
        return obtener_distancia_restante(nodo);
    }
    const engine::PathFollow3D* meta = _meta_ovalo.get();
    const double L = _longitud_pista;
    if (nodo == nullptr || meta == nullptr || !(L > 0.0)) {
        return -1.0;
    }
    // With two laps, -1 comes back until the first crossing, so callers do not take an earlier
    // pass near the line for the finish.
    if (obtener_vueltas_completadas(nodo) < vueltas_totales - 1) {
        return -1.0;
    }
    // With length 1000, finish 300 and a nose lead of 2, a runner at 250 has 48 left. At 299 its
    // nose is past the line and the value wraps to 999, so a small value means approaching and not
    // just arrived.
    return engine::fposmod(meta->progress() - adelanto_nariz(nodo) - nodo->progress(), L);
}

// The nearest runner need not be the one with most distance run; -1 answers are skipped, and -1
// comes back when nobody has an answer.
double GestorNivel::obtener_distancia_lider_hasta_meta() {
    _limpiar_liberados();
    double mejor = -1.0;
    for (Corredor* c : _vivos()) {
        const double d = obtener_distancia_hasta_meta(c);
        if (d >= 0.0 && (mejor < 0.0 || d < mejor)) {
            mejor = d;
        }
    }
    return mejor;
}

// The gap from this runner to the median of the field, positive when it is behind. Its own gap of
// 0 is among the values if it is registered.
double GestorNivel::obtener_diferencia_con_peloton(const engine::Node* nodo) {
    _limpiar_liberados();
    const auto* yo = dynamic_cast<const engine::PathFollow3D*>(nodo);
    if (yo == nullptr || _corredores.empty()) {
        return 0.0;
    }
    // Up to 16 gaps fit on the stack, so a normal field needs no allocation for them. Further ones
    // go to `extra`, and the first 16 are then appended so the median covers the whole field.
    double difs[16];
    std::vector<double> extra;
    size_t n = 0;
    for (Corredor* c : _vivos()) {
        double d = c->progress() - yo->progress();
        // Wrapped, so two runners on either side of distance 0 are not taken to be a whole lap
        // apart.
        if (_longitud_pista > 0.0) {
            d = engine::wrap_half(d, _longitud_pista);
        }
        if (n < 16) {
            difs[n++] = d;
        } else {
            extra.push_back(d);
        }
    }
    if (!extra.empty()) {
        extra.insert(extra.end(), difs, difs + n);
        return mediana(extra);
    }
    return mediana(std::span<double>(difs, n));
}

// The share of the race the leader has run, 0 to 1: 800 run of 1600 gives 0.5. Without runners,
// configuration or a positive distance it is 0.
double GestorNivel::obtener_progreso_distancia() {
    _limpiar_liberados();
    const ConfiguracionCarrera* config = _config();
    if (_corredores.empty() || config == nullptr || !(config->distancia_metros > 0.0)) {
        return 0.0;
    }
    double mayor = 0.0;
    // The flag lets the first runner set the maximum even below 0, as when everyone has been
    // pushed back at the start; the clamp then gives 0.
    bool primero = true;
    for (Corredor* c : _vivos()) {
        const double r = obtener_recorrido(c);
        if (primero || r > mayor) {
            mayor = r;
            primero = false;
        }
    }
    return engine::clamp(mayor / config->distancia_metros, 0.0, 1.0);
}

// _velocidad_con_agrupacion multiplies its pull factor by this, so one leader's progress sets the
// strength for the whole field.
double GestorNivel::obtener_factor_relajacion() {
    return factor_relajacion(obtener_progreso_distancia(), inicio_relajacion, duracion_relajacion,
                             piso_relajacion);
}

// The first call for a runner draws its start factor and the metres it lasts, and later calls
// reuse them until the reset; a fresh draw each frame would make the speed jitter. 1.0 leaves the
// speed alone.
double GestorNivel::obtener_factor_arranque(const engine::Node* nodo) {
    if (!usar_arrancada || nodo == nullptr || (modo_recta && !arrancada_en_800)) {
        return 1.0;
    }
    Arranque* a = _arranque.find(nodo->id());
    if (a == nullptr) {
        Arranque nuevo;
        nuevo.factor = _azar().randf_range(factor_salida_min, factor_salida_max);
        nuevo.metros = _azar().randf_range(metros_arrancada_min, metros_arrancada_max);
        _arranque.set(nodo->id(), nuevo);
        a = _arranque.find(nodo->id());
    }
    return factor_arranque(obtener_recorrido(nodo), a->factor, a->metros);
}

bool GestorNivel::todos_terminaron() {
    _limpiar_liberados();
    // An empty field has not finished; otherwise a scene that is still registering its routers
    // would look like a race already over.
    if (_corredores.empty()) {
        return false;
    }
    for (Corredor* c : _vivos()) {
        if (!ha_terminado(c)) {
            return false;
        }
    }
    return true;
}

// ---- Stall draw -----------------------------------------------------------------------------

int GestorNivel::obtener_puesto(const engine::Node* enrutador) {
    if (enrutador == nullptr) {
        // Stalls are numbered from 1, so 0 means that no router was given.
        return 0;
    }
    const int propio = numero_enrutador(enrutador->name());
    if (!sortear_puestos) {
        return propio;
    }
    const engine::Node* escena = is_inside_tree() ? tree().current_scene() : nullptr;
    const engine::ObjectId id_escena = escena != nullptr ? escena->id() : 0;
    // One draw serves the whole scene and is made when a stall is first asked for. A reload brings
    // a new scene id and a new draw; an empty table is drawn again even in the same scene.
    if (id_escena != _escena_del_sorteo || _puesto_de.empty()) {
        if (enrutador->parent() != nullptr) {
            _sortear_puestos(*enrutador->parent());
        }
        _escena_del_sorteo = id_escena;
    }
    const engine::Variant* puesto = _puesto_de.find(engine::Variant(enrutador->name()));
    // A router that is not in the draw keeps the stall of its own number.
    return puesto != nullptr && puesto->is_number() ? static_cast<int>(puesto->as_int()) : propio;
}

// Gives the n routers under this parent a permutation of 1 to n, so no two share a stall. With
// three routers the shuffle could give 2, 3, 1 in child order.
void GestorNivel::_sortear_puestos(const engine::Node& padre) {
    std::vector<std::string> nombres;
    for (engine::Node* hijo : padre.children_with_prefix(PREFIJO_ENRUTADOR)) {
        if (dynamic_cast<engine::PathFollow3D*>(hijo) != nullptr) {
            nombres.push_back(hijo->name());
        }
    }
    std::vector<int> numeros;
    for (size_t i = 0; i < nombres.size(); ++i) {
        numeros.push_back(static_cast<int>(i) + 1);
    }
    // Two draws make one 64-bit seed for a separate generator, so the shuffle takes two numbers
    // from the shared one whatever the size of the field.
    engine::Random generador(_azar().randi() | (static_cast<std::uint64_t>(_azar().randi()) << 32));
    generador.shuffle(numeros);
    _puesto_de.clear();
    std::string texto = "{";
    for (size_t i = 0; i < nombres.size(); ++i) {
        _puesto_de.set(nombres[i], numeros[i]);
        texto += (i > 0 ? ", \"" : "\"") + nombres[i] + "\": " + std::to_string(numeros[i]);
    }
    texto += "}";
    engine::log_line("[ZRV-Sorteo] " + texto);
}

bool GestorNivel::fijar_sorteo_remoto(const engine::Dictionary& puestos, const engine::Node& padre,
                                      engine::ObjectId escena) {
    std::vector<std::string> nombres;
    for (engine::Node* hijo : padre.children_with_prefix(PREFIJO_ENRUTADOR)) {
        if (dynamic_cast<engine::PathFollow3D*>(hijo) != nullptr) {
            nombres.push_back(hijo->name());
        }
    }
    // Checked against the routers actually present before the old table is cleared, so a rejected
    // draw changes nothing.
    if (!es_sorteo_valido(puestos, nombres)) {
        engine::log_warn("ZRV-Sorteo", "sorteo remoto rechazado: no es una permutacion de los puestos");
        return false;
    }
    _puesto_de.clear();
    for (const std::string& nombre : nombres) {
        _puesto_de.set(nombre, puestos.get(engine::Variant(nombre), 0).as_int());
    }
    // Recording the scene keeps obtener_puesto from replacing this draw with a local one. An id
    // other than the current scene's would be overwritten at the next question.
    _escena_del_sorteo = escena;
    return true;
}

// ---- Finish crossings and order -------------------------------------------------------------

double GestorNivel::adelanto_nariz(Corredor* nodo) {
    // How far the nose is ahead of the router's point. It is measured once per runner and race, so
    // the line does not shift with the animation.
    if (!juzgar_por_la_nariz || nodo == nullptr) {
        return 0.0;
    }
    if (const double* guardado = _adelanto_nariz.find(nodo->id())) {
        return *guardado;
    }
    // This early 0 is not stored, so the real measurement still happens after the first second.
    if (_tiempo_carrera < SEGUNDOS_ANTES_DE_NARIZ) {
        return 0.0;
    }
    double adelanto = 0.0;
    const engine::Node3D* modelo = nullptr;
    // The first visible Node3D child whose name begins with Caballo is the one measured; hidden
    // models are passed over.
    for (const auto& hijo : nodo->children()) {
        const auto* n3 = dynamic_cast<const engine::Node3D*>(hijo.get());
        if (n3 != nullptr && hijo->name().starts_with("Caballo") && n3->is_visible()) {
            modelo = n3;
            break;
        }
    }
    if (modelo != nullptr) {
        const engine::Transform3D t = nodo->global_transform();
        // Forward is the node's -Z, flattened to the ground and made unit length again so that a
        // slope does not shorten the lead.
        engine::Vector3 adelante = -(t.basis * engine::Vector3(0, 0, 1));
        adelante.y = 0.0f;
        if (glm::length(adelante) >= MINIMO_AVANCE_NARIZ) {
            adelante = glm::normalize(adelante);
            adelanto = adelanto_de_esquinas(cajas_visibles(*modelo, true), t.origin, adelante);
        }
    }
    // A 0 is stored as well: a runner with no visible model at this moment is judged by its own
    // point for the rest of the race.
    _adelanto_nariz.set(nodo->id(), adelanto);
    if (mostrar_diagnostico) {
        engine::log_line("[ZRV] nariz de " + nodo->name() + ": va " + texto_numero(adelanto, 2) +
                         " por delante de su punto");
    }
    return adelanto;
}

// The straight race compares distance with the runner's own target: 797.6 run plus a nose lead of
// 2.5 passes 800. The oval relies on the laps counted by _cruces_y_vueltas. A runner without a
// positive target does not finish the straight race.
bool GestorNivel::ha_terminado(Corredor* nodo) {
    if (nodo == nullptr) {
        return false;
    }
    if (modo_recta) {
        const double* objetivo = _objetivo_recta.find(nodo->id());
        if (objetivo == nullptr || !(*objetivo > 0.0)) {
            return false;
        }
        return obtener_recorrido(nodo) + adelanto_nariz(nodo) >= *objetivo;
    }
    return obtener_vueltas_completadas(nodo) >= vueltas_totales;
}

int GestorNivel::obtener_vueltas_completadas(const engine::Node* nodo) const {
    return nodo != nullptr ? _vueltas_completadas.get(nodo->id(), 0) : 0;
}

// Call it once per runner and frame, because each call moves the reference point. It has its own
// table since _previo_recorrido was already overwritten this frame, before the collisions moved
// anyone.
bool GestorNivel::_cruzo(Corredor& c, double linea) {
    const engine::ObjectId id = c.id();
    const double actual = c.progress();
    const double* previo = _previo_cruce.find(id);
    if (previo == nullptr) {
        _previo_cruce.set(id, actual);
        return false;
    }
    const double paso = paso_en_pista(actual, *previo, _longitud_pista);
    // A runner moved elsewhere in one jump has not run over the line.
    const bool cruzo = std::abs(paso) <= salto_maximo_por_cuadro &&
                       cruza_linea(*previo, paso, linea, _longitud_pista);
    _previo_cruce.set(id, actual);
    return cruzo;
}

// The flag limits this to one line per race. It changes nothing in the race itself.
void GestorNivel::_anunciar_llegada_si_toca() {
    if (!mostrar_diagnostico || _anunciado) {
        return;
    }
    for (Corredor* c : _vivos()) {
        if (ha_terminado(c)) {
            engine::log_line("[ZRV] LLEGO A LA META: " + c->name() + " | recorrido=" +
                             texto_numero(obtener_recorrido(c)));
            _anunciado = true;
            return;
        }
    }
}

void GestorNivel::_cruces_y_vueltas() {
    if (modo_recta) {
        _anunciar_llegada_si_toca();
        return;
    }
    const engine::PathFollow3D* meta = _meta_ovalo.get();
    if (meta == nullptr) {
        return;
    }
    for (Corredor* c : _vivos()) {
        // Finishers run on past the line while slowing down, and must not collect further laps.
        if (ha_terminado(c)) {
            continue;
        }
        // The line is moved back by the nose lead, so with a finish at 300 and a lead of 2.5 the
        // router's point is tested against 297.5, where the nose touches the line.
        if (!_cruzo(*c, meta->progress() - adelanto_nariz(c))) {
            continue;
        }
        const int vueltas = ++_vueltas_completadas[c->id()];
        if (mostrar_diagnostico) {
            engine::log_line("[ZRV] " + c->name() + " cruzo la meta -> vuelta " +
                             std::to_string(vueltas) + " de " + std::to_string(vueltas_totales) +
                             " | offset=" + texto_numero(c->progress()));
        }
        if (ha_terminado(c)) {
            _anunciar_llegada_si_toca();
        }
    }
}

// Orders runners that finish in the same frame: a larger value is ranked ahead. Without a forward
// step there is nothing to divide, so a runner that was relocated or pushed back gets 0 and goes
// behind.
double GestorNivel::_fraccion_cruce(Corredor& c) {
    const double paso = _avance_ultimo.get(c.id(), 0.0);
    if (!(paso > 0.0)) {
        return 0.0;
    }
    if (modo_recta) {
        const double* objetivo = _objetivo_recta.find(c.id());
        if (objetivo == nullptr) {
            return 0.0;
        }
        return fraccion_cruce_recta(obtener_recorrido(&c), adelanto_nariz(&c), *objetivo, paso);
    }
    const engine::PathFollow3D* meta = _meta_ovalo.get();
    if (meta == nullptr || !(_longitud_pista > 0.0)) {
        return 0.0;
    }
    return fraccion_cruce_ovalo(c.progress(), adelanto_nariz(&c), meta->progress(), _longitud_pista,
                                paso);
}

// Runs each frame until somebody finishes, then freezes the order of the whole field, including
// those still running.
void GestorNivel::_primera_llegada() {
    std::vector<Corredor*> vivos = _vivos();
    if (vivos.empty()) {
        return;
    }
    std::vector<Corredor*> llegados;
    std::vector<Corredor*> corriendo;
    for (Corredor* c : vivos) {
        (ha_terminado(c) ? llegados : corriendo).push_back(c);
    }
    if (llegados.empty()) {
        return;
    }
    _recorrido_congelado.clear();
    // Distances are copied for everyone at this moment, so sorting and the winning margin use the
    // same values.
    for (Corredor* c : vivos) {
        _recorrido_congelado.set(c->id(), obtener_recorrido(c));
    }
    _fraccion_cruce_.clear();
    for (Corredor* c : llegados) {
        _fraccion_cruce_.set(c->id(), _fraccion_cruce(*c));
    }
    // Crossing fraction decides here, not distance run, since runners can start from different
    // places. Equal values keep registration order because the sort is stable.
    std::stable_sort(llegados.begin(), llegados.end(), [this](Corredor* a, Corredor* b) {
        return _fraccion_cruce_.get(a->id()) > _fraccion_cruce_.get(b->id());
    });
    std::stable_sort(corriendo.begin(), corriendo.end(), [this](Corredor* a, Corredor* b) {
        return _recorrido_congelado.get(a->id()) > _recorrido_congelado.get(b->id());
    });
    _orden_llegada_congelado.clear();
    for (Corredor* c : llegados) {
        _orden_llegada_congelado.emplace_back(*c);
    }
    for (Corredor* c : corriendo) {
        _orden_llegada_congelado.emplace_back(*c);
    }
    _ganador = _orden_llegada_congelado.front();
    const size_t n = _orden_llegada_congelado.size();
    // The margin is the gap in distance run between the first two, even if the second is still
    // running: 1602.0 and 1601.7 give 0.3.
    _diferencia_photo_finish =
        n >= 2 ? std::abs(_recorrido_congelado.get(_orden_llegada_congelado[0].id()) -
                          _recorrido_congelado.get(_orden_llegada_congelado[1].id()))
               : 0.0;
    // A lone runner has nobody to be photographed against.
    _photo_finish_activo = n >= 2 && _diferencia_photo_finish <= margen_photo_finish;
    // A photo verdict that came in before the freeze takes effect here and may replace the winner,
    // which is why the pointer is read afterwards and the signal goes out last.
    _aplicar_foto();
    Corredor* ganador = _ganador.get();
    if (mostrar_diagnostico && ganador != nullptr) {
        engine::log_line("[ZRV] PHOTO FINISH -> ganador=" + ganador->name() +
                         " | diferencia con 2do=" + texto_numero(_diferencia_photo_finish) +
                         " | activado=" + texto_bool(_photo_finish_activo));
    }
    photo_finish_detectado.emit(ganador, _diferencia_photo_finish);
}

// Puts the photo's runner first in both lists and makes it the winner.
void GestorNivel::_aplicar_foto() {
    Corredor* foto = _ganador_foto.get();
    if (!_hay_foto || foto == nullptr) {
        return;
    }
    // The arrivals must be listed before the winner is put in front. Otherwise the list would hold
    // the winner alone, and _llegadas_posteriores would treat the other finishers as new.
    if (_llegados_en_orden.empty()) {
        for (const auto& r : _orden_llegada_congelado) {
            if (Corredor* c = r.get(); c != nullptr && ha_terminado(c)) {
                _llegados_en_orden.push_back(r);
            }
        }
    }
    // Removing the runner before inserting it keeps it from appearing twice; the others keep their
    // relative order.
    auto al_frente = [foto](std::vector<engine::Ref<Corredor>>& lista) {
        std::erase_if(lista, [foto](const engine::Ref<Corredor>& r) { return r.id() == foto->id(); });
        lista.insert(lista.begin(), engine::Ref<Corredor>(*foto));
    };
    al_frente(_llegados_en_orden);
    al_frente(_orden_llegada_congelado);
    _ganador = engine::Ref<Corredor>(*foto);
    if (_diferencia_foto >= 0.0) {
        _diferencia_photo_finish = _diferencia_foto;
        _photo_finish_activo =
            _orden_llegada_congelado.size() >= 2 && _diferencia_photo_finish <= margen_photo_finish;
    }
    if (mostrar_diagnostico) {
        engine::log_line("[ZRV] La foto confirma ganador: " + foto->name() + " | por " +
                         texto_numero(_diferencia_foto));
    }
}

// The verdict may come before or after the freeze. It is stored either way; with a winner already
// set it is applied at once and listeners are told, otherwise _primera_llegada applies it.
void GestorNivel::confirmar_ganador_por_foto(Corredor* corredor, double diferencia) {
    if (corredor == nullptr) {
        return;
    }
    // Only a runner of this race may be declared its winner.
    const bool registrado =
        std::any_of(_corredores.begin(), _corredores.end(),
                    [corredor](const engine::Ref<Corredor>& r) { return r.id() == corredor->id(); });
    if (!registrado) {
        return;
    }
    _ganador_foto = engine::Ref<Corredor>(*corredor);
    _diferencia_foto = diferencia;
    _hay_foto = true;
    if (_ganador.get() != nullptr) {
        _aplicar_foto();
        orden_llegada_actualizado.emit();
    }
}

// Adds the runners that finished since the last frame behind those already listed, so a later
// arrival cannot overtake an earlier one.
void GestorNivel::_llegadas_posteriores() {
    // On the first pass the list is filled from the frozen order, which already has that frame's
    // finishers sorted.
    if (_llegados_en_orden.empty()) {
        for (const auto& r : _orden_llegada_congelado) {
            if (Corredor* c = r.get(); c != nullptr && ha_terminado(c)) {
                _llegados_en_orden.push_back(r);
            }
        }
    }
    std::erase_if(_llegados_en_orden, [](const engine::Ref<Corredor>& r) { return !r; });
    std::vector<Corredor*> nuevos;
    std::vector<Corredor*> otros;
    for (Corredor* c : _vivos()) {
        const bool ya = std::any_of(_llegados_en_orden.begin(), _llegados_en_orden.end(),
                                    [c](const engine::Ref<Corredor>& r) { return r.id() == c->id(); });
        if (!ya) {
            (ha_terminado(c) ? nuevos : otros).push_back(c);
        }
    }
    // Without a new arrival the order and its listeners are left alone, so the places of those
    // still running are refreshed only when somebody finishes.
    if (nuevos.empty()) {
        return;
    }
    for (Corredor* c : nuevos) {
        _fraccion_cruce_.set(c->id(), _fraccion_cruce(*c));
    }
    std::stable_sort(nuevos.begin(), nuevos.end(), [this](Corredor* a, Corredor* b) {
        return _fraccion_cruce_.get(a->id()) > _fraccion_cruce_.get(b->id());
    });
    std::stable_sort(otros.begin(), otros.end(), [this](Corredor* a, Corredor* b) {
        return obtener_recorrido(a) > obtener_recorrido(b);
    });
    for (Corredor* c : nuevos) {
        _llegados_en_orden.emplace_back(*c);
        if (mostrar_diagnostico) {
            engine::log_line("[ZRV] PUESTO " + std::to_string(_llegados_en_orden.size()) + ": " +
                             c->name());
        }
    }
    // The published order is the arrivals followed by the rest, sorted by their present distance.
    _orden_llegada_congelado = _llegados_en_orden;
    for (Corredor* c : otros) {
        _orden_llegada_congelado.emplace_back(*c);
    }
    orden_llegada_actualizado.emit();
}

void GestorNivel::_frenar_llegados(double delta) {
    // Capped so that the factor does not go below 0: a deceleration of 2 and a frame of 0.1 s give
    // 0.8, and a frame of 0.5 s or more gives 0, leaving the minimum speed.
    const double factor = 1.0 - std::min(desaceleracion_final * delta, 1.0);
    for (Corredor* c : _vivos()) {
        if (!ha_terminado(c)) {
            continue;
        }
        if (auto* rival = dynamic_cast<EnrutadorRival*>(c)) {
            rival->velocidad_actual =
                std::max(velocidad_minima_final, rival->velocidad_actual * factor);
        }
        if (auto* jugador = dynamic_cast<EnrutadorJugador*>(c)) {
            jugador->velocidad_avance =
                std::max(velocidad_minima_final, jugador->velocidad_avance * factor);
        }
    }
}

// Freed runners are left out, so those behind them move up one place.
std::vector<Corredor*> GestorNivel::obtener_orden_llegada_congelado() const {
    std::vector<Corredor*> orden;
    for (const auto& r : _orden_llegada_congelado) {
        if (Corredor* c = r.get()) {
            orden.push_back(c);
        }
    }
    return orden;
}

// With a winner set, the place comes from the frozen order, counting the runners that still exist.
// Before that it is one more than the number of runners ahead, so distances 500, 500 and 480 give
// places 1, 1 and 3.
int GestorNivel::obtener_posicion(const engine::Node* nodo) {
    if (nodo == nullptr) {
        return 1;
    }
    if (_ganador.get() != nullptr) {
        int k = 0;
        for (const auto& r : _orden_llegada_congelado) {
            if (r.get() != nullptr) {
                ++k;
                if (r.id() == nodo->id()) {
                    return k;
                }
            }
        }
    }
    _limpiar_liberados();
    if (!_recorrido.has(nodo->id()) ||
        std::none_of(_corredores.begin(), _corredores.end(),
                     [nodo](const engine::Ref<Corredor>& r) { return r.id() == nodo->id(); })) {
        // A null or unregistered node also reads as first, so callers cannot take 1 as proof of
        // leading.
        return 1;
    }
    const double mio = obtener_recorrido(nodo);
    int posicion = 1;
    for (Corredor* c : _vivos()) {
        if (obtener_recorrido(c) > mio) {
            ++posicion;
        }
    }
    return posicion;
}

// ---- Collisions and lanes -------------------------------------------------------------------

double GestorNivel::metros_derechos_actuales() const {
    const ConfiguracionCarrera* config = _config();
    // With no configuration there is no straight start, and lane changes are allowed from the
    // first metre.
    if (config == nullptr) {
        return 0.0;
    }
    MetrosDerechos m;
    m.turf[0] = metros_derechos_800;
    m.turf[1] = metros_derechos_1200;
    m.turf[2] = metros_derechos_1600;
    m.turf[3] = metros_derechos_2000;
    m.turf[4] = metros_derechos_2400;
    m.turf[5] = metros_derechos_3000;
    m.arena_corta = metros_derechos_arena_1100;
    m.arena_larga = metros_derechos_arena_1900;
    return metros_derechos(true, config->pista_arena, config->distancia_metros, m);
}

// During these first metres the lane functions hold the runner where it is, so the field does not
// cross over at the stalls.
bool GestorNivel::_esta_en_salida_recta(const engine::Node& nodo) const {
    return obtener_recorrido(&nodo) < metros_derechos_actuales();
}

void GestorNivel::_resolver_choques(double delta) {
    std::vector<Corredor*> vivos = _vivos();
    // A lone runner has nobody to block it, and a flag left from when it had company must be
    // cleared.
    if (vivos.size() < 2) {
        for (Corredor* c : vivos) {
            _bloqueado.set(c->id(), false);
        }
        return;
    }
    CorredorChoque datos[16];
    ResultadoChoque resultados[16];
    // At most 16 runners are resolved; those after the sixteenth in registration order keep their
    // position, lane and flag this frame.
    const size_t n = std::min<size_t>(vivos.size(), 16);
    // The whole field is copied before anyone moves, so the resolver sees one moment and not a mix
    // of old and corrected places.
    for (size_t i = 0; i < n; ++i) {
        Corredor* c = vivos[i];
        CorredorChoque& d = datos[i];
        d.id = c->id();
        d.recorrido = obtener_recorrido(c);
        d.offset = c->progress();
        d.h_offset = c->h_offset();
        d.separacion = separacion_de(*c, d.tiene_separacion);
        // Last frame's answer goes in with the release margin, so that the resolver can tell a
        // runner already blocked from one just closing in.
        d.bloqueado_antes = _bloqueado.get(c->id(), false);
        d.es_jugador = _es_jugador(*c);
    }
    ParametrosChoque p;
    p.frenado_longitudinal = distancia_frenado_longitudinal;
    p.frenado_lateral = distancia_frenado_lateral;
    p.brecha_minima = brecha_minima_para_frenar;
    p.margen_liberacion = margen_liberacion_freno;
    p.velocidad_maxima_retroceso = velocidad_maxima_retroceso;
    p.velocidad_correccion = velocidad_correccion_choque;
    p.distancia_minima_lateral = distancia_minima_lateral;
    p.limite_exterior = limite_baranda_exterior;
    resolver_choques(std::span(datos, n), p, _longitud_pista, delta, std::span(resultados, n));
    for (size_t i = 0; i < n; ++i) {
        // Each runner is looked up again by id, and one that no longer exists is skipped.
        auto* c = static_cast<Corredor*>(engine::Object::from_id(datos[i].id));
        if (c == nullptr) {
            continue;
        }
        // Pushing back changes progress, not the distance table. _cruzo sees the new place this
        // same frame, while the distance run loses the metres at the next update.
        if (resultados[i].retroceso > 0.0) {
            c->set_progress(c->progress() - resultados[i].retroceso);
        }
        if (resultados[i].h_offset != datos[i].h_offset) {
            c->set_h_offset(resultados[i].h_offset);
        }
        _bloqueado.set(datos[i].id, resultados[i].bloqueado);
    }
}

// Collects the lanes of the runners near enough to matter and asks for a free one. A positive
// `ventaja` means the other runner is ahead.
double GestorNivel::_carril_libre(Corredor& c) {
    const double mio = obtener_recorrido(&c);
    double ocupados[16];
    size_t n = 0;
    for (Corredor* otro : _vivos()) {
        if (otro == &c || n >= 16) {
            continue;
        }
        const double ventaja = obtener_recorrido(otro) - mio;
        // The window reaches from the braking distance behind to the safety distance ahead. With 3
        // and 6, a runner 2 behind counts, while one 4 behind or 7 ahead does not.
        if (ventaja < -distancia_frenado_longitudinal || ventaja > distancia_cuerpos_seguridad) {
            continue;
        }
        // Of two runners almost level, only the one with priority occupies its lane for the other.
        // If both counted, each would dodge the other and the pair would drift outwards.
        if (std::abs(ventaja) < margen_empate_recorrido && !tiene_prioridad(*otro, c)) {
            continue;
        }
        ocupados[n++] = otro->h_offset();
    }
    return carril_libre(std::span(ocupados, n), carril_baranda, distancia_minima_lateral,
                        limite_baranda_exterior);
}

// Feeds the previous answer and a margin to carril_estable, so the target need not follow each
// small movement of the neighbours. The first call for a runner has no previous answer; the result
// is stored for the next.
double GestorNivel::carril_libre_estable(Corredor* nodo) {
    if (nodo == nullptr) {
        return carril_baranda;
    }
    const double nuevo = _carril_libre(*nodo);
    const double* guardado = _bloqueador_lateral.find(nodo->id());
    const double estable = carril_estable(
        guardado != nullptr ? std::optional<double>(*guardado) : std::nullopt, nuevo,
        margen_cambio_bloqueo);
    _bloqueador_lateral.set(nodo->id(), estable);
    return estable;
}

// Pulls rivals in towards their free lane and never pushes them out, which is left to the
// collisions and to separar_si_esta_pegado. The player's horse is skipped, so its lane stays under
// the player's control.
void GestorNivel::_buscar_baranda(double delta) {
    const ConfiguracionCarrera* config = _config();
    if (config != nullptr && config->modo_recta) {
        return;
    }
    for (Corredor* c : _vivos()) {
        if (_es_jugador(*c) || _esta_en_salida_recta(*c)) {
            continue;
        }
        const double libre = carril_libre_estable(c);
        const double carril = c->h_offset();
        if (carril > libre) {
            c->set_h_offset(
                acercar_a_baranda(carril, libre, velocidad_busqueda_baranda, rapidez_max_lateral, delta));
        }
    }
}

// Gives the rival a will of its own: from time to time it decides whether to seek the rail or stay
// out, and glides to the lane that follows from that.
double GestorNivel::_decision_carril(Corredor& c, double libre, double delta) {
    if (!autonomia_baranda) {
        return libre;
    }
    DecisionCarril& d = _decision[c.id()];
    engine::Random& azar = _azar();
    // The rate `calma` is drawn once per race. A next time of -1 makes the first decision fall due
    // at once, and starting from the current lane avoids a jump.
    if (!d.iniciada) {
        d.iniciada = true;
        d.calma = azar.randf_range(calma_min, calma_max);
        d.suavizado = c.h_offset();
        d.proxima = -1.0;
    }
    if (_tiempo_carrera >= d.proxima) {
        d.buscar = azar.randf() < probabilidad_buscar_baranda;
        // A rival that stays out holds the lane it had at the decision, not its lane of each later
        // frame.
        d.carril_retenido = c.h_offset();
        d.proxima = _tiempo_carrera + azar.randf_range(segundos_cambiar_idea_min, segundos_cambiar_idea_max);
    }
    // With a free lane at 3 and 8 retained, staying out aims at 8 and seeking aims at 3. If the
    // free lane moves out to 9, both aim at 9.
    const double meta = d.buscar ? libre : std::max(libre, d.carril_retenido);
    d.suavizado = suavizar(d.suavizado, meta, d.calma, delta);
    // The glide may lag behind a free lane that moves outwards; the maximum keeps the answer from
    // falling inside an occupied lane.
    return std::max(libre, d.suavizado);
}

// Over the first metres the lane target itself is smoothed, with its own state per runner, so
// leaving the stalls does not become a sharp cut to the rail.
double GestorNivel::_suavizar_salida(Corredor& c, double objetivo, double delta) {
    if (!suavizar_salida || !(metros_salida_suave > 0.0)) {
        return objetivo;
    }
    const double r = obtener_recorrido(&c);
    if (r >= metros_salida_suave) {
        // The state is dropped at the end of the stretch; a runner pushed back into it starts
        // again from its present lane.
        _suavizado_salida.erase(c.id());
        return objetivo;
    }
    // The rate blends with distance: 25 of 100 metres run gives a quarter of the way from the
    // initial to the final smoothness.
    const double k = engine::lerp(suavidad_salida, suavidad_final_salida,
                                  engine::clamp(r / metros_salida_suave, 0.0, 1.0));
    double* estado = _suavizado_salida.find(c.id());
    const double previo = estado != nullptr ? *estado : c.h_offset();
    const double nuevo = suavizar(previo, objetivo, k, delta);
    _suavizado_salida.set(c.id(), nuevo);
    return nuevo;
}

// Returns a target only; EnrutadorRival::_paso_carril does the moving. Returning the current lane
// therefore means stay.
double GestorNivel::obtener_h_offset_hacia_baranda(Corredor* nodo) {
    if (nodo == nullptr) {
        return carril_baranda;
    }
    if (_esta_en_salida_recta(*nodo)) {
        return nodo->h_offset();
    }
    _limpiar_liberados();
    const double libre = carril_libre_estable(nodo);
    if (no_buscar_baranda_al_final && !modo_recta) {
        const double hasta_meta = obtener_distancia_hasta_meta(nodo);
        // On the final straight the rival stops seeking the rail. Its lane on entry plus one
        // random opening is stored and held, since a new draw each frame would make it weave.
        if (hasta_meta >= 0.0 && hasta_meta <= metros_recta_final) {
            double* entrada = _entrada_recta_final.find(nodo->id());
            if (entrada == nullptr) {
                _entrada_recta_final.set(
                    nodo->id(), nodo->h_offset() + _azar().randf_range(0.0, abrirse_final_max));
                entrada = _entrada_recta_final.find(nodo->id());
            }
            // The cap limits the opening, but a free lane further out wins: entry 7.5, cap 7 and
            // free lane 4 give 7, while a free lane at 9 gives 9.
            return std::max(libre, std::min(*entrada, h_offset_maximo_curva));
        }
    }
    double objetivo = _decision_carril(*nodo, libre, _delta);
    objetivo = _suavizar_salida(*nodo, objetivo, _delta);
    const auto* rival = dynamic_cast<const EnrutadorRival*>(nodo);
    // The same rate that the rival applies to this target afterwards, so the limit fits the
    // movement that results. The floor keeps a rate of 0 out of limitar_lateral; other runners use
    // 2, the rival's default.
    const double k = rival != nullptr ? std::max(rival->velocidad_ajuste_lateral, 0.01) : 2.0;
    return limitar_lateral(objetivo, nodo->h_offset(), k, rapidez_max_lateral);
}

// How far this runner swings out in the present curve, 0 for not at all. The draw is made once per
// curve and not once per frame.
double GestorNivel::_apertura_en_curva(Corredor& c) {
    if (!abrirse_en_curva) {
        return 0.0;
    }
    AperturaCurva& a = _apertura[c.id()];
    // A curve is told apart by time: asked again after 0.02 s it is the same one, after 4 s a new
    // one. The time is stamped on each call, so a long curve does not expire.
    if (!a.sorteada || _tiempo_carrera - a.ultima_en_curva > SEGUNDOS_FUERA_DE_CURVA) {
        engine::Random& azar = _azar();
        a.apertura = azar.randf() < probabilidad_abrirse ? azar.randf_range(apertura_min, apertura_max)
                                                         : 0.0;
        a.sorteada = true;
    }
    a.ultima_en_curva = _tiempo_carrera;
    return a.apertura;
}

// Returns the new lane for a curve. The order of the cases matters: getting clear of others comes
// first, then swinging out, then going back to the rail, and otherwise the lane is held.
double GestorNivel::separar_si_esta_pegado(Corredor* nodo, double h_offset_actual,
                                           double velocidad_ajuste, double delta) {
    if (nodo == nullptr || _esta_en_salida_recta(*nodo)) {
        return h_offset_actual;
    }
    _limpiar_liberados();
    const double libre = carril_libre_estable(nodo);
    if (h_offset_actual < libre) {
        return suavizar(h_offset_actual, libre, velocidad_ajuste, delta);
    }
    const double apertura = _apertura_en_curva(*nodo);
    if (apertura > 0.0) {
        // With the rail at 1, an opening of 3 and a free lane at 2 the aim is 4; a curve limit of
        // 3.5 cuts it to 3.5. Moving out and coming back use different rates.
        const double meta = std::min(std::max(libre, carril_baranda + apertura), h_offset_maximo_curva);
        const double k = h_offset_actual < meta ? velocidad_abrirse_curva : velocidad_regreso_baranda_curva;
        return suavizar(h_offset_actual, meta, k, delta);
    }
    bool busca = true;
    if (autonomia_baranda) {
        // Called to renew the decision when it falls due; its lane is not used here, only whether
        // the rival is seeking the rail.
        _decision_carril(*nodo, libre, delta);
        busca = _decision.get(nodo->id()).buscar;
    }
    // The rival returns only when the rail lane itself is free; with any free lane further out it
    // waits where it is.
    if (libre <= carril_baranda && h_offset_actual > carril_baranda && busca) {
        return suavizar(h_offset_actual, carril_baranda, velocidad_regreso_baranda_curva, delta);
    }
    return h_offset_actual;
}

// ---- Level progress -------------------------------------------------------------------------

std::string GestorNivel::ruta_progreso() const {
    return archivo_progreso().path();
}

// Outside the tree there is no application to ask, so the file is built from its name alone.
engine::PlayerFile GestorNivel::archivo_progreso() const {
    return is_inside_tree() ? tree().app().player_file(ARCHIVO_PROGRESO, "AVANCE")
                            : engine::PlayerFile(ARCHIVO_PROGRESO);
}

// A missing key gives the default of ProgresoDistancia, so a new player's empty section reads as a
// fresh ladder. `malos` is handed to each read and must start as false.
ProgresoDistancia leer_progreso_distancia(const engine::ConfigFile& archivo,
                                          const std::string& clave, bool& malos) {
    ProgresoDistancia p;
    auto entero = [&](const char* k, std::int64_t defecto) {
        return archivo.get_typed(clave, k, defecto, malos).as_int();
    };
    p.nivel = entero("nivel", p.nivel);
    p.carreras_corridas = entero("carreras_corridas", p.carreras_corridas);
    p.carreras_ganadas = entero("carreras_ganadas", p.carreras_ganadas);
    p.derrotas_seguidas = entero("derrotas_seguidas", p.derrotas_seguidas);
    p.nivel_alcanzado = entero("nivel_alcanzado", p.nivel_alcanzado);
    p.completada = archivo.get_typed(clave, "completada", p.completada, malos).as_bool();
    return p;
}

// The file object passed here must be the one later given to save, because the damage mark is set
// on it.
engine::LoadResult GestorNivel::cargar_para_escribir(engine::ConfigFile& archivo,
                                                     engine::PlayerFile& f,
                                                     const std::string& clave) const {
    const engine::LoadResult r = archivo.load(f);
    // The writer replaces keys of [clave]: one holding a value of another type would be lost
    // unseen, so the file counts as damaged and is kept aside before the write.
    bool malos = false;
    leer_progreso_distancia(archivo, clave, malos);
    if (malos) {
        f.mark_damaged("holds a value of the wrong type in [" + clave + "]");
        return engine::LoadResult::Corrupt;
    }
    return r;
}

void GestorNivel::cargar_progreso_de_distancia() {
    // A test level replaces the stored one and leaves before the file is opened.
    if (nivel_de_prueba > 0) {
        // The inner maximum keeps the upper bound at 1 or more, as std::clamp needs its bounds in
        // order.
        nivel_actual = std::clamp(nivel_de_prueba, 1, std::max(1, nivel_maximo));
        if (mostrar_diagnostico) {
            engine::log_line("[ZRV] MODO PRUEBA: nivel " + std::to_string(nivel_actual));
        }
        return;
    }
    const std::string clave = _clave_distancia();
    engine::PlayerFile f = archivo_progreso();
    engine::ConfigFile archivo;
    cargar_para_escribir(archivo, f, "grama_800");  // where the legacy move writes
    // An older file keeps a single ladder under `jugador`. It moves to grama_800 unless that
    // section already exists, in which case the newer one wins. Erasing the old section makes this
    // happen once.
    if (archivo.has_section("jugador")) {
        if (!archivo.has_section("grama_800")) {
            for (const std::string& k : archivo.section_keys("jugador")) {
                archivo.set_value("grama_800", k, archivo.get_value("jugador", k));
            }
        }
        archivo.erase_section("jugador");
        archivo.save(f);
    }
    // A value of the wrong type reads as its key's default; the next writer keeps the file aside.
    bool malos = false;
    const ProgresoDistancia p = leer_progreso_distancia(archivo, clave, malos);
    // Clamped in 64 bits before narrowing: a stored 5000000000 becomes the top level instead of an
    // arbitrary int.
    nivel_actual =
        static_cast<int>(std::clamp<std::int64_t>(p.nivel, 1, std::max(1, nivel_maximo)));
    carreras_corridas = p.carreras_corridas;
    carreras_ganadas = p.carreras_ganadas;
    derrotas_seguidas = p.derrotas_seguidas;
    if (mostrar_diagnostico) {
        engine::log_line("[ZRV] Avance de " + clave + ": nivel " + std::to_string(nivel_actual) +
                         " | corridas " + std::to_string(carreras_corridas) + " | ganadas " +
                         std::to_string(carreras_ganadas));
    }
}

// Counts the race, raises the level after a win and writes the section of the present distance.
// Call it once per race; losing does not lower the level.
void GestorNivel::subir_nivel_si_gano(int posicion_llegada) {
    if (nivel_de_prueba > 0) {
        if (mostrar_diagnostico) {
            engine::log_line("[ZRV] Nivel de prueba " + std::to_string(nivel_actual) +
                             ": no sube ni se guarda");
        }
        return;
    }
    // The counters keep the file's 64-bit range and stop at its top instead of wrapping.
    carreras_corridas = sumar_uno(carreras_corridas);
    // Read before the level rises, because a distance is completed by winning at the top, not by
    // reaching it. With a maximum of 10, the win at 9 leads to 10 and the next win completes it.
    const bool estaba_en_tope = nivel_actual >= nivel_maximo;
    if (posicion_llegada == 1) {
        carreras_ganadas = sumar_uno(carreras_ganadas);
        derrotas_seguidas = 0;
        if (nivel_actual < nivel_maximo) {
            ++nivel_actual;
            if (mostrar_diagnostico) {
                engine::log_line("[ZRV] Subio a nivel " + std::to_string(nivel_actual));
            }
        }
    } else {
        derrotas_seguidas = sumar_uno(derrotas_seguidas);
        if (mostrar_diagnostico) {
            engine::log_line("[ZRV] Derrotas seguidas: " + std::to_string(derrotas_seguidas));
        }
    }
    const std::string clave = _clave_distancia();
    engine::PlayerFile f = archivo_progreso();
    engine::ConfigFile archivo;
    // The file is read again before the write, so the sections of the other distances are kept.
    cargar_para_escribir(archivo, f, clave);
    archivo.set_value(clave, "nivel", nivel_actual);
    archivo.set_value(clave, "carreras_corridas", carreras_corridas);
    archivo.set_value(clave, "carreras_ganadas", carreras_ganadas);
    archivo.set_value(clave, "derrotas_seguidas", derrotas_seguidas);
    // The new level and counters stay in memory when the save fails, and completion is not
    // attempted.
    if (!archivo.save(f)) {
        return;  // logged, and shown to the player, by the file
    }
    if (mostrar_diagnostico) {
        engine::log_line("[ZRV] Avance guardado de " + clave + ": nivel " + std::to_string(nivel_actual));
    }
    // Completion is a second save after the ladder is on disk, so a failure here does not cost the
    // level.
    if (posicion_llegada == 1 && estaba_en_tope) {
        archivo.set_value(clave, "completada", true);
        if (archivo.save(f) && mostrar_diagnostico) {
            engine::log_line("[ZRV] Distancia completada: " + clave);
        }
    }
}

bool GestorNivel::todas_completadas() const {
    engine::PlayerFile f = archivo_progreso();
    engine::ConfigFile archivo;
    const engine::LoadResult r = archivo.load(f);
    // A damaged file still counts with whatever could be read from it; any other failure means
    // nothing is completed.
    if (r != engine::LoadResult::Ok && r != engine::LoadResult::Corrupt) {
        return false;
    }
    bool malos = false;
    for (const std::string& clave : claves_todas_distancias) {
        // One incomplete distance is enough for false. A value of the wrong type reads as its
        // default, and `malos` is not consulted as nothing is written here.
        if (!leer_progreso_distancia(archivo, clave, malos).completada) {
            return false;
        }
    }
    return true;
}

// Erasing the section also removes its completion mark. The reload then brings the level and
// counters in memory back to their defaults, or to the test level if one is set.
void GestorNivel::borrar_progreso_de_distancia() {
    const std::string clave = _clave_distancia();
    engine::PlayerFile f = archivo_progreso();
    engine::ConfigFile archivo;
    cargar_para_escribir(archivo, f, clave);
    if (archivo.has_section(clave)) {
        archivo.erase_section(clave);
        archivo.save(f);
    }
    cargar_progreso_de_distancia();
}

// The oval and the distance together choose the section, so each race has its own ladder; a
// missing configuration is passed on as such.
std::string GestorNivel::_clave_distancia() const {
    const ConfiguracionCarrera* config = _config();
    return clave_distancia(config != nullptr, config != nullptr && config->pista_arena,
                           config != nullptr ? config->distancia_metros : 0.0);
}

double GestorNivel::obtener_progreso() const { return progreso_dificultad(nivel_actual, curva_dificultad); }

// The race's own base stamina is used, with the two level settings describing how it changes along
// the ladder. Without a configuration the level 1 value is the base.
double GestorNivel::obtener_estamina_maxima() const {
    const ConfiguracionCarrera* config = _config();
    const double base = config != nullptr ? config->estamina_base : estamina_nivel_1;
    return estamina_maxima(base, estamina_nivel_1, estamina_nivel_10, obtener_progreso());
}

// Grows in step with difficulty: a top extra of 6 at progress 0.5 gives 3. Rivals read it once at
// ready, so a level change takes effect with the next field.
double GestorNivel::obtener_extra_velocidad_rivales() const {
    return extra_velocidad_rivales_nivel_10 * obtener_progreso();
}

}  // namespace zrv
