// Positions and gestures as they arrive (`_r_estado_anfitrion`, `_r_estado_invitado`,
// `_r_gesto_invitado`, `_r_gesto`): what a reader takes is finite and inside the limits the
// remote routers are written with.
#include "online/MensajesDesafio.h"

#include "fuzz/FuzzSupport.h"

#include <cmath>

namespace {

bool dentro(double x, double limite) { return std::isfinite(x) && std::abs(x) <= limite; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<engine::Array> llamada = fuzz::call_arguments(data, size);
    if (!llamada) {
        return 0;
    }
    const engine::Array& args = *llamada;
    if (auto e = zrv::leer_estado_anfitrion(args)) {
        fuzz::require(dentro(e->t, zrv::LIMITE_RELOJ));
        fuzz::require(e->caballos.size() <= static_cast<size_t>(zrv::NUMERO_MAXIMO));
        for (const auto& [distancia, carril] : e->caballos) {
            fuzz::require(dentro(distancia, zrv::LIMITE_DISTANCIA) && dentro(carril, zrv::LIMITE_CARRIL));
        }
    }
    if (auto e = zrv::leer_estado_invitado(args)) {
        fuzz::require(dentro(e->t, zrv::LIMITE_RELOJ));
        fuzz::require(dentro(e->off, zrv::LIMITE_DISTANCIA) && dentro(e->h, zrv::LIMITE_CARRIL));
    }
    for (auto g : {zrv::leer_gesto_invitado(args), zrv::leer_gesto(args)}) {
        if (g) {
            fuzz::require(g->tipo == zrv::GESTO_ARREO || g->tipo == zrv::GESTO_LATIGO);
        }
    }
    return 0;
}
