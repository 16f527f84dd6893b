// The front-runner's running style: fast from the gate, slower at the line. A process-wide
// singleton the race director asks, through `valores`, for the speeds of its front-running
// rivals and for a player who runs this style. Nothing writes it at run time.
#pragma once

#include "race/TablaEstilo.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"

namespace zrv {

class Puntero final : public engine::Node {
public:
    // Per style distance, in DISTANCIAS_ESTILO order: "salida_<suffix>", "llegada_<suffix>",
    // "cambio_<suffix>".
    double salida[NUM_DISTANCIAS_ESTILO] = {28.5, 28.0, 27.8, 27.3, 27.1, 27.0, 26.8, 26.5, 26.3};
    double llegada[NUM_DISTANCIAS_ESTILO] = {17.9, 18.0, 18.0, 18.4, 18.7, 19.0, 19.5, 20.2, 20.9};
    double cambio[NUM_DISTANCIAS_ESTILO] = {0.48, 0.52, 0.54, 0.58, 0.59, 0.6, 0.62, 0.65, 0.68};
    // cortas, medianas, largas
    MultiplicadoresEstilo grupos[3] = {
        {1.0, 1.15, 0.9, 1.0, 1.0, 1.4},
        {1.0, 1.15, 0.9, 1.0, 1.0, 1.35},
        {1.0, 1.15, 0.9, 1.0, 1.0, 1.3},
    };

    static void bind_class(engine::ClassInfo<Puntero>& clase);

    Puntero() : engine::Node("Puntero") {}

    RegistroEstilo valores(double metros) const;
};

}  // namespace zrv
