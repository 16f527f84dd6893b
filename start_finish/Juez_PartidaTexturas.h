// The judge-model script variant `Caballos/Texturas/Juez_Partida`: the same unshaded copies,
// gate visibility and bell as Juez_Partida, but instead of dressing the judge for sand it gives
// every material showing the model's embedded picture the image `textura_juez`.
#pragma once

#include "start_finish/Juez_Partida.h"

namespace zrv {

class Juez_PartidaTexturas final : public Juez_Partida {
public:
    Juez_PartidaTexturas();
};

}  // namespace zrv
