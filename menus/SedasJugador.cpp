/*
 * Converts the player's silks between SedasJugador and a ConfigFile in memory; loading and saving
 * the file itself is left to the caller. Reading starts from a full set of values and replaces
 * those that the file gives in usable form, so a damaged entry costs just its own field. Both
 * directions share the section name and key names, which must stay in step.
 */
#include "menus/SedasJugador.h"

#include <algorithm>
#include <cctype>

namespace zrv {

namespace {
constexpr const char* SECCION = "jugador";
}

std::optional<engine::Color> color_de_archivo(const engine::Variant& valor) {
    if (valor.type() != engine::Variant::Type::String) {
        return std::nullopt;
    }
    std::string texto = valor.as_string();
    if (!texto.empty() && texto.front() == '#') {
        texto.erase(0, 1);
    }
    // The cast to unsigned char in the test matters: isxdigit is undefined for negative char
    // values, which bytes outside ASCII can be.
    if (texto.size() != 6 ||
        !std::all_of(texto.begin(), texto.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return std::nullopt;
    }
    return engine::Color::from_hex(texto);
}

SedasJugador leer_sedas(const engine::ConfigFile& archivo, SedasJugador s, bool& malos) {
    auto color = [&](const char* clave, engine::Color& campo) {
        // A missing colour keeps the base value without setting malos, so a file lacking the key
        // is not reported as bad.
        if (!archivo.has_section_key(SECCION, clave)) {
            return;
        }
        if (auto c = color_de_archivo(archivo.get_value(SECCION, clave))) {
            campo = *c;
        } else {
            malos = true;
        }
    };
    auto entero = [&](const char* clave, int& campo, std::int64_t minimo, std::int64_t maximo) {
        // The limits are applied in 64 bits before narrowing, so a huge number cannot wrap into
        // the range. A chaquetilla of 40 becomes 11; clamping by itself does not set malos.
        campo = static_cast<int>(std::clamp<std::int64_t>(
            archivo.get_typed(SECCION, clave, std::int64_t(campo), malos).as_int(), minimo,
            maximo));
    };
    color("color_principal", s.color_principal);
    color("color_diseno", s.color_diseno);
    entero("chaquetilla", s.chaquetilla, 0, CANTIDAD_CHAQUETILLAS - 1);
    entero("mangas", s.mangas, 0, CANTIDAD_MANGAS - 1);
    color("gorra", s.color_gorra);
    s.raza = archivo.get_typed(SECCION, "raza", s.raza, malos).as_string();
    // The coat is checked against the coat painter's table by the caller; here only its range
    // as a whole number is kept sane.
    entero("pelaje", s.pelaje, -1, 1 << 20);
    return s;
}

engine::ConfigFile escribir_sedas(const SedasJugador& s) {
    engine::ConfigFile archivo;
    // Colours go out as text because color_de_archivo accepts strings and rejects other types.
    archivo.set_value(SECCION, "color_principal", s.color_principal.to_hex());
    archivo.set_value(SECCION, "color_diseno", s.color_diseno.to_hex());
    archivo.set_value(SECCION, "chaquetilla", std::int64_t(s.chaquetilla));
    archivo.set_value(SECCION, "mangas", std::int64_t(s.mangas));
    archivo.set_value(SECCION, "gorra", s.color_gorra.to_hex());
    archivo.set_value(SECCION, "raza", s.raza);
    archivo.set_value(SECCION, "pelaje", std::int64_t(s.pelaje));
    return archivo;
}

}  // namespace zrv
