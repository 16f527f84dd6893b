// The photo finish's decisions as plain functions: when the live view switches on and when the
// picture is frozen, where the photo camera stands, how the panel is laid out on a screen of a
// given size, where the finish stripe falls, the title and order texts, and the zoom and pan of
// the picture. FotoFinish gathers the race's numbers, calls these and applies the answers.
#pragma once

#include "engine/math/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace zrv {

// ---- Freeze check ---------------------------------------------------------------------------

struct ParametrosCongelado {
    double distancia_para_encender = 200.0;  // m
    bool usar_prediccion = true;
    double ajuste_nariz = 0.0;               // m
    double congelar_antes_de_la_raya = 8.0;  // m
};

struct EstadoCongelado {
    bool encendida = false;       // the live view is on (the camera was placed)
    double falta_anterior = -1.0; // m, the leader's distance at the previous check
};

struct DecisionFoto {
    bool encender = false;  // switch the live view on (place the camera, draw every frame)
    bool congelar = false;  // take the picture now
};

// One frame's own check. `falta` is the leader's distance to the line (−1 when unknown),
// `hay_ganador` whether a winner is known. Marks the view on when it switches it on.
DecisionFoto chequear_congelado(const ParametrosCongelado& p, EstadoCongelado& e, double falta,
                                bool hay_ganador);

// ---- Camera -------------------------------------------------------------------------------------

// Unit horizontal side vector: `avance` × up (the right of travel), reversed when
// `invertir_lado`. The camera stands at aim − side × distance, so by default on the right.
engine::Vector3 lado_camara_foto(const engine::Vector3& avance, bool invertir_lado);

// Middle of the field's spread across the track: the routers' positions projected on `t`
// through `p`; `p` itself without routers. Smallest and largest projections go to the out
// parameters when given.
engine::Vector3 centro_del_lote(const engine::Vector3& p, const engine::Vector3& t,
                                const std::vector<engine::Vector3>& enrutadores,
                                double* menor = nullptr, double* mayor = nullptr);

struct CamaraFoto {
    engine::Vector3 posicion;
    engine::Vector3 mira;  // the point it looks at
};
CamaraFoto ubicar_camara_foto(const engine::Vector3& mira_base, const engine::Vector3& lado,
                              double distancia_lateral, double altura, double altura_mira);

// ---- Panel -------------------------------------------------------------------------------------

struct ParametrosPanel {
    double ancho_relativo = 0.7;
    double alto_maximo_relativo = 0.8;
    double margen_arriba = 15.0;
    engine::Vector2 posicion_foto{0.0f, 0.0f};
    engine::Vector2 desplazar_foto{16.0f, 0.0f};
    double margen_interno = 10.0;
    double escala_titulo = 1.2;
    bool mostrar_titulo = false;
    bool mostrar_boton_cerrar = true;
    int ancho_foto = 1200;
    int alto_foto = 420;
    double ancho_boton_zoom = 50.0;
    double alto_boton_zoom = 32.0;
    double separacion_botones_zoom = 8.0;
};

// Every rectangle of the shown panel; positions of the parts are relative to the panel, the
// picture's to its frame.
struct DisenoPanel {
    engine::Vector2 posicion, tamano;  // panel, on screen
    double banda = 0.0;                // band above the picture
    engine::Vector2 marco_posicion, marco_tamano;
    bool foto_cubre = false;  // capped: the picture keeps its proportions, cut top and bottom
    engine::Vector2 titulo_posicion;
    engine::Vector2 cerrar_posicion, cerrar_tamano{110.0f, 32.0f};
    engine::Vector2 alejar_posicion, acercar_posicion, zoom_tamano;
};
DisenoPanel disenar_panel(const ParametrosPanel& p, double ancho_pantalla, double alto_pantalla);

// Stripe position as a fraction of the picture width. `x_proyectado` is the finish point's
// projection in the picture's pixels (none without a camera or point).
double fraccion_raya(bool raya_automatica, std::optional<double> x_proyectado, double posicion_raya,
                     int ancho_foto);

std::string texto_titulo(bool hay_photo_finish, double diferencia);

// Short name of a router: "Enrutador_Caballo7" gives "N° 7"; the player's gets "   <-- TU".
std::string nombre_corto(const std::string& nombre, bool es_jugador);
// The order list. `orden` holds the routers' short names in finishing order, none for a freed
// router; `puesto_jugador` is 1-based, 0 when the player is not in the order.
std::string texto_orden(const std::vector<std::optional<std::string>>& orden, int cuantos,
                        int puesto_jugador);

// ---- Zoom and pan -------------------------------------------------------------------------------

struct VistaFoto {
    engine::Vector2 posicion{0.0f, 0.0f};  // the picture's position in its frame
    double zoom = 1.0;
};
// Keeps the scaled picture covering the frame.
void limitar_vista(VistaFoto& v, const engine::Vector2& marco);
// Zooms to `z` about `pivote` (frame coordinates); false when nothing changed.
bool zoom_a(VistaFoto& v, double z, const engine::Vector2& pivote, const engine::Vector2& marco,
            double zoom_maximo);
// Moves the picture by a drag; nothing at zoom 1.
void arrastrar(VistaFoto& v, const engine::Vector2& movimiento, const engine::Vector2& marco);
// Pivot of the zoom buttons: the stripe's centre across, half the frame's height down.
engine::Vector2 pivote_botones(const VistaFoto& v, double raya_x, double raya_ancho,
                               const engine::Vector2& marco);

}  // namespace zrv
