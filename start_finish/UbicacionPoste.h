// The finish post's geometry and placement as plain functions: the block letters down the
// column, the logo disc, where beside the track the post stands at the real finish, and the
// turn that makes its coin face the track. PosteMeta builds its nodes from these.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/ArrayMesh.h"

#include <string>
#include <vector>

namespace zrv {

// Five rows of a block glyph, top first; "1" a filled cell. Null for a character outside the font.
const char* const* glifo_poste(char letra);
int ancho_glifo(const char* const* glifo);  // cells across (3, or 5 for N)

struct ParametrosLetras {
    double altura_base = 3.0;
    double altura_poste = 14.0;
    double fondo_poste = 2.6;
    double grosor_trazo = 0.12;
    double alto_letra = 1.4;
    double separacion_letras = 1.8;
};

// Centre height of character i (0 from the top).
double altura_letra(const ParametrosLetras& p, int i);

struct CeldaLetra {
    engine::Vector3 centro;  // in the post's frame
    double lado = 0.0;       // square cell side; depth is grosor_trazo
};
// Every cell of the text on both faces (front z > 0, back mirrored in x); upper-cased first.
std::vector<CeldaLetra> celdas_texto(const ParametrosLetras& p, const std::string& texto);

// Texture coordinate of the logo disc's rim vertex at angle `a` (radians).
engine::Vector2 uv_disco_logo(double a, double recorte_logo);
// The 48-triangle logo face disc, facing +z at z = `z`.
engine::SurfaceArrays malla_disco_logo(double radio, double z, double recorte_logo);

// Where the post stands: at P − side × distance, side = direction × up (the right of travel),
// reversed when `invertir_lado`; `hacia_pista` is the side, pointing back at the track.
struct UbicacionPoste {
    engine::Vector3 posicion;
    engine::Vector3 hacia_pista;
};
UbicacionPoste ubicar_poste(const engine::Vector3& P, const engine::Vector3& Q,
                            double alejar_de_pista, bool invertir_lado);

// The coin's local basis under a parent whose global basis is `padre`, so that its global axes
// are (up × t, up, t): its front face looks along t whatever the post's rotation.
engine::Basis base_moneda(const engine::Basis& padre, const engine::Vector3& t);

}  // namespace zrv
