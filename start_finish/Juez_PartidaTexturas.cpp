/*
 * Runs the base constructor in its texture mode, empties the three sand-dressing settings and
 * names the replacement image.
 */
#include "start_finish/Juez_PartidaTexturas.h"

namespace zrv {

Juez_PartidaTexturas::Juez_PartidaTexturas() : Juez_Partida(true) {
    traje_arena.clear();
    color_faldon_arena.clear();
    color_cinta_arena.clear();
    textura_juez = "Caballos/Texturas/Juez_color.jpg";
}

}  // namespace zrv
