// The steady middle-distance running style: one speed all the way. A process-wide singleton
// the race director asks, through `valores`, for the speed of its steady rivals and for a
// player who runs this style. Nothing writes it at run time.
#pragma once

#include "race/TablaEstilo.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"

namespace zrv {

class MedioFondo final : public engine::Node {
public:
    // m/s per style distance, in DISTANCIAS_ESTILO order: "velocidad_<suffix>".
    double velocidad[NUM_DISTANCIAS_ESTILO] = {24.8, 24.9, 24.9, 25.0, 25.0,
                                               25.1, 25.2, 25.3, 25.4};
    // cortas, medianas, largas
    MultiplicadoresEstilo grupos[3] = {
        {1.0, 1.0, 0.95, 1.0, 1.0, 0.95},
        {1.0, 1.0, 0.9, 1.0, 1.0, 0.9},
        {1.0, 1.0, 0.85, 1.0, 1.0, 0.85},
    };

    static void bind_class(engine::ClassInfo<MedioFondo>& clase);

    MedioFondo() : engine::Node("MedioFondo") {}

    RegistroEstilo valores(double metros) const;  // salida == llegada, cambio 1.0
};

}  // namespace zrv
