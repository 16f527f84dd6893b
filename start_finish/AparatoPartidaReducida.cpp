/*
 * Exposes the reduced gate's tunables by passing its class record to `registrar_tunables`.
 */
#include "start_finish/AparatoPartidaReducida.h"

namespace zrv {

void AparatoPartidaReducida::bind_class(engine::ClassInfo<AparatoPartidaReducida>& clase) {
    registrar_tunables(clase, false);
}

}  // namespace zrv
