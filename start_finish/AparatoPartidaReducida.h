// The reduced starting-gate script (`Aparato_Partida_nuevo/AparatoPartida`): the same hold,
// countdown, release and door swing as AparatoPartida, but it hides the gate on the leader's
// distance alone, always sizes the banner at 300/2048 of its width, takes its vertex colours
// as linear values and has no stall-1 hooks (its plates follow `numerar_al_reves` only).
#pragma once

#include "start_finish/AparatoPartida.h"

namespace zrv {

class AparatoPartidaReducida final : public AparatoPartida {
public:
    AparatoPartidaReducida() : AparatoPartida(VarianteGatera::Reducida) {}

    // Registered on its own (not under AparatoPartida), so the director, which looks for
    // `_uno_en_menos_x` by name, finds no stall-1 hooks here.
    static void bind_class(engine::ClassInfo<AparatoPartidaReducida>& clase);
};

}  // namespace zrv
