// Riders' looks from the other players (`_r_mis_sedas`, `_r_sedas`): what a reader takes holds
// only the known keys, so nothing else a peer sends reaches a rider.
#include "online/MensajesDesafio.h"

#include "engine/net/VariantCodec.h"

#include <set>
#include <string>

namespace {

void solo_claves_conocidas(const engine::Dictionary& sedas) {
    static const std::set<std::string> conocidas = [] {
        std::set<std::string> s(zrv::CAMPOS_SEDAS.begin(), zrv::CAMPOS_SEDAS.end());
        s.insert("raza");
        s.insert("pelaje");
        return s;
    }();
    for (const auto& [clave, valor] : sedas) {
        if (clave.type() != engine::Variant::Type::String || !conocidas.count(clave.as_string())) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<engine::Variant> v = engine::VariantCodec::decode(bytes);
    if (!v || v->type() != engine::Variant::Type::Array) {
        return 0;
    }
    const engine::Array& args = v->as_array();
    if (auto mis = zrv::leer_mis_sedas(args)) {
        solo_claves_conocidas(*mis);
    }
    if (auto tabla = zrv::leer_tabla_sedas(args)) {
        if (tabla->size() > zrv::MAXIMO_TABLA_SEDAS) {
            __builtin_trap();
        }
        for (const auto& [numero, sedas] : *tabla) {
            solo_claves_conocidas(sedas);
        }
    }
    return 0;
}
