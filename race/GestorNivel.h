// The race manager and referee: a process-wide singleton at /root/GestorNivel that outlives
// every reload of the race scene. It keeps the registry of runners (the horse routers), the
// distance each has covered, the race clock, the finish crossings, laps and finishing order
// with the photo-finish margin, the collision push-back, free lanes and rail seeking, the
// stall draw, and the level progress of each distance in progreso_zrv.cfg. The track path
// hands it the course length and finish lines while the scene loads; router 1 resets it and
// every router registers at ready; it runs first in each frame, before the scene's nodes.
#pragma once

#include "race/ReglasCarrera.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/storage/ConfigFile.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zrv {

class ConfiguracionCarrera;

// A small table keyed by runner id: at most ten runners, so a linear walk beats hashing.
template <class T>
class PorCorredor {
public:
    T* find(engine::ObjectId id) {
        for (auto& [k, v] : datos_) {
            if (k == id) {
                return &v;
            }
        }
        return nullptr;
    }
    const T* find(engine::ObjectId id) const { return const_cast<PorCorredor*>(this)->find(id); }
    bool has(engine::ObjectId id) const { return find(id) != nullptr; }
    T get(engine::ObjectId id, T fallback = T{}) const {
        const T* v = find(id);
        return v != nullptr ? *v : fallback;
    }
    T& operator[](engine::ObjectId id) {
        if (T* v = find(id)) {
            return *v;
        }
        datos_.emplace_back(id, T{});
        return datos_.back().second;
    }
    void set(engine::ObjectId id, T value) { (*this)[id] = std::move(value); }
    void erase(engine::ObjectId id) {
        std::erase_if(datos_, [id](const auto& e) { return e.first == id; });
    }
    void clear() { datos_.clear(); }
    size_t size() const { return datos_.size(); }

private:
    std::vector<std::pair<engine::ObjectId, T>> datos_;
};

using Corredor = engine::PathFollow3D;

// One distance's section of the progress file, each key its default when missing.
struct ProgresoDistancia {
    std::int64_t nivel = 1;
    std::int64_t carreras_corridas = 0;
    std::int64_t carreras_ganadas = 0;
    std::int64_t derrotas_seguidas = 0;
    std::int64_t nivel_alcanzado = 0;
    bool completada = false;
};

// A key holding a value of another type reads as its default and sets `malos`.
ProgresoDistancia leer_progreso_distancia(const engine::ConfigFile& archivo,
                                          const std::string& clave, bool& malos);

class GestorNivel final : public engine::Node {
public:
    // ---- Registry, distance, clock ---------------------------------------------------------
    double salto_maximo_por_cuadro = 20.0;  // u; the director sets 200
    double inicio_relajacion = 0.55;
    double duracion_relajacion = 0.2;
    double piso_relajacion = 0.25;
    bool usar_arrancada = false;
    double factor_salida_min = 0.35;
    double factor_salida_max = 0.55;
    double metros_arrancada_min = 40.0;
    double metros_arrancada_max = 120.0;
    bool arrancada_en_800 = false;
    bool sortear_puestos = true;
    bool mostrar_diagnostico = true;

    // ---- Finish and order ------------------------------------------------------------------
    double margen_photo_finish = 8.0;  // u; the director sets 15
    double desaceleracion_final = 0.08;  // 1/s
    double velocidad_minima_final = 15.0;  // u/s
    bool juzgar_por_la_nariz = true;

    // ---- Collisions and lanes --------------------------------------------------------------
    double distancia_frenado_longitudinal = 4.0;
    double distancia_frenado_lateral = 2.5;
    double brecha_minima_para_frenar = 1.5;
    double margen_liberacion_freno = 1.5;
    double velocidad_maxima_retroceso = 60.0;
    double velocidad_correccion_choque = 1.8;
    double distancia_minima_lateral = 8.0;
    double distancia_cuerpos_seguridad = 10.0;
    double margen_empate_recorrido = 0.5;
    double margen_cambio_bloqueo = 2.0;
    double limite_baranda_exterior = 150.0;
    double carril_baranda = 5.0;
    double velocidad_busqueda_baranda = 1.5;
    double rapidez_max_lateral = 6.0;
    double metros_derechos_800 = 150.0;
    double metros_derechos_1200 = 100.0;
    double metros_derechos_1600 = 150.0;
    double metros_derechos_2000 = 150.0;
    double metros_derechos_2400 = 150.0;
    double metros_derechos_3000 = 150.0;
    double metros_derechos_arena_1100 = 75.0;
    double metros_derechos_arena_1900 = 150.0;
    bool no_buscar_baranda_al_final = true;
    double metros_recta_final = 400.0;
    double abrirse_final_max = 6.0;
    double h_offset_maximo_curva = 130.0;
    bool suavizar_salida = true;
    double metros_salida_suave = 400.0;
    double suavidad_salida = 0.15;
    double suavidad_final_salida = 3.0;
    double velocidad_regreso_baranda_curva = 0.4;
    bool autonomia_baranda = false;
    double probabilidad_buscar_baranda = 0.5;
    double segundos_cambiar_idea_min = 15.0;
    double segundos_cambiar_idea_max = 25.0;
    double calma_min = 0.5;
    double calma_max = 1.5;
    bool abrirse_en_curva = false;
    double probabilidad_abrirse = 0.6;
    double apertura_min = 6.0;
    double apertura_max = 20.0;
    double velocidad_abrirse_curva = 0.3;

    // ---- Level progress --------------------------------------------------------------------
    int nivel_actual = 1;
    int nivel_maximo = 25;
    int nivel_de_prueba = 0;  // above 0: fixed level, nothing counted or saved
    std::int64_t carreras_corridas = 0;  // the counters keep the file's range
    std::int64_t carreras_ganadas = 0;
    std::int64_t derrotas_seguidas = 0;
    double curva_dificultad = 3.0;
    double estamina_nivel_1 = 100.0;
    double estamina_nivel_10 = 100.0;
    double extra_velocidad_rivales_nivel_10 = 4.0;  // u/s
    std::vector<std::string> claves_todas_distancias = {
        "grama_800", "grama_1600", "grama_2000", "grama_4935", "grama_5279",
        "grama_8270", "arena_765", "arena_2294", "arena_3823"};

    static constexpr const char* ARCHIVO_PROGRESO = "progreso_zrv.cfg";

    // ---- Race settings (kept across reiniciar_carrera) -------------------------------------
    double _longitud_pista = 0.0;
    bool modo_recta = false;  // the mode actually raced
    int vueltas_totales = 1;
    engine::Ref<engine::PathFollow3D> _meta_ovalo;
    engine::Ref<engine::PathFollow3D> _meta_recta;

    // ---- Per-race state (other subsystems read some of it by name) -------------------------
    std::vector<engine::Ref<Corredor>> _corredores;
    PorCorredor<double> _recorrido;
    PorCorredor<double> _objetivo_recta;
    PorCorredor<double> _entrada_recta_final;  // the director overwrites a closer's entry
    PorCorredor<int> _vueltas_completadas;
    PorCorredor<double> _adelanto_nariz;
    PorCorredor<bool> _bloqueado;
    PorCorredor<double> _bloqueador_lateral;
    double _tiempo_carrera = 0.0;  // s
    engine::Dictionary _puesto_de;  // router name -> stall
    engine::ObjectId _escena_del_sorteo = 0;

    engine::Signal<> orden_llegada_actualizado;
    engine::Signal<Corredor*, double> photo_finish_detectado;

    static void bind_class(engine::ClassInfo<GestorNivel>& clase);

    GestorNivel();

    // ---- Course (set by the track path while the scene loads) ------------------------------
    void registrar_longitud_pista(double valor);
    void configurar_meta(engine::PathFollow3D* meta_ovalo, engine::PathFollow3D* meta_recta,
                         bool es_modo_recta, int vueltas);
    engine::PathFollow3D* meta_actual() const;  // the finish follower of the race, or null
    double offset_meta() const;                 // its distance along the path, -1 for none

    // ---- Registry and queries --------------------------------------------------------------
    void reiniciar_carrera();
    void registrar_corredor(Corredor* nodo);
    double obtener_recorrido(const engine::Node* nodo) const;
    double obtener_tiempo_carrera() const { return _tiempo_carrera; }
    int obtener_total_corredores();
    double obtener_offset_lider();
    double obtener_distancia_restante(const engine::Node* nodo) const;
    double obtener_distancia_hasta_meta(Corredor* nodo);
    double obtener_distancia_lider_hasta_meta();
    double obtener_diferencia_con_peloton(const engine::Node* nodo);
    double obtener_progreso_distancia();
    double obtener_factor_relajacion();
    double obtener_factor_arranque(const engine::Node* nodo);
    bool todos_terminaron();
    int obtener_puesto(const engine::Node* enrutador);
    // A host's draw for the scene `escena`: taken only when it gives the routers under
    // `padre` the stalls 1..N once each; false, changing nothing, otherwise.
    bool fijar_sorteo_remoto(const engine::Dictionary& puestos, const engine::Node& padre,
                             engine::ObjectId escena);
    std::vector<Corredor*> corredores_vivos();  // registration order

    // ---- Finish and order ------------------------------------------------------------------
    bool ha_terminado(Corredor* nodo);
    int obtener_vueltas_completadas(const engine::Node* nodo) const;
    int obtener_posicion(const engine::Node* nodo);
    Corredor* obtener_ganador() const { return _ganador.get(); }
    bool es_photo_finish() const { return _photo_finish_activo; }
    double obtener_diferencia_photo_finish() const { return _diferencia_photo_finish; }
    std::vector<Corredor*> obtener_orden_llegada_congelado() const;
    void confirmar_ganador_por_foto(Corredor* corredor, double diferencia = -1.0);
    double adelanto_nariz(Corredor* nodo);

    // ---- Lanes -----------------------------------------------------------------------------
    // Both lane queries run inside the routers' update and use this frame's time.
    double obtener_h_offset_hacia_baranda(Corredor* nodo);
    double separar_si_esta_pegado(Corredor* nodo, double h_offset_actual, double velocidad_ajuste,
                                  double delta);
    double metros_derechos_actuales() const;
    double carril_libre_estable(Corredor* nodo);

    // ---- Level progress and difficulty -----------------------------------------------------
    void cargar_progreso_de_distancia();
    void subir_nivel_si_gano(int posicion_llegada);
    bool todas_completadas() const;
    void borrar_progreso_de_distancia();
    std::string _clave_distancia() const;
    double obtener_progreso() const;
    double obtener_estamina_maxima() const;
    double obtener_extra_velocidad_rivales() const;
    std::string ruta_progreso() const;
    engine::PlayerFile archivo_progreso() const;
    // Loads the whole progress file for a writer that then replaces keys of [clave]; a value
    // of the wrong type there marks the file damaged, so it is kept aside before the write.
    engine::LoadResult cargar_para_escribir(engine::ConfigFile& archivo, engine::PlayerFile& f,
                                            const std::string& clave) const;

    // One frame of the referee, as _process runs it (tests drive it directly too).
    void paso_de_carrera(double delta);

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    struct Arranque {
        double factor = 1.0;
        double metros = 0.0;
    };
    struct DecisionCarril {
        bool buscar = true;
        double carril_retenido = 0.0;
        double proxima = 0.0;
        double calma = 1.0;
        double suavizado = 0.0;
        bool iniciada = false;
    };
    struct AperturaCurva {
        double apertura = 0.0;
        double ultima_en_curva = -1e9;
        bool sorteada = false;
    };

    ConfiguracionCarrera* _config() const;
    // The live runners in registration order. Inside the tree the list is kept between calls
    // (every router asks several times a frame) and rebuilt when the registry changes or a
    // runner leaves the tree.
    std::vector<Corredor*> _vivos();  // a copy: callers may re-enter while walking it
    void _al_quitar_nodo(engine::Node& nodo);
    engine::Random& _azar() const;
    void _limpiar_liberados();
    void _quitar_tablas(engine::ObjectId id);
    void _actualizar_recorridos();
    void _resolver_choques(double delta);
    void _buscar_baranda(double delta);
    void _cruces_y_vueltas();
    void _primera_llegada();
    void _llegadas_posteriores();
    void _aplicar_foto();
    void _frenar_llegados(double delta);
    bool _cruzo(Corredor& c, double linea);
    double _fraccion_cruce(Corredor& c);
    double _carril_libre(Corredor& c);
    double _decision_carril(Corredor& c, double libre, double delta);
    double _suavizar_salida(Corredor& c, double objetivo, double delta);
    double _apertura_en_curva(Corredor& c);
    void _anunciar_llegada_si_toca();
    void _sortear_puestos(const engine::Node& padre);
    void _al_agregar_nodo(engine::Node& nodo);
    bool _es_jugador(const engine::Node& nodo) const;
    bool _esta_en_salida_recta(const engine::Node& nodo) const;

    PorCorredor<double> _previo_recorrido;
    PorCorredor<double> _previo_cruce;
    PorCorredor<double> _avance_ultimo;
    PorCorredor<double> _fraccion_cruce_;
    PorCorredor<double> _recorrido_congelado;
    PorCorredor<double> _suavizado_salida;
    PorCorredor<Arranque> _arranque;
    PorCorredor<DecisionCarril> _decision;
    PorCorredor<AperturaCurva> _apertura;
    engine::Ref<Corredor> _ganador;
    engine::Ref<Corredor> _ganador_foto;
    double _diferencia_foto = -1.0;
    bool _hay_foto = false;
    bool _photo_finish_activo = false;
    double _diferencia_photo_finish = 0.0;
    std::vector<engine::Ref<Corredor>> _orden_llegada_congelado;
    std::vector<engine::Ref<Corredor>> _llegados_en_orden;
    bool _anunciado = false;
    double _delta = 1.0 / 60.0;  // s, time of the frame being run
    std::vector<Corredor*> _vivos_cache;
    std::vector<engine::ObjectId> _ids_cache;
    bool _cache_valida = false;
    mutable engine::Ref<ConfiguracionCarrera> _config_ref;
};

}  // namespace zrv
