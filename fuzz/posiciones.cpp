// Positions and gestures as they arrive (`_r_estado_anfitrion`, `_r_estado_invitado`,
// `_r_gesto_invitado`, `_r_gesto`): what a reader takes is finite and inside the limits the
// remote routers are written with.
#include "online/MensajesDesafio.h"

#include "engine/net/VariantCodec.h"

#include <cmath>

namespace {

void exigir(bool condicion) {
    if (!condicion) {
        __builtin_trap();
    }
}

bool dentro(double x, double limite) { return std::isfinite(x) && std::abs(x) <= limite; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<engine::Variant> v = engine::VariantCodec::decode(bytes);
    if (!v || v->type() != engine::Variant::Type::Array) {
        return 0;
    }
    const engine::Array& args = v->as_array();
    if (auto e = zrv::leer_estado_anfitrion(args)) {
        exigir(dentro(e->t, zrv::LIMITE_RELOJ));
        exigir(e->caballos.size() <= static_cast<size_t>(zrv::NUMERO_MAXIMO));
        for (const auto& [distancia, carril] : e->caballos) {
            exigir(dentro(distancia, zrv::LIMITE_DISTANCIA) && dentro(carril, zrv::LIMITE_CARRIL));
        }
    }
    if (auto e = zrv::leer_estado_invitado(args)) {
        exigir(dentro(e->t, zrv::LIMITE_RELOJ));
        exigir(dentro(e->off, zrv::LIMITE_DISTANCIA) && dentro(e->h, zrv::LIMITE_CARRIL));
    }
    for (auto g : {zrv::leer_gesto_invitado(args), zrv::leer_gesto(args)}) {
        if (g) {
            exigir(g->tipo == zrv::GESTO_ARREO || g->tipo == zrv::GESTO_LATIGO);
        }
    }
    return 0;
}
