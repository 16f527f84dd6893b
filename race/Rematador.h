// The closer's running style: held back early, fast at the line. A process-wide
// singleton the race director asks, through `valores`, for the speeds of its closing
// rivals and for a player who runs this style. Nothing writes it at run time.
#pragma once

#include "race/TablaEstilo.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"

namespace zrv {

class Rematador final : public engine::Node {
public:
    // Per style distance, in DISTANCIAS_ESTILO order: "salida_<suffix>", "llegada_<suffix>",
    // "cambio_<suffix>".
    double salida[NUM_DISTANCIAS_ESTILO] = {23.4, 23.8, 23.8, 24.0, 24.0, 24.1, 24.2, 24.4, 24.6};
    double llegada[NUM_DISTANCIAS_ESTILO] = {31.5, 31.5, 31.5, 32.5, 32.5, 32.5, 33.0, 33.0, 33.0};
    double cambio[NUM_DISTANCIAS_ESTILO] = {0.69, 0.73, 0.73, 0.72, 0.72, 0.72, 0.72, 0.73, 0.73};
    // cortas, medianas, largas
    MultiplicadoresEstilo grupos[3] = {
        {1.0, 1.0, 0.85, 1.0, 1.2, 1.0},
        {1.0, 1.0, 0.85, 1.0, 1.22, 1.0},
        {1.0, 1.0, 0.85, 1.0, 1.25, 1.0},
    };

    static void bind_class(engine::ClassInfo<Rematador>& clase);

    Rematador() : engine::Node("Rematador") {}

    RegistroEstilo valores(double metros) const;
};

}  // namespace zrv
