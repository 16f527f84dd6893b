// zrv_jugador: one player of a multiplayer race, headless. It boots the game as the game boots
// (classes, singletons, the shipped race scene), runs it at a fixed step of 1/60 s paced to
// real time (or faster with --ritmo), creates or joins a race through the entry points the
// challenge panel's buttons call, plays a scripted rider and prints one line per event:
//
//     <seconds of game time> <event>
//
// The events are the challenge's own lines and what the driver sees happen: the role, the race
// received and ready, the start, the position messages per second, the finishing order of the
// result board in host numbering, and leaving. It exits 0 once its result board is up (or, with
// --salir-a, once it has left), 1 when the challenge ends it first, 3 on its time limit.
#include "Arranque.h"
#include "director/Jockey.h"
#include "menus/PantallaInicio.h"
#include "menus/SelectorDistancias.h"
#include "online/DesafioMultijugador.h"
#include "online/ReglasDesafio.h"
#include "race/GestorNivel.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/net/Multiplayer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/storage/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <chrono>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

// Plays one rider without a window: main reads the options, and Jugador::correr boots the
// application and steps it frame by frame. In each frame guion acts as the player through the
// stages in etapa_, the game runs its own frame, and observar compares the challenge with what it
// last saw and prints the changes. The two share largada_, which observar sets and guion reads to
// leave the lobby and time the exit. Both can set fin_ and salida_, which correr turns into the
// end of the run and its exit status.
constexpr const char* USO =
    "uso: zrv_jugador --anfitrion|--invitado --lan|--internet [opciones]\n"
    "  --direccion IP          invitado en la red local: la direccion escrita (si no, la primera\n"
    "                          carrera que se oiga)\n"
    "  --codigo CODIGO         invitado por internet\n"
    "  --archivo-codigo RUTA   anfitrion: escribe ahi el codigo; invitado: lo lee de ahi\n"
    "  --servidor HOST:PUERTO  --ca PEM\n"
    "  --puerto-juego N  --puerto-busqueda N  --anuncio IP\n"
    "  --jugadores N           anfitrion: pulsa CORRER cuando hay N personas listas\n"
    "  --sin-ia  --carrera ETIQUETA (\"1100m\", \"800m\", ...)\n"
    "  --arreo HZ  --latigo HZ toques por segundo durante la carrera\n"
    "  --salir-a S             sale (cierra el juego) S segundos despues de la largada\n"
    "  --ritmo K               segundos de juego por segundo real (1)\n"
    "  --segundos S            limite en segundos reales (120)\n"
    "  --usuario CARPETA       carpeta del jugador\n"
    "  --todo                  tambien las demas lineas del juego\n";

// The defaults stand for whatever the command line leaves out. A negative salir_a means the player
// stays to the end, and a rate of 0 for arreo or latigo sends no taps.
struct Opciones {
    bool anfitrion = false;
    bool invitado = false;
    bool lan = false;
    bool internet = false;
    std::string direccion;
    std::string codigo;
    std::string archivo_codigo;
    std::string servidor;
    std::string ca;
    int puerto_juego = 45100;
    int puerto_busqueda = 45101;
    std::string anuncio = "255.255.255.255";
    int jugadores = 2;
    bool sin_ia = false;
    std::string carrera;
    double arreo = 0.0;
    double latigo = 0.0;
    double salir_a = -1.0;
    double ritmo = 1.0;
    double segundos = 120.0;
    std::string usuario;
    bool todo = false;
};

// Succeeds if the whole text is a number, so "12x" and "" are both refused. out may have been
// written even when the result is false, so it must not be used then.
template <class T>
bool numero(const char* texto, T& out) {
    const std::string_view t = texto;
    if constexpr (std::is_floating_point_v<T>) {
        char* fin = nullptr;
        out = static_cast<T>(std::strtod(texto, &fin));
        // strtod leaves fin at the start of the text when nothing converts. For an empty text the
        // start is also the end, so emptiness needs its own test.
        return fin == texto + t.size() && !t.empty();
    } else {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        // from_chars stops at the first character that does not belong to the number, so p short
        // of the end means trailing text. A value too large for the type is reported in ec.
        return ec == std::errc() && p == t.data() + t.size();
    }
}

// Options are read in order, and a repeated one keeps its last value. On false, o may be partly
// filled; main then prints the usage and stops.
bool leer_opciones(int argc, char** argv, Opciones& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Moves i onto the value so that the loop does not read it as an option: for "--jugadores
        // 3" at i = 1 it returns argv[2], and the loop goes on at 3. It gives null at the end of
        // the line.
        auto valor = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--anfitrion") {
            o.anfitrion = true;
        } else if (a == "--invitado") {
            o.invitado = true;
        } else if (a == "--lan") {
            o.lan = true;
        } else if (a == "--internet") {
            o.internet = true;
        } else if (a == "--sin-ia") {
            o.sin_ia = true;
        } else if (a == "--todo") {
            o.todo = true;
        } else {
            const char* v = valor();
            if (v == nullptr) {
                return false;
            }
            bool bien = true;
            if (a == "--direccion") {
                o.direccion = v;
            } else if (a == "--codigo") {
                o.codigo = v;
            } else if (a == "--archivo-codigo") {
                o.archivo_codigo = v;
            } else if (a == "--servidor") {
                o.servidor = v;
            } else if (a == "--ca") {
                o.ca = v;
            } else if (a == "--puerto-juego") {
                bien = numero(v, o.puerto_juego);
            } else if (a == "--puerto-busqueda") {
                bien = numero(v, o.puerto_busqueda);
            } else if (a == "--anuncio") {
                o.anuncio = v;
            } else if (a == "--jugadores") {
                bien = numero(v, o.jugadores) && o.jugadores >= 2;
            } else if (a == "--carrera") {
                o.carrera = v;
            } else if (a == "--arreo") {
                bien = numero(v, o.arreo);
            } else if (a == "--latigo") {
                bien = numero(v, o.latigo);
            } else if (a == "--salir-a") {
                bien = numero(v, o.salir_a);
            } else if (a == "--ritmo") {
                // correr divides by ritmo, so 0 is refused. The comparison is also false for the
                // nan that strtod accepts.
                bien = numero(v, o.ritmo) && o.ritmo > 0.0;
            } else if (a == "--segundos") {
                bien = numero(v, o.segundos) && o.segundos > 0.0;
            } else if (a == "--usuario") {
                o.usuario = v;
            } else {
                return false;
            }
            if (!bien) {
                return false;
            }
        }
    }
    // On bools, != is an exclusive or: exactly one of host and guest, and exactly one of the two
    // networks. Both or neither is an error.
    return o.anfitrion != o.invitado && o.lan != o.internet;
}

// The player at the keyboard: taps of a key at a steady rate, as key events the next frame
// dispatches (the up arrow urges, the space bar whips).
struct Toques {
    std::int32_t tecla = 0;
    double por_segundo = 0.0;
    double acumulado = 0.0;
    bool apretado = false;

    // A tap spans two calls: the press goes out in one frame and the release in the next. The
    // release comes first, so the key is let go even in a frame that presses it again.
    void paso(engine::Input& entrada, double delta) {
        if (apretado) {
            entrada.push_event(engine::InputEvent::key_event(tecla, false));
            apretado = false;
        }
        if (por_segundo <= 0.0) {
            return;
        }
        // Taking 1 away instead of clearing keeps the remainder, so the mean rate holds. At 25
        // taps per second each step of 1/60 s adds about 0.417; the third call reaches 1.25,
        // presses, and carries 0.25 over. With one press per call at most, the rate tops out at 60
        // per second.
        acumulado += delta * por_segundo;
        if (acumulado >= 1.0) {
            acumulado -= 1.0;
            entrada.push_event(engine::InputEvent::key_event(tecla, true));
            apretado = true;
        }
    }
};

// Owns the application and the whole state of the run. It is built once, and correr is called once
// on it.
class Jugador {
public:
    // Members are initialized in the order they are declared, op_ before app_, so opciones_app
    // reads options that have already been moved in. Swapping the two declarations would break
    // this.
    explicit Jugador(Opciones o) : op_(std::move(o)), app_(opciones_app(op_)) {}

    int correr();

private:
    // Runs while the arguments of app_ are prepared, so the game's classes are registered before
    // the Application constructor starts.
    static engine::ApplicationOptions opciones_app(const Opciones& o) {
        zrv::registrar_clases();
        engine::ApplicationOptions a;
        a.user_dir = o.usuario;
        a.manual_clock = true;  // the game's clock is its frames: 1/60 s each
        return a;
    }

    // Flushed line by line, so a program reading this output through a pipe sees each event as it
    // happens.
    void evento(const std::string& texto) {
        std::printf("%9.3f %s\n", tiempo_, texto.c_str());
        std::fflush(stdout);
    }

    // The node must already be under the root. The first call comes from configurar, which correr
    // runs after crear_singletons.
    zrv::DesafioMultijugador& desafio() {
        return *app_.tree().root().get_node_as<zrv::DesafioMultijugador>("DesafioMultijugador");
    }
    engine::Node* escena() { return app_.tree().current_scene(); }
    // Null while there is no current scene or the scene has no such node; both callers test for
    // it.
    engine::PathFollow3D* propio() {
        return escena() != nullptr ? escena()->get_node_as<engine::PathFollow3D>("TrackPath/Enrutador_Caballo1") : nullptr;
    }

    void configurar();
    void guion(double delta);
    void observar(double delta);
    void elegir_carrera();
    void pulsar_encontrada();
    std::optional<std::string> codigo_escrito();

    Opciones op_;
    engine::Application app_;
    // Seconds of game time, advanced by one fixed step per frame and independent of the wall
    // clock.
    double tiempo_ = 0.0;
    // The stage of guion. The path is 0, 1 (for a host with a chosen race), 2, 5 (for a guest on
    // the local network without an address), 3, 4.
    int etapa_ = 0;
    // Negative until observar sees the start screen close; the sign is the test for a race that
    // has begun.
    double largada_ = -1.0;  // game time of the start
    Toques arreo_, latigo_;
    // What was last seen, so a change prints once.
    int rol_ = -1;
    bool conectado_ = false;
    int id_listo_ = -1;
    bool todos_listos_ = false;
    bool pantalla_ = true;
    int posiciones_ = 0;
    double reloj_otro_ = 0.0;  // s, the other program's clock at the last count
    double segundo_ = 0.0;
    bool tabla_ = false;
    // Game time at which correr ends the run, negative while no end is set. In observar the first
    // cause wins, because both places there test the sign before writing.
    double fin_ = -1.0;
    // Written together with fin_ and returned once that time comes. The time limit returns its own
    // 3.
    int salida_ = 3;
    bool salio_ = false;
    bool codigo_escrito_ = false;
    // Id of the scene in which the race button was pressed; a different id afterwards shows that
    // the scene was reloaded.
    engine::ObjectId escena_antes_ = 0;
    double recorrido_al_salir_ = 0.0;
};

// Called after the singletons exist and before the scene starts, so the challenge has its ports,
// server and addresses when the scene loads.
void Jugador::configurar() {
    zrv::DesafioMultijugador& d = desafio();
    d.mostrar_multijugador = true;
    d.puerto_juego = op_.puerto_juego;
    d.puerto_busqueda = op_.puerto_busqueda;
    d.direccion_anuncio = op_.anuncio;
    // Without --servidor the challenge keeps the server it already has.
    if (!op_.servidor.empty()) {
        d.servidor_internet = op_.servidor;
    }
    d.archivo_ca = op_.ca;
    arreo_ = Toques{engine::key::Up, op_.arreo};
    latigo_ = Toques{engine::key::Space, op_.latigo};
}

// Finds the button whose caption equals --carrera exactly, so "1100" does not match "1100m", and
// presses it as the player would.
void Jugador::elegir_carrera() {
    auto* selector = escena() != nullptr ? escena()->get_node_as<zrv::SelectorDistancias>("SelectorDistancias") : nullptr;
    if (selector == nullptr) {
        return;
    }
    for (const auto& ref : selector->botones) {
        if (engine::ui::Button* b = ref.get(); b != nullptr && b->text() == op_.carrera) {
            // Saved before the press, since stage 1 of guion compares it with the id found after
            // the wait to tell a reload from a locked distance.
            escena_antes_ = escena()->id();
            b->activate();  // reloads at the end of the frame, unless the distance is locked
            return;
        }
    }
    evento("no hay carrera " + op_.carrera);
}

// Takes the first usable button in the panel's list, so with several races found the one listed
// first is joined.
void Jugador::pulsar_encontrada() {
    zrv::PanelDesafio* panel = desafio().panel();
    engine::ui::BoxContainer* lista = panel != nullptr ? panel->encontradas.get() : nullptr;
    if (lista == nullptr) {
        return;
    }
    for (const auto& hijo : lista->children()) {
        // Children that are not buttons are passed over, and so are buttons waiting to be deleted,
        // which can still be in the list.
        if (auto* b = dynamic_cast<engine::ui::Button*>(hijo.get()); b != nullptr && !b->is_queued_for_deletion()) {
            evento("pulsa " + b->text());
            b->activate();
            return;
        }
    }
}

// A code given with --codigo wins over the file. No value means that there is no code yet, not
// that the run has failed.
std::optional<std::string> Jugador::codigo_escrito() {
    if (!op_.codigo.empty()) {
        return op_.codigo;
    }
    std::optional<std::string> texto = engine::read_file(op_.archivo_codigo);
    if (!texto) {
        return std::nullopt;
    }
    // The host writes the code with a newline after it, which must go before the code is used. A
    // file of nothing but blanks counts as not written yet.
    std::string c = engine::ui::strip_edges(*texto);
    return c.empty() ? std::nullopt : std::optional<std::string>(c);
}

// The player's hands: the panel's buttons in order, then the race.
void Jugador::guion(double delta) {
    zrv::DesafioMultijugador& d = desafio();
    // One stage runs per frame, and a stage that is still waiting returns without changing etapa_,
    // so it is tried again in the next frame.
    switch (etapa_) {
        case 0:  // the start screen is up
            if (tiempo_ < 0.2) {
                return;
            }
            if (op_.anfitrion && !op_.carrera.empty()) {
                elegir_carrera();
                etapa_ = 1;
                return;
            }
            etapa_ = 2;
            return;
        case 1:  // the chosen race is loading
            // The press came at about 0.2 s, so the reload has some 0.8 s of game time before the
            // scene ids are compared.
            if (tiempo_ < 1.0) {
                return;
            }
            evento(escena()->id() != escena_antes_ ? "elige la carrera " + op_.carrera
                                                   : "la carrera " + op_.carrera + " esta cerrada en este perfil");
            etapa_ = 2;
            return;
        case 2:
            if (op_.anfitrion) {
                op_.lan ? d._crear_carrera() : d._crear_carrera_internet();
                // --sin-ia takes effect if the role is already ANFITRION when the create call
                // returns.
                if (op_.sin_ia && d._rol == zrv::DesafioMultijugador::ANFITRION) {
                    d._cambiar_ia();
                }
                evento(op_.lan ? "crea la carrera en la red local" : "crea la carrera por internet, codigo " + d._codigo);
                etapa_ = 3;
            } else if (op_.lan && !op_.direccion.empty()) {
                evento("conecta con " + op_.direccion);
                d._conectar(op_.direccion);
                etapa_ = 3;
            } else if (op_.lan) {
                evento("busca carreras");
                d._mostrar_unirse();
                // While there is no code the stage stays at 2 and the file is read again each
                // frame, so a guest may be started before its host. The time limit in correr ends
                // a wait that lasts too long.
                etapa_ = 5;
            } else if (std::optional<std::string> c = codigo_escrito()) {
                evento("entra con el codigo " + *c);
                d._entrar_con_codigo(*c);
                etapa_ = 3;
            }
            return;
        case 5:  // listening for a beacon
            if (!d._encontrados.empty()) {
                pulsar_encontrada();
                etapa_ = 3;
            }
            return;
        case 3:  // in the lobby
            // The code is handed out once the room exists, as a player reads it off the screen.
            if (op_.anfitrion && op_.internet && !op_.archivo_codigo.empty() && !codigo_escrito_ &&
                engine::Multiplayer::of(app_.tree()).unique_id() == engine::MultiplayerPeer::HOST_ID) {
                // Guests poll this file, and any text they find in it is taken as the code, so it
                // has to appear complete in one go.
                engine::write_file_atomic(op_.archivo_codigo, d._codigo + "\n");
                codigo_escrito_ = true;
                evento("sala abierta, codigo " + d._codigo);
            }
            // Tried every frame until the press goes through: a missing start screen or a disabled
            // button leaves the stage at 3.
            if (op_.anfitrion && d._todos_listos() && d.personas() >= op_.jugadores) {
                zrv::PantallaInicio* p = escena()->get_node_as<zrv::PantallaInicio>("PantallaInicio");
                if (engine::ui::Button* correr = p != nullptr ? p->boton_partida.get() : nullptr;
                    correr != nullptr && !correr->is_disabled()) {
                    evento("pulsa PARTIDA con " + std::to_string(d.personas()) + " personas");
                    correr->activate();
                    etapa_ = 4;
                }
            } else if (!op_.anfitrion && largada_ >= 0.0) {
                // A guest has no button to press and follows the start that observar notes. As
                // observar runs after guion, the taps begin one frame later.
                etapa_ = 4;
            }
            return;
        case 4: {  // racing
            engine::Input& entrada = app_.tree().input();
            arreo_.paso(entrada, delta);
            latigo_.paso(entrada, delta);
            // The host reaches this stage on pressing the button, before the start is noted, so
            // largada_ has to be tested too. With --salir-a 5 and a start at 12 s, the player
            // leaves at 17 s. salio_ makes this happen once and keeps observar from reporting the
            // exit as a lost challenge.
            if (op_.salir_a >= 0.0 && largada_ >= 0.0 && tiempo_ - largada_ >= op_.salir_a && !salio_) {
                salio_ = true;
                evento("cierra el juego");
                fin_ = tiempo_;
                salida_ = 0;
            }
            return;
        }
        default:
            return;
    }
}

// What the player sees happen.
void Jugador::observar(double delta) {
    zrv::DesafioMultijugador& d = desafio();
    // rol_ starts at -1, so the first role is printed as a change. The test for a positive rol_
    // below keeps that first reading from counting as having left a challenge.
    if (d._rol != rol_) {
        if (rol_ > 0 && d._rol == zrv::DesafioMultijugador::NADA && !salio_) {
            evento("fuera del desafio: " + (d.aviso().empty() ? std::string("(sin aviso)") : d.aviso()));
            if (fin_ < 0.0) {
                fin_ = tiempo_ + 2.0;  // the scene keeps running a moment; then the process ends
                salida_ = 1;
                // Keeps the horse's place on the track at this moment; correr compares it when the
                // run ends to say whether the race went on without the challenge.
                if (engine::PathFollow3D* uno = propio()) {
                    recorrido_al_salir_ = uno->progress();
                }
            }
        }
        rol_ = d._rol;
        evento("rol " + std::to_string(rol_));
    }
    if (d._conectado != conectado_) {
        conectado_ = d._conectado;
        if (conectado_) {
            evento("conectado");
        }
    }
    // id_listo_ holds the last race announced, so each new race id prints one line. A guest also
    // waits until _cfg has content, which the host does not need.
    if (d._escena_lista && d._rol != zrv::DesafioMultijugador::NADA && id_listo_ != d._id_carrera &&
        (d._rol == zrv::DesafioMultijugador::ANFITRION || !d._cfg.empty())) {
        id_listo_ = d._id_carrera;
        evento("escena lista para la carrera " + std::to_string(id_listo_) + " como caballo " +
               std::to_string(d._mi_numero));
    }
    if (d._rol == zrv::DesafioMultijugador::ANFITRION && d._todos_listos() != todos_listos_) {
        todos_listos_ = d._todos_listos();
        evento(todos_listos_ ? "todos listos (" + std::to_string(d.personas()) + " personas)" : "alguien carga");
    }
    // pantalla_ starts true, so the first change seen is the start screen closing. With a role
    // held, that marks the start; if the screen returns and closes again, largada_ is set anew.
    const bool pantalla = d.hay_pantalla_inicio();
    if (pantalla != pantalla_) {
        pantalla_ = pantalla;
        if (!pantalla && d._rol != zrv::DesafioMultijugador::NADA) {
            largada_ = tiempo_;
            segundo_ = 0.0;
            posiciones_ = d.posiciones_recibidas();
            evento("arranca la cuenta");
        }
    }
    if (largada_ >= 0.0 && !tabla_) {
        // Counts game time, so a line is due every 60 frames or so, whatever the pace. Counting
        // stops when the result board is up.
        segundo_ += delta;
        if (segundo_ >= 1.0) {
            // Counted against the sender's own clock, carried in its messages, so the rate
            // reads true whichever of the two programs runs behind.
            const int ahora = d.posiciones_recibidas();
            const double reloj = d._remotos.empty() ? 0.0 : d._remotos.begin()->second.t;
            // A rate needs two readings, so the first one is just stored, and a clock that has not
            // moved on prints nothing. If the count goes from 40 to 60 while the other clock goes
            // from 10.00 to 11.00, the line says 20 in 1.00 s.
            if (reloj_otro_ > 0.0 && reloj > reloj_otro_) {
                char linea[96];
                std::snprintf(linea, sizeof linea, "posiciones: %d en %.2f s del otro", ahora - posiciones_,
                              reloj - reloj_otro_);
                evento(linea);
            }
            posiciones_ = ahora;
            reloj_otro_ = reloj;
            segundo_ -= 1.0;
        }
    }
    engine::Node* e = escena();
    auto* jockey = e != nullptr ? e->get_node_as<zrv::Jockey>("TrackPath/Enrutador_Caballo1/Jockey") : nullptr;
    // The player's own jockey having text for the board is the sign that the board is up; tabla_
    // keeps this to one report.
    if (!tabla_ && jockey != nullptr && !jockey->texto_de_tabla().empty()) {
        tabla_ = true;
        std::string orden;
        if (auto* g = app_.tree().root().get_node_as<zrv::GestorNivel>("GestorNivel")) {
            for (zrv::Corredor* c : g->obtener_orden_llegada_congelado()) {
                if (c == nullptr) {
                    continue;
                }
                // The number is what follows the fixed prefix of the node's name:
                // "Enrutador_Caballo3" gives 3. The names must begin with that prefix, since its
                // length is skipped without looking at it. numero_local then converts the number
                // using this player's own.
                const int local = std::atoi(c->name().c_str() + std::string("Enrutador_Caballo").size());
                orden += (orden.empty() ? "" : " ") + std::to_string(zrv::numero_local(local, d._mi_numero));
            }
        }
        evento("tabla: puesto " + std::to_string(jockey->posicion_llegada) + ", orden " + orden);
        // If the challenge was lost before the board came up, the end and its status 1 are already
        // set, and the board leaves them alone.
        if (fin_ < 0.0) {
            fin_ = tiempo_ + 3.0;  // stay a moment, so the others see this horse finish too
            salida_ = 0;
        }
    }
}

// The order of the boot matters: the log sink goes in before the singletons are created, so their
// lines are caught, and configurar needs those singletons but must come before the scene starts.
int Jugador::correr() {
    zrv::preparar_aplicacion(app_);
    app_.tree().set_service<engine::Renderer>(std::make_shared<engine::NullRenderer>());
    const bool todo = op_.todo;
    engine::set_log_sink([this, todo](engine::LogLevel, std::string_view linea) {
        if (todo || linea.starts_with("[ZRV-Desafio]") || linea.starts_with("[Net]")) {
            evento(std::string(linea));
        }
    });
    zrv::crear_singletons(app_);
    configurar();
    app_.start("PistaDeCarrera");
    constexpr double PASO = 1.0 / 60.0;
    const auto inicio = std::chrono::steady_clock::now();
    for (long cuadro = 0;; ++cuadro) {
        // The limit is in real seconds, so a run whose race never starts still ends. It is tested
        // between frames and comes before the planned end.
        const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        if (real > op_.segundos) {
            evento("se acabo el tiempo");
            return 3;
        }
        if (fin_ >= 0.0 && tiempo_ >= fin_) {
            if (salida_ == 1 && largada_ >= 0.0) {
                engine::PathFollow3D* uno = propio();
                // The exact comparison is meant: a horse that has not moved keeps the very same
                // value, so any difference shows that the race advanced. A paused tree counts as
                // stopped even so.
                const bool sigue = uno != nullptr && uno->progress() != recorrido_al_salir_ && !app_.tree().paused();
                evento(sigue ? "la carrera sigue" : "la carrera se paro");
            }
            evento(salida_ == 0 ? "fin" : "fin (dejo el desafio)");
            return salida_;
        }
        // The order gives each step its effect in the same pass: key events pushed by guion are
        // there for the frame that follows, and observar stamps what it sees with the time already
        // advanced.
        guion(PASO);
        app_.tree().frame(PASO);
        tiempo_ += PASO;
        observar(PASO);
        // Paced: the game clock runs `ritmo` times the wall clock.
        const auto meta = inicio + std::chrono::duration<double>(tiempo_ / op_.ritmo);
        // The target is reckoned from the start of the run, not from the last frame, so time lost
        // in a slow frame is made up: a target already past does not wait. With --ritmo 4, game
        // second 8 is due 2 real seconds after the start.
        std::this_thread::sleep_until(meta);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Opciones o;
    if (!leer_opciones(argc, argv, o)) {
        std::fputs(USO, stderr);
        return 2;
    }
    // By default, writing to a connection or pipe that the other end has closed would kill the
    // process; ignored, the signal leaves the write to fail with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    Jugador j(std::move(o));
    const int r = j.correr();
    // The sink holds a pointer to j, which is destroyed when main returns, so it is removed first;
    // a line logged during that teardown must not reach it.
    engine::set_log_sink({});
    return r;
}
