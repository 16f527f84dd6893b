/*
 * Enters the track-side classes in the engine's class registry, each with its base class and the
 * name it is looked up by. The race and engine graphics classes go first, then the shared builder
 * base, then the classes built on it.
 */
#include "scenery/trackside/ClasesEscenografia.h"

#include "scenery/trackside/Arbustos.h"
#include "scenery/trackside/BarandasArena.h"
#include "scenery/trackside/CamaraPersecusion.h"
#include "scenery/trackside/CasetaTransmision.h"
#include "scenery/trackside/ControlClimaPista.h"
#include "scenery/trackside/GeneradorColision.h"
#include "scenery/trackside/PistaGramagd.h"
#include "scenery/trackside/PostesDistancia.h"
#include "scenery/trackside/TorreJueces.h"
#include "scenery/trackside/VallasCurvas.h"

#include "race/ClasesCarrera.h"

#include "engine/app/GfxClasses.h"

namespace zrv {

void register_trackside_classes() {
    register_race_classes();
    engine::register_gfx_classes();
    // texto_tunables compares against this exact name to end its walk up the parents, so the two
    // must change together.
    engine::register_class<ConstructorEscenografia, engine::Node3D>("ConstructorEscenografia");
    engine::register_class<Barandas, ConstructorEscenografia>("Barandas");
    // Naming Barandas as the parent also brings the inherited rail settings into the text that
    // texto_tunables builds.
    engine::register_class<BarandasArena, Barandas>("BarandasArena");
    engine::register_class<PistaGramagd, ConstructorEscenografia>("PistaGramagd");
    // The registered name has an underscore that the C++ class name lacks; lookups must use this
    // spelling.
    engine::register_class<CamaraPersecusion, ConstructorEscenografia>("Camara_Persecusion");
    engine::register_class<PostesDistancia, ConstructorEscenografia>("PostesDistancia");
    engine::register_class<TorreJueces, ConstructorEscenografia>("TorreJueces");
    engine::register_class<ControlClimaPista, engine::Node3D>("Control_Clima_Pista");
    engine::register_class<CasetaTransmision, ConstructorEscenografia>("CasetaTransmision");
    engine::register_class<Arbustos, ConstructorEscenografia>("Arbustos");
    engine::register_class<VallasCurvas, ConstructorEscenografia>("VallasCurvas");
    engine::register_class<GeneradorColision, engine::StaticBody3D>("GeneradorColision");
}

}  // namespace zrv
