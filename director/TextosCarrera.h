// Everything the player reads from the director, as plain functions: the heads-up display
// with its stamina bar, the result board's text and placement, where the end buttons stand,
// the pause row's place, and the distance name of the right-side panels. The Jockey node fills
// the inputs from the race manager and its riding state and writes the results into labels.
#pragma once

#include "engine/math/Math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zrv {

// ---- Heads-up display ----------------------------------------------------------------------

struct EntradaPantalla {
    bool mostrar_puesto_en_vivo = true;
    bool hay_gestor = false;
    bool terminada = false;
    int puesto = 0;  // live place
    int total = 0;
    double velocidad = 0.0;  // m/s
    double estamina = 0.0;
    double estamina_maxima = 0.0;
    bool mostrar_ritmo = true;
    bool por_escalones = false;
    double ritmo = 0.0;
    double recorrido = 0.0;  // m
    double tiempo = 0.0;     // s
    int nivel = 1;
    int nivel_maximo = 25;
    bool limites = false;      // caps apply (level 11 and up)
    bool arreo_ritmo = false;  // tap rhythm (straight race)
    int arreos = 0;
    int arreo_limite_ritmo = 60;
    int arreo_limite = 30;
    int latigazos = 0;
    int latigazo_limite = 10;
    int vueltas_completadas = 0;
    int vueltas_totales = 1;
    bool modo_recta = false;  // race manager's
    int posicion_llegada = 0;
    int total_llegada = 0;
};

struct TextoPantalla {
    std::string texto;
    int linea_barra = 0;  // 0-based line that holds the stamina bar (an empty line)
};

double porcentaje_estamina(double estamina, double maxima);  // 0..100
TextoPantalla texto_pantalla(const EntradaPantalla& e);

struct AjustesBarra {
    double limite_amarillo = 50.0;
    double limite_rojo = 20.0;
    std::string color_verde = "#3fbf5f";
    std::string color_amarillo = "#f2c94c";
    std::string color_rojo = "#e5484d";
    double ancho_barra = 180.0;
    double alto_barra = 14.0;
    double ajuste_barra_x = 0.0;
    double ajuste_barra_y = 0.0;
    bool parpadeo_rojo = true;
};

struct Rect {
    engine::Vector2 posicion{0.0f};
    engine::Vector2 tamano{0.0f};
};

struct Barra {
    Rect borde;
    Rect fondo;
    Rect relleno;
    engine::Color color_relleno;
    engine::Color color_borde;
};

// `alto_linea`: the label's font height plus its line spacing (24 without a font);
// `ms`: whole wall-clock milliseconds since start (the red flash).
Barra barra_estamina(const AjustesBarra& a, double porcentaje, int linea, double alto_linea,
                     std::uint64_t ms);

// ---- Result board --------------------------------------------------------------------------

struct EntradaTabla {
    bool photo_finish = false;
    bool mostrar_photo_finish = true;
    int puesto = 0;
    int total = 0;
    double diferencia = 0.0;  // m, photo-finish margin
    bool mostrar_orden_llegada = true;
    int cuantos_puestos = 5;
    // Frozen finishing order: router names, "" for a runner that no longer exists.
    std::vector<std::string> orden;
    int indice_jugador = -1;  // player's index in `orden`, -1 when absent
    bool subio_nivel = false;
    int nivel = 1;  // after the result
    int nivel_maximo = 25;
    bool todas_completadas = false;
    std::string texto_meta_superada = "¡BETA COMPLETADA!";
};

std::string nombre_en_tabla(const std::string& nombre_router, bool es_jugador);
std::string texto_tabla(const EntradaTabla& e);

// Panel rectangle for a label of minimum size `minimo` on a screen of `pantalla`.
Rect colocar_tabla(engine::Vector2 minimo, engine::Vector2 relleno, engine::Vector2 pantalla,
                   engine::Vector2 posicion, engine::Vector2 desplazar);

// The room the board may take at the finish: the screen less an 8 px margin, right of the
// photo panel when that shows (with `separacion` between), below the right-side panels when
// they show, and above a row of end buttons when those stand under the board (`alto_botones`
// their height; 0 when they hang under the photo panel instead).
Rect espacio_para_tabla(engine::Vector2 pantalla, const std::optional<Rect>& foto,
                        const std::optional<Rect>& paneles, double alto_botones, double separacion);

struct TablaAjustada {
    Rect rect;
    engine::Vector2 relleno{0.0f};
    int tamano_letra = 0;
};
// The board at its own place (colocar_tabla), moved inside `espacio`. When it is larger than
// that room its inner margin shrinks first (to 16 x 12 at least), then its font, 2 at a time
// down to 14; `medir` gives the text's size at a font size.
TablaAjustada ajustar_tabla(const std::function<engine::Vector2(int)>& medir, int tamano,
                            engine::Vector2 relleno, const Rect& espacio, engine::Vector2 pantalla,
                            engine::Vector2 posicion, engine::Vector2 desplazar);

// End buttons without a photo panel: under the board, REINICIAR below it or, when that would
// leave the screen, both side by side (14 px apart) centred under the board and on screen.
struct BotonesFin {
    engine::Vector2 otra_vez{0.0f};
    engine::Vector2 reiniciar{0.0f};  // top-left corners, screen space
};
BotonesFin botones_bajo_tabla(const Rect& tabla, engine::Vector2 pantalla, engine::Vector2 boton,
                              double separacion);
// In the photo panel: offsets from the centre of the panel's bottom edge (x of the button's
// left edge, y of its top), stacked when `alto_pantalla` allows it.
BotonesFin botones_en_foto(double fondo_panel_en_pantalla, double alto_pantalla,
                           engine::Vector2 boton, double separacion);

// ---- Pause row and panels ------------------------------------------------------------------

// Distance of the pause row's right edge from the screen's right edge: 8 px left of the
// settings gear (`izquierda_engranaje`: the gear's left edge from the screen's right edge, when
// there is a gear), else the room `espacio_engranaje` and 10 px more.
double derecha_fila_pausa(std::optional<double> izquierda_engranaje, int espacio_engranaje);
const char* texto_boton_pausa(bool pausado);

struct EntradaDistancia {
    std::string etiqueta;
    double valor = 0.0;
};
// Label of the first entry within 0.5 of `valor`, else "%dm" of `valor` rounded.
std::string texto_distancia(double valor, const std::vector<EntradaDistancia>* lista);

}  // namespace zrv
