// The race director: the script `Caballos/Jockey_final` on the node `Jockey` under the
// player's router `Enrutador_Caballo1`. Every frame (priority 90, after the race manager and
// the routers) it turns the player's controls into speed, lane and stamina, detects the
// player's own finish and shows the heads-up display; it takes the photo at the line, paces
// the nine rivals by formations, roles and forms of the day, pulls back a runaway leader,
// keeps horses from crossing sideways and makes contacts felt. Once per race, at the end of
// the first frame, it prepares the start and squares the gate. The riding, tables, pacing and
// text rules live in the plain helpers it holds; this class gathers their inputs from the
// scene and applies their results. The photo finish, the touch pad, the gaits, the menus and
// the challenge read `carrera_terminada`, `modo_arreo_ritmo` and `_boton_pausa` by name.
#pragma once

#include "director/AntiCruce.h"
#include "director/CodigosDistancia.h"
#include "director/DueloHuecos.h"
#include "director/Montura.h"
#include "director/Nariz.h"
#include "director/RitmoRivales.h"
#include "director/TablasNivel.h"
#include "director/TextosCarrera.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace ui {
class Control;
}
class Node3D;
class PathFollow3D;
class Camera3D;
class MeshInstance3D;
class AudioStreamPlayer;
}  // namespace engine

namespace zrv {

class GestorNivel;
class ConfiguracionCarrera;
class EnrutadorJugador;
class EnrutadorCaballo;
class TrackPath;

// The settings window's gear button (the singleton `ControlVolumen`'s `_engranaje`), or null
// without the settings window. The pause row and the start screen's share button stand by it.
engine::ui::Control* engranaje_de_ajustes(const engine::Node& desde);

class Jockey final : public engine::Node {
public:
    // ---- Start-up and race settings pushed into the race manager ---------------------------
    std::string animador_path = "../Caballo/AnimationPlayer";
    std::string animador_jinete_path =
        "../Caballo/Armature/Skeleton/BoneAttachment/Jinete/AnimationPlayer";
    std::string animacion_base = "ArmatureAction_Armature";
    bool diagnostico_llegada = true;
    double margen_photo_finish = 15.0;
    double ancho_para_frenar = 2.5;
    double largo_del_caballo = 9.0;
    double separacion_entre_caballos = 10.0;
    double retroceso_maximo_freno = 30.0;
    double salto_maximo_juez = 200.0;

    // ---- Riding (the rest of its tunables are Montura's, registered by the same names) -----
    Montura montura;
    std::string estilo_del_jugador = "Ninguno";
    std::string animacion_arreo = "Arreo";
    std::string animacion_frenado = "Frenar";
    std::string animacion_latigazo_derecha = "Latigo_mano_R";

    // ---- Level tables: "niveles_%d_y_%d_%s_%s", the per-distance costs and the help --------
    TablasNivel tablas;

    // ---- Heads-up display ------------------------------------------------------------------
    std::string label_velocidad_path;
    bool mostrar_puesto_en_vivo = true;
    bool mostrar_ritmo = true;
    bool barra_estamina_activa = true;
    AjustesBarra barra;

    // ---- Own finish, result board, end buttons, pause row ----------------------------------
    double segundos_antes_de_tabla = 2.0;  // s
    int espera_maxima_cuadros = 30;
    bool mostrar_photo_finish = true;
    bool mostrar_orden_llegada = true;
    int cuantos_puestos_mostrar = 5;
    std::string texto_meta_superada = "¡BETA COMPLETADA!";
    engine::Color color_aviso{0.992157f, 0.941176f, 0.2f, 1.0f};
    engine::Color color_photo_finish{1.0f, 0.45f, 0.35f, 1.0f};
    int tamano_aviso = 30;
    int grosor_contorno_aviso = 3;
    engine::Color color_contorno_aviso{0.05f, 0.02f, 0.15f, 1.0f};
    double escala_aviso = 3.0;
    bool mostrar_panel_aviso = true;
    engine::Color color_panel_aviso{0.17f, 0.1f, 0.42f, 0.93f};
    engine::Color color_borde_panel_aviso{0.6f, 0.48f, 1.0f, 0.95f};
    int grosor_borde_panel_aviso = 3;
    int redondeo_panel_aviso = 20;
    engine::Vector2 relleno_panel_aviso{54.0f, 38.0f};
    engine::Vector2 posicion_aviso{1.0f, 0.5f};
    engine::Vector2 desplazar_aviso{-16.0f, 0.0f};
    bool mostrar_boton_otra_vez = true;
    std::string texto_boton_otra_vez = "JUGAR OTRA VEZ";
    engine::Vector2 tamano_boton_otra_vez{280.0f, 64.0f};
    int tamano_letra_boton_otra_vez = 28;
    double separacion_boton_otra_vez = 14.0;
    bool quitar_panel_f1 = true;
    bool pausar_con_teclado = true;
    int espacio_engranaje = 52;

    // ---- Anti-crossing and contact ---------------------------------------------------------
    bool impedir_atravesarse = true;
    double ancho_del_caballo = 5.0;  // m
    bool sentir_tropezon = true;
    double distancia_roce = 5.5;  // m
    int vibracion_ms = 120;
    double temblor_camara = 0.25;    // m
    double duracion_temblor = 0.25;  // s
    std::string sonido_tropezon = "Sonidos/Tropezon.ogg";
    double volumen_tropezon = -4.0;       // dB
    double pausa_entre_tropezones = 0.8;  // s

    // ---- Start preparation and gate squaring -----------------------------------------------
    bool usar_estilos = true;
    double fuerza_del_lote = 0.15;
    double correccion_maxima_lote = 14.0;
    bool enderezar_enrutadores = true;
    bool igualar_dibujos = true;
    bool cuadrar_gatera = true;

    // ---- Rival pacing, duel, gaps, breakaway -----------------------------------------------
    AjustesEstilos estilos;
    AjustesDuelo duelo;

    // ---- Photo at the line -----------------------------------------------------------------
    bool foto_en_la_raya = true;
    double ajuste_cabeza_foto = 0.0;  // m
    bool juez_usa_la_foto = true;
    bool foto_sin_franja = true;
    bool mostrar_raya_foto = true;
    int alto_de_la_foto = 700;  // px

    // ---- Race type, level factors, desync --------------------------------------------------
    std::string tipo_de_carrera = "Al azar";
    AjustesFactorRivales factores;
    bool galopes_desfasados = true;

    // ---- Right-side panels -----------------------------------------------------------------
    bool mostrar_paneles_derecha = true;
    bool quitar_puesto_de_la_izquierda = true;
    int tamano_letra_paneles = 16;
    engine::Color color_texto_paneles{0.992157f, 0.941176f, 0.2f, 1.0f};
    engine::Color color_fondo_paneles{0.17f, 0.1f, 0.42f, 0.93f};
    engine::Color color_borde_paneles{0.6f, 0.48f, 1.0f, 0.95f};
    int contorno_letra_paneles = 2;
    int grosor_borde_paneles = 2;
    int redondeo_paneles = 8;
    engine::Vector2 relleno_paneles{12.0f, 4.0f};
    int margen_derecho_paneles = 16;
    int margen_arriba_paneles = 60;
    int separacion_paneles = 6;

    // ---- State others read -----------------------------------------------------------------
    bool carrera_terminada = false;
    int posicion_llegada = 0;
    int total_corredores_llegada = 0;
    engine::Ref<engine::Node> _boton_pausa;  // the pause row's PAUSAR/REANUDAR button

    static void bind_class(engine::ClassInfo<Jockey>& clase);

    Jockey() : engine::Node("Jockey") {}

    // ---- Queries (tests and the other director steps) --------------------------------------
    bool modo_arreo_ritmo() const { return montura.modo_arreo_ritmo; }
    double fuerza() const { return _fuerza; }
    double velocidad_base() const { return _velocidad_base; }
    double factor_rivales() const { return _factor_rivales; }
    const std::string& tipo_elegido() const { return _tipo_elegido; }
    double escala_de_formacion() const { return _escala_formacion; }
    const std::string& codigo() const { return _codigo; }
    bool foto_disparada() const { return _foto.disparada(); }
    bool resultado_cerrado() const { return _resultado_cerrado; }
    bool subio_nivel() const { return _subio_nivel; }
    const std::string& texto_de_tabla() const { return _texto_tabla; }
    const std::string& texto_en_pantalla() const { return _texto_pantalla.texto; }
    const ResultadoEstilos& estilos_de_carrera() const { return _estilos; }
    double progreso_carrera() const;
    const std::string& texto_panel_distancia() const { return _texto_panel_distancia; }
    const std::string& texto_panel_puesto() const { return _texto_panel_puesto; }
    const std::string& texto_panel_nivel() const { return _texto_panel_nivel; }
    bool paneles_visibles() const { return _paneles_visibles; }

    // One frame of the director, as its per-frame update runs it (benchmarks time it alone).
    void paso_de_director(double delta);

    // ---- Commands (buttons, keys and tests) ------------------------------------------------
    void _alternar_pausa();
    void _jugar_otra_vez();
    void _reiniciar_carrera();
    // The result, once per scene: the place in the frozen order and the level-up.
    void _cerrar_resultado();

protected:
    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

private:
    // Singletons and scene nodes, looked up on the spot.
    GestorNivel* _gestor() const;
    ConfiguracionCarrera* _config() const;
    EnrutadorJugador* _jugador() const;
    TrackPath* _camino() const;
    engine::Node* _escena() const;
    engine::Node* _pantalla_inicio() const;
    DatosCarrera _datos_carrera() const;
    int _nivel() const;

    // Shared operations.
    const std::vector<engine::PathFollow3D*>& _enrutadores() const;  // router set, child order
    std::vector<EnrutadorCaballo*> _numerados() const;               // Enrutador_Caballo1, 2, ...
    double _brecha(const engine::PathFollow3D& a, const engine::PathFollow3D& b) const;
    double _largo_camino() const;
    void _mover_de_lado(engine::PathFollow3D& enrutador, double h) const;
    engine::Node3D* _modelo_de(const engine::Node& enrutador) const;
    engine::Node3D* _modelo_visible_de(const engine::Node& enrutador) const;
    bool _registrado(const engine::Node* enrutador) const;  // ghosts are not
    bool _es_rival_pautado(const engine::Node* enrutador) const;

    // Start-up.
    void _leer_ajustes_iniciales();
    void _empujar_ajustes_al_gestor();
    void _preparar_animaciones();
    void _iniciar_cuenta_diferida();

    // Player riding.
    void _paso_empujones(double delta);
    void _medir_paso_lote(double delta);
    void _estilo_jugador();
    void _controles(double delta);
    void _gesto(Gesto gesto);
    void _gesto_terminado(const std::string& nombre);

    // Own finish and board.
    void _comprobar_llegada();
    void _esperar_tabla();
    void _esperar_cuadro(int cuadros);
    void _mostrar_tabla();
    void _log_orden();

    // Display.
    void _actualizar_pantalla();

    // Start preparation.
    void _preparar_largada_y_lote();
    void _elegir_tipo_de_carrera();
    void _enderezar(engine::PathFollow3D& enrutador);
    void _igualar_dibujos();
    void _cuadrar_gatera();
    engine::Vector3 _centro_visual(const engine::Node3D& enrutador) const;

    // Rival pacing.
    void _aplicar_estilos();
    void _actualizar_ritmo_rivales();
    RegistrosEstilo _registros() const;
    void _medir_velocidades(double delta);
    double _velocidad_duelo(EnrutadorCaballo& c, double delta);
    void _buscar_hueco(EnrutadorCaballo& c);
    void _limitar_escapada(double delta);
    double _factor_rivales_para(EnrutadorCaballo& c);

    // Photo at the line.
    void _preparar_pantalla();
    void _ajustar_foto(engine::Node& foto);
    void _foto_en_la_raya();
    bool _preparar_una_nariz();
    const std::optional<DatosNariz>& _datos_nariz(engine::MeshInstance3D& malla);
    double _punta_nariz(engine::MeshInstance3D& malla);
    engine::MeshInstance3D* _malla_mayor(engine::Node& nodo, bool solo_visibles) const;

    // Desync, anti-crossing, contact.
    void _desfasar_galopes();
    void _anticruce();
    void _contacto(double delta);
    void _tropezon();
    void _temblor(double delta);

    // Right-side panels (the panel layer is built by the UI part once the toolkit offers it).
    void _crear_paneles_derecha();
    void _actualizar_paneles_derecha();
    std::string _texto_distancia() const;

    // The UI the director builds (board, pause row, panels), kept apart from the race rules.
    void _construir_fila_pausa();
    void _construir_paneles_derecha();
    void _mostrar_paneles_derecha();
    void _escribir_panel_puesto();
    void _construir_tabla();
    void _colocar_tabla();
    void _crear_botones_fin();
    void _colocar_fin();
    engine::ui::Control* _panel_de_foto() const;
    void _terminar_fila_pausa();
    void _dibujar_barra(double porcentaje, int linea);

    // ---- State -----------------------------------------------------------------------------
    double _delta = 1.0 / 60.0;  // s, time of the frame being run
    // Lookups made once per director frame (nothing is freed before the frame ends).
    mutable bool _en_paso = false;
    mutable GestorNivel* _paso_gestor = nullptr;
    mutable EnrutadorJugador* _paso_jugador = nullptr;
    mutable std::vector<engine::PathFollow3D*> _paso_enrutadores;
    mutable std::vector<engine::PathFollow3D*> _tmp_enrutadores;
    Barra _barra_dibujada;
    bool _barra_hecha = false;
    double _fuerza = 1.0;
    double _velocidad_base = 20.0;  // m/s
    double _agrupacion_escena = 0.0;
    std::string _codigo;
    bool _limites = false;
    engine::Ref<engine::Node> _label;
    TextoPantalla _texto_pantalla;

    // Player running style.
    bool _estilo_recordado = false;
    std::string _tramo_estilo;
    double _base_empuje_latigo = 0.0, _base_ritmo_boost = 0.0, _base_gasto = 0.0;
    double _base_costo_arreo = 0.0, _base_costo_latigo = 0.0;

    // Pack pace: router id -> previous distance along the path.
    std::vector<std::pair<engine::ObjectId, double>> _previo_paso;

    // Own finish.
    bool _modo_recta_propio = false;
    double _inicio_propio = 0.0;
    double _objetivo_propio = 724.0;
    bool _resultado_cerrado = false;
    bool _subio_nivel = false;
    bool _esperando_tabla = false;
    std::string _texto_tabla;

    // Race type and factors.
    std::string _tipo_elegido;
    double _escala_formacion = 1.0;
    double _factor_rivales = 1.0;
    bool _en_largas = false;

    // Rival pacing.
    bool _estilos_diferidos = false;
    ResultadoEstilos _estilos;
    std::vector<engine::Ref<EnrutadorCaballo>> _papeles;  // parallel to _estilos.papeles
    double _vel_duelo = -1.0;
    std::vector<std::pair<engine::ObjectId, double>> _rec_previo;
    std::vector<std::pair<engine::ObjectId, double>> _vel_medida;

    // Photo.
    DisparoFoto _foto;
    bool _foto_armada = false;
    engine::Vector3 _foto_punto{0.0f};
    engine::Vector3 _foto_dir{0.0f};
    std::vector<engine::Ref<engine::MeshInstance3D>> _foto_mallas;
    std::vector<engine::Ref<engine::PathFollow3D>> _foto_corredores;
    std::vector<std::pair<const void*, std::optional<DatosNariz>>> _narices;  // by mesh resource
    std::vector<engine::Ref<engine::PathFollow3D>> _nariz_cola;
    bool _nariz_arrancada = false;
    bool _narices_listas = false;

    // Desync.
    std::vector<engine::ObjectId> _galope_desfasado;

    // Anti-crossing and contact.
    std::vector<std::pair<engine::ObjectId, double>> _ultimo_carril;
    Tropezones _tropezones;
    double _temblor_restante = 0.0;
    engine::Ref<engine::Camera3D> _camara_temblor;
    engine::Ref<engine::AudioStreamPlayer> _sonido;
    bool _sonido_probado = false;

    // Panels.
    bool _paneles_hechos = false;
    bool _paneles_visibles = false;
    std::string _texto_panel_distancia;
    std::string _texto_panel_puesto;
    std::string _texto_panel_nivel;

    // The director's own UI nodes (children of this node, freed with it).
    engine::Ref<engine::Node> _capa_tabla;
    engine::Ref<engine::Node> _panel_tabla;
    engine::Ref<engine::Node> _label_tabla;
    engine::Ref<engine::Node> _boton_otra_vez;
    engine::Ref<engine::Node> _boton_reiniciar;
    engine::Ref<engine::Node> _boton_tecla_pausa;
    engine::Ref<engine::Node> _caja_paneles;
    engine::Ref<engine::Node> _label_puesto;
    engine::Ref<engine::Node> _barra_borde;
    engine::Ref<engine::Node> _barra_fondo;
    engine::Ref<engine::Node> _barra_relleno;
    bool _foto_suscrita = false;
    bool _foto_vista = false;           // the photo panel has been on screen
    bool _tabla_sigue_pantalla = false;  // subscribed to window resizes

    engine::Ref<engine::Node> _animador;
    engine::Ref<engine::Node> _animador_jinete;
};

}  // namespace zrv
