// The crowd of one stand as plain data: seat slots on the terrace rows, one camera-facing card
// per spectator (four vertices at its anchor), and the small helpers the crowd material needs.
#pragma once

#include "engine/resources/ArrayMesh.h"
#include "engine/resources/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zrv {

struct FilasPublico {
    float mx = 0.0f;       // half width of the stand
    float z0 = 0.0f;       // terrace front
    float huella = 0.0f;   // tread depth
    int escalones = 1;
    int secciones = 1;
    float ancho_seccion = 0.0f;
    float zf = 0.0f;       // roof front edge
    float alto_podio = 3.0f, alto_grada = 1.0f, fondo_asiento = 2.0f, ancho_pasillo = 3.0f;
    double ocupacion = 0.9;
    double separacion = 3.4;
    double sombra_bajo_techo = 0.8;
    std::uint64_t semilla = 0;
};

// Same name, same number: the stand's crowd does not change between loads.
std::uint64_t hash_nombre(const std::string& texto);

// Cards in the crowd vertex format; false (and nothing added) when no seat is taken.
bool llenar_publico(const FilasPublico& f, engine::SurfaceArrays& salida);
void agregar_persona(engine::SurfaceArrays& s, const engine::Vector3& ancla, float sombra, float fase,
                     float variante);

// The 16 x 3 palette: shirts, trousers, striking colours; short lists repeat.
std::shared_ptr<engine::Image> imagen_paleta(const std::string& camisas, const std::string& pantalones,
                                             const std::string& llamativos);
// Items of a comma list, blanks stripped, empty items dropped.
std::vector<std::string> items_lista(const std::string& texto);

// Width of a card 2.7 high, from the sheet's cell shape.
double ancho_carta(int ancho_px, int alto_px, int columnas, int filas);
// 0 far from the finish, rising to 1 at it; 0 for the race manager's no-distance value.
double fiebre_objetivo(double distancia_lider, double metros_fiebre);
// One frame of easing toward the target.
double suavizar_fiebre(double actual, double objetivo, double delta);

}  // namespace zrv
