// The multiplayer challenge's own screen, on layer 120 above the start screen and the menus:
// the challenge button with the "CON IA" / "SIN IA" button beside it, the panel with its two
// columns "MISMA WIFI" and "POR INTERNET" (and the join box listing the races heard), the code
// panel that shows the host its room code, and the bottom line. DesafioMultijugador creates it
// once, wires its buttons to its entry points and tells it every frame what to show; the
// panel itself decides nothing.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"

#include <memory>
#include <string>

namespace zrv {

// What the panel looks like: tunables of DesafioMultijugador, each under its field's name.
struct AspectoPanel {
    std::string texto_boton = "DESAFÍO MULTIJUGADOR";
    std::string texto_con_ia = "CON IA";
    std::string texto_misma_wifi = "MISMA WIFI";
    std::string texto_por_internet = "POR INTERNET";
    engine::Vector2 posicion_boton{0.88f, 0.55f};
    engine::Vector2 tamano_boton{190, 48};
    int tamano_texto_boton = 26;
    int tamano_texto_panel = 24;
    int tamano_texto_aviso = 24;
    engine::Vector2 posicion_aviso{0.5f, 0.74f};
    engine::Vector2 tamano_botones_ventana{240, 56};
    int tamano_texto_seccion = 18;
    int tamano_texto_codigo = 56;
    engine::Vector2 posicion_panel_codigo{0.5f, 0.3f};
    engine::Color color_texto = engine::Color::hex("ffd955");
    engine::Color color_fondo_ventana = engine::Color::hex("2b1215");
    engine::Color color_fondo_botones = engine::Color::hex("1f0c0e");
    engine::Color color_titulo_seccion = engine::Color::hex("f3e6c8");
    engine::Color color_borde = engine::Color::hex("ffd955");
    engine::Color color_aviso = engine::Color::hex("ffd955");
};

// The window box: a flat box with a 3 px border, corner radius 10, side margins `margen` and
// top and bottom margins half of it.
std::shared_ptr<engine::ui::StyleBoxFlat> caja_ventana(engine::Color fondo, engine::Color borde,
                                                       float margen);

class PanelDesafio final : public engine::ui::CanvasLayer {
public:
    static constexpr int CAPA = 120;
    static constexpr float MARGEN_BOTON = 12.0f;  // px of a button's box around its text

    // `fuente` null: the default font.
    PanelDesafio(AspectoPanel aspecto, std::shared_ptr<engine::ui::Font> fuente, int letras_del_codigo);

    // The controls, for the owner to wire and show.
    engine::Ref<engine::ui::Button> boton;     // the challenge button
    engine::Ref<engine::ui::Button> boton_ia;  // "CON IA" / "SIN IA"
    engine::Ref<engine::ui::PanelContainer> panel;
    engine::Ref<engine::ui::Label> estado;  // the panel's status line
    engine::Ref<engine::ui::Button> crear_lan, unirse, crear_internet, entrar, conectar, cerrar;
    engine::Ref<engine::ui::LineEdit> campo_codigo, campo_direccion;
    engine::Ref<engine::ui::BoxContainer> caja_unirse, encontradas;
    engine::Ref<engine::ui::PanelContainer> panel_codigo;
    engine::Ref<engine::ui::Label> codigo;
    engine::Ref<engine::ui::Label> linea;  // the bottom line

    // One "UNIRSE A <address>" button in the join box.
    engine::ui::Button& agregar_encontrada(const std::string& direccion);
    void limpiar_encontradas();

    void fijar_texto(engine::ui::Label* label, const std::string& texto);  // only on a change
    // Lays the bottom line out for the visible size (every frame; cheap when nothing moved).
    void colocar_linea(engine::Vector2 pantalla);

    const AspectoPanel& aspecto() const { return _aspecto; }

protected:
    void _ready() override;

private:
    engine::ui::Button& _boton(engine::Node& padre, const std::string& nombre, const std::string& texto,
                               engine::Vector2 minimo, int tamano_texto);
    engine::ui::Label& _etiqueta(engine::Node& padre, const std::string& nombre, const std::string& texto,
                                 int tamano, engine::Color color);
    engine::ui::LineEdit& _campo(engine::Node& padre, const std::string& nombre, const std::string& guia,
                                 engine::Vector2 minimo);
    engine::ui::BoxContainer& _columna(engine::Node& padre, const std::string& titulo);
    void _construir_panel();
    void _construir_panel_codigo();

    AspectoPanel _aspecto;
    std::shared_ptr<engine::ui::Font> _fuente;
    int _letras_del_codigo = 5;
    std::shared_ptr<engine::ui::StyleBoxFlat> _estilo_boton, _estilo_apretado, _estilo_apagado;
    engine::Vector2 _ultima_pantalla{-1.0f};
};

}  // namespace zrv
