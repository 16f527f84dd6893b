// The start screen: a veil over the paused race with the title, the subtitle, the coin logo,
// the start button "PARTIDA" with its turning ring, and the share button. Its start action
// lifts the pause and removes the screen (optionally after its own 3-2-1).
#pragma once

#include "director/PantallaQueCuenta.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/CanvasMaterial.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

namespace zrv {

// The values used for the layout are read while _ready builds the screen, so changing them
// afterwards does not move what is already shown. hacer_cuenta_aca and the look of the count are
// read when the start action runs, and segundos_por_numero and esconder_pausa_en_inicio on each
// frame.
class PantallaInicio : public engine::ui::CanvasLayer, public PantallaQueCuenta {
public:
    using Color = engine::Color;
    using Vector2 = engine::Vector2;

    std::string archivo_fuente = "Oswald.ttf";
    // Caps the enlargement of the internal font; a loaded font is not affected by it.
    double estiron_maximo = 2.0;
    // The share of the canvas width that a line of text may fill, not the margin itself: 0.88
    // allows 1126 of 1280.
    double margen_lateral = 0.88;
    Color color_fondo{0, 0, 0, 0.72f};
    int grosor_contorno = 4;
    Color color_contorno{0, 0, 0, 1};
    bool mostrar_sombra = true;
    Vector2 corrimiento_sombra{4, 5};
    Color color_sombra{0, 0, 0, 0.55f};
    bool mostrar_titulo = true;
    std::string texto_titulo = "ZORVENTA";
    int tamano_titulo = 76;
    Color color_titulo{1.0f, 0.85f, 0.33f, 1};
    // Fraction of the canvas height at which the line's centre sits, counted from the top; the
    // subtitle and the button use the same measure.
    double altura_titulo = 0.24;
    double corrimiento_titulo_x = 0;
    bool mostrar_subtitulo = true;
    std::string texto_subtitulo = "ONDAVEREL";
    int tamano_subtitulo = 32;
    Color color_subtitulo{1, 1, 1, 0.85f};
    double altura_subtitulo = 0.36;
    std::string texto_boton = "PARTIDA";
    int ancho_boton = 360;
    int alto_boton = 110;
    double altura_boton = 0.63;
    int tamano_texto_boton = 46;
    Color color_texto_boton{1.0f, 0.85f, 0.33f, 1};
    Color color_boton{0.06f, 0.06f, 0.08f, 0.96f};
    Color color_boton_presionado{0.24f, 0.2f, 0.1f, 0.98f};
    Color color_borde_boton{1.0f, 0.85f, 0.33f, 0.95f};
    int grosor_borde_boton = 4;
    int redondeo_boton = 20;
    bool borde_ia = true;
    Color color_ia_metal = Color::hex("c9d1d9");
    Color color_ia_violeta = Color::hex("8b5cf6");
    Color color_ia_celeste = Color::hex("38bdf8");
    // Turns per second of the ring's colours: 0.12 is one turn in about 8.3 seconds.
    double velocidad_borde_ia = 0.12;
    bool mostrar_logo = true;
    std::string archivo_logo = "Caballos/Logo_Moneda_ZRV_transparente.png";
    int tamano_logo = 200;
    // Centre of the logo as fractions of the canvas width and height.
    Vector2 posicion_logo{0.88f, 0.8f};
    double opacidad_logo = 1.0;
    bool hacer_cuenta_aca = false;
    int tamano_cuenta = 150;
    Color color_cuenta{1.0f, 0.85f, 0.33f, 1};
    double segundos_por_numero = 1.0;
    bool esconder_pausa_en_inicio = true;
    bool mostrar_compartir = true;
    std::string enlace_juego = "https://zorventa.example/";
    std::string pagina_compartir = "https://zorventa.example/compartir.html";
    Color color_fondo_compartir = Color::hex("3a0a14");
    Color color_simbolo_compartir = Color::hex("c4a159");
    int tamano_compartir = 44;
    int separacion_compartir = 8;
    // Distance from the right edge, used together with compartir_arriba when no settings gear is
    // found.
    int compartir_derecha = 74;
    int compartir_arriba = 1;

    // Read by others.
    engine::Ref<engine::ui::Button> boton_partida;
    // Becomes true when this screen's own count begins; it stays false when the start action ends
    // the screen directly.
    bool contando = false;

    explicit PantallaInicio(std::string name = "PantallaInicio");
    static void bind_class(engine::ClassInfo<PantallaInicio>& info);

    // The start action (the race director's play-again start calls it too).
    void _iniciar_cuenta() override;

    // The ring's shader source (uniforms tam, grosor, radio, c1, c2, c3, velocidad).
    static const char* const SHADER_ANILLO;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

private:
    Vector2 pantalla() const;
    engine::ui::Label& linea_de_texto(const std::string& texto, int tamano, Color color,
                                      double altura, double corrimiento_x);
    void ajustar(engine::ui::Label& label, int tamano, bool contorno, float espacio);
    void crear_boton();
    void crear_logo();
    void crear_compartir();
    void compartir();
    void esconder_fila_pausa();
    void terminar();

    // Null means that no font file could be loaded, and ajustar then scales the internal font.
    std::shared_ptr<engine::ui::Font> fuente_base;
    engine::Ref<engine::ui::Label> label_cuenta;
    int numero_actual = 3;
    // Seconds since the current digit appeared, added up from the frame deltas.
    double tiempo_paso = 0.0;
    // The buttons this screen itself has hidden, without duplicates. They belong to the race scene
    // and may vanish first, so each is checked before use.
    std::vector<engine::Ref<engine::ui::Button>> _pausa_escondida;
    engine::Ref<engine::ui::Button> boton_compartir;
    engine::Ref<engine::ui::ColorRect> _borde_ia;
    // Shared with the ring's ColorRect and with its resize callback, which writes the new size
    // into it.
    std::shared_ptr<engine::ui::CanvasMaterial> anillo_;
};

}  // namespace zrv
