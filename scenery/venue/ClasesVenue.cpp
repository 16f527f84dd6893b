/*
 * Registers the venue's scenery builders by name, with the second template argument giving the
 * class each one derives from.
 */
#include "scenery/venue/ClasesVenue.h"

#include "scenery/venue/Establos.h"
#include "scenery/venue/Jardines.h"
#include "scenery/venue/Laguna.h"
#include "scenery/venue/Paddock.h"
#include "scenery/venue/PaddockPaseo.h"
#include "scenery/venue/Paddock_de_Vencedores.h"
#include "scenery/venue/Tribunas.h"
#include "scenery/venue/VestidorCajas.h"

#include "scenery/trackside/ClasesEscenografia.h"

namespace zrv {

void register_venue_classes() {
    // The trackside classes go first, and VestidorCajas goes ahead of the five classes that name
    // it as their base, so that base is already known when they are registered.
    register_trackside_classes();
    engine::register_class<VestidorCajas, ConstructorEscenografia>("VestidorCajas");
    engine::register_class<Tribunas, VestidorCajas>("Tribunas");
    engine::register_class<Paddock_de_Vencedores, VestidorCajas>("Paddock_de_Vencedores");
    engine::register_class<PaddockPaseo, VestidorCajas>("PaddockPaseo");
    engine::register_class<Jardines, VestidorCajas>("Jardines");
    engine::register_class<Paddock, ConstructorEscenografia>("Paddock");
    engine::register_class<Establos, VestidorCajas>("Establos");
    engine::register_class<Laguna, ConstructorEscenografia>("Laguna");
}

}  // namespace zrv
