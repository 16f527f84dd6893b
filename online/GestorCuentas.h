// The player's account manager, a process-wide node: it creates accounts and signs players in
// at the hosted identity service, keeps them signed in across launches with the refresh token,
// reads the player's document to learn the confirmed pseudonym, and asks the game server to
// register a pseudonym. Its window (VentanaCuenta, built in code when the node is ready) is the
// only caller of its operations and the only listener of its notifications; nothing else in
// the game reads the session. It keeps running while the tree is paused, and every request
// completes on the main loop. One account operation runs at a time.
//
// The service addresses and the API key are settings: the tunables below, overridden by the
// [cuentas] section of servicios_zrv.cfg in the game's assets and then in the user folder.
// Without an API key accounts are off: no identity request is sent and the window does not open
// by itself. Plain http goes only to this machine (tests); every other address must be https.
#pragma once

#include "online/GestorCuentasSesion.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {
struct HttpRequest;
struct HttpResponse;
}  // namespace engine

namespace zrv {

class VentanaCuenta;
struct Concesion;

class GestorCuentas final : public engine::Node {
public:
    static constexpr const char* ARCHIVO_SESION = "cuenta_zrv.cfg";
    static constexpr const char* ARCHIVO_VENTANA = "ventana_cuenta_zrv.cfg";
    static constexpr double MARGEN_RENOVACION = 60.0;  // s: refresh before a pseudonym inside this
    static constexpr size_t TOPE_RESPUESTA = 256 * 1024;  // bytes of a reply body

    // ---- Service ----------------------------------------------------------------------------
    std::string api_key;  // sent as the query key `key`; "" = service off
    std::string id_proyecto = "zorventa";
    std::string url_servidor;  // the game server, scheme and host, no trailing slash
    std::string url_identidad = "https://identitytoolkit.googleapis.com";
    std::string url_token = "https://securetoken.googleapis.com";
    std::string url_base_datos = "https://firestore.googleapis.com";
    double tiempo_espera = 20.0;           // s, identity and database requests
    double tiempo_espera_servidor = 90.0;  // s, the game server's requests
    double segundos_aviso_espera = 4.0;    // s before a pending pseudonym shows "despertando"
    int seudonimo_minimo = 3;              // characters
    int seudonimo_maximo = 16;

    // ---- Window -----------------------------------------------------------------------------
    std::string idioma_forzado;  // "" = the system's language
    bool exigir_cuenta = true;   // no "play without an account"; signing out reopens the window
    bool mostrar_primera_vez = true;
    bool mostrar_siempre_en_prueba = false;
    int capa_ventana = 1000;
    std::string ruta_fuente = "Oswald.ttf/static/Oswald-Bold.ttf";
    std::string color_fondo_panel = "2b1215";
    std::string color_dorado = "d4af37";
    std::string color_plata = "c9d1d9";
    std::string color_campo = "160809";
    std::string color_borde_campo = "6b4a2a";
    std::string color_texto = "f5efe0";
    std::string color_texto_boton = "1c0a0d";
    std::string color_error = "ffb4a2";
    std::string color_exito = "a8e6a1";
    double oscurecer_fondo = 0.6;
    int ancho_panel = 900;  // px
    int alto_panel = 500;
    int alto_panel_seudonimo = 400;
    int ancho_columna_seudonimo = 520;
    int ancho_nota = 300;
    int ancho_mensaje = 400;
    int alto_campo = 48;
    int alto_boton = 60;
    int tamano_titulo = 38;
    int tamano_subtitulo = 26;
    int tamano_pestana = 22;
    int tamano_texto = 18;
    int tamano_campo = 20;
    int tamano_boton = 25;
    int tamano_nota = 17;
    double margen_pantalla = 0.96;

    // ---- State ------------------------------------------------------------------------------
    std::string uid;        // "" when signed out
    std::string seudonimo;  // the confirmed pseudonym, "" when none
    bool sesion_activa = false;
    bool ocupado = false;  // public operations are ignored meanwhile

    engine::Signal<const std::string&, const std::string&> sesion_iniciada;  // uid, seudonimo
    engine::Signal<> sesion_cerrada;
    engine::Signal<const std::string&> error_cuenta;  // already in the window's language
    engine::Signal<> correo_recuperacion_enviado;

    explicit GestorCuentas(std::string name = "GestorCuentas");
    ~GestorCuentas() override;
    static void bind_class(engine::ClassInfo<GestorCuentas>& clase);

    // ---- Operations (ignored while busy, but cerrar_sesion) ---------------------------------
    void registrar(const std::string& correo, const std::string& contrasena);
    void iniciar_sesion(const std::string& correo, const std::string& contrasena);
    void recuperar_sesion();  // only with a stored refresh token
    void elegir_seudonimo(const std::string& nuevo_seudonimo);
    void recuperar_contrasena(const std::string& correo);
    void cerrar_sesion();

    // ---- Window -----------------------------------------------------------------------------
    void abrir_ventana();
    void cerrar_ventana();
    VentanaCuenta* ventana() const;
    const std::string& idioma() const { return _idioma; }
    std::string _t(std::string_view clave) const;
    // The pseudonym rule with this node's lengths: the cleaned text, its reason ("" when it
    // keeps the rule) and that reason's text.
    std::string _limpiar_seudonimo(std::string_view texto) const;
    std::string _motivo_seudonimo(std::string_view limpio) const;
    std::string texto_regla_seudonimo(std::string_view texto) const;

    bool servicio_activo() const { return !api_key.empty(); }
    bool hay_renovacion() const { return !_token_renovacion.empty(); }

protected:
    void _ready() override;

private:
    enum class Paso {
        Registro,
        Entrar,
        Recuperar,
        VerificarCorreo,
        Renovar,
        LeerJugador,
        Seudonimo,
        Despertar
    };
    struct Envio {
        explicit Envio(Paso p) : paso(p) {}
        Paso paso;
        std::string seudonimo;        // Seudonimo, and Renovar made for a waiting pseudonym
        bool para_seudonimo = false;  // Renovar: a pseudonym waits for it
        std::uint64_t generacion = 0;
    };

    void _leer_servicios();
    void _cargar_sesion();
    SesionCuenta _sesion() const;
    bool _abrir_al_inicio() const;
    void _despertar();

    void _entrar_o_registrar(Paso paso, const std::string& correo, const std::string& contrasena);
    void _renovar(bool para_seudonimo, const std::string& seudonimo_pendiente);
    void _leer_jugador();
    void _enviar_seudonimo(const std::string& limpio, bool recien_renovado);
    void _verificar_correo();
    void _enviar(Envio envio, engine::HttpRequest peticion);
    void _al_completar(const Envio& envio, const engine::HttpResponse& respuesta);
    void _tratar_respuesta(const Envio& envio, long estado, const std::string& cuerpo);
    void _guardar_tokens(const Concesion& concesion);
    void _examinar_documento(const std::string& seudonimo_guardado, bool confirmado);
    void _respuesta_seudonimo(const Envio& envio, long estado, const nlohmann::json& respuesta);
    void _tratar_error(const Envio& envio, const std::string& codigo);
    void _al_fallar_conexion(const Envio& envio);
    void _fallo_seudonimo(const std::string& texto, const std::string& mensaje);
    void _terminar_sesion();
    void _avisar_error(const std::string& mensaje);
    void _mostrar_panel_seudonimo(const std::string& texto, const std::string& mensaje);
    std::string _texto_motivo(std::string_view motivo) const;
    std::string _clave_paso(Paso paso) const;
    std::string _url_identidad(std::string_view metodo) const;

    engine::Ref<VentanaCuenta> _ventana;
    std::string _idioma = "en";
    std::string _token;             // the ID token, in memory only
    std::string _token_renovacion;  // the refresh token
    double _token_vence = 0.0;      // s since 1970
    int _numero_envio = 0;          // tells the pending pseudonym apart from older ones
    std::uint64_t _generacion = 0;  // raised by every sign-out: older completions are dropped
    struct Pendiente {
        std::uint64_t manija;  // the HTTP client's handle
        Paso paso;
    };
    std::map<std::uint64_t, Pendiente> _pendientes;  // requests in flight, by our own count
    std::uint64_t _ultimo_envio = 0;
};

}  // namespace zrv
