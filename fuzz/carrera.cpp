// A host's race as a guest reads it (`_r_config`, `_r_humanos`, `_r_listo`): whatever a peer
// sends is a checked record or nothing, and a record's stall table is one the guest can use.
#include "online/MensajesDesafio.h"

#include "fuzz/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<engine::Array> llamada = fuzz::call_arguments(data, size);
    if (!llamada) {
        return 0;
    }
    const engine::Array& args = *llamada;
    zrv::ConfigRecibida cfg;
    if (zrv::leer_config(args, cfg) == zrv::LecturaConfig::Valida) {
        fuzz::require(!cfg.distancia_metros || std::isfinite(*cfg.distancia_metros));
        fuzz::require(!cfg.estamina_base || std::isfinite(*cfg.estamina_base));
        if (cfg.puestos) {
            const engine::Dictionary propios = zrv::puestos_del_invitado(*cfg.puestos, cfg.numero.value_or(2));
            fuzz::require(propios.size() == cfg.puestos->size());
        }
    }
    if (auto h = zrv::leer_humanos(args)) {
        for (size_t i = 0; i < h->humanos.size(); ++i) {
            fuzz::require(h->humanos[i] >= 1 && h->humanos[i] <= zrv::NUMERO_MAXIMO);
            fuzz::require(i == 0 || h->humanos[i - 1] < h->humanos[i]);
        }
    }
    zrv::leer_id(args);
    zrv::leer_rechazo(args);
    return 0;
}
