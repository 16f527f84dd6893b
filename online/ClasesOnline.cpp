/*
 * Ties each class to its base and to the text name under which the engine will know it.
 */
#include "online/ClasesOnline.h"

#include "online/DesafioMultijugador.h"
#include "online/GestorCuentas.h"

#include "engine/core/ClassInfo.h"

namespace zrv {

void register_online_classes() {
    engine::register_class<GestorCuentas, engine::Node>("GestorCuentas");
    engine::register_class<DesafioMultijugador, engine::Node>("DesafioMultijugador");
}

}  // namespace zrv
