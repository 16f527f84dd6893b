// The broadcast booth: a ball-shaped cabin on a slim pedestal with a dark window band between
// two gold rings and an antenna, around the node's own origin.
#pragma once

#include "scenery/trackside/ConstructorEscenografia.h"

namespace zrv {

class CasetaTransmision final : public ConstructorEscenografia {
public:
    double radio_bola = 10.0;
    std::string color_bola = "ffffff";
    double alto_ventanas = 4.0;
    std::string color_ventanas = "1c2430";
    bool poner_aros = true;
    double grueso_aros = 0.5;
    std::string color_aros = "d4af37";
    double metal_dorado = 0.4;
    double aspereza_dorado = 0.35;
    double alto_pedestal = 8.0;
    double radio_pedestal = 1.6;
    std::string color_pedestal = "f5efe2";
    double radio_base = 3.0;
    double alto_base = 1.0;
    bool poner_antena = true;
    double altura_antena = 9.0;
    double ancho_antena = 0.7;
    std::string color_antena = "bbbbbb";
    bool sin_sombreado = false;

    static void bind_class(engine::ClassInfo<CasetaTransmision>& clase);

    explicit CasetaTransmision(std::string name = "CasetaTransmision")
        : ConstructorEscenografia(std::move(name)) {}

    void _reconstruir() override;

protected:
    void _ready() override { empezar_sondeo(); }
    void _process(double delta) override { sondear(delta); }
};

}  // namespace zrv
