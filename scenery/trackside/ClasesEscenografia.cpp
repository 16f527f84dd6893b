#include "scenery/trackside/ClasesEscenografia.h"

#include "scenery/trackside/BarandasArena.h"
#include "scenery/trackside/ControlClimaPista.h"
#include "scenery/trackside/PistaGramagd.h"
#include "scenery/trackside/PostesDistancia.h"
#include "scenery/trackside/TorreJueces.h"

#include "race/ClasesCarrera.h"

#include "engine/app/GfxClasses.h"

namespace zrv {

void register_trackside_classes() {
    register_race_classes();
    engine::register_gfx_classes();
    engine::register_class<ConstructorEscenografia, engine::Node3D>("ConstructorEscenografia");
    engine::register_class<Barandas, ConstructorEscenografia>("Barandas");
    engine::register_class<BarandasArena, Barandas>("BarandasArena");
    engine::register_class<PistaGramagd, ConstructorEscenografia>("PistaGramagd");
    engine::register_class<PostesDistancia, ConstructorEscenografia>("PostesDistancia");
    engine::register_class<TorreJueces, ConstructorEscenografia>("TorreJueces");
    engine::register_class<ControlClimaPista, engine::Node3D>("Control_Clima_Pista");
}

}  // namespace zrv
