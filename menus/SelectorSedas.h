// The silks selector: while the freshly loaded race waits on its paused start screen, a
// "UNIFORME" button opens a panel where the player picks the rider's silks, the horse's breed
// and its coat. Every choice is saved to the silks file and applied at once (the silks to the
// player's rider, the coat to the coat painter); a new breed reloads the scene on "LISTO".
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "menus/FigurasSedas.h"
#include "menus/ProbadorSedas.h"
#include "menus/SedasJugador.h"

#include <string>
#include <vector>

namespace engine {
// Only pointers to Node3D appear in this header, so the forward declaration is enough; code that
// uses what modelo_del_jugador() returns must include the class's own header.
class Node3D;
}

namespace engine::ui {
class Control;
class GridContainer;
}  // namespace engine::ui

namespace zrv {

class Pelajes;

// Both members are bare pointers that own nothing, so the text they point to must outlive the
// entry, as string literals do.
struct RazaOfrecida {
    const char* clave;
    const char* etiqueta;
};

class SelectorSedas : public engine::ui::CanvasLayer {
public:
    using Color = engine::Color;

    // The name is the only link to choices already saved, so changing it leaves players' existing
    // silks files unread.
    static constexpr const char* RUTA_GUARDADO = "sedas_zrv_v2.cfg";
    static const std::vector<const char*> DIBUJOS_CHAQUETILLA;
    static const std::vector<const char*> DIBUJOS_MANGAS;
    // Picking goes by key through _elegir_raza, while jackets, sleeves and coats are picked by
    // number. The ofrecer_ switches can change which breeds are on offer, so a position in this
    // list is no steady way to name one.
    static const std::vector<RazaOfrecida> RAZAS;

    // ---- Selection tunables ----
    Color color_principal_inicial = Color::hex("6d1a2a");
    Color color_diseno_inicial = Color::hex("d4af37");
    int dibujo_chaquetilla_inicial = 9;
    int dibujo_mangas_inicial = 0;
    Color color_gorra_inicial = Color::hex("6d1a2a");
    bool mangas_del_color_principal = true;
    bool ofrecer_cuartomilla = true;
    bool ofrecer_ingles = true;
    // The initialiser runs while the object is being built, which works because paleta_por_defecto
    // is static and needs no finished instance. Each selector gets a list of its own.
    std::vector<std::string> paleta = paleta_por_defecto();  // six-digit hex colours
    // The nodes this class works with are set by name, and no member here is a pointer to the
    // rider or to Pelajes. A name changed in the scene has to be changed here too.
    std::string nombre_caballo_jugador = "Enrutador_Caballo1";
    std::string nombre_pelajes = "Pelajes";
    std::string nombre_repartidor = "RepartidorCaballos";
    // Eleven icons of ancho_icono_pelaje, 46, take 506 of the panel's width of 800 before any
    // gaps. Check that sum before raising either number.
    int columnas_pelaje = 11;
    bool probador_3d = false;

    // ---- Button and panel tunables ----
    int ancho_boton_uniforme = 150;
    int alto_boton_uniforme = 40;
    int distancia_borde_derecho = 380;
    int distancia_borde_arriba = 6;
    Color color_boton_uniforme = Color::hex("ffd100");
    Color color_borde_boton_uniforme = Color::hex("6d1a2a");
    int grosor_borde_boton_uniforme = 3;
    std::string texto_boton_uniforme = "UNIFORME";
    Color color_letra_boton_uniforme = Color::hex("6d1a2a");
    int tamano_letra_boton_uniforme = 18;
    bool latido_boton_uniforme = true;
    double fuerza_latido = 0.07;
    double velocidad_latido = 1.2;
    // Black at half alpha darkens what lies behind it without hiding it.
    Color color_velo{0, 0, 0, 0.5f};
    int ancho_panel_uniforme = 800;
    int alto_panel_uniforme = 560;
    Color color_fondo_panel = Color::hex("3a0a14");
    Color color_dorado = Color::hex("c4a159");
    int tamano_titulo_panel = 26;
    int lado_figura_grande = 140;
    int alto_pestana = 38;
    int tamano_textos = 16;
    int ancho_icono = 70;
    int alto_icono = 64;
    int tamano_letra_iconos = 12;
    int tamano_letra_titulos = 13;
    int ancho_icono_pelaje = 46;
    int alto_icono_pelaje = 60;
    int tamano_letra_pelaje = 10;
    int separacion_muestras = 5;
    int lado_muestra = 30;

    // ---- Preview figures ----
    bool figura_en_boton_uniforme = true;
    bool figura_boton_azul_negro = true;
    Color color_figura_boton_uniforme = Color::hex("222988");
    Color color_contorno_figura_boton = Color::hex("1c1c1c");
    bool muestras_multicolor = true;
    // Each entry holds two six-digit colours split by a slash, as in "0033a0/ffffff", unlike
    // paleta, whose entries hold one colour each.
    std::vector<std::string> colores_de_muestra = {"0033a0/ffffff", "c8102e/ffffff", "009a44/ffd100", "1a1a1a/ffd100",
                                                   "5f259f/ffffff", "ff6a13/0b1f4b", "00a3e0/ffffff", "e10098/ffffff",
                                                   "0b1f4b/ffd100", "6d1a2a/d4af37", "00b5ad/1a1a1a", "ffffff/c8102e"};
    double grosor_linea = 1.5;

    // ---- Fitting room ----
    int ancho_probador = 290;
    int alto_probador = 260;
    double giro_por_segundo = 20.0;
    double distancia_camara = 1.7;
    double altura_camara = 0.6;
    double bajar_mira = 0.2;
    double luz_probador = 0.55;
    Color color_fondo_probador = Color::hex("1e0910");
    Color color_piso_probador = Color::hex("2c4a22");

    // The default name lets the class be built with no arguments, and explicit keeps a plain
    // string from turning into a selector by accident.
    explicit SelectorSedas(std::string name = "SelectorSedas");
    static void bind_class(engine::ClassInfo<SelectorSedas>& info);
    static std::vector<std::string> paleta_por_defecto();

    // ---- Operations (the controls call these) ----
    void _abrir();
    void _cerrar();
    void _elegir_pestana(int i);
    void _elegir_color(int grilla, const Color& color);
    void _elegir_chaquetilla(int i);
    void _elegir_mangas(int i);
    void _al_azar();
    void _elegir_raza(const std::string& clave);
    void _elegir_pelaje(int i);
    void _aplicar_al_jinete();

    // ---- Read by tests and the multiplayer challenge ----
    const SedasJugador& seleccion() const { return _sel; }
    const std::string& raza_en_pista() const { return _raza_en_pista; }
    int pestana() const { return _pestana; }
    // No open flag is stored among the members, so the answer has to be worked out from other
    // state.
    bool panel_abierto() const;
    engine::ui::Button* boton_uniforme() const { return _boton.get(); }
    engine::ui::Label* titulo_pelaje() const { return _titulo_pelaje.get(); }
    // Hands out the generator itself, not a copy: a caller that seeds it or draws from it changes
    // what later draws give.
    engine::Random& azar() { return _azar; }
    engine::Node* jinete_del_jugador() const;
    std::vector<Color> colores_paleta() const;
    // The swatch buttons of a grid (1 jacket, 2 design, 3 cap) and the icon buttons.
    const std::vector<engine::Ref<engine::ui::Button>>& muestras(int grilla) const;
    const std::vector<engine::Ref<engine::ui::Button>>& botones_pelaje() const { return _botones_pelaje; }
    const std::vector<engine::Ref<engine::ui::Button>>& botones_raza() const { return _botones_raza; }
    const FigurasSedas& figuras() const { return _fig; }
    const ProbadorSedas& probador() const { return _probador; }
    // The const overload above serves readers; this one lets the caller change the fitting room in
    // place.
    ProbadorSedas& probador() { return _probador; }
    engine::Node3D* modelo_del_jugador() const;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void _cargar();
    void _guardar();
    void _preparar_pelaje();
    void _hubo_cambio();
    void _refrescar();
    Pelajes* pelajes() const;
    std::vector<std::string> colores_pelaje() const;
    std::vector<std::string> nombres_pelaje() const;
    std::vector<RazaOfrecida> razas_ofrecidas() const;

    void crear_boton();
    void crear_panel();
    // Within the body the parameter texto hides the method of the same name, so a call to the
    // method from there needs this->.
    engine::ui::Label& texto(engine::Node& padre, const std::string& texto, int tamano, Color color);
    // The caller gives up ownership of figura by moving it in, and must not use that pointer
    // afterwards.
    engine::ui::Button& boton_icono(engine::Node& padre, const std::string& etiqueta, int ancho, int alto,
                                    int tamano_letra, std::unique_ptr<engine::ui::Control> figura);
    engine::ui::GridContainer& grilla_muestras(engine::Node& padre, int grilla);
    void marcar_icono(engine::ui::Button& b, bool elegido);
    void _refrescar_figuras();
    void _crear_probador();
    void _vestir_probador();
    // It can be const because what it changes is the rider passed in, not the selector's own
    // fields.
    void _poner_sedas(engine::Node& jinete) const;  // the six silks fields, then the paint

    SedasJugador _sel;
    // Kept apart from _sel because the two can differ: after a new breed is picked, the old one
    // stays on the track until "LISTO" reloads the scene.
    std::string _raza_en_pista;
    int _pestana = 0;
    engine::Random _azar;
    double _t_latido = 0.0;
    engine::PlayerFile _archivo;  // the silks file, as read at start

    engine::Ref<engine::ui::Button> _boton;
    engine::Ref<engine::ui::ColorRect> _velo;
    engine::Ref<engine::ui::Label> _titulo_pelaje;
    // Tab buttons, their captions and _paginas are separate lists, so a tab's number must mean the
    // same position in all three.
    std::vector<engine::Ref<engine::ui::Button>> _pestanas;
    std::vector<engine::Ref<engine::ui::Label>> _textos_pestana;
    FigurasSedas _fig;
    ProbadorSedas _probador;
    std::vector<engine::Ref<engine::ui::Control>> _paginas;
    // The array's indexes run from 0 to 2 while grids are numbered 1 to 3, so grid g belongs at g
    // - 1: the cap, grid 3, sits at index 2. Indexing with the grid number itself would run past
    // the end.
    std::vector<engine::Ref<engine::ui::Button>> _muestras[3];
    std::vector<engine::Ref<engine::ui::Button>> _botones_chaquetilla;
    std::vector<engine::Ref<engine::ui::Button>> _botones_mangas;
    std::vector<engine::Ref<engine::ui::Button>> _botones_raza;
    std::vector<std::string> _claves_raza;
    std::vector<engine::Ref<engine::ui::Button>> _botones_pelaje;
};

}  // namespace zrv
