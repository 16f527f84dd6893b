// The account manager's rules, kept apart from the node so they can be tested without a scene:
// the pseudonym rule, the identity service's error codes and the texts they map to, and the
// strict reading of the services' replies (a reply that is not what the step expects yields
// nothing, never half a session).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zrv {

// ---- Pseudonym rule ---------------------------------------------------------------------------

// Strips blanks at both ends, then halves every run of two spaces until none is left.
std::string limpiar_seudonimo(std::string_view texto);
// "" when a cleaned pseudonym keeps the rule, else "largo" (length in characters outside
// minimo..maximo) or "caracteres" (anything but spaces, digits, A-Z, a-z and the accented
// Latin letters 192-255 without × and ÷).
std::string motivo_seudonimo(std::string_view limpio, int minimo, int maximo);
// The text key for a refusal reason: "largo" and the known reasons keep their own key, any
// other reason shows "no_disponible".
std::string clave_de_motivo(std::string_view motivo);

// ---- Identity service errors ------------------------------------------------------------------

// The first space-separated word of error.message, "" when error is not an object.
std::string codigo_de_error(const nlohmann::json& respuesta);
// The text key of an identity error code ("generico" for any code it does not know).
std::string clave_de_codigo(std::string_view codigo);
// The codes that end the session when a token refresh meets them.
bool codigo_termina_sesion(std::string_view codigo);

// ---- Replies ----------------------------------------------------------------------------------

// A reply body as JSON: anything but an object (an empty body too) is an empty object.
nlohmann::json leer_cuerpo(std::string_view cuerpo);

// The tokens of a grant. `renovacion` picks the refresh reply's field names (user_id,
// id_token, refresh_token, expires_in) over the sign-in ones (localId, idToken,
// refreshToken, expiresIn). None unless every field is there with a usable value: the user id
// goes into a document address, so it must be 1 to 128 of [A-Za-z0-9_-]; the lifetime is a
// whole number of seconds (text or number), positive.
struct Concesion {
    std::string uid;
    std::string token;
    std::string renovacion;
    std::int64_t segundos = 0;
};
std::optional<Concesion> leer_concesion(const nlohmann::json& respuesta, bool renovacion);
bool uid_valido(std::string_view uid);

// The player's document: fields.seudonimo.stringValue and fields.seudonimo_confirmado.booleanValue.
struct DocumentoJugador {
    std::string seudonimo;  // "" when none is stored
    bool confirmado = false;
};
DocumentoJugador leer_documento(const nlohmann::json& respuesta);

// What the game server's answer to a pseudonym request means.
struct RespuestaSeudonimo {
    enum class Tipo { YaTiene, Aceptado, SinCuenta, Rechazado };
    Tipo tipo = Tipo::Rechazado;
    std::string seudonimo;   // the reply's pseudonym, else the text sent (YaTiene, Aceptado)
    bool verificar = false;  // Aceptado: a new account whose address is not verified yet
    std::string motivo;      // Rechazado: the reason, "no_disponible" when none is given
};
RespuestaSeudonimo leer_respuesta_seudonimo(long estado, const nlohmann::json& respuesta,
                                            const std::string& enviado);

// ---- Requests ---------------------------------------------------------------------------------

// Percent-encodes everything but unreserved characters (for form bodies and query values).
std::string codificar_url(std::string_view texto);
// Where a request carrying credentials may go: https anywhere, plain http only to this
// machine (127.0.0.1, localhost or [::1] exactly), never with user info in the address.
bool direccion_permitida(std::string_view url);
}  // namespace zrv
