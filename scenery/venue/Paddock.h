// A simple oval post-and-rail fence around its own node, with an entrance flanked by two posts
// in the trim colour. Dresses no box.
#pragma once

#include "scenery/trackside/ConstructorEscenografia.h"

#include <vector>

namespace zrv {

// P posts evenly spaced by length along the ellipse, from (rx, 0) toward +z.
std::vector<engine::Vector3> postes_paddock(double rx, double rz, int postes);

class Paddock final : public ConstructorEscenografia {
public:
    double radio_largo = 20.0;
    double radio_corto = 12.0;
    int cantidad_segmentos = 20;
    int segmentos_entrada = 1;
    double altura_poste = 1.3;
    double ancho_poste = 0.25;
    double alto_baranda_superior = 1.1;
    double alto_baranda_inferior = 0.55;
    double grosor_baranda = 0.1;
    engine::Color color_poste{1.0f, 1.0f, 1.0f};
    engine::Color color_baranda{1.0f, 1.0f, 1.0f};
    engine::Color color_ribete{0.48f, 0.08f, 0.17f};
    bool sin_sombreado = true;
    bool mostrar_diagnostico = true;

    explicit Paddock(std::string name = "Paddock") : ConstructorEscenografia(std::move(name)) {}

    static void bind_class(engine::ClassInfo<Paddock>& clase);

    int postes() const;
    int tramos_entrada() const;
    void _reconstruir() override;

protected:
    void _ready() override;
};

}  // namespace zrv
