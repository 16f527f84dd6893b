// The starting gate's geometry as plain data: where each stall stands, which number and colours
// its plate shows, which atlas cell that is, where the door leaves hang and how they swing, and
// the vertex arrays of every mesh of both models. The gate node (AparatoPartida) turns these
// into mesh nodes; the director's gate squaring reads the same stall centres.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/ArrayMesh.h"

#include <string>
#include <vector>

namespace engine {
class SurfaceTool;
}

namespace zrv {

// One rectangle of an image in texture coordinates, v from the top.
struct RectUV {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

// Every tunable the builders read, with the gate's defaults (lengths in metres).
struct ParametrosGatera {
    int cantidad_casillas = 10;
    double ancho_casilla = 3.0;
    double largo_casilla = 6.0;
    double corrimiento_lateral = 0.0;
    double corrimiento_adelante = 0.0;
    double altura_sobre_el_piso = 0.0;
    bool numerar_al_reves = false;

    // Stall model.
    double alto_estructura = 12.0;
    double alto_puertas = 7.6;
    double altura_puertas_del_piso = 0.6;
    double proporcion_rejilla = 0.5;
    double tamano_placa = 2.4;
    double altura_placas = 10.3;
    double ancho_cartel = 0.82;
    bool mostrar_ruedas = true;
    double radio_ruedas = 1.6;
    engine::Color color_estructura_nueva;
    engine::Color color_tabiques;
    engine::Color color_faja;
    engine::Color color_panel_puerta;
    engine::Color color_rejilla;
    engine::Color color_ruedas;
    std::vector<std::string> colores_placas;
    std::vector<std::string> colores_numeros;

    // Old box model.
    double alto_casilla = 4.0;
    double grosor_divisor = 0.25;
    double grosor_puerta = 0.18;
    double alto_techo = 0.35;
    bool puertas_traseras = true;
    bool puertas_delanteras = true;
    double proporcion_alto_puerta = 0.75;
    bool mostrar_numeros = true;
    bool numeros_en_ambas_caras = true;
    bool voltear_numeros = false;
    bool numeros_del_otro_lado = false;
    double alto_numero = 1.0;
    double grosor_trazo = 0.12;
    double separacion_digitos = 0.9;
    double alto_cartel = 0.6;

    ParametrosGatera();
};

// Post-position colours by stall number, as six-digit hex.
extern const std::vector<std::string> COLORES_PLACAS;
extern const std::vector<std::string> COLORES_NUMEROS;

constexpr int CELDA_PLACA = 15;     // the plate background in the number atlas
constexpr int NUMEROS_ATLAS = 15;   // cells 0..14 hold the numbers 1..15
constexpr double GROSOR_VIGA = 0.4; // m

int casillas_efectivas(int cantidad);  // below 1, one stall
// Local x of stall k's centre (0 at the −x end).
double x_centro_casilla(int k, int n, double ancho, double corrimiento);
// Number shown over stall i: 1 at the −x end when `uno_en_menos_x`, else at the +x end.
int numero_de_casilla(int i, int n, bool uno_en_menos_x);
int celda_de_numero(int numero);      // (numero − 1) mod 15
RectUV celda_atlas(int celda);        // 4 × 4 cells, row by row from the top left
// Colour of stall `numero` from a hex list, wrapping; `vacio` when the list is empty.
engine::Color color_por_numero(const std::vector<std::string>& lista, int numero,
                               const engine::Color& vacio);
// Banner height for a width, from the shape image's size (0 × 0 when it did not load).
double alto_del_cartel(double ancho, int imagen_ancho, int imagen_alto);
// Stall-1 side from the player's local x: true when the −x end is nearer (a tie goes to +x).
bool uno_en_menos_x_por_posicion(double lx, const ParametrosGatera& p);

// A door leaf instance of the stall model.
struct HojaPuerta {
    int instancia = 0;
    engine::Vector3 bisagra;
    bool espejada = false;  // right-hand leaf: mirrored in x
    bool delantera = false;
};
// 4n leaves in instance order per stall: front left, front right, back left, back right.
std::vector<HojaPuerta> hojas_puerta(const ParametrosGatera& p);
// Instance transform of a leaf opened by `angulo` radians (0: closed).
engine::Transform3D transformacion_hoja(const HojaPuerta& hoja, double angulo);

// Mesh pieces. Every triangle is wound clockwise seen from the side it faces.
// A quad of `ancho` × `alto` centred at `centro` in a plane of constant z; seen from the side it
// faces, the image part reads upright and unmirrored.
void agregar_quad_z(engine::SurfaceTool& st, const engine::Vector3& centro, double ancho,
                    double alto, bool mira_menos_z, const RectUV& uv, const engine::Color& color);
void agregar_caja(engine::SurfaceTool& st, const engine::Vector3& centro,
                  const engine::Vector3& tamano, const engine::Color& color);
// A 16-sided wheel about the x axis.
void agregar_rueda(engine::SurfaceTool& st, const engine::Vector3& centro, double radio,
                   double ancho, const engine::Color& color);

// The stall model's meshes.
engine::SurfaceArrays malla_estructura(const ParametrosGatera& p);
engine::SurfaceArrays malla_placas(const ParametrosGatera& p, bool uno_en_menos_x);
// Both faces of the banner shape (capa 0) or letters (capa 1).
engine::SurfaceArrays malla_cartel(const ParametrosGatera& p, double alto_cartel, int capa,
                                   const engine::Color& tinte);
engine::SurfaceArrays malla_hoja(const ParametrosGatera& p);

// One box of the old model.
struct CajaVieja {
    std::string nombre;
    engine::Vector3 centro;
    engine::Vector3 tamano;
    int color = 0;  // 0 estructura, 1 puerta, 2 techo, 3 cartel
};
std::vector<CajaVieja> cajas_modelo_viejo(const ParametrosGatera& p);
// The block digits of the old model; empty when no digit is drawn.
engine::SurfaceArrays malla_numeros_viejos(const ParametrosGatera& p);

// Rows of the old model's block digits, top first, '1' a filled cell.
extern const char* const DIGITOS[10][5];

}  // namespace zrv
