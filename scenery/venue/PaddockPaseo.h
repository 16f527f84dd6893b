// The walking ring: a sand path around a raised oval lawn, a post-and-rail fence outside the path
// with an entrance gap, a fence around the lawn, and a portal with a logo sign at the entrance.
#pragma once

#include "scenery/venue/ColoresCasa.h"
#include "scenery/venue/VestidorCajas.h"

namespace zrv {

// Radii of one ring, from the box's footprint.
struct MedidasPaseo {
    float rx = 0, rz = 0;    // outer fence
    float rxc = 0, rzc = 0;  // outer edge of the path
    float ac = 0;            // path width
    float rxi = 0, rzi = 0;  // lawn
};

class PaddockPaseo final : public VestidorCajas {
public:
    bool girar_180 = false;
    double ancho_camino = 7.0;
    double separacion_postes = 3.0;
    double alto_baranda = 1.35;
    double ancho_entrada = 8.0;
    bool poner_baranda_interna = true;
    bool poner_portal = true;
    double alto_portal = 5.5;
    bool poner_logo = true;
    std::string ruta_logo = "Caballos/Logo_ZRV.png";
    double tamano_logo = 2.6;
    std::string color_baranda = casa::marfil;
    std::string color_camino = "c9b28a";
    std::string color_cesped = "4f8a3a";
    std::string color_letrero = casa::azul_real;
    std::string color_dorado = casa::oro;

    explicit PaddockPaseo(std::string name = "PaddockPaseo") : VestidorCajas(std::move(name), "Paddock_de_Paseo") {}

    static void bind_class(engine::ClassInfo<PaddockPaseo>& clase);

    MedidasPaseo medidas(float W, float D) const;
    MaterialesVestido _materiales() override;
    // Posts alive along a fence oval (the ones left out open the entrance), as built.
    static std::vector<bool> postes_vivos(const std::vector<engine::Vector3>& puntos, const engine::Vector3& entrada,
                                          float medio_hueco);
    // An elliptic ring: flat top, outer wall and, when asked, an inner wall; no bottom.
    static void _anillo(ListaTriangulos& st, const engine::Vector3& c, float rx, float rz, float ancho, float alto, int lados,
                        bool pared_interior = false);
    static void _elipse(ListaTriangulos& st, const engine::Vector3& c, float rx, float rz, float alto, int lados);

protected:
    ReglaMarco regla_marco(const engine::CSGBox3D& caja) const override;
    void _construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                    const engine::CSGBox3D& caja, size_t indice) override;

private:
    void _baranda(MapaClaves& mapa, float rx, float rz, const engine::Vector3& entrada, float medio_hueco);
};

}  // namespace zrv
