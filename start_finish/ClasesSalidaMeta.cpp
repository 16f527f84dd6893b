/*
 * Fills the engine's class registry in one pass: the race, graphics and UI classes come first,
 * then the gates, judges, photo finish and post, each bound to its script name and its base class.
 */
#include "start_finish/ClasesSalidaMeta.h"

#include "race/ClasesCarrera.h"
#include "start_finish/AparatoPartida.h"
#include "start_finish/AparatoPartidaReducida.h"
#include "start_finish/FotoFinish.h"
#include "start_finish/JuezPartida.h"
#include "start_finish/Juez_Partida.h"
#include "start_finish/Juez_PartidaTexturas.h"
#include "start_finish/PosteMeta.h"

#include "engine/app/GfxClasses.h"
#include "engine/scene3d/Node3D.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/UiClasses.h"

namespace zrv {

void register_start_finish_classes() {
    register_race_classes();
    engine::register_gfx_classes();
    engine::register_ui_classes();
    engine::register_class<AparatoPartida, engine::Node3D>("AparatoPartida");
    engine::register_class<AparatoPartidaReducida, engine::Node3D>(
        "Aparato_Partida_nuevo/AparatoPartida");
    engine::register_class<JuezPartida, engine::Node3D>("JuezPartida");
    engine::register_class<Juez_Partida, engine::Node3D>("Caballos/Juez_Partida");
    // The base is Juez_Partida instead of Node3D, so this line stays below the one that registers
    // that class.
    engine::register_class<Juez_PartidaTexturas, Juez_Partida>("Caballos/Texturas/Juez_Partida");
    engine::register_class<FotoFinish, engine::ui::CanvasLayer>("FotoFinish");
    engine::register_class<PosteMeta, engine::Node3D>("Caballos/PosteMeta");
    // Lets the bare name and the folder name lead to one class.
    engine::register_alias("PosteMeta", "Caballos/PosteMeta");
}

}  // namespace zrv
