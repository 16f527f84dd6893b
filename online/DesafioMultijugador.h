// The multiplayer challenge: several players, each on their own machine, run one race, one as
// the host (who created it) and the others as guests. A process-wide singleton at
// /root/DesafioMultijugador that survives every reload of the race scene, keeps running while
// the tree is paused and updates at priority 95, after the routers and the race director. It
// picks up each new race scene by the identity of its root, shares the host's race with every
// guest (configuration, fixed level, stall draw, AI flag), starts the race on every machine,
// keeps the other players' horses in step (positions 20 times a second, ghosts for the AI
// rivals of a race without them), plays their whip and urge and shows their silks, breed and
// coat. It talks over the local network (a UDP beacon and a reliable-UDP server) or through a
// room of the game server (a WebSocket relay), and shows its own panel on layer 120.
//
// Every remote procedure starts with `_r_` and checks, in this order, the receiver's role, the
// sender (a guest takes the host's calls only from peer 1; the host takes a guest's only from a
// peer holding a horse number), the race id, and then the type and range of every argument;
// anything else is dropped. Leaving from a network notification or a call is deferred to the
// end of the frame, so a transport is never closed inside its own notification.
#pragma once

#include "online/EstadoRemoto.h"
#include "online/MensajesDesafio.h"
#include "online/PanelDesafio.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/net/UdpSocket.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node3D;
class Path3D;
class PathFollow3D;
struct HttpResponse;
namespace ui {
class Button;
}
}  // namespace engine

namespace zrv {

class GestorNivel;
class Jockey;
class Jockey_Tripo_250926;
class PantallaInicio;
class Pelajes;
class RepartidorCaballos;

class DesafioMultijugador final : public engine::Node {
public:
    static constexpr int NADA = 0;
    static constexpr int ANFITRION = 1;
    static constexpr int INVITADO = 2;
    static constexpr int VERSION = 4;
    static constexpr std::array<const char*, 7> SEDAS = CAMPOS_SEDAS;

    // ---- Network -------------------------------------------------------------------------------
    int puerto_juego = 45100;
    int puerto_busqueda = 45101;
    std::string direccion_anuncio = "255.255.255.255";  // where the beacon goes (tests: loopback)
    int envios_por_segundo = 20;  // own position messages; 0 or less sends none
    int maximo_jugadores = 12;    // people in one race, host included
    bool abrir_firewall_en_windows = true;
    std::string servidor_internet;  // host[:port] of the game server; none ships with the game
    std::string archivo_ca;  // certificate authorities for TLS; "" = the system's
    int letras_del_codigo = 5;
    double segundos_para_despertar = 90.0;

    // ---- Remote horses -------------------------------------------------------------------------
    double suavizado_posicion = 8.0;  // 1/s
    double suavizado_carril = 12.0;   // 1/s
    double adelanto_maximo = 0.25;    // s
    double salto_maximo = 40.0;       // m
    double carril_fantasma = -1500.0;  // m, where ghosts are parked
    double segundos_arreo_otro_jugador = 0.6;
    double gestos_por_segundo = 20.0;  // most gestures a guest has relayed per second

    // ---- Panel ---------------------------------------------------------------------------------
    bool mostrar_multijugador = false;  // the game turns it on in its service settings
    std::string archivo_fuente = "FuenteZRV";
    std::string texto_sin_ia = "SIN IA";
    bool boton_debajo_de_distancias = true;
    int separacion_debajo = 6;      // px
    int separacion_boton_ia = 8;    // px
    // Texts, sizes, places and colours of the panel, tunables by their own names
    // (texto_boton, tamano_boton, color_borde, ...).
    AspectoPanel aspecto;
    double segundos_aviso_temporal = 4.0;
    bool mostrar_diagnostico = true;

    // The build supplies the game server and whether the challenge shows (see README).

    // ---- State (others read `_rol`) -----------------------------------------------------------
    int _rol = NADA;
    bool _conectado = false;
    int _mi_numero = 1;
    int _id_carrera = 0;
    bool _con_ia = true;
    std::vector<int> _humanos{1};
    std::map<int, int> _numero_de_peer;  // host: peer id -> horse number
    std::map<int, int> _listos;          // host: peer id -> race id last reported ready
    engine::Dictionary _cfg;             // guest: the last race config message
    engine::Dictionary _puestos_invitado;
    int _nivel_previo = 0;
    std::map<int, engine::Ref<engine::PathFollow3D>> _nodos;  // local horse number -> router
    bool _rechazando = false;
    engine::ObjectId _id_escena = 0;
    int _espera_escena = 0;
    bool _escena_lista = false;
    double _t_envio = 0.0;
    bool _modo_internet = false;
    std::string _codigo;
    bool _despertando = false;
    std::string _motivo_cierre;
    std::vector<std::string> _encontrados;
    std::string _ips_texto;
    std::map<int, EstadoRemoto> _remotos;  // local horse number -> shown place
    std::map<int, engine::Dictionary> _sedas;  // horse number (host terms) -> looks
    engine::Dictionary _ultimas_sedas;

    static void bind_class(engine::ClassInfo<DesafioMultijugador>& clase);

    DesafioMultijugador();
    ~DesafioMultijugador() override;

    // ---- Entry points of the panel ------------------------------------------------------------
    void _crear_carrera();            // local network
    void _mostrar_unirse();           // listen for races on the local network
    void _conectar(const std::string& direccion);
    void _crear_carrera_internet();
    void _entrar_con_codigo(const std::string& texto);
    void _cambiar_ia();
    void _salir(const std::string& mensaje = "");
    void _al_pulsar_boton();  // the challenge button
    void _cerrar_panel();

    // ---- Queries -------------------------------------------------------------------------------
    bool _todos_listos() const;
    int _cuantos_listos() const;
    int personas() const { return static_cast<int>(_humanos.size()); }
    bool hay_pantalla_inicio() const;
    engine::Dictionary _config_para(int numero);
    engine::Dictionary _mis_sedas() const;
    bool es_fantasma(const engine::Node& enrutador) const;
    const std::string& aviso() const { return _aviso; }  // "" when none runs
    const std::string& texto_de_estado() const { return _estado_texto; }
    PanelDesafio* panel() const { return _panel.get(); }
    int posiciones_recibidas() const { return _posiciones_recibidas; }  // accepted so far

    // One frame of the challenge, as _process runs it (benchmarks drive it directly).
    void paso(double delta);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

private:
    struct Apagado {
        engine::ObjectId nodo = 0;
        bool proceso = false;
        bool fisica = false;
        std::string animacion;  // the animation an animation player was playing
        double posicion = 0.0;
    };
    struct Fantasma {
        engine::Ref<engine::PathFollow3D> enrutador;
        std::vector<Apagado> apagados;
        double previo = 0.0;  // m, distance along the path last frame
    };
    struct SedasPuestas {
        bool raza = false;
        bool seda = false;
        bool pelaje = false;
        bool listo = false;
    };
    // The nodes of the current scene this component talks to, looked up once per scene.
    struct Vista {
        engine::ObjectId escena = 0;
        engine::Ref<PantallaInicio> pantalla;
        engine::Ref<engine::Node> selector;  // SelectorDistancias
        engine::Ref<engine::Path3D> pista;
        engine::Ref<engine::Node> camara;  // Camara_de_Partida
        engine::Ref<RepartidorCaballos> repartidor;
        engine::Ref<Pelajes> pelajes;
        engine::Ref<Jockey> jockey;
        engine::ObjectId pausa_de = 0;  // the pause button the row below was found from
        std::vector<engine::Ref<engine::ui::Button>> fila_pausa;
    };
    // A remote horse's rider as last found, with the model it rides in.
    struct Jinete {
        engine::Ref<engine::Node> nodo;
        engine::Ref<engine::Node3D> modelo;
        engine::Ref<Jockey_Tripo_250926> tripo;  // set for the game's own rider class
    };
    struct CuentaGestos {
        double desde = 0.0;  // s, start of the current second
        int cuantos = 0;
    };

    // Scene pick-up and lobby control
    void _revisar_escena();
    void _al_estar_lista_escena();
    std::vector<engine::PathFollow3D*> _enrutadores_de_la_escena() const;  // 1, 2, ... in order
    int _contar_caballos() const;
    void _al_entrar_nodo(engine::Node& nodo);
    void _actualizar_pantalla_inicio();
    void _fila_pausa(bool visible);
    void _entrar_modo_grupo();
    void _fijar_nivel_anfitrion();
    void _hacerse_anfitrion();
    void _hacerse_invitado();
    void _salir_luego(const std::string& mensaje);
    void _reiniciar_estado();

    // Network notifications
    void _registrar_procedimientos();
    void _al_conectar_peer(int id);
    void _al_desconectar_peer(int id);
    void _al_conectar_servidor();
    void _al_fallar_conexion();
    void _al_perder_servidor();
    void _al_cortarse(const std::string& mensaje_red_local);  // the link is gone: leave
    void _rehacer_humanos();
    engine::Array _lista_humanos() const;
    void _enviar_humanos();
    bool _hay_red() const;
    bool _de_anfitrion() const;
    std::optional<int> _numero_del_remitente() const;

    // Configuration, readiness, start
    void _enviar_config_a(int peer);
    void _enviar_config_a_todos();
    void _al_pulsar_correr();
    void _r_config(const engine::Array& args);
    void _r_listo(const engine::Array& args);
    void _r_humanos(const engine::Array& args);
    void _r_arrancar(const engine::Array& args);
    void _r_rechazado(const engine::Array& args);

    // Positions and ghosts
    void _enviar_posicion();
    void _r_estado_anfitrion(const engine::Array& args);
    void _r_estado_invitado(const engine::Array& args);
    void _guardar_estado(int n, double t, double off, double h);
    void _aplicar_remotos(double delta);
    void _aplicar_fantasmas();
    void _hacer_fantasma(engine::PathFollow3D& enrutador);
    void _quitar_fantasma(Fantasma& f);
    void _quitar_todos_los_fantasmas();
    void _mantener_fantasmas();
    void _encuadre_partida();
    double _largo_pista() const;
    double _ahora() const;

    // Local network
    void _crear_servidor_lan();
    void _paso_cortafuegos();
    void _abrir_anuncio();
    void _anunciar(double delta);
    void _leer_anuncios();
    void _cerrar_red_local();

    // Internet rooms
    void _despertar_servidor();
    void _al_despertar(const engine::HttpResponse& respuesta);
    void _conectar_internet();
    bool _internet_listo() const;
    void _guardar_motivo_cierre();

    // Panel
    void _construir_panel();
    void _actualizar_panel(double delta);
    void _colocar_bajo_distancias();
    void _avisar(const std::string& texto);
    void _poner_estado_panel(const std::string& texto);

    // Gestures and looks
    void _revisar_mis_gestos();
    void _enviar_gesto(const std::string& tipo);
    void _r_gesto_invitado(const engine::Array& args);
    void _r_gesto(const engine::Array& args);
    void _r_mis_sedas(const engine::Array& args);
    void _r_sedas(const engine::Array& args);
    void _hacer_gesto(int n, const std::string& tipo);
    void _mantener_gestos();
    void _revisar_mis_sedas(double delta);
    engine::Dictionary _tabla_sedas() const;
    void _enviar_sedas_a_todos();
    void _poner_sedas_pendientes();
    bool _poner_raza(engine::Node3D& enrutador, const std::string& raza);
    void _pintar_pelaje(engine::Node3D& enrutador, const engine::Color& color);
    Jinete* _jinete(int n);

    void _log(const std::string& texto) const;

    GestorNivel* _gestor() const;
    engine::Node* _escena() const;
    const Vista& _vista() const;  // refreshed when the current scene changes
    float _borde_de_lo_siguiente(const engine::ui::Rect2& franja, float desde) const;
    PantallaInicio* _pantalla() const;  // the start screen when present
    engine::PathFollow3D* _enrutador(int n) const;

    mutable Vista _vista_;
    engine::Random _rng;
    engine::Ref<PanelDesafio> _panel;
    std::unique_ptr<engine::UdpSocket> _udp_anuncio;
    double _t_anuncio = 0.0;
    std::unique_ptr<engine::UdpSocket> _udp_escucha;
    std::uint64_t _despertador = 0;  // the wake-up request's handle, 0 when none runs
    bool _esperando_cortafuegos = false;  // the firewall step runs; no second race meanwhile
    int _posiciones_recibidas = 0;
    std::vector<Fantasma> _fantasmas;
    std::optional<bool> _seguir_lote_original;
    std::map<int, SedasPuestas> _sedas_puestas;
    std::map<int, double> _arreo_hasta;  // local horse number -> local clock, s
    std::map<int, Jinete> _jinetes;  // local horse number -> rider
    std::map<int, CuentaGestos> _gestos_de_peer;
    double _t_revisar_sedas = 0.0;
    std::string _aviso;
    double _aviso_restante = 0.0;
    std::string _estado_texto;
    bool _panel_abierto = false;
};

}  // namespace zrv
