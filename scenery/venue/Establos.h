// The stable yard: two long barns facing each other across a paved aisle (stall doors toward
// the aisle, windows at the back, gables with vents, pitched roofs with cupolas), lamp posts down
// the aisle and a gateway with a logo sign at each end.
#pragma once

#include "scenery/venue/ColoresCasa.h"
#include "scenery/venue/VestidorCajas.h"

namespace zrv {

class Establos final : public VestidorCajas {
public:
    double ancho_pasillo = 35.0;
    double alto_pared = 6.0;
    double alto_zocalo = 0.9;
    double pendiente_techo = 30.0;
    double alero = 1.5;
    double grosor_techo = 0.4;
    double ancho_box = 5.0;
    double ancho_puerta = 2.6, alto_puerta = 3.8;
    bool poner_ventanas = true;
    int cupulas_por_nave = 3;
    bool poner_faroles = true;
    double separacion_faroles = 24.0, alto_farol = 4.5;
    bool poner_portales = true;
    double alto_portal = 8.0;
    bool poner_logo = true;
    std::string ruta_logo = "Caballos/Logo_Moneda_ZRV_transparente.png";
    double tamano_logo = 3.0;
    std::string color_pared = "efe6d2", color_zocalo = "b5a58a", color_moldura = casa::marfil;
    std::string color_puerta = casa::vino, color_hueco = "1c1c1c", color_ventana = "2a3440";
    std::string color_techo = "33415c", color_piso = "b9ad96", color_letrero = casa::vino;
    std::string color_dorado = casa::oro, color_farol = "1f2a2a", color_luz_farol = "fff2c4";

    explicit Establos(std::string name = "Establos") : VestidorCajas(std::move(name), "Caballerizas") {}

    static void bind_class(engine::ClassInfo<Establos>& clase);

    MaterialesVestido _materiales() override;
    // Half the aisle, kept so each barn stays at least 3 m deep.
    double medio_pasillo(float D) const;
    // The x of each lamp along the aisle.
    std::vector<float> faroles(float W) const;
    static void _piramide(ListaTriangulos& st, const engine::Vector3& c, float m, float alto);

protected:
    void _construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                    const engine::CSGBox3D& caja, size_t indice) override;

private:
    void _nave(MapaClaves& mapa, float x0, float x1, float za, float zb, float lado, float hp);
    void _farol(MapaClaves& mapa, const engine::Vector3& pie);
    void _portal(MapaClaves& mapa, float xp, float hp, bool con_logo);
};

}  // namespace zrv
