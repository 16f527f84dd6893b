// The winners' enclosure: an oval fence with a gate, a carpeted stage before a framed backdrop
// with the logo on both faces, a 1-2-3 podium with seven-segment numbers and a trophy, and three
// numbered stalls. Scenery only; it stands at a fixed ground height whatever its box's height.
#pragma once

#include "scenery/venue/ColoresCasa.h"
#include "scenery/venue/VestidorCajas.h"

#include <array>

namespace zrv {

// A segment's rectangle for a digit of width w, height h and stroke t, around its centre.
struct RectSegmento {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool vacio() const { return x0 == x1 && y0 == y1; }
};

class Paddock_de_Vencedores final : public VestidorCajas {
public:
    bool girar_180 = false;
    double altura_suelo = 0.5;
    double separacion_postes = 3.0;
    double alto_baranda = 1.35;
    double ancho_entrada = 8.0;
    bool poner_casillas = true;
    double ancho_casilla = 7.0, fondo_casilla = 9.0;
    double separacion_casillas = 2.0;
    double alto_letrero = 3.4;
    double tamano_letrero = 2.0;
    double ancho_tarima = 36.0, fondo_tarima = 10.0, alto_tarima = 1.2;
    double distancia_fondo = 7.0;
    bool poner_podio = true;
    bool poner_trofeo = true;
    double ancho_fondo = 40.0, alto_fondo = 16.0;
    bool poner_logo = true;
    std::string ruta_logo = "Caballos/Logo_Moneda_ZRV_transparente.png";
    double tamano_logo = 13.0;
    std::string color_baranda = casa::marfil;
    std::string color_arena = "d8c7a3";
    std::string color_tarima = casa::marfil;
    std::string color_alfombra = casa::vino;
    std::string color_fondo = casa::azul_real;
    std::string color_dorado = casa::oro, color_plata = "c0c0c0", color_bronce = "cd7f32";
    std::string color_numero = "1a1a1a";
    std::string color_madera = "3e2723";

    static constexpr std::array<const char*, 10> SEGMENTOS = {"abcdef", "bc",    "abged", "abgcd",   "fgbc",
                                                              "afgcd",  "afgedc", "abc",  "abcdefg", "abcdfg"};

    explicit Paddock_de_Vencedores(std::string name = "Paddock_de_Vencedores")
        : VestidorCajas(std::move(name), "Paddock_de_Vencedores") {}

    static void bind_class(engine::ClassInfo<Paddock_de_Vencedores>& clase);

    MaterialesVestido _materiales() override;
    static RectSegmento _rect_segmento(char segmento, float w, float h, float t);
    // Seven-segment digits centred on c, standing 0.06 out toward s * z; s = -1 mirrors them so
    // they read from the -z side.
    static void _numero(ListaTriangulos& st, const std::string& texto, const engine::Vector3& c, float h, float s);
    static void _trofeo(MapaClaves& mapa, const engine::Vector3& base);

protected:
    ReglaMarco regla_marco(const engine::CSGBox3D& caja) const override;
    void _construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                    const engine::CSGBox3D& caja, size_t indice) override;
};

}  // namespace zrv
