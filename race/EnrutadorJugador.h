// Router 1, the local player's horse: it advances at `velocidad_avance`, which the race
// director writes every frame from the player's controls, corrected by the pack pull. It opens
// each race: at ready it resets GestorNivel and registers first, so it must be the first
// router under TrackPath.
#pragma once

#include "race/EnrutadorCaballo.h"

namespace zrv {

class EnrutadorJugador final : public EnrutadorCaballo {
public:
    double velocidad_avance = 20.0;  // m/s
    bool avanzar = true;

    static void bind_class(engine::ClassInfo<EnrutadorJugador>& clase);

    EnrutadorJugador() : EnrutadorCaballo("Enrutador_Caballo1") {}

protected:
    void _ready() override;
    void _process(double delta) override;
};

}  // namespace zrv
