// The `Caballos/Riendas` copy of the reins: its own breed table, a nearer detail distance,
// and the player's horse always updated at full rate.
#pragma once

#include "Caballos/Riendas.h"

namespace zrv {

class RiendasCaballos : public Riendas {
public:
    explicit RiendasCaballos(std::string name = "Riendas") : Riendas(std::move(name)) {
        distancia_detalle = 30.0;
        _copia_caballos = true;
    }
    static void bind_class(engine::ClassInfo<RiendasCaballos>&) {}
};

}  // namespace zrv
