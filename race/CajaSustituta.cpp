/*
 * Exposes the box's size and centre as tunables, reachable by name.
 */
#include "race/CajaSustituta.h"

namespace zrv {

void CajaSustituta::bind_class(engine::ClassInfo<CajaSustituta>& clase) {
    clase.tunable("tamano", &CajaSustituta::tamano);
    clase.tunable("centro", &CajaSustituta::centro);
}

}  // namespace zrv
