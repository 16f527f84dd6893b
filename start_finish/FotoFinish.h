// The photo-finish camera and its panel: the node "FotoFinish" beside TrackPath under the race
// scene root, itself a UI layer. It samples the finish with its own path follower, watches the
// race through an offscreen view from the side of the line that draws nothing until the leader
// is near, freezes the picture when the leading nose reaches the line (its own check, or the
// director's photo at the line through FotoEnLaRaya), and once a winner is known and the player
// has finished shows the frozen picture in a panel with the finish stripe, zoom and pan. The
// director hangs its end buttons under the panel; closing the panel hands them back to this
// layer on screen, so the player always has a way on. Its `_congelada` flag cues the photo
// flash and the crowd.
#pragma once

#include "director/FotoEnLaRaya.h"
#include "start_finish/EncuadreFoto.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/CanvasLayer.h"

#include <optional>
#include <string>

namespace engine {
class Camera3D;
class Node3D;
class PathFollow3D;
class Path3D;
class SubViewport;
struct InputEvent;
namespace ui {
class Button;
class ColorRect;
class Control;
class Label;
class Panel;
}  // namespace ui
}  // namespace engine

namespace zrv {

class GestorNivel;

// The finish point on the path line and the horizontal direction of travel there.
struct MuestraMeta {
    engine::Vector3 punto;
    engine::Vector3 avance;
};

class FotoFinish final : public engine::ui::CanvasLayer, public FotoEnLaRaya {
public:
    // ---- Camera and freeze ------------------------------------------------------------------
    std::string camino_pista_path;       // empty: "../TrackPath"
    std::string enrutador_jugador_path;  // empty: "../TrackPath/Enrutador_Caballo1"
    double distancia_lateral = 115.0;    // m
    bool invertir_lado = true;
    bool encuadre_automatico = true;
    double altura = 30.0;       // m
    double altura_mira = 0.0;   // m
    double campo_vision = 45.0; // degrees, vertical
    double girar_camara = 0.0;  // degrees
    double paso_tangente = 4.0; // m; at least 0.5
    double distancia_dibujo = 6000.0;  // m
    double distancia_para_encender = 200.0;  // m
    bool usar_prediccion = true;
    double ajuste_nariz = 0.0;               // m
    double congelar_antes_de_la_raya = 8.0;  // m
    bool esperar_al_jugador = true;
    double demora_despues_del_aviso = 1.5;  // s
    int ancho_foto = 1200;  // px
    int alto_foto = 420;    // px
    bool voltear_imagen = true;  // true: the picture is upright
    bool mostrar_diagnostico = true;

    // ---- Panel ------------------------------------------------------------------------------
    int capa = 6;
    double ancho_relativo = 0.7;
    double alto_maximo_relativo = 0.8;
    double margen_arriba = 15.0;
    engine::Vector2 posicion_foto{0.0f, 0.0f};
    engine::Vector2 desplazar_foto{16.0f, 0.0f};
    double margen_interno = 10.0;
    engine::Color color_fondo{0.03f, 0.03f, 0.05f, 0.92f};
    engine::Color color_borde{0.82f, 0.66f, 0.26f, 1.0f};
    int grosor_borde = 3;
    engine::Color color_titulo{1.0f, 0.45f, 0.2f, 1.0f};
    double escala_titulo = 1.2;
    engine::Color color_texto{0.95f, 0.95f, 0.9f, 1.0f};
    bool mostrar_titulo = false;
    bool mostrar_orden = false;
    int cuantos_puestos_mostrar = 5;
    bool mostrar_boton_cerrar = true;
    std::string texto_boton_cerrar = "CERRAR";
    bool mostrar_raya = true;
    bool raya_automatica = true;
    double posicion_raya = 0.5;
    int grosor_raya = 3;
    engine::Color color_raya{1.0f, 0.15f, 0.15f, 0.85f};
    bool usar_zoom = true;
    double zoom_maximo = 4.0;
    double paso_zoom = 1.25;
    std::string texto_boton_acercar = "+";
    std::string texto_boton_alejar = "-";
    int ancho_boton_zoom = 50;
    int alto_boton_zoom = 32;
    int separacion_botones_zoom = 8;

    // ---- State others read --------------------------------------------------------------------
    bool _congelada = false;
    bool _encendida = false;
    bool _cartel_mostrado = false;
    engine::Vector3 _punto_meta{0.0f};
    bool _hay_punto_meta = false;
    double _espera_cartel = 0.0;  // s

    // After the close button hid the panel and handed the end buttons over to this layer; the
    // director may place them on its board from here.
    engine::Signal<> cartel_cerrado;

    static void bind_class(engine::ClassInfo<FotoFinish>& clase);

    FotoFinish() : engine::ui::CanvasLayer("FotoFinish") {}

    // ---- FotoEnLaRaya -----------------------------------------------------------------------
    bool _obtener_datos_meta(engine::Vector3& punto, engine::Vector3& avance) override;
    void _congelar_imagen(double falta) override;
    void _ubicar_camara() override;  // places the camera and draws one picture
    void _redimensionar(int ancho, int alto) override;
    void _marcar_punto_meta(const engine::Vector3& punto) override;

    std::optional<MuestraMeta> obtener_datos_meta();
    void ubicar_camara();  // placement only

    engine::SubViewport* _viewport() const;
    engine::Camera3D* _camara() const;
    engine::ui::Panel* _panel() const;
    engine::PathFollow3D* _rastreador() const;
    engine::ui::Control* _marco() const;
    engine::ui::Control* _foto() const;
    engine::ui::ColorRect* _raya() const;
    engine::ui::Label* _lista() const;
    engine::ui::Label* _titulo() const;
    engine::ui::Button* _boton() const;
    engine::ui::Button* _boton_acercar() const;
    engine::ui::Button* _boton_alejar() const;
    const VistaFoto& vista() const { return _vista; }
    double _zoom() const { return _vista.zoom; }

    void _acercar();
    void _alejar();
    void _cerrar();
    // Input on the picture's frame, in the frame's pixels.
    bool _entrada_marco(const engine::InputEvent& evento);

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    GestorNivel* _gestor() const;
    void _crear_rastreador();
    void _crear_ventana();
    void _crear_panel();
    void _chequeo_propio(GestorNivel& gestor);
    void _encender();
    void _mostrar_cartel();
    void _colocar_cartel();  // the panel's layout for the screen's present size
    bool _jugador_termino();
    double _fraccion_raya();
    std::string _texto_orden();
    void _al_actualizar_orden();
    void _zoom_a(double z, const engine::Vector2& pivote);
    void _devolver_botones();
    void _log(const std::string& texto) const;

    engine::Ref<engine::PathFollow3D> _rastreador_;
    engine::Ref<engine::SubViewport> _viewport_;
    engine::Ref<engine::Camera3D> _camara_;
    engine::Ref<engine::ui::Panel> _panel_;
    engine::Ref<engine::ui::Label> _titulo_;
    engine::Ref<engine::ui::Control> _marco_;
    engine::Ref<engine::ui::Control> _foto_;
    engine::Ref<engine::ui::ColorRect> _raya_;
    engine::Ref<engine::ui::Label> _lista_;
    engine::Ref<engine::ui::Button> _boton_;
    engine::Ref<engine::ui::Button> _boton_acercar_;
    engine::Ref<engine::ui::Button> _boton_alejar_;
    engine::Ref<engine::Node3D> _enrutador_jugador;
    engine::Ref<engine::Node> _jockey_jugador;
    EstadoCongelado _estado;
    VistaFoto _vista;
    bool _foto_cubre = false;
    bool _suscrito_orden = false;
    bool _arrastrando = false;
};

}  // namespace zrv
