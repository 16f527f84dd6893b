// The settings singleton: a gear in the top right corner while the game is paused opens a small
// window with the two volume sliders, the picture quality and (without a touch screen) the
// choice of keyboard or on-screen controls. Settings live in volumen_zrv.cfg. It also owns the
// "Musica" bus, moves each scene's race music onto it and, at BAJO, hides distant tack.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/storage/ConfigFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HSlider.h"

#include <string>
#include <vector>

namespace engine {
class AudioStreamPlayer;
class Node3D;
}  // namespace engine

namespace zrv {

// What the settings file holds.
struct AjustesVolumen {
    double general = 100.0;
    double musica = 100.0;
    int calidad = 1;
    bool en_pantalla = false;
};

// A slider value in 0..100 as the bus sees it: muted at 0 or less, 20 log10(max(v, 1) / 100) dB.
double volumen_a_db(double valor);
bool volumen_silenciado(double valor);

// Reads the four keys from a loaded file, and builds a file from them. A missing key takes its
// default; so does one holding a value of another type, which also sets `malos`.
AjustesVolumen leer_ajustes_volumen(const engine::ConfigFile& archivo, bool& malos);
engine::ConfigFile escribir_ajustes_volumen(const AjustesVolumen& ajustes);

// True for a node name that marks a horse's tack.
bool es_nombre_de_arreo(std::string_view nombre);

class ControlVolumen : public engine::ui::CanvasLayer {
public:
    using Color = engine::Color;

    static constexpr int BAJO = 0;
    static constexpr int MEDIO = 1;
    static constexpr int ALTO = 2;
    static constexpr int CALIDAD_INICIAL = MEDIO;
    static constexpr const char* ARCHIVO = "volumen_zrv.cfg";
    static constexpr const char* BUS_MUSICA = "Musica";

    static constexpr const char* COLOR_VINO = "3a0a14";
    static constexpr const char* COLOR_VINO_OSCURO = "1e0509";
    static constexpr const char* COLOR_DORADO = "c4a159";
    static constexpr const char* COLOR_CERRAR = "ffffff";
    static constexpr const char* COLOR_ELEGIDO = "2b1a6b";
    static constexpr const char* COLOR_BORDE_ELEGIDO = "997aff";
    static constexpr const char* COLOR_LETRA_ELEGIDA = "ffffff";
    static constexpr Color COLOR_VELO{0, 0, 0, 0.5f};
    static constexpr int ANCHO_PANEL = 260;
    static constexpr int GROSOR_BORDE = 2;
    static constexpr int REDONDEO_PANEL = 10;
    static constexpr int REDONDEO_BOTONES = 6;
    static constexpr int ALTO_BOTONES = 34;
    static constexpr int TAMANO_ENGRANAJE = 44;
    static constexpr int ENGRANAJE_DERECHA = 22;
    static constexpr int ENGRANAJE_ARRIBA = 1;
    static constexpr int DIENTES_ENGRANAJE = 8;
    static constexpr double DISTANCIA_DETALLES = 60.0;
    static constexpr int CUADROS_BAJO = 30;
    static constexpr double REVISAR_DETALLES_CADA = 0.5;
    static constexpr double REBUSCAR_CABALLOS_CADA = 3.0;

    int calidad = CALIDAD_INICIAL;
    bool controles_en_pantalla = false;
    engine::Ref<engine::ui::Button> _engranaje;

    engine::Signal<int> calidad_cambiada;
    engine::Signal<bool> controles_cambiados;

    explicit ControlVolumen(std::string name = "ControlVolumen");
    static void bind_class(engine::ClassInfo<ControlVolumen>& info);

    void elegir_calidad(int nivel);
    void elegir_controles(bool en_pantalla);
    void alternar_ventana();
    bool ventana_abierta() const;
    engine::ui::HSlider* slider_general() const { return _slider_general.get(); }
    engine::ui::HSlider* slider_musica() const { return _slider_musica.get(); }
    engine::ui::Button* boton_calidad(int nivel) const;
    engine::ui::Button* boton_controles(bool en_pantalla) const;
    bool elegido(const engine::ui::Button& boton) const;
    int bus_musica() const { return _bus_musica; }
    const std::vector<engine::Ref<engine::Node3D>>& detalles() const { return _detalles; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void crear_bus_musica();
    void crear_ventana();
    void crear_engranaje();
    engine::ui::Button& boton_opcion(engine::Node& fila, const std::string& texto);
    void pintar_fila_calidad();
    void pintar_fila_controles();
    void pintar(engine::ui::Button& boton, bool elegido);
    void aplicar_volumenes();
    void al_mover_slider(double);
    void aplicar_imagen();
    void cargar();
    void guardar();
    void buscar_musica(double delta);
    void revisar_detalles();
    void listar_detalles(engine::Node& nodo);

    engine::Ref<engine::ui::ColorRect> _velo;
    engine::Ref<engine::ui::HSlider> _slider_general;
    engine::Ref<engine::ui::HSlider> _slider_musica;
    std::vector<engine::Ref<engine::ui::Button>> _botones_calidad;
    std::vector<engine::Ref<engine::ui::Button>> _botones_controles;  // TECLADO, EN PANTALLA
    int _bus_musica = -1;
    engine::Ref<engine::AudioStreamPlayer> _musica;
    bool _cargando = false;
    bool _avisar_calidad = false;  // the loaded level is still to be announced
    engine::PlayerFile _archivo;   // volumen_zrv.cfg, as loaded at start
    std::vector<engine::Ref<engine::Node3D>> _detalles;
    engine::ObjectId _escena_detalles = 0;
    double _t_buscar = 0.0;
    double _t_detalles = 0.0;
    double _t_rebuscar = 0.0;
};

}  // namespace zrv
