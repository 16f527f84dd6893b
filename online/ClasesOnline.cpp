#include "online/ClasesOnline.h"

#include "online/GestorCuentas.h"

#include "engine/core/ClassInfo.h"

namespace zrv {

void register_online_classes() {
    engine::register_class<GestorCuentas, engine::Node>("GestorCuentas");
}

}  // namespace zrv
