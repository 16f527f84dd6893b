// Layout and visibility rules of the on-screen touch pad, as plain functions: where each of
// the six buttons stands, the polygons of their icons, and when the pad shows. ControlesAndroid
// builds its buttons from these and applies the visibility every frame.
#pragma once

#include "engine/math/Math.h"

#include <array>
#include <string>
#include <vector>

namespace zrv {

enum class Esquina { AbajoDerecha, AbajoIzquierda };
enum class Icono { Arriba, Abajo, Izquierda, Derecha, Circulo, Camara };

struct BotonPad {
    const char* accion;
    std::string etiqueta;
    Icono icono;
    Esquina esquina;
    // Offsets of the button's rectangle from its corner, in the anchor's sense: for the
    // bottom-right corner leftward from the right edge, for the bottom-left rightward from the
    // left edge; upward from the bottom edge for both. `cerca` is the edge nearer the corner.
    engine::Vector2 centro{0.0f};
    engine::Vector2 tamano{0.0f};
};

struct MedidasPad {
    double margen_borde = 16.0;
    double separacion = 10.0;
    double ancho_boton = 72.0;
    double alto_boton = 72.0;
    double tamano_boton_latigo = 88.0;
    bool mostrar_boton_camara = true;
    std::string texto_boton_camara = "CAMBIO DE CÁMARA";
    double ancho_boton_camara = 110.0;
};

// The buttons in build order: top, bottom, left, right, centre, then the camera button.
std::vector<BotonPad> botones_pad(const MedidasPad& m);

// Screen rectangle (top-left, size) of a button on a screen of `pantalla`.
void rect_en_pantalla(const BotonPad& b, engine::Vector2 pantalla, engine::Vector2& posicion,
                      engine::Vector2& tamano);

// Icon outlines in button coordinates (y downward), filled in drawing order.
struct FormaIcono {
    std::vector<engine::Vector2> puntos;
    engine::Vector2 centro{0.0f};  // the centre an outline grows away from
    bool cubo = false;             // a reel's hub, drawn in black at 0.6 opacity
};
std::vector<FormaIcono> formas_icono(Icono icono, engine::Vector2 tamano_boton, double ancho_flecha,
                                     double alto_flecha, double altura_en_boton,
                                     double radio_circulo);
// Every point moved `g` further out along the line from `centro`.
std::vector<engine::Vector2> agrandar(const std::vector<engine::Vector2>& puntos,
                                      engine::Vector2 centro, double g);

struct EstadoPad {
    bool mostrar_siempre = false;
    bool pantalla_tactil = false;
    bool controles_en_pantalla = false;  // ControlVolumen's setting (false without it)
    bool ocultar_hasta_la_partida = true;
    bool pantalla_inicio = false;  // present and not queued for freeing
    bool ocultar_en_pausa = true;
    bool pausado = false;
    bool ocultar_al_terminar = true;
    bool terminada = false;
};
bool mostrar_pad(const EstadoPad& e);

}  // namespace zrv
