#include "online/ClasesOnline.h"

#include "online/DesafioMultijugador.h"

#include "engine/core/ClassInfo.h"

namespace zrv {

void register_online_classes() {
    engine::register_class<DesafioMultijugador, engine::Node>("DesafioMultijugador");
}

}  // namespace zrv
