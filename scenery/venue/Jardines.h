// The formal gardens: every "Jardin" box becomes a striped lawn framed by curbs and hedges,
// straight paths, a fountain on a plaza, a pond, the logo, flower beds and palms. The area of
// one other box (the winners' enclosure) is kept clear and ringed by a path. Seeded per box,
// so the gardens look the same at every load.
#pragma once

#include "scenery/venue/VestidorCajas.h"

#include "engine/core/Random.h"

#include <optional>

namespace zrv {

struct RectLibre {
    float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
};

// Where things stand in one garden, in the box's frame (x, z).
struct PlanJardin {
    struct Flor {
        engine::Vector2 centro;
        float medio = 0, alto = 0;
        int color = 0;
    };
    // A palm and its own draws: the lean, the three coconuts' angles, and per frond its heading
    // jitter, length factor and lift.
    struct Palmera {
        struct Hoja {
            float desvio = 0, largo = 0, alza = 0;
        };
        engine::Vector2 pie;
        float alto = 0;
        engine::Vector2 inclinacion;  // unnormalised x and z
        float cocos[3] = {0, 0, 0};
        std::vector<Hoja> hojas;
    };
    std::vector<engine::Vector2> macizos;
    std::vector<Flor> flores;
    std::vector<Palmera> palmeras;
    float eje = 0;
    bool fuente = false, laguna = false;
};

class Jardines final : public VestidorCajas {
public:
    std::string caja_libre = "Paddock_de_Vencedores";
    double margen_libre = 6.0;
    int semilla = 7;
    double altura_cesped = 0.5;
    double ancho_franja_cesped = 12.0;
    bool poner_bordes = true;
    double ancho_bordillo = 1.2, alto_bordillo = 0.4;
    double ancho_seto = 1.6, alto_seto = 1.4;
    bool poner_senderos = true;
    double ancho_sendero = 7.0;
    double radio_plaza = 24.0;
    bool poner_fuente = true;
    double fuente_x = -140.0;
    bool poner_laguna = true;
    double laguna_x = 140.0;
    double radio_laguna_largo = 34.0, radio_laguna_corto = 20.0;
    double ancho_borde_laguna = 1.5;
    bool poner_logo = true;
    double logo_x = 0.0, logo_z = -45.0;
    double tamano_logo = 50.0;
    double giro_logo = 0.0;
    double inclinar_logo = 20.0;
    bool despejar_frente_al_logo = true;
    bool poner_macizos = true;
    double radio_macizo = 4.0, separacion_macizos = 24.0;
    bool poner_palmeras = true;
    double separacion_palmeras = 18.0, alto_palmera = 12.0;
    bool poner_arboles = true;
    double separacion_arboles = 20.0, tamano_arbol = 1.0;
    // Shapes and looks
    double radio_fuente = 14.0;
    double alto_borde_fuente = 1.2;
    double altura_pedestal = 5.0;
    double radio_taza = 7.5;
    double escala_estatua = 5.0;
    double giro_estatua = 30.0;
    bool monumento_logo = true;
    double tamano_monumento = 5.0;
    double grosor_monumento = 0.8;
    int hojas_por_palmera = 12;
    double curva_tronco_palma = 0.1;
    double densidad_flores = 1.0;
    std::string colores_flores = "c62828,f9a825,fafafa,8e24aa";
    std::string ruta_logo = "Caballos/Logo_Moneda_ZRV_transparente.png";
    bool poner_aro_logo = true;
    std::string color_aro_logo = "d4af37";
    double brillo_logo = 1.3;
    std::string color_cesped_a = "4f8a3a", color_cesped_b = "5a9944";
    std::string color_bordillo = "e8e2d0", color_seto = "2f5d2a";
    std::string color_sendero = "d8c7a3", color_plaza = "e8dcc0", color_piedra = "efe9dc";
    std::string color_agua = "3b8fc4";
    double opacidad_agua = 0.85;
    std::string color_estatua = "b08d57";
    double metal_estatua = 0.6, aspereza_estatua = 0.35;
    std::string color_tronco_palma = "8d6e4f", color_hoja_palma = "2e7d32", color_coco = "6b4a2b";
    std::string color_tierra = "5d4037";

    explicit Jardines(std::string name = "Jardines") : VestidorCajas(std::move(name), "Jardin") {}

    static void bind_class(engine::ClassInfo<Jardines>& clase);

    MaterialesVestido _materiales() override;
    std::string _calcular_firma() const override;
    engine::CSGBox3D* _caja_libre() const;
    // The clearance box's footprint in a garden frame, grown by the margin.
    RectLibre _rect_local(const engine::CSGBox3D& libre, const engine::Transform3D& marco_jardin) const;
    // Where beds, flowers and palms go in a box of W by D; draws from a generator seeded anew.
    PlanJardin planear(float W, float D, const std::optional<RectLibre>& rect) const;
    // The pieces of [a, b] that the cuts (centre, half-width) leave, in order.
    static std::vector<std::pair<float, float>> _tramos(float a, float b, const std::vector<std::pair<float, float>>& cortes);

    // The palm's draws after its height factor, in their fixed order.
    PlanJardin::Palmera _sortear_palmera(engine::Random& azar, engine::Vector2 pie, float alto) const;

protected:
    void _construir(engine::Node3D& sosten, float W, float D, const MaterialesVestido& mats,
                    const engine::CSGBox3D& caja, size_t indice) override;

private:
    void _fuente(MapaClaves& mapa, const engine::Vector3& centro, bool con_disco);
    void _monumento_logo(MapaClaves& mapa, const engine::Vector3& pie, const engine::Basis& giro);
    void _caballo(MapaClaves& mapa, const engine::Vector3& pie, const engine::Basis& giro);
    void _logo_inclinado(MapaClaves& mapa, float yc, bool con_logo);
    void _logo_plano(MapaClaves& mapa, float yc, bool con_logo);
    void _macizo(MapaClaves& mapa, const engine::Vector3& centro);
    void _palmera(MapaClaves& mapa, const engine::Vector3& pie, const PlanJardin::Palmera& p);
};

}  // namespace zrv
