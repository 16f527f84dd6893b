/*
 * Turns the loosely typed arguments of race messages into typed values, refusing a message when
 * its shape, a type or a range is wrong. Small readers for one value check type and range, and the
 * message readers check the argument count and combine them, so a limit set in a small reader
 * holds for each message that uses it. Results are all or nothing, apart from leer_config, which
 * fills its output as it goes and reports a separate result for another version. No state is kept
 * between calls.
 */
#include "online/MensajesDesafio.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

namespace zrv {

namespace {

using Tipo = engine::Variant::Type;

constexpr size_t MAXIMO_NOMBRE_ENRUTADOR = 64;  // bytes of a router name in a stall draw

// Both limits are inclusive, and nothing is converted: a real such as 3.0 is refused even though
// it is whole.
std::optional<std::int64_t> entero(const engine::Variant& v, std::int64_t minimo, std::int64_t maximo) {
    if (v.type() != Tipo::Int) {
        return std::nullopt;
    }
    const std::int64_t x = v.as_int();
    if (x < minimo || x > maximo) {
        return std::nullopt;
    }
    return x;
}

// Integers are numbers too; bools and text are not.
std::optional<double> real(const engine::Variant& v, double minimo, double maximo) {
    if (v.type() != Tipo::Int && v.type() != Tipo::Real) {
        return std::nullopt;
    }
    const double x = v.as_real();
    // NaN needs the isfinite test, because both comparisons are false for it and it would
    // otherwise pass as within range.
    if (!std::isfinite(x) || x < minimo || x > maximo) {
        return std::nullopt;
    }
    return x;
}

std::optional<bool> booleano(const engine::Variant& v) {
    if (v.type() != Tipo::Bool) {
        return std::nullopt;
    }
    return v.as_bool();
}

// The range is checked on the 64-bit value before the cast, so 2147483648 is refused instead of
// being narrowed to some other int.
std::optional<int> id_de(const engine::Variant& v) {
    const auto x = entero(v, 0, INT_MAX);
    return x ? std::optional<int>(static_cast<int>(*x)) : std::nullopt;
}

std::optional<double> reloj_de(const engine::Variant& v) { return real(v, 0.0, LIMITE_RELOJ); }

// Takes exactly six hexadecimal digits in either case with no prefix: "ff8000" passes, while
// "#ff8000" and "fff" do not.
bool es_hex_seis(const engine::Variant& v) {
    if (v.type() != Tipo::String) {
        return false;
    }
    const std::string& s = v.as_string();
    return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

bool es_raza(const engine::Variant& v) {
    if (v.type() != Tipo::String) {
        return false;
    }
    const std::string& s = v.as_string();
    return s == "americano" || s == "arabe" || s == "cuartomilla" || s == "ingles";
}

std::optional<std::string> tipo_de_gesto(const engine::Variant& v) {
    if (v.type() != Tipo::String) {
        return std::nullopt;
    }
    const std::string& s = v.as_string();
    if (s != GESTO_ARREO && s != GESTO_LATIGO) {
        return std::nullopt;
    }
    return s;
}

std::optional<engine::Dictionary> leer_puestos(const engine::Variant& v) {
    if (v.type() != Tipo::Dictionary) {
        return std::nullopt;
    }
    const engine::Dictionary& d = v.as_dictionary();
    // The size is checked before the walk, so an oversized dictionary is refused without reading
    // its entries.
    if (d.size() > MAXIMO_PUESTOS) {
        return std::nullopt;
    }
    engine::Dictionary puestos;
    for (const auto& [clave, valor] : d) {
        // The name's length is counted in bytes, so accented letters in UTF-8 use up more than one
        // each.
        if (clave.type() != Tipo::String || clave.as_string().empty() ||
            clave.as_string().size() > MAXIMO_NOMBRE_ENRUTADOR) {
            return std::nullopt;
        }
        const auto puesto = entero(valor, 1, NUMERO_MAXIMO);
        if (!puesto) {
            return std::nullopt;
        }
        puestos.set(clave, *puesto);
    }
    return puestos;
}

// A key of the configuration: absent is fine, present with the wrong type spoils the message.
template <class T, class Leer>
bool clave(const engine::Dictionary& d, const char* nombre, std::optional<T>& out, Leer leer) {
    const engine::Variant* v = d.find(engine::Variant(nombre));
    if (v == nullptr) {
        // out stays empty here, which lets the receiver tell a key that was not sent from one sent
        // with a value.
        return true;
    }
    auto x = leer(*v);
    if (!x) {
        return false;
    }
    // The cast narrows to the field's own type without a check, so the range given to leer must
    // fit that type.
    out = static_cast<T>(*x);
    return true;
}

}  // namespace

LecturaConfig leer_config(const engine::Array& args, ConfigRecibida& out) {
    // Clears what an earlier message left in out, since absent keys do not touch their fields.
    out = ConfigRecibida{};
    if (args.size() != 1 || args[0].type() != Tipo::Dictionary) {
        return LecturaConfig::Malformada;
    }
    const engine::Dictionary& d = args[0].as_dictionary();
    const engine::Variant* version = d.find(engine::Variant("version"));
    // A version that is missing or not an integer counts as 0, and so ends as OtraVersion. The
    // number read stays in out.version, so a message with version 3 returns OtraVersion with 3 in
    // it.
    out.version = version != nullptr && version->type() == Tipo::Int ? version->as_int() : 0;
    // Tested before the other keys, so a message of another version is reported as such even if
    // its fields would not pass the checks below.
    if (out.version != 4) {
        return LecturaConfig::OtraVersion;
    }
    const auto distancia = [](const engine::Variant& v) { return real(v, 1e-3, 1.0e6); };
    // && stops at the first bad key: fields before it are already filled and those after it stay
    // empty, so out is complete only with Valida. Keys not named here are ignored, unlike in
    // leer_sedas.
    const bool bien =
        clave(d, "id", out.id, id_de) &&
        clave(d, "numero", out.numero, [](const engine::Variant& v) { return entero(v, 2, NUMERO_MAXIMO); }) &&
        clave(d, "humanos", out.humanos, leer_lista_humanos) &&
        clave(d, "con_ia", out.con_ia, booleano) &&
        clave(d, "distancia_metros", out.distancia_metros, distancia) &&
        clave(d, "modo_recta", out.modo_recta, booleano) &&
        clave(d, "modo_vuelta_completa", out.modo_vuelta_completa, booleano) &&
        clave(d, "pista_arena", out.pista_arena, booleano) &&
        clave(d, "arreo_limite", out.arreo_limite, [](const engine::Variant& v) { return entero(v, 0, 100000); }) &&
        clave(d, "estamina_base", out.estamina_base, [](const engine::Variant& v) { return real(v, 1e-3, 1.0e6); }) &&
        clave(d, "distancia_elegida", out.distancia_elegida, booleano) &&
        clave(d, "nivel", out.nivel, [](const engine::Variant& v) { return entero(v, 1, 1000); }) &&
        clave(d, "puestos", out.puestos, leer_puestos);
    return bien ? LecturaConfig::Valida : LecturaConfig::Malformada;
}

// Swaps the places of horse 1 and horse mi_numero and leaves the others alone. With mi_numero 3
// and places 2, 1, 5 for horses 1, 2, 3, the copy holds 5, 1, 2. If either name is absent the copy
// is returned unchanged, and mi_numero 1 swaps a place with itself.
engine::Dictionary puestos_del_invitado(const engine::Dictionary& puestos, int mi_numero) {
    engine::Dictionary copia = puestos;
    const engine::Variant uno("Enrutador_Caballo1");
    const engine::Variant propio("Enrutador_Caballo" + std::to_string(mi_numero));
    const engine::Variant* a = puestos.find(uno);
    const engine::Variant* b = puestos.find(propio);
    if (a != nullptr && b != nullptr) {
        // a and b point into puestos, not into copia, so the first set does not alter the value
        // the second one needs.
        copia.set(uno, *b);
        copia.set(propio, *a);
    }
    return copia;
}

std::optional<int> leer_id(const engine::Array& args) {
    if (args.size() != 1) {
        return std::nullopt;
    }
    return id_de(args[0]);
}

std::optional<std::vector<int>> leer_lista_humanos(const engine::Variant& v) {
    // An empty list passes and gives an empty vector; a refusal is nullopt, so the two stay
    // distinct.
    if (v.type() != Tipo::Array || v.as_array().size() > static_cast<size_t>(NUMERO_MAXIMO)) {
        return std::nullopt;
    }
    std::vector<int> humanos;
    for (const engine::Variant& x : v.as_array()) {
        const auto n = entero(x, 1, NUMERO_MAXIMO);
        if (!n) {
            return std::nullopt;
        }
        humanos.push_back(static_cast<int>(*n));
    }
    // adjacent_find sees only neighbours, so the sort must come first. It also leaves the result
    // in ascending order: 3, 1, 2 becomes 1, 2, 3, while 2, 1, 2 is refused for its repeated 2.
    std::sort(humanos.begin(), humanos.end());
    if (std::adjacent_find(humanos.begin(), humanos.end()) != humanos.end()) {
        return std::nullopt;
    }
    return humanos;
}

std::optional<HumanosRecibidos> leer_humanos(const engine::Array& args) {
    if (args.size() != 2) {
        return std::nullopt;
    }
    auto humanos = leer_lista_humanos(args[0]);
    auto con_ia = booleano(args[1]);
    if (!humanos || !con_ia) {
        return std::nullopt;
    }
    return HumanosRecibidos{std::move(*humanos), *con_ia};
}

std::optional<std::string> leer_rechazo(const engine::Array& args) {
    if (args.size() != 1 || args[0].type() != Tipo::String) {
        return std::nullopt;
    }
    return args[0].as_string();
}

std::optional<EstadoAnfitrionRecibido> leer_estado_anfitrion(const engine::Array& args) {
    if (args.size() != 3) {
        return std::nullopt;
    }
    const auto id = id_de(args[0]);
    const auto t = reloj_de(args[1]);
    if (!id || !t || args[2].type() != Tipo::Array) {
        return std::nullopt;
    }
    const engine::Array& datos = args[2].as_array();
    // The list is flat, two numbers per horse, so 120.5, 2.0, 118.0, -1.5 gives the pairs (120.5,
    // 2.0) and (118.0, -1.5). Refusing an odd count is what keeps datos[i + 1] within bounds in
    // the loop.
    if (datos.size() % 2 != 0 || datos.size() > 2 * static_cast<size_t>(NUMERO_MAXIMO)) {
        return std::nullopt;
    }
    EstadoAnfitrionRecibido e;
    e.id = *id;
    e.t = *t;
    e.caballos.reserve(datos.size() / 2);
    for (size_t i = 0; i < datos.size(); i += 2) {
        const auto off = real(datos[i], -LIMITE_DISTANCIA, LIMITE_DISTANCIA);
        const auto h = real(datos[i + 1], -LIMITE_CARRIL, LIMITE_CARRIL);
        if (!off || !h) {
            return std::nullopt;
        }
        e.caballos.emplace_back(*off, *h);
    }
    return e;
}

std::optional<EstadoInvitadoRecibido> leer_estado_invitado(const engine::Array& args) {
    if (args.size() != 4) {
        return std::nullopt;
    }
    const auto id = id_de(args[0]);
    const auto t = reloj_de(args[1]);
    // Negative values are refused here, while leer_estado_anfitrion accepts them down to
    // -LIMITE_DISTANCIA.
    const auto off = real(args[2], 0.0, LIMITE_DISTANCIA);
    const auto h = real(args[3], -LIMITE_CARRIL, LIMITE_CARRIL);
    if (!id || !t || !off || !h) {
        return std::nullopt;
    }
    return EstadoInvitadoRecibido{*id, *t, *off, *h};
}

std::optional<GestoRecibido> leer_gesto_invitado(const engine::Array& args) {
    if (args.size() != 2) {
        return std::nullopt;
    }
    const auto id = id_de(args[0]);
    auto tipo = tipo_de_gesto(args[1]);
    if (!id || !tipo) {
        return std::nullopt;
    }
    // This message carries no horse number, so 0 stands in its place, a value leer_gesto never
    // returns because it accepts 1 and up.
    return GestoRecibido{*id, 0, std::move(*tipo)};
}

std::optional<GestoRecibido> leer_gesto(const engine::Array& args) {
    if (args.size() != 3) {
        return std::nullopt;
    }
    const auto id = id_de(args[0]);
    const auto n = entero(args[1], 1, NUMERO_MAXIMO);
    auto tipo = tipo_de_gesto(args[2]);
    if (!id || !n || !tipo) {
        return std::nullopt;
    }
    return GestoRecibido{*id, static_cast<int>(*n), std::move(*tipo)};
}

std::optional<engine::Dictionary> leer_sedas(const engine::Variant& v) {
    if (v.type() != Tipo::Dictionary) {
        return std::nullopt;
    }
    const engine::Dictionary& d = v.as_dictionary();
    if (d.size() > CAMPOS_SEDAS.size() + 2) {
        return std::nullopt;
    }
    engine::Dictionary sedas;
    for (const auto& [clave_v, valor] : d) {
        if (clave_v.type() != Tipo::String) {
            return std::nullopt;
        }
        const std::string& clave = clave_v.as_string();
        // Starts false so that a key matching no branch is refused like a bad value. Missing keys
        // are not an error: the result holds just the ones that were sent.
        bool bien = false;
        if (clave == "color_1" || clave == "color_2" || clave == "color_casco") {
            bien = es_hex_seis(valor);
        } else if (clave == "diseno_cuerpo") {
            bien = entero(valor, 0, 11).has_value();
        } else if (clave == "diseno_mangas") {
            bien = entero(valor, 0, 3).has_value();
        } else if (clave == "mangas_color_2") {
            bien = booleano(valor).has_value();
        } else if (clave == "cantidad_diseno") {
            bien = real(valor, 0.0, 100.0).has_value();
        } else if (clave == "raza") {
            bien = es_raza(valor);
        } else if (clave == "pelaje") {
            // Any integer that fits an int is accepted, negative ones included.
            bien = entero(valor, INT_MIN, INT_MAX).has_value();
        }
        if (!bien) {
            return std::nullopt;  // an unknown key or a bad value: the whole message goes
        }
        // The value is kept as it was sent, so cantidad_diseno can be an integer or a real in the
        // result.
        sedas.set(clave_v, valor);
    }
    return sedas;
}

std::optional<engine::Dictionary> leer_mis_sedas(const engine::Array& args) {
    if (args.size() != 1) {
        return std::nullopt;
    }
    return leer_sedas(args[0]);
}

std::optional<std::vector<std::pair<int, engine::Dictionary>>> leer_tabla_sedas(const engine::Array& args) {
    if (args.size() != 1 || args[0].type() != Tipo::Dictionary) {
        return std::nullopt;
    }
    const engine::Dictionary& d = args[0].as_dictionary();
    if (d.size() > MAXIMO_TABLA_SEDAS) {
        return std::nullopt;
    }
    std::vector<std::pair<int, engine::Dictionary>> tabla;
    for (const auto& [clave, valor] : d) {
        // Keys must be integers, so a number sent as text is refused. One bad key or one bad set
        // of silks drops the whole table.
        const auto n = entero(clave, 1, NUMERO_MAXIMO);
        auto sedas = leer_sedas(valor);
        if (!n || !sedas) {
            return std::nullopt;
        }
        // Entries follow the dictionary's iteration order and are not sorted by number.
        tabla.emplace_back(static_cast<int>(*n), std::move(*sedas));
    }
    return tabla;
}

}  // namespace zrv
