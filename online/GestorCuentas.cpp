/*
 * Signs the player in, keeps the session alive across runs and gets a pseudonym confirmed by the
 * game server. Each public operation takes the ocupado flag, builds a request and hands it to
 * _enviar; the reply comes back through _al_completar and _tratar_respuesta, which start the next
 * request or end the chain. A full sign-in goes from the grant of tokens to the player's document
 * and then, where needed, to the pseudonym request, and ends in _terminar_sesion. Results reach
 * the window through signals and direct calls. Closing the session raises _generacion, so replies
 * to requests sent earlier are ignored.
 */
#include "online/GestorCuentas.h"

#include "online/ArchivoServicios.h"
#include "online/GestorCuentasReglas.h"
#include "online/GestorCuentasSesion.h"
#include "online/GestorCuentasTextos.h"
#include "online/VentanaCuenta.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/net/HttpClient.h"
#include "engine/os/OS.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/storage/ConfigFile.h"
#include "engine/storage/Files.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace zrv {

namespace {

constexpr const char* TAG = "ZRV-Cuentas";
constexpr const char* JSON = "Content-Type: application/json";

std::string cuerpo_json(const nlohmann::json& j) {
    // Text typed by the player is sent as it is; bytes that are not UTF-8 become U+FFFD
    // instead of stopping the request.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

GestorCuentas::GestorCuentas(std::string name) : Node(std::move(name)) {}

GestorCuentas::~GestorCuentas() = default;

void GestorCuentas::bind_class(engine::ClassInfo<GestorCuentas>& clase) {
    using G = GestorCuentas;
    clase.tunable("api_key", &G::api_key)
        .tunable("id_proyecto", &G::id_proyecto)
        .tunable("url_servidor", &G::url_servidor)
        .tunable("url_identidad", &G::url_identidad)
        .tunable("url_token", &G::url_token)
        .tunable("url_base_datos", &G::url_base_datos)
        .tunable("tiempo_espera", &G::tiempo_espera)
        .tunable("tiempo_espera_servidor", &G::tiempo_espera_servidor)
        .tunable("segundos_aviso_espera", &G::segundos_aviso_espera)
        .tunable("seudonimo_minimo", &G::seudonimo_minimo)
        .tunable("seudonimo_maximo", &G::seudonimo_maximo)
        .tunable("idioma_forzado", &G::idioma_forzado)
        .tunable("exigir_cuenta", &G::exigir_cuenta)
        .tunable("mostrar_primera_vez", &G::mostrar_primera_vez)
        .tunable("mostrar_siempre_en_prueba", &G::mostrar_siempre_en_prueba)
        .tunable("capa_ventana", &G::capa_ventana)
        .tunable("ruta_fuente", &G::ruta_fuente)
        .tunable("color_fondo_panel", &G::color_fondo_panel)
        .tunable("color_dorado", &G::color_dorado)
        .tunable("color_plata", &G::color_plata)
        .tunable("color_campo", &G::color_campo)
        .tunable("color_borde_campo", &G::color_borde_campo)
        .tunable("color_texto", &G::color_texto)
        .tunable("color_texto_boton", &G::color_texto_boton)
        .tunable("color_error", &G::color_error)
        .tunable("color_exito", &G::color_exito)
        .tunable("oscurecer_fondo", &G::oscurecer_fondo)
        .tunable("ancho_panel", &G::ancho_panel)
        .tunable("alto_panel", &G::alto_panel)
        .tunable("alto_panel_seudonimo", &G::alto_panel_seudonimo)
        .tunable("ancho_columna_seudonimo", &G::ancho_columna_seudonimo)
        .tunable("ancho_nota", &G::ancho_nota)
        .tunable("ancho_mensaje", &G::ancho_mensaje)
        .tunable("alto_campo", &G::alto_campo)
        .tunable("alto_boton", &G::alto_boton)
        .tunable("tamano_titulo", &G::tamano_titulo)
        .tunable("tamano_subtitulo", &G::tamano_subtitulo)
        .tunable("tamano_pestana", &G::tamano_pestana)
        .tunable("tamano_texto", &G::tamano_texto)
        .tunable("tamano_campo", &G::tamano_campo)
        .tunable("tamano_boton", &G::tamano_boton)
        .tunable("tamano_nota", &G::tamano_nota)
        .tunable("margen_pantalla", &G::margen_pantalla);
    // Registered without a setter: these values change only as the session moves on. The tokens
    // are not registered at all.
    clase
        .property(
            "uid", engine::Variant::Type::String, [](const G& g) { return engine::Variant(g.uid); },
            nullptr)
        .property(
            "seudonimo", engine::Variant::Type::String,
            [](const G& g) { return engine::Variant(g.seudonimo); }, nullptr)
        .property(
            "sesion_activa", engine::Variant::Type::Bool,
            [](const G& g) { return engine::Variant(g.sesion_activa); }, nullptr)
        .property(
            "ocupado", engine::Variant::Type::Bool,
            [](const G& g) { return engine::Variant(g.ocupado); }, nullptr);
}

// ---- Start-up ---------------------------------------------------------------------------------

void GestorCuentas::_ready() {
    // Order matters below: the service addresses are read before the first request uses them, and
    // the window exists and listens before any reply or error can be signalled.
    set_process_mode(engine::ProcessMode::Always);
    _leer_servicios();
    _idioma = elegir_idioma(idioma_forzado, engine::OS::of(tree()).locale());
    auto& ventana = add_child(std::make_unique<VentanaCuenta>(*this));
    ventana.construir();
    _ventana = engine::Ref<VentanaCuenta>(ventana);
    sesion_iniciada.connect(ventana, [&ventana](const std::string&, const std::string&) {
        ventana.al_iniciar_sesion();
    });
    sesion_cerrada.connect(ventana, [&ventana] { ventana.al_cerrar_sesion(); });
    error_cuenta.connect(ventana, [&ventana](const std::string& m) { ventana.al_error(m); });
    correo_recuperacion_enviado.connect(ventana, [&ventana] { ventana.al_correo_enviado(); });

    _despertar();
    _cargar_sesion();
    if (!servicio_activo()) {
        engine::log_info(TAG, "no API key set: accounts are off");
    } else if (hay_renovacion()) {
        // Deferred, so the stored session is renewed after this method has finished. The window
        // check below therefore still sees the session as it was loaded from disk.
        tree().call_deferred(*this, &GestorCuentas::recuperar_sesion);
    }
    if (_abrir_al_inicio()) {
        abrir_ventana();
    }
}

void GestorCuentas::_leer_servicios() {
    leer_servicios(*this, "cuentas",
                   {"api_key", "id_proyecto", "url_servidor", "url_identidad", "url_token",
                    "url_base_datos"},
                   TAG);
    // This only warns. The refusal itself happens in _enviar, which tests the full address of each
    // request again.
    for (const std::string* url : {&url_identidad, &url_token, &url_base_datos, &url_servidor}) {
        if (!url->empty() && !direccion_permitida(*url)) {
            engine::log_warn(TAG, "a service address is neither https nor on this machine; its "
                                  "requests are not sent");
        }
    }
}

// Restores only the renewal token and the uid. The access token stays empty and _token_vence stays
// at its start value until recuperar_sesion obtains a new grant, so having a renewal token does
// not yet mean sesion_activa. The token must be assigned before hay_renovacion() is asked, and
// without one the stored uid is ignored.
void GestorCuentas::_cargar_sesion() {
    const SesionGuardada guardada = _sesion().cargar();
    _token_renovacion = guardada.renovacion;
    if (hay_renovacion()) {
        uid = guardada.uid;
    }
}

SesionCuenta GestorCuentas::_sesion() const {
    return SesionCuenta(tree().app().user_path(ARCHIVO_SESION), engine::OS::of(tree()));
}

bool GestorCuentas::_abrir_al_inicio() const {
    if (!servicio_activo()) {
        return false;  // nobody could sign in: the window would only stand in the way
    }
    const bool sin_sesion = !hay_renovacion();
    const bool vista = engine::file_exists(tree().app().user_path(ARCHIVO_VENTANA));
    // Example: with mostrar_primera_vez alone set and no stored session, the window opens until
    // cerrar_ventana has written ARCHIVO_VENTANA, and then no more. With exigir_cuenta it opens at
    // each start without a session, whether that file exists or not. The test switch opens it even
    // over a stored session.
    return mostrar_siempre_en_prueba || (exigir_cuenta && sin_sesion) ||
           (mostrar_primera_vez && sin_sesion && !vista);
}

// Sends a plain GET so that the game server is already being contacted before a pseudonym has to
// go out. Its outcome is only logged: it neither takes ocupado nor shows an error, so it can run
// beside a sign-in. An empty address skips it.
void GestorCuentas::_despertar() {
    if (url_servidor.empty()) {
        return;
    }
    engine::HttpRequest p;
    p.method = "GET";
    p.url = url_servidor;
    p.timeout = tiempo_espera_servidor;
    _enviar(Envio(Paso::Despertar), std::move(p));
}

// ---- Operations -------------------------------------------------------------------------------

void GestorCuentas::registrar(const std::string& correo, const std::string& contrasena) {
    if (ocupado) {
        return;
    }
    ocupado = true;
    _entrar_o_registrar(Paso::Registro, correo, contrasena);
}

void GestorCuentas::iniciar_sesion(const std::string& correo, const std::string& contrasena) {
    if (ocupado) {
        return;
    }
    ocupado = true;
    _entrar_o_registrar(Paso::Entrar, correo, contrasena);
}

// Renews the stored session without a password. The empty pseudonym and false tell the reply
// handler to go on to the player's document instead of sending a name.
void GestorCuentas::recuperar_sesion() {
    if (ocupado || !hay_renovacion()) {
        return;
    }
    ocupado = true;
    _renovar(false, {});
}

// The checks run before ocupado is taken, so a refused name leaves the manager free. It needs the
// renewal token but not a valid access token, as _enviar_seudonimo renews that one when required.
// The cleaned text is what gets judged and sent, never the raw input.
void GestorCuentas::elegir_seudonimo(const std::string& nuevo_seudonimo) {
    if (ocupado) {
        return;
    }
    if (!hay_renovacion()) {
        _avisar_error(_t("primero_sesion"));
        return;
    }
    const std::string limpio = _limpiar_seudonimo(nuevo_seudonimo);
    const std::string regla = texto_regla_seudonimo(limpio);
    if (!regla.empty()) {
        _avisar_error(regla);
        return;
    }
    ocupado = true;
    _enviar_seudonimo(limpio, false);
}

// Asks for a password reset message and needs no session. Success is signalled by
// correo_recuperacion_enviado from _tratar_respuesta; failures arrive through error_cuenta.
void GestorCuentas::recuperar_contrasena(const std::string& correo) {
    if (ocupado) {
        return;
    }
    ocupado = true;
    engine::HttpRequest p;
    p.method = "POST";
    p.url = _url_identidad("sendOobCode");
    p.headers = {JSON};
    p.body = cuerpo_json({{"requestType", "PASSWORD_RESET"}, {"email", engine::ui::strip_edges(correo)}});
    p.timeout = tiempo_espera;
    _enviar(Envio(Paso::Recuperar), std::move(p));
}

// Ends the session both in memory and on disk. It is also called from reply handlers when a
// service says the session is over, so it has to work in the middle of a chain.
void GestorCuentas::cerrar_sesion() {
    uid.clear();
    seudonimo.clear();
    sesion_activa = false;
    ocupado = false;
    _token.clear();
    _token_renovacion.clear();
    _token_vence = 0.0;
    // Whatever was still under way belongs to the session that just ended: a late grant must
    // not bring it back.
    ++_generacion;
    // Cancelling spares the network, while the raised generation also covers failures that _enviar
    // has deferred, which have no entry here. The wake-up request is kept because it belongs to no
    // session. erase() returns the next iterator, so the loop advances by hand only when it skips
    // an entry.
    for (auto it = _pendientes.begin(); it != _pendientes.end();) {
        if (it->second.paso == Paso::Despertar) {
            ++it;
            continue;
        }
        engine::HttpClient::of(tree()).cancel(it->second.manija);
        it = _pendientes.erase(it);
    }
    _sesion().borrar();
    // Signalled last, so listeners find the fields cleared and the file already handled.
    sesion_cerrada.emit();
}

// ---- Window -----------------------------------------------------------------------------------

VentanaCuenta* GestorCuentas::ventana() const {
    return _ventana.get();
}

void GestorCuentas::abrir_ventana() {
    if (VentanaCuenta* v = ventana()) {
        v->abrir();
    }
}

// Hides the window and records that it has been seen, which _abrir_al_inicio reads at the next
// start. A failed write is only logged; the first-time window may then show again.
void GestorCuentas::cerrar_ventana() {
    if (VentanaCuenta* v = ventana()) {
        v->ocultar();
    }
    engine::ConfigFile vista;
    vista.set_value("ventana", "vista", engine::Variant(true));
    if (!vista.save(tree().app().user_path(ARCHIVO_VENTANA))) {
        engine::log_warn(TAG, std::string(ARCHIVO_VENTANA) + " could not be written");
    }
}

std::string GestorCuentas::_t(std::string_view clave) const {
    return texto_cuenta(_idioma, clave);
}

std::string GestorCuentas::_limpiar_seudonimo(std::string_view texto) const {
    return limpiar_seudonimo(texto);
}

std::string GestorCuentas::_motivo_seudonimo(std::string_view limpio) const {
    return motivo_seudonimo(limpio, seudonimo_minimo, seudonimo_maximo);
}

// Returns the player-facing reason a name is refused, or an empty string when it passes. It cleans
// the text itself, so it can be given raw input, as while typing, and judges what would really be
// sent.
std::string GestorCuentas::texto_regla_seudonimo(std::string_view texto) const {
    const std::string motivo = _motivo_seudonimo(_limpiar_seudonimo(texto));
    return motivo.empty() ? std::string() : _texto_motivo(motivo);
}

std::string GestorCuentas::_texto_motivo(std::string_view motivo) const {
    const std::string clave = clave_de_motivo(motivo);
    // Only the length message needs the two limits filled in; the other reasons are fixed texts
    // found by key.
    return clave == "largo" ? texto_largo(_idioma, seudonimo_minimo, seudonimo_maximo) : _t(clave);
}

// ---- Requests ---------------------------------------------------------------------------------

std::string GestorCuentas::_url_identidad(std::string_view metodo) const {
    return url_identidad + "/v1/accounts:" + std::string(metodo) + "?key=" + codificar_url(api_key);
}

void GestorCuentas::_entrar_o_registrar(Paso paso, const std::string& correo,
                                        const std::string& contrasena) {
    engine::HttpRequest p;
    p.method = "POST";
    p.url = _url_identidad(paso == Paso::Registro ? "signUp" : "signInWithPassword");
    p.headers = {JSON};
    // The address is trimmed, but the password is sent exactly as typed, since spaces in it count.
    p.body = cuerpo_json(
        {{"email", engine::ui::strip_edges(correo)}, {"password", contrasena}, {"returnSecureToken", true}});
    p.timeout = tiempo_espera;
    _enviar(Envio(paso), std::move(p));
}

// Trades the renewal token for a new access token. The pending name and its flag travel inside the
// Envio, so the reply handler knows whether to send that name or read the document, and a failure
// can put the name back in the panel.
void GestorCuentas::_renovar(bool para_seudonimo, const std::string& seudonimo_pendiente) {
    engine::HttpRequest p;
    p.method = "POST";
    p.url = url_token + "/v1/token?key=" + codificar_url(api_key);
    p.headers = {"Content-Type: application/x-www-form-urlencoded"};
    // The body is a form, where a raw + or & in the token would change its meaning; hence the
    // encoding.
    p.body = "grant_type=refresh_token&refresh_token=" + codificar_url(_token_renovacion);
    p.timeout = tiempo_espera;
    Envio envio(Paso::Renovar);
    envio.seudonimo = seudonimo_pendiente;
    envio.para_seudonimo = para_seudonimo;
    _enviar(std::move(envio), std::move(p));
}

// Needs uid and _token from _guardar_tokens, so it runs after a grant. A 404 reply is a normal
// case here: the account has no document yet.
void GestorCuentas::_leer_jugador() {
    engine::HttpRequest p;
    p.method = "GET";
    p.url = url_base_datos + "/v1/projects/" + codificar_url(id_proyecto) +
            "/databases/(default)/documents/jugadores/" + uid;
    p.headers = {JSON, "Authorization: Bearer " + _token};
    p.timeout = tiempo_espera;
    _enviar(Envio(Paso::LeerJugador), std::move(p));
}

void GestorCuentas::_enviar_seudonimo(const std::string& limpio, bool recien_renovado) {
    // A token about to expire is refreshed first. Right after a refresh the pseudonym goes out
    // whatever lifetime the service gave, so a short one cannot start an endless round.
    const double ahora = engine::OS::of(tree()).unix_time();
    // Example: if the margin were 60 s, a token expiring at 4600 would be renewed from 4540 on.
    // With no token yet, _token_vence is 0 and the renewal comes first. Its reply calls this
    // method again with recien_renovado true.
    if (!recien_renovado && ahora >= _token_vence - MARGEN_RENOVACION) {
        _renovar(true, limpio);
        return;
    }
    // The number ties the timer to this send. If this send is 3, its reply raises the counter to
    // 4, and the timer, still holding 3, stays silent. The other conditions keep the notice off a
    // closed window or another panel.
    const int numero = ++_numero_envio;
    tree().create_timer(*this, segundos_aviso_espera, [this, numero] {
        VentanaCuenta* v = ventana();
        if (ocupado && _numero_envio == numero && v != nullptr && v->abierta() &&
            v->panel_seudonimo_visible()) {
            v->avisar_despertando();
        }
    });
    engine::HttpRequest p;
    p.method = "POST";
    p.url = url_servidor + "/seudonimo";
    p.headers = {JSON, "Authorization: Bearer " + _token};
    p.body = cuerpo_json({{"seudonimo", limpio}});
    p.timeout = tiempo_espera_servidor;
    Envio envio(Paso::Seudonimo);
    envio.seudonimo = limpio;
    _enviar(std::move(envio), std::move(p));
}

// Runs after _terminar_sesion, whose signal may lead a listener to close the session; the token is
// then empty and nothing is sent. The outcome is only logged, so a failure here does not undo the
// sign-in.
void GestorCuentas::_verificar_correo() {
    if (_token.empty()) {
        return;
    }
    engine::HttpRequest p;
    p.method = "POST";
    p.url = _url_identidad("sendOobCode");
    p.headers = {JSON};
    p.body = cuerpo_json({{"requestType", "VERIFY_EMAIL"}, {"idToken", _token}});
    p.timeout = tiempo_espera;
    _enviar(Envio(Paso::VerificarCorreo), std::move(p));
}

// The single way out for requests. It stamps the current generation, refuses what may not be sent,
// limits the reply's size and files the request so that cerrar_sesion can cancel it.
void GestorCuentas::_enviar(Envio envio, engine::HttpRequest peticion) {
    envio.generacion = _generacion;
    // These steps carry the API key in their address, so they need the service to be set up. The
    // others only need a permitted address.
    const bool identidad = envio.paso == Paso::Registro || envio.paso == Paso::Entrar ||
                           envio.paso == Paso::Recuperar || envio.paso == Paso::VerificarCorreo ||
                           envio.paso == Paso::Renovar;
    if ((identidad && !servicio_activo()) || !direccion_permitida(peticion.url)) {
        // Never sent: it fails like a request that found no connection, on the main loop.
        engine::log_warn(TAG, _clave_paso(envio.paso) + ": not sent (service not set up)");
        tree().call_deferred(*this, [this, envio] {
            if (envio.generacion == _generacion) {
                _al_fallar_conexion(envio);
            }
        });
        return;
    }
    peticion.max_body = TOPE_RESPUESTA;
    // The callback must be built before request() returns the handle, so the entry is keyed by a
    // number of our own. The entry is filed afterwards, which relies on the callback not running
    // inside request() itself.
    const std::uint64_t propio = ++_ultimo_envio;
    const std::uint64_t manija = engine::HttpClient::of(tree()).request(
        *this, std::move(peticion), [this, propio, envio](const engine::HttpResponse& respuesta) {
            // The entry goes away even for an outdated reply; only the handling depends on the
            // generation.
            _pendientes.erase(propio);
            if (envio.generacion == _generacion) {
                _al_completar(envio, respuesta);
            }
        });
    _pendientes[propio] = Pendiente{manija, envio.paso};
}

// ---- Replies ----------------------------------------------------------------------------------

void GestorCuentas::_al_completar(const Envio& envio, const engine::HttpResponse& respuesta) {
    using R = engine::HttpResponse::Result;
    const std::string paso = _clave_paso(envio.paso);
    if (respuesta.result == R::Ok) {
        engine::log_info(TAG, paso + ": " + std::to_string(respuesta.status));
    } else {
        engine::log_info(TAG, paso + ": no reply (" + respuesta.error + ")");
    }
    // Nothing waits for these two steps, so their replies end here, before any code that would
    // release ocupado in the middle of another operation.
    if (envio.paso == Paso::Despertar || envio.paso == Paso::VerificarCorreo) {
        return;
    }
    switch (respuesta.result) {
        case R::Ok:
            _tratar_respuesta(envio, respuesta.status, respuesta.body);
            return;
        case R::BodyTooLarge:
            // Status 0 lies outside 200 to 299, so this is treated as a refusal and not as a lost
            // connection. It is also not 404, so an oversized document is not mistaken for a
            // missing one.
            _tratar_respuesta(envio, 0, {});  // an answer, but not one that can be read
            return;
        default:
            _al_fallar_conexion(envio);
            return;
    }
}

// Sorts the reply by step and status. The pseudonym step goes first because its refusals have
// their own meanings and must not reach the general error path; the 404 of a missing document is
// likewise taken out before the status test.
void GestorCuentas::_tratar_respuesta(const Envio& envio, long estado, const std::string& cuerpo) {
    const nlohmann::json j = leer_cuerpo(cuerpo);
    if (envio.paso == Paso::Seudonimo) {
        _respuesta_seudonimo(envio, estado, j);
        return;
    }
    if (envio.paso == Paso::LeerJugador && estado == 404) {
        _examinar_documento({}, false);
        return;
    }
    if (estado < 200 || estado > 299) {
        _tratar_error(envio, codigo_de_error(j));
        return;
    }
    switch (envio.paso) {
        case Paso::Registro:
        case Paso::Entrar:
        case Paso::Renovar: {
            const std::optional<Concesion> c = leer_concesion(j, envio.paso == Paso::Renovar);
            if (!c) {
                engine::log_warn(TAG, _clave_paso(envio.paso) +
                                          ": the reply lacks the session's fields");
                _avisar_error(_t("generico"));
                return;
            }
            // Stored before the next request is built, since both follow-ups read _token, and the
            // document's address reads uid.
            _guardar_tokens(*c);
            if (envio.paso == Paso::Renovar && envio.para_seudonimo) {
                _enviar_seudonimo(envio.seudonimo, true);
            } else {
                _leer_jugador();
            }
            return;
        }
        case Paso::LeerJugador: {
            const DocumentoJugador doc = leer_documento(j);
            _examinar_documento(doc.seudonimo, doc.confirmado);
            return;
        }
        case Paso::Recuperar:
            ocupado = false;
            correo_recuperacion_enviado.emit();
            return;
        default:
            return;
    }
}

// Turns the lifetime into a moment on the local clock: a grant of 3600 s received at 1000 expires
// at 4600. The renewal token may differ from the one used, so it is saved at every grant; the
// access token is not written to disk.
void GestorCuentas::_guardar_tokens(const Concesion& c) {
    uid = c.uid;
    _token = c.token;
    _token_renovacion = c.renovacion;
    _token_vence = engine::OS::of(tree()).unix_time() + static_cast<double>(c.segundos);
    _sesion().guardar(uid, _token_renovacion);
}

// Decides how a sign-in ends. Only a confirmed name completes the session; a missing one opens the
// panel with an empty field and no message.
void GestorCuentas::_examinar_documento(const std::string& seudonimo_guardado, bool confirmado) {
    if (!seudonimo_guardado.empty() && confirmado) {
        seudonimo = seudonimo_guardado;
        _terminar_sesion();
    } else if (!seudonimo_guardado.empty()) {
        _enviar_seudonimo(seudonimo_guardado, false);  // stored but never confirmed: once more
    } else {
        _mostrar_panel_seudonimo({}, {});
    }
}

void GestorCuentas::_respuesta_seudonimo(const Envio& envio, long estado, const nlohmann::json& j) {
    ++_numero_envio;  // a notice timer still running for this send does nothing now
    const RespuestaSeudonimo r = leer_respuesta_seudonimo(estado, j, envio.seudonimo);
    switch (r.tipo) {
        case RespuestaSeudonimo::Tipo::YaTiene:
        case RespuestaSeudonimo::Tipo::Aceptado:
            // The name is taken from the reply, which for an account that already has one need not
            // be the name just sent. It is set before _terminar_sesion, because the signal passes
            // it on.
            seudonimo = r.seudonimo;
            _terminar_sesion();
            if (r.verificar) {
                _verificar_correo();
            }
            return;
        case RespuestaSeudonimo::Tipo::SinCuenta:
            // Closed first and reported second, so the window handles the closed session before it
            // receives the message. The same order is used in _tratar_error.
            cerrar_sesion();
            _avisar_error(_t("sesion_termino"));
            return;
        case RespuestaSeudonimo::Tipo::Rechazado:
            _fallo_seudonimo(envio.seudonimo, _texto_motivo(r.motivo));
            return;
    }
}

void GestorCuentas::_tratar_error(const Envio& envio, const std::string& codigo) {
    engine::log_warn(TAG, _clave_paso(envio.paso) + ": refused" +
                              (codigo.empty() ? "" : " (" + codigo + ")"));
    // Only a renewal refused with a code that ends the session discards the stored token. Other
    // refusals keep it, so a later attempt can still recover the session.
    if (envio.paso == Paso::Renovar && codigo_termina_sesion(codigo)) {
        cerrar_sesion();
        _avisar_error(_t("sesion_termino"));
        return;
    }
    _avisar_error(_t(clave_de_codigo(codigo)));
}

// Handles requests that got no usable answer or were never sent. No branch closes the session, so
// a player without a connection keeps the stored token. Whatever was carrying a name, including a
// renewal made for one, returns to the pseudonym panel with that name; the rest show the general
// connection message.
void GestorCuentas::_al_fallar_conexion(const Envio& envio) {
    switch (envio.paso) {
        case Paso::Despertar:
        case Paso::VerificarCorreo:
            return;
        case Paso::Seudonimo:
            _fallo_seudonimo(envio.seudonimo, _t("no_disponible"));
            return;
        case Paso::Renovar:
            if (envio.para_seudonimo) {
                _fallo_seudonimo(envio.seudonimo, _t("no_disponible"));
                return;
            }
            break;
        default:
            break;
    }
    _avisar_error(_t("internet"));
}

void GestorCuentas::_fallo_seudonimo(const std::string& texto, const std::string& mensaje) {
    ocupado = false;
    // Silences the waiting notice of the failed send, which would otherwise still match its number
    // if the player tried nothing else.
    ++_numero_envio;
    _mostrar_panel_seudonimo(texto, mensaje);
}

// Ends the chain while waiting for the player: ocupado is released so elegir_seudonimo can run,
// but sesion_activa is left alone, as the name is not settled. It releases the flag even when the
// window is gone.
void GestorCuentas::_mostrar_panel_seudonimo(const std::string& texto, const std::string& mensaje) {
    ocupado = false;
    if (VentanaCuenta* v = ventana()) {
        v->mostrar_panel_seudonimo(texto, mensaje);
    }
}

void GestorCuentas::_terminar_sesion() {
    // Both fields are set before the signal, so a listener sees an active session and may start
    // another operation at once.
    ocupado = false;
    sesion_activa = true;
    sesion_iniciada.emit(uid, seudonimo);
}

void GestorCuentas::_avisar_error(const std::string& mensaje) {
    // Released before the signal for the same reason. This also ends the running operation, so
    // call it only when no request of that operation is still awaited.
    ocupado = false;
    error_cuenta.emit(mensaje);
}

// Words for the log lines. There is no default branch, so a compiler with the usual switch warning
// can point out a new step that lacks its word.
std::string GestorCuentas::_clave_paso(Paso paso) const {
    switch (paso) {
        case Paso::Registro:
            return "registro";
        case Paso::Entrar:
            return "entrar";
        case Paso::Recuperar:
            return "recuperar";
        case Paso::VerificarCorreo:
            return "verificar_correo";
        case Paso::Renovar:
            return "renovar";
        case Paso::LeerJugador:
            return "leer_jugador";
        case Paso::Seudonimo:
            return "seudonimo";
        case Paso::Despertar:
            return "despertar";
    }
    return {};
}

}  // namespace zrv
