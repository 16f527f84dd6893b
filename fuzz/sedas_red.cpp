// Riders' looks from the other players (`_r_mis_sedas`, `_r_sedas`): what a reader takes holds
// only the known keys, so nothing else a peer sends reaches a rider.
#include "online/MensajesDesafio.h"

#include "fuzz/FuzzSupport.h"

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
        fuzz::require(clave.type() == engine::Variant::Type::String && conocidas.count(clave.as_string()) == 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<engine::Array> llamada = fuzz::call_arguments(data, size);
    if (!llamada) {
        return 0;
    }
    const engine::Array& args = *llamada;
    if (auto mis = zrv::leer_mis_sedas(args)) {
        solo_claves_conocidas(*mis);
    }
    if (auto tabla = zrv::leer_tabla_sedas(args)) {
        fuzz::require(tabla->size() <= zrv::MAXIMO_TABLA_SEDAS);
        for (const auto& [numero, sedas] : *tabla) {
            solo_claves_conocidas(sedas);
        }
    }
    return 0;
}
