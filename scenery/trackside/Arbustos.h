// Rows of low three-lobed bushes inside the inner rail and outside the outer rail, one
// instanced mesh with a seeded size, turn and green per bush, clear of the placeholder boxes.
#pragma once

#include "scenery/trackside/ConstructorEscenografia.h"

#include "engine/scene3d/CSGBox3D.h"

namespace zrv {

class Arbustos final : public ConstructorEscenografia {
public:
    std::string trackpath_path = "../TrackPath";
    std::string barandas_path = "../Barandas";
    bool poner_lado_interior = true;
    bool poner_lado_exterior = true;
    double distancia_a_baranda = 3.0;
    double separacion = 8.0;
    int filas = 1;
    double separacion_filas = 3.5;
    double altura_base = 0.0;
    std::string respetar_cajas = "Tribuna,Caballerizas,Paddock_de_Paseo";
    double margen_cajas = 1.0;
    double alto_arbusto = 1.9;
    double ancho_arbusto = 2.2;
    double variacion_tamano = 0.3;
    int semilla = 11;
    std::string color_a = "1f4d1c";
    std::string color_b = "2c5e24";
    std::string color_c = "3a6e2c";
    bool sin_sombreado = false;

    static void bind_class(engine::ClassInfo<Arbustos>& clase);

    explicit Arbustos(std::string name = "Arbustos") : ConstructorEscenografia(std::move(name)) {}

    void _reconstruir() override;
    std::string _calcular_firma() const override;

    std::vector<engine::CSGBox3D*> _cajas_a_respetar() const;
    bool _choca_con_caja(const engine::Vector3& pos, double radio,
                         const std::vector<engine::CSGBox3D*>& cajas) const;
    static std::shared_ptr<engine::ArrayMesh> _malla_arbusto();

protected:
    void _ready() override { empezar_sondeo(); }
    void _process(double delta) override { sondear(delta); }
};

}  // namespace zrv
