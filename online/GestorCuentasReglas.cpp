/*
 * Turns untrusted text and JSON from the player, the identity service, the database and the game
 * server into small checked values, with no state kept between calls. A reply body goes through
 * leer_cuerpo first, which yields a JSON object whatever arrived, and the other readers then pick
 * fields from it, treating a missing or wrongly typed one as absent. Pseudonyms are cleaned before
 * they are judged, since the rule counts what is left after cleaning. Failures come back as empty
 * strings, empty optionals or fallback keys rather than as error reports.
 */
#include "online/GestorCuentasReglas.h"

#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace zrv {

namespace {

// The accented ranges are the Latin-1 letters; the gaps at 215 and 247 leave out the
// multiplication and division signs. An accent sent as a separate combining mark is refused,
// because only the single-code-point form falls inside a range.
bool caracter_permitido(char32_t c) {
    return c == U' ' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') ||
           (c >= U'a' && c <= U'z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 246) ||
           (c >= 248 && c <= 255);
}

// A string member, "" when it is missing or of another type.
std::string texto_de(const nlohmann::json& objeto, const char* clave) {
    auto it = objeto.find(clave);
    return it != objeto.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON true counts: the string "true" and the number 1 both read as false.
bool es_verdadero(const nlohmann::json& objeto, const char* clave) {
    auto it = objeto.find(clave);
    return it != objeto.end() && it->is_boolean() && it->get<bool>();
}

// Whole seconds from "3600" or 3600; none for anything else or a lifetime that is not positive.
std::optional<std::int64_t> segundos_de(const nlohmann::json& valor) {
    constexpr std::int64_t TOPE = 10LL * 365 * 24 * 3600;  // a lifetime beyond this is nonsense
    std::int64_t s = 0;
    if (valor.is_string()) {
        const std::string& t = valor.get_ref<const std::string&>();
        auto [fin, error] = std::from_chars(t.data(), t.data() + t.size(), s);
        // from_chars stops at the first character it can't use, so "3600s" would parse as 3600;
        // requiring the end of the text refuses it. Empty and overflowing text fail through the
        // error code.
        if (error != std::errc() || fin != t.data() + t.size()) {
            return std::nullopt;
        }
    } else if (valor.is_number_integer()) {
        s = valor.get<std::int64_t>();
    } else if (valor.is_number_float()) {
        const double d = valor.get<double>();
        if (!std::isfinite(d) || d > static_cast<double>(TOPE)) {
            return std::nullopt;
        }
        s = static_cast<std::int64_t>(std::floor(d));
    } else {
        return std::nullopt;
    }
    // Checked after rounding down, so 0.5 has become 0 and is refused, while 3600.9 passes as
    // 3600.
    if (s <= 0 || s > TOPE) {
        return std::nullopt;
    }
    return s;
}

}  // namespace

std::string limpiar_seudonimo(std::string_view texto) {
    std::string limpio = engine::ui::strip_edges(texto);
    // One pass only halves a run, so it repeats until no double space remains: five spaces become
    // three, then two, then one. Each pass shortens the text, which guarantees an end.
    for (size_t donde = limpio.find("  "); donde != std::string::npos; donde = limpio.find("  ")) {
        std::string siguiente;
        siguiente.reserve(limpio.size());
        for (size_t i = 0; i < limpio.size(); ++i) {
            siguiente += limpio[i];
            if (limpio[i] == ' ' && i + 1 < limpio.size() && limpio[i + 1] == ' ') {
                ++i;  // every pair of spaces becomes one
            }
        }
        limpio = std::move(siguiente);
    }
    return limpio;
}

// Length is counted in code points, not bytes: "Peña" is 4 although it takes 5 bytes. It is tested
// first, so a text that breaks both rules reports "largo".
std::string motivo_seudonimo(std::string_view limpio, int minimo, int maximo) {
    const std::u32string letras = engine::ui::utf8_decode(limpio);
    const auto largo = static_cast<long>(letras.size());
    if (largo < minimo || largo > maximo) {
        return "largo";
    }
    if (!std::all_of(letras.begin(), letras.end(), caracter_permitido)) {
        return "caracteres";  // malformed bytes decode to U+FFFD and land here too
    }
    return {};
}

// leer_respuesta_seudonimo passes the server's reason on unchanged; here an unknown one falls back
// to a key from the fixed list.
std::string clave_de_motivo(std::string_view motivo) {
    static constexpr std::string_view PROPIOS[] = {"largo",        "caracteres", "bloqueado",
                                                   "ocupado",      "tope_ip",    "muchos_intentos",
                                                   "no_disponible"};
    for (std::string_view p : PROPIOS) {
        if (motivo == p) {
            return std::string(p);
        }
    }
    return "no_disponible";
}

std::string codigo_de_error(const nlohmann::json& respuesta) {
    auto error = respuesta.find("error");
    if (error == respuesta.end() || !error->is_object()) {
        return {};
    }
    const std::string mensaje = texto_de(*error, "message");
    // Keeps the code and drops any explanation: "WEAK_PASSWORD : too short" gives "WEAK_PASSWORD".
    // Without a space, find returns npos and the whole message stays.
    return mensaje.substr(0, mensaje.find(' '));
}

// Matches whole codes, so it relies on codigo_de_error having cut the explanation off. The three
// credential codes share one key, so its text can't tell a wrong password from an unknown address.
std::string clave_de_codigo(std::string_view codigo) {
    struct Fila {
        std::string_view codigo, clave;
    };
    static constexpr Fila TABLA[] = {
        {"EMAIL_EXISTS", "correo_existe"},
        {"INVALID_EMAIL", "correo_invalido"},
        {"MISSING_EMAIL", "correo_invalido"},
        {"WEAK_PASSWORD", "contrasena_debil"},
        {"MISSING_PASSWORD", "contrasena_debil"},
        {"INVALID_LOGIN_CREDENTIALS", "credenciales"},
        {"EMAIL_NOT_FOUND", "credenciales"},
        {"INVALID_PASSWORD", "credenciales"},
        {"USER_DISABLED", "desactivada"},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", "muchos_intentos"},
    };
    for (const Fila& f : TABLA) {
        if (f.codigo == codigo) {
            return std::string(f.clave);
        }
    }
    return "generico";
}

bool codigo_termina_sesion(std::string_view codigo) {
    return codigo == "INVALID_REFRESH_TOKEN" || codigo == "TOKEN_EXPIRED" ||
           codigo == "USER_NOT_FOUND" || codigo == "USER_DISABLED";
}

nlohmann::json leer_cuerpo(std::string_view cuerpo) {
    // The last argument turns parse exceptions off; malformed input comes back as a discarded
    // value, handled below like an array or a bare null.
    nlohmann::json j = nlohmann::json::parse(cuerpo.begin(), cuerpo.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        return nlohmann::json::object();
    }
    return j;
}

bool uid_valido(std::string_view uid) {
    return !uid.empty() && uid.size() <= 128 && std::all_of(uid.begin(), uid.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
    });
}

std::optional<Concesion> leer_concesion(const nlohmann::json& respuesta, bool renovacion) {
    // Signing in and refreshing return the same four values under different names; both rows must
    // keep the same order, because the reads below go by position.
    const char* const campos[2][4] = {{"localId", "idToken", "refreshToken", "expiresIn"},
                                      {"user_id", "id_token", "refresh_token", "expires_in"}};
    const auto& c = campos[renovacion ? 1 : 0];
    Concesion concesion;
    concesion.uid = texto_de(respuesta, c[0]);
    concesion.token = texto_de(respuesta, c[1]);
    concesion.renovacion = texto_de(respuesta, c[2]);
    auto vence = respuesta.find(c[3]);
    // All or nothing: a grant lacking any of the four values is refused, so a caller never gets a
    // token without its refresh token or lifetime.
    if (!uid_valido(concesion.uid) || concesion.token.empty() || concesion.renovacion.empty() ||
        vence == respuesta.end()) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> segundos = segundos_de(*vence);
    if (!segundos) {
        return std::nullopt;
    }
    concesion.segundos = *segundos;
    return concesion;
}

DocumentoJugador leer_documento(const nlohmann::json& respuesta) {
    DocumentoJugador doc;
    auto campos = respuesta.find("fields");
    if (campos == respuesta.end() || !campos->is_object()) {
        return doc;
    }
    // Each database value is wrapped in an object named by its type, such as {"stringValue":
    // "Ana"}. The two fields are read independently, so a name can come back with confirmado false
    // and callers must check both.
    auto seudonimo = campos->find("seudonimo");
    if (seudonimo != campos->end() && seudonimo->is_object()) {
        doc.seudonimo = texto_de(*seudonimo, "stringValue");
    }
    auto confirmado = campos->find("seudonimo_confirmado");
    if (confirmado != campos->end() && confirmado->is_object()) {
        doc.confirmado = es_verdadero(*confirmado, "booleanValue");
    }
    return doc;
}

RespuestaSeudonimo leer_respuesta_seudonimo(long estado, const nlohmann::json& respuesta,
                                            const std::string& enviado) {
    RespuestaSeudonimo r;
    const std::string error = texto_de(respuesta, "error");
    const std::string devuelto = texto_de(respuesta, "seudonimo");
    const bool exito = estado >= 200 && estado <= 299 && es_verdadero(respuesta, "ok");
    // "ya_tiene" counts whatever the HTTP status, whereas acceptance needs both a 2xx status and
    // ok true. A 500 carrying ok true is therefore rejected.
    if (error == "ya_tiene" || exito) {
        r.tipo = error == "ya_tiene" ? RespuestaSeudonimo::Tipo::YaTiene
                                     : RespuestaSeudonimo::Tipo::Aceptado;
        r.seudonimo = devuelto.empty() ? enviado : devuelto;
        // A missing "correo_verificado" counts as unverified, but a missing "nuevo" means no
        // verification is asked for.
        r.verificar = r.tipo == RespuestaSeudonimo::Tipo::Aceptado &&
                      es_verdadero(respuesta, "nuevo") &&
                      !es_verdadero(respuesta, "correo_verificado");
    } else if (error == "sin_cuenta") {
        r.tipo = RespuestaSeudonimo::Tipo::SinCuenta;
    } else {
        r.tipo = RespuestaSeudonimo::Tipo::Rechazado;
        r.motivo = error.empty() ? "no_disponible" : error;
    }
    return r;
}

std::string codificar_url(std::string_view texto) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(texto.size() * 3);
    for (char ch : texto) {
        // Going through unsigned char keeps the HEX indexes within 0 to 15 for bytes above 127:
        // "ñ" is C3 B1 in UTF-8 and becomes "%C3%B1".
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

bool direccion_permitida(std::string_view url) {
    auto empieza = [&](std::string_view prefijo) {
        if (url.size() < prefijo.size()) {
            return false;
        }
        for (size_t i = 0; i < prefijo.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefijo[i]) {
                return false;
            }
        }
        return true;
    };
    std::string_view resto;
    bool cifrada = false;
    if (empieza("https://")) {
        resto = url.substr(8);
        cifrada = true;
    } else if (empieza("http://")) {
        resto = url.substr(7);
    } else {
        return false;
    }
    const std::string_view autoridad = resto.substr(0, resto.find_first_of("/?#"));
    // Text before an '@' is user information, not the host. Without this test "localhost:80@otro"
    // would be cut at the colon below and pass as localhost.
    if (autoridad.empty() || autoridad.find('@') != std::string_view::npos) {
        return false;
    }
    if (cifrada) {
        return true;
    }
    std::string_view host = autoridad;
    // An IPv6 host contains colons, so it is cut after its bracket: "[::1]:8080" gives "[::1]".
    // With no closing bracket, npos + 1 wraps to 0 and the empty host is refused.
    if (host.front() == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    // Compares the whole host, so "localhost.otro" does not pass. Case matters here, unlike in the
    // scheme: "LOCALHOST" is refused.
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace zrv
