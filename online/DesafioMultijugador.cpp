/*
 * Lets several people ride one race, with a host that hands out horse numbers, sends the race
 * settings and gives the start, over the local network (ENet plus UDP beacons) or through an
 * internet room (WebSocket). paso() notices scene changes, refreshes the panel and, once the scene
 * is ready, applies received positions, ghosts, looks and gestures before sending its own.
 * Incoming procedures check the role and the sender before changing state. Messages use the host's
 * horse numbers, while each machine shows its own rider as horse 1, so numero_local translates
 * between them. Positions, gestures and the start carry a race id, and those of another race are
 * dropped.
 */
#include "online/DesafioMultijugador.h"

#include "Caballos/ConLatigazo.h"
#include "Caballos/Jockey_Tripo_250926.h"
#include "Caballos/Pelajes.h"
#include "Caballos/TablaPelajes.h"
#include "director/Jockey.h"
#include "menus/PantallaInicio.h"
#include "online/ArchivoServicios.h"
#include "online/CortafuegosWindows.h"
#include "online/ReglasDesafio.h"
#include "race/ConfiguracionCarrera.h"
#include "race/EnrutadorCaballo.h"
#include "race/EnrutadorRival.h"
#include "race/GestorNivel.h"
#include "race/RepartidorCaballos.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/net/EnetMultiplayerPeer.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LocalAddresses.h"
#include "engine/net/Multiplayer.h"
#include "engine/net/WebSocketMultiplayerPeer.h"
#include "engine/os/OS.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ShaderMaterial.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/scene3d/Skeleton3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Control.h"
#include "engine/ui/Text.h"
#include "engine/ui/VBoxContainer.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace zrv {

namespace {

constexpr const char* TAG = "ZRV-Desafio";
constexpr double SEGUNDOS_ANUNCIO = 1.0;
constexpr double SEGUNDOS_REVISAR_SEDAS = 1.0;
constexpr double ESPERA_CORTAFUEGOS = 0.3;  // s: the notice is drawn before Windows asks
// The cap keeps a burst of datagrams from holding up a frame; what is left is read in the next
// one.
constexpr int ANUNCIOS_POR_CUADRO = 64;     // datagrams read from the beacon port per frame
// _revisar_escena sets the counter and paso() lowers it in that same frame, so with 3 the scene
// counts as ready in the second frame after the one that noticed it.
constexpr int CUADROS_DE_ESPERA = 3;
// A larger change of progress is taken for a jump of position and is not added to the distance a
// ghost has run.
constexpr double MAXIMO_DESFASE_FANTASMA = 200.0;  // m in one frame
// 1,048,576 bytes. The body of the reply is not used; _al_despertar looks at the result, the
// status and the error.
constexpr size_t MAXIMO_CUERPO_DESPERTAR = 1 << 20;

constexpr const char* TEXTO_VERSION = "EL OTRO JUGADOR TIENE OTRA VERSIÓN DEL JUEGO";
constexpr const char* TEXTO_EMPEZO = "LA CARRERA YA EMPEZÓ. ESPERA A QUE TERMINE";
constexpr const char* TEXTO_LLENA = "ESA CARRERA YA ESTÁ LLENA";
constexpr const char* TEXTO_SIN_SERVIDOR = "NO SE PUDO LLEGAR AL SERVIDOR. REVISA TU INTERNET";
constexpr const char* TEXTO_ESCRIBE_DIRECCION = "ESCRIBE LA DIRECCIÓN DEL QUE CREÓ LA CARRERA";

using engine::Variant;

// The active horse model of a router: its first visible 3D child named Caballo*.
engine::Node3D* modelo_visible(const engine::Node& enrutador) {
    // _poner_raza hides the old model instead of freeing it, so a router can hold several Caballo
    // children. Visibility tells which one is in use, and the first match wins.
    for (const auto& hijo : enrutador.children()) {
        auto* n3 = dynamic_cast<engine::Node3D*>(hijo.get());
        if (n3 != nullptr && n3->is_visible() && !n3->is_queued_for_deletion() &&
            n3->name().starts_with("Caballo")) {
            return n3;
        }
    }
    return nullptr;
}

// The rider under a model: breadth-first, the first node that has `diseno_cuerpo`.
engine::Node* jinete_bajo(engine::Node& modelo) {
    // The model itself is tested first and then level by level, so the match nearest the model
    // wins. Null when no node under it has the property.
    std::deque<engine::Node*> cola{&modelo};
    while (!cola.empty()) {
        engine::Node* n = cola.front();
        cola.pop_front();
        if (n->has_property("diseno_cuerpo")) {
            return n;
        }
        for (const auto& hijo : n->children()) {
            cola.push_back(hijo.get());
        }
    }
    return nullptr;
}

// Called from _mantener_gestos in every frame of a challenge, so it writes on a real difference
// and leaves nodes without the field alone.
void fijar_si_distinto(engine::Node& n, const char* campo, const Variant& valor) {
    if (n.has_property(campo) && n.get(campo) != valor) {
        n.set(campo, valor);
    }
}

}  // namespace

void DesafioMultijugador::bind_class(engine::ClassInfo<DesafioMultijugador>& clase) {
    using D = DesafioMultijugador;
    clase.tunable("puerto_juego", &D::puerto_juego)
        .tunable("puerto_busqueda", &D::puerto_busqueda)
        .tunable("direccion_anuncio", &D::direccion_anuncio)
        .tunable("envios_por_segundo", &D::envios_por_segundo)
        .tunable("maximo_jugadores", &D::maximo_jugadores)
        .tunable("abrir_firewall_en_windows", &D::abrir_firewall_en_windows)
        .tunable("servidor_internet", &D::servidor_internet)
        .tunable("archivo_ca", &D::archivo_ca)
        .tunable("letras_del_codigo", &D::letras_del_codigo)
        .tunable("segundos_para_despertar", &D::segundos_para_despertar)
        .tunable("suavizado_posicion", &D::suavizado_posicion)
        .tunable("suavizado_carril", &D::suavizado_carril)
        .tunable("adelanto_maximo", &D::adelanto_maximo)
        .tunable("salto_maximo", &D::salto_maximo)
        .tunable("carril_fantasma", &D::carril_fantasma)
        .tunable("segundos_arreo_otro_jugador", &D::segundos_arreo_otro_jugador)
        .tunable("gestos_por_segundo", &D::gestos_por_segundo)
        .tunable("mostrar_multijugador", &D::mostrar_multijugador)
        .tunable("archivo_fuente", &D::archivo_fuente)
        .tunable("texto_sin_ia", &D::texto_sin_ia)
        .tunable("boton_debajo_de_distancias", &D::boton_debajo_de_distancias)
        .tunable("separacion_debajo", &D::separacion_debajo)
        .tunable("separacion_boton_ia", &D::separacion_boton_ia)
        .tunable("segundos_aviso_temporal", &D::segundos_aviso_temporal)
        .tunable("mostrar_diagnostico", &D::mostrar_diagnostico);
    // These fields sit inside d.aspecto, which a pointer to a member of D cannot name. The lambda
    // takes a pointer to a member of AspectoPanel instead, deduces the field's type M from it and
    // builds the getter and setter around that.
    auto aspecto = [&clase](const char* nombre, auto AspectoPanel::*campo) {
        using M = std::remove_reference_t<decltype(std::declval<AspectoPanel&>().*campo)>;
        clase.property(
            nombre, engine::variant_type_of<M>(), [campo](const D& d) { return engine::to_variant(d.aspecto.*campo); },
            [campo](D& d, const Variant& v) { return engine::variant_to(v, d.aspecto.*campo); });
    };
    aspecto("texto_boton", &AspectoPanel::texto_boton);
    aspecto("texto_con_ia", &AspectoPanel::texto_con_ia);
    aspecto("texto_misma_wifi", &AspectoPanel::texto_misma_wifi);
    aspecto("texto_por_internet", &AspectoPanel::texto_por_internet);
    aspecto("posicion_boton", &AspectoPanel::posicion_boton);
    aspecto("tamano_boton", &AspectoPanel::tamano_boton);
    aspecto("tamano_texto_boton", &AspectoPanel::tamano_texto_boton);
    aspecto("tamano_texto_panel", &AspectoPanel::tamano_texto_panel);
    aspecto("tamano_texto_aviso", &AspectoPanel::tamano_texto_aviso);
    aspecto("posicion_aviso", &AspectoPanel::posicion_aviso);
    aspecto("tamano_botones_ventana", &AspectoPanel::tamano_botones_ventana);
    aspecto("tamano_texto_seccion", &AspectoPanel::tamano_texto_seccion);
    aspecto("tamano_texto_codigo", &AspectoPanel::tamano_texto_codigo);
    aspecto("posicion_panel_codigo", &AspectoPanel::posicion_panel_codigo);
    aspecto("color_texto", &AspectoPanel::color_texto);
    aspecto("color_fondo_ventana", &AspectoPanel::color_fondo_ventana);
    aspecto("color_fondo_botones", &AspectoPanel::color_fondo_botones);
    aspecto("color_titulo_seccion", &AspectoPanel::color_titulo_seccion);
    aspecto("color_borde", &AspectoPanel::color_borde);
    aspecto("color_aviso", &AspectoPanel::color_aviso);
    // Read by the start screen, the distance selector and the race director.
    clase.property("_rol", Variant::Type::Int, [](const D& d) { return Variant(d._rol); }, nullptr);
}

DesafioMultijugador::DesafioMultijugador() : engine::Node("DesafioMultijugador") {}

DesafioMultijugador::~DesafioMultijugador() = default;

// ---- Lifecycle ----------------------------------------------------------------------------------

void DesafioMultijugador::_ready() {
    // The tree can be paused on the start screen, and beacons, connections and the panel have to
    // go on working there.
    set_process_mode(engine::ProcessMode::Always);
    set_process_priority(95);
    // Where the game server is and whether the challenge shows: the game's service settings.
    leer_servicios(*this, "desafio", {"servidor_internet", "mostrar_multijugador"}, TAG);
    // Seeds the generator that draws room codes, so two machines or two runs do not draw the same
    // sequence.
    _rng = engine::Random::from_entropy();
    tree().node_added.connect(*this, &DesafioMultijugador::_al_entrar_nodo);
    engine::Multiplayer& red = engine::Multiplayer::of(tree());
    red.peer_connected.connect(*this, &DesafioMultijugador::_al_conectar_peer);
    red.peer_disconnected.connect(*this, &DesafioMultijugador::_al_desconectar_peer);
    red.connected.connect(*this, &DesafioMultijugador::_al_conectar_servidor);
    red.connection_failed.connect(*this, &DesafioMultijugador::_al_fallar_conexion);
    red.server_disconnected.connect(*this, &DesafioMultijugador::_al_perder_servidor);
    // Procedures are registered once here, before any connection exists, and serve both roles; the
    // role check inside each handler decides whether a message applies.
    _registrar_procedimientos();
    _construir_panel();
}

void DesafioMultijugador::_exit_tree() {
    _cerrar_red_local();
    // The callback of a pending wake request uses this node, so the request must not outlive it in
    // the tree.
    if (_despertador != 0) {
        engine::HttpClient::of(tree()).cancel(_despertador);
        _despertador = 0;
    }
}

void DesafioMultijugador::_process(double delta) { paso(delta); }

// The order matters. The scene check comes first so that nothing below works with nodes of a scene
// already replaced. Beacons and panel run in any role, the game part needs a role and a ready
// scene, and sending also needs someone to send to.
void DesafioMultijugador::paso(double delta) {
    _revisar_escena();
    // Zero means no countdown is running. _r_config also sets it to zero, to stop a countdown that
    // belongs to the scene it is about to reload.
    if (_espera_escena > 0) {
        --_espera_escena;
        if (_espera_escena == 0) {
            _escena_lista = true;
            _al_estar_lista_escena();
        }
    }
    _leer_anuncios();
    _anunciar(delta);
    // Outside a challenge the start screen and the pause buttons are left alone, so a solo game
    // behaves as usual.
    if (_rol != NADA) {
        _actualizar_pantalla_inicio();
    }
    _actualizar_panel(delta);
    if (_rol == NADA || !_escena_lista) {
        return;
    }
    // Must run before _mantener_fantasmas: a received sample may set a ghost's lane and progress,
    // and the ghost step then puts the ghost lane back and counts the progress just applied.
    _aplicar_remotos(delta);
    _mantener_fantasmas();
    _poner_sedas_pendientes();
    _revisar_mis_sedas(delta);
    _mantener_gestos();
    if (!_hay_red()) {
        return;
    }
    _t_envio += delta;
    // A rate of zero or less sends no positions. With 10 per second and frames of 16 ms, the
    // seventh frame sends at 112 ms and the 12 ms left over are dropped, so the real rate stays at
    // or below the setting.
    if (envios_por_segundo > 0 && _t_envio >= 1.0 / envios_por_segundo) {
        _t_envio = 0.0;  // set to zero, not reduced by the period
        _enviar_posicion();
    }
    // Outside the rate limit above, because a key press counts as new for a moment and could fall
    // between two position sends.
    _revisar_mis_gestos();
}

void DesafioMultijugador::_log(const std::string& texto) const {
    if (mostrar_diagnostico) {
        engine::log_info(TAG, texto);
    }
}

engine::Node* DesafioMultijugador::_escena() const { return tree().current_scene(); }

GestorNivel* DesafioMultijugador::_gestor() const { return get_node_as<GestorNivel>("/root/GestorNivel"); }

// Takes the local number, where 1 is the own horse. Null when there is no such horse in the table
// or its node is gone, so callers have to test it.
engine::PathFollow3D* DesafioMultijugador::_enrutador(int n) const {
    auto it = _nodos.find(n);
    return it != _nodos.end() ? it->second.get() : nullptr;
}

// Seconds on this machine's own clock. Two machines need not share a zero, so a received sample is
// stored with the sender's time and with the local time of arrival.
double DesafioMultijugador::_ahora() const { return static_cast<double>(tree().clock().ticks_msec()) / 1000.0; }

// Keeps the results of the name searches for as long as the scene id stays the same, since they
// are needed in every frame. A node not found in the first search stays null here until the scene
// changes.
const DesafioMultijugador::Vista& DesafioMultijugador::_vista() const {
    engine::Node* escena = _escena();
    const engine::ObjectId id = escena != nullptr ? escena->id() : 0;
    // With no scene the id is 0 and the cached entries are all empty, so callers get null
    // references and not those of the previous scene.
    if (id == _vista_.escena) {
        return _vista_;
    }
    _vista_ = Vista{};
    _vista_.escena = id;
    if (escena == nullptr) {
        return _vista_;
    }
    _vista_.pantalla = engine::Ref<PantallaInicio>(dynamic_cast<PantallaInicio*>(escena->find_child_by_name("PantallaInicio")));
    _vista_.selector = engine::Ref<engine::Node>(escena->find_child_by_name("SelectorDistancias"));
    _vista_.pista = engine::Ref<engine::Path3D>(dynamic_cast<engine::Path3D*>(escena->find_child_by_name("TrackPath")));
    _vista_.camara = engine::Ref<engine::Node>(escena->find_child_by_name("Camara_de_Partida"));
    _vista_.repartidor = engine::Ref<RepartidorCaballos>(
        dynamic_cast<RepartidorCaballos*>(escena->find_child_by_name("RepartidorCaballos")));
    _vista_.pelajes = engine::Ref<Pelajes>(dynamic_cast<Pelajes*>(escena->find_child_by_name("Pelajes")));
    _vista_.jockey = engine::Ref<Jockey>(escena->get_node_as<Jockey>("TrackPath/Enrutador_Caballo1/Jockey"));
    return _vista_;
}

// A start screen queued for deletion already counts as gone, so the race is taken as started from
// that moment.
PantallaInicio* DesafioMultijugador::_pantalla() const {
    PantallaInicio* p = _vista().pantalla.get();
    return p != nullptr && !p->is_queued_for_deletion() ? p : nullptr;
}

// The test for "the race has not started", used to admit players, send the beacon, switch the AI,
// accept the start and show the panel.
bool DesafioMultijugador::hay_pantalla_inicio() const { return _pantalla() != nullptr; }

// ---- New scenes ---------------------------------------------------------------------------------

void DesafioMultijugador::_revisar_escena() {
    // Object ids are compared because reloading the same scene yields a new object, which has to
    // count as a new race.
    const engine::Node* escena = _escena();
    const engine::ObjectId id = escena != nullptr ? escena->id() : 0;
    if (id == _id_escena) {
        return;
    }
    _id_escena = id;
    // What is dropped here refers to nodes or samples of the old scene. Numbers, looks and
    // connections belong to the challenge and are kept.
    _remotos.clear();
    _nodos.clear();
    _arreo_hasta.clear();
    _fantasmas.clear();
    _sedas_puestas.clear();
    _jinetes.clear();
    // Emptied so that _encuadre_partida reads the new camera's own setting and does not reuse the
    // old one.
    _seguir_lote_original.reset();
    _escena_lista = false;
    _espera_escena = CUADROS_DE_ESPERA;
    // The host alone counts races; a guest takes the id from the configuration. Raising it makes
    // earlier readiness stale: a guest that reported ready for race 4 is not counted in race 5
    // until it reports again.
    if (_rol == ANFITRION) {
        ++_id_carrera;
    }
}

std::vector<engine::PathFollow3D*> DesafioMultijugador::_enrutadores_de_la_escena() const {
    std::vector<engine::PathFollow3D*> enrutadores;
    engine::Node* pista = _vista().pista.get();
    // Numbers run from 1 without gaps, because the first missing name ends the list: with routers
    // 1, 2 and 4 the result holds two. Position k in the list is therefore horse k + 1.
    for (int n = 1; pista != nullptr; ++n) {
        auto* r = dynamic_cast<engine::PathFollow3D*>(pista->find_child_by_name("Enrutador_Caballo" + std::to_string(n)));
        if (r == nullptr) {
            break;
        }
        enrutadores.push_back(r);
    }
    return enrutadores;
}

int DesafioMultijugador::_contar_caballos() const {
    // The table is empty while a new scene waits to be ready; its routers are there already.
    return _nodos.empty() ? static_cast<int>(_enrutadores_de_la_escena().size()) : static_cast<int>(_nodos.size());
}

void DesafioMultijugador::_al_estar_lista_escena() {
    // The table is filled even without a role, so a challenge created later on this same scene
    // finds its horses already there.
    int n = 0;
    for (engine::PathFollow3D* r : _enrutadores_de_la_escena()) {
        _nodos[++n] = engine::Ref<engine::PathFollow3D>(*r);
    }
    if (_rol == NADA) {
        return;
    }
    // Ghosts come before any message, so the own scene already matches the list of riders when the
    // others hear from it.
    _aplicar_fantasmas();
    _ultimas_sedas = _mis_sedas();
    engine::Multiplayer& red = engine::Multiplayer::of(tree());
    if (_rol == ANFITRION) {
        _sedas[1] = _ultimas_sedas;
        // Each new scene of the host sends the race again. A guest applies it, reloads and answers
        // with _r_listo, which is what enables the host's start button.
        _enviar_config_a_todos();
        _enviar_sedas_a_todos();
    } else if (_conectado && !_cfg.empty()) {
        // Sent after the reload that _r_config caused, so the id is that of the race now loaded. A
        // guest still without a configuration stays silent, because its scene is not yet the
        // host's race.
        red.rpc(engine::MultiplayerPeer::HOST_ID, "_r_listo", {Variant(_id_carrera)});
        red.rpc(engine::MultiplayerPeer::HOST_ID, "_r_mis_sedas", {Variant(_ultimas_sedas)});
        _log("listo para la carrera " + std::to_string(_id_carrera));
    }
}

// Fires for every node that enters the tree; the comparison lets through the root of the current
// scene and nothing else.
void DesafioMultijugador::_al_entrar_nodo(engine::Node& nodo) {
    if (_rol == NADA || &nodo != tree().current_scene()) {
        return;
    }
    // The director starts the countdown when it finds the play-again flag; in a challenge only
    // the host's start may start a race.
    if (tree().root().has_meta("jugar_otra_vez")) {
        tree().root().remove_meta("jugar_otra_vez");
    }
    // The host's draw is handed over as the scene root enters, tied to that scene's id, without
    // waiting the frames that paso() counts before it calls the scene ready.
    if (_rol == INVITADO && !_puestos_invitado.empty()) {
        GestorNivel* g = _gestor();
        engine::Node* pista = nodo.find_child_by_name("TrackPath");
        if (g != nullptr && pista != nullptr) {
            g->fijar_sorteo_remoto(_puestos_invitado, *pista, nodo.id());
        }
    }
}

// Shows or hides the whole row of buttons around the pause button. In a challenge the row is
// hidden, as no message carries a pause to the other machines.
void DesafioMultijugador::_fila_pausa(bool visible) {
    const Vista& v = _vista();
    Jockey* jockey = v.jockey.get();
    auto* pausa = jockey != nullptr ? dynamic_cast<engine::ui::Button*>(jockey->_boton_pausa.get()) : nullptr;
    if (pausa == nullptr) {
        return;
    }
    // The tree is walked once per pause button. Another id means another button, so the list is
    // built again.
    if (v.pausa_de != pausa->id()) {
        // Every button under the row's layer (only the pause button when the row has none).
        _vista_.pausa_de = pausa->id();
        // v refers to this same _vista_ object, so the list filled here is the one the last loop
        // walks.
        _vista_.fila_pausa.clear();
        engine::Node* fila = pausa->parent();
        engine::Node* capa = fila != nullptr ? fila->parent() : nullptr;
        std::vector<engine::Node*> pila{capa != nullptr ? capa : pausa};
        while (!pila.empty()) {
            engine::Node* n = pila.back();
            pila.pop_back();
            if (auto* b = dynamic_cast<engine::ui::Button*>(n)) {
                _vista_.fila_pausa.emplace_back(*b);
            }
            for (const auto& hijo : n->children()) {
                pila.push_back(hijo.get());
            }
        }
    }
    for (const auto& ref : v.fila_pausa) {
        // A freed button gives null and is skipped, and the property is written only when it
        // differs, since this runs in every frame of a challenge.
        if (engine::ui::Button* b = ref.get(); b != nullptr && b->is_visible() != visible) {
            b->set_visible(visible);
        }
    }
}

// Repeated in every frame of a challenge, because other code may show or enable these controls
// again and a new scene brings new ones.
void DesafioMultijugador::_actualizar_pantalla_inicio() {
    _fila_pausa(false);
    const bool presente = hay_pantalla_inicio();
    if (_rol == ANFITRION) {
        engine::MultiplayerPeer* peer = engine::Multiplayer::of(tree()).peer();
        // Refusing has to be the opposite of presente, so equal values mean it is out of date.
        // When the race starts presente turns false while _rechazando is still false: they match,
        // and refusing is switched on, once.
        if (peer != nullptr && _rechazando == presente) {
            _rechazando = !presente;
            peer->set_refuse_new_connections(_rechazando);
            _log(_rechazando ? "carrera en marcha: no entra nadie mas" : "se aceptan jugadores otra vez");
        }
    }
    if (!presente) {
        return;
    }
    PantallaInicio* pantalla = _pantalla();
    engine::ui::Button* partida = pantalla != nullptr ? pantalla->boton_partida.get() : nullptr;
    if (partida == nullptr || partida->is_queued_for_deletion()) {
        return;
    }
    // A new scene brings a new button, while the same button is seen again frame after frame.
    // Without the check one press would send the start many times.
    if (!partida->pressed.is_connected(*this, &DesafioMultijugador::_al_pulsar_correr)) {
        partida->pressed.connect(*this, &DesafioMultijugador::_al_pulsar_correr);
    }
    // The host picks the distance and gives the start, so a guest sees neither control.
    if (_rol == INVITADO) {
        if (partida->is_visible()) {
            partida->set_visible(false);
        }
        if (auto* selector = dynamic_cast<engine::ui::CanvasLayer*>(_vista().selector.get());
            selector != nullptr && selector->is_visible()) {
            selector->hide();
        }
        return;
    }
    if (!partida->is_visible()) {
        partida->set_visible(true);
    }
    // Also true while there are no guests, because _todos_listos is false for an empty table: a
    // host cannot start alone.
    const bool apagado = !_todos_listos();
    if (partida->is_disabled() != apagado) {
        partida->set_disabled(apagado);
    }
}

void DesafioMultijugador::_entrar_modo_grupo() {
    if (GestorNivel* g = _gestor()) {
        // Must be read before the challenge changes nivel_de_prueba, in _fijar_nivel_anfitrion or
        // _r_config; _salir writes it back.
        _nivel_previo = g->nivel_de_prueba;
        g->derrotas_seguidas = 0;
    }
}

void DesafioMultijugador::_fijar_nivel_anfitrion() {
    if (GestorNivel* g = _gestor()) {
        // A guest stores the nivel_actual it is sent in this same field, so host and guests run
        // with the same value.
        g->nivel_de_prueba = g->nivel_actual;
    }
}

// Works the same for both kinds of network. Guest tables start empty, and the own look goes in
// under number 1 so that the first guest already receives it.
void DesafioMultijugador::_hacerse_anfitrion() {
    _rol = ANFITRION;
    _mi_numero = 1;
    _humanos = {1};
    _numero_de_peer.clear();
    _listos.clear();
    _sedas.clear();
    _sedas[1] = _ultimas_sedas = _mis_sedas();
    _rechazando = false;
    // Before _fijar_nivel_anfitrion, which overwrites the value saved here.
    _entrar_modo_grupo();
    _fijar_nivel_anfitrion();
}

// Starts with no connection and no configuration, so _hay_red stays false and nothing is sent
// until _al_conectar_servidor and _r_config have both run.
void DesafioMultijugador::_hacerse_invitado() {
    _rol = INVITADO;
    _conectado = false;
    _cfg.clear();
    _sedas.clear();
    _puestos_invitado.clear();
    _entrar_modo_grupo();
    // Joining ends the search for races, and closing the socket frees the beacon port.
    _udp_escucha.reset();
    _panel_abierto = false;
}

// Used from network callbacks. _salir closes the peer, which could otherwise be torn down while it
// is still delivering the event. The text is captured by copy because the caller's string may be
// gone by then.
void DesafioMultijugador::_salir_luego(const std::string& mensaje) {
    tree().call_deferred(*this, [this, mensaje] { _salir(mensaje); });
}

void DesafioMultijugador::_salir(const std::string& mensaje) {
    // The role is cleared before the connection closes, so a handler reached during the close
    // stops at its role check. The old role is kept to decide what has to be undone.
    const int rol = _rol;
    _rol = NADA;
    engine::Multiplayer::of(tree()).close();
    if (_despertador != 0) {
        engine::HttpClient::of(tree()).cancel(_despertador);
        _despertador = 0;
    }
    _despertando = false;
    _modo_internet = false;
    _codigo.clear();
    _motivo_cierre.clear();
    // _nivel_previo holds a value of this challenge only if there was one; without the test an old
    // number would replace the current level.
    if (rol != NADA) {
        if (GestorNivel* g = _gestor()) {
            g->nivel_de_prueba = _nivel_previo;
        }
    }
    _quitar_todos_los_fantasmas();
    _reiniciar_estado();
    _cerrar_red_local();
    // Undoes what _actualizar_pantalla_inicio did to the start button: hidden for a guest,
    // disabled for a host whose guests were not ready.
    if (PantallaInicio* pantalla = _pantalla()) {
        if (engine::ui::Button* partida = pantalla->boton_partida.get()) {
            partida->set_visible(true);
            partida->set_disabled(false);
        }
    }
    if (tree().paused()) {
        if (auto* selector = dynamic_cast<engine::ui::CanvasLayer*>(_vista().selector.get())) {
            selector->show();
        }
    }
    _fila_pausa(true);
    if (rol != NADA) {
        _log("fuera del desafio" + (mensaje.empty() ? std::string() : ": " + mensaje));
    }
    // An empty text leaves without a notice.
    if (!mensaje.empty()) {
        _avisar(mensaje);
    }
}

// Returns to the state of a solo game: horse 1, one person, AI on. _quitar_todos_los_fantasmas has
// to run separately, as the nodes it switched off are not restored here.
void DesafioMultijugador::_reiniciar_estado() {
    _conectado = false;
    _mi_numero = 1;
    _humanos = {1};
    _con_ia = true;
    _numero_de_peer.clear();
    _listos.clear();
    _cfg.clear();
    _puestos_invitado.clear();
    _sedas.clear();
    _sedas_puestas.clear();
    _remotos.clear();
    _gestos_de_peer.clear();
    _rechazando = false;
    _esperando_cortafuegos = false;
}

// ---- Network notifications ----------------------------------------------------------------------

void DesafioMultijugador::_registrar_procedimientos() {
    engine::Multiplayer& red = engine::Multiplayer::of(tree());
    using Metodo = void (DesafioMultijugador::*)(const engine::Array&);
    // These names are what travels between machines, so host and guests must use the same ones. A
    // change to a name or to its arguments calls for a new VERSION.
    const std::pair<const char*, Metodo> tabla[] = {
        {"_r_config", &DesafioMultijugador::_r_config},
        {"_r_listo", &DesafioMultijugador::_r_listo},
        {"_r_humanos", &DesafioMultijugador::_r_humanos},
        {"_r_arrancar", &DesafioMultijugador::_r_arrancar},
        {"_r_estado_anfitrion", &DesafioMultijugador::_r_estado_anfitrion},
        {"_r_estado_invitado", &DesafioMultijugador::_r_estado_invitado},
        {"_r_gesto_invitado", &DesafioMultijugador::_r_gesto_invitado},
        {"_r_gesto", &DesafioMultijugador::_r_gesto},
        {"_r_mis_sedas", &DesafioMultijugador::_r_mis_sedas},
        {"_r_sedas", &DesafioMultijugador::_r_sedas},
        {"_r_rechazado", &DesafioMultijugador::_r_rechazado},
    };
    for (const auto& entrada : tabla) {
        // Copied so that the lambda holds the member pointer itself and no reference into tabla,
        // which ends with this function.
        const auto metodo = entrada.second;
        red.register_rpc(*this, entrada.first, [this, metodo](const engine::Array& args) { (this->*metodo)(args); });
    }
}

// Meaningful while a received call is being handled, as it asks who sent the current message. It
// keeps one guest from giving another guest orders that belong to the host.
bool DesafioMultijugador::_de_anfitrion() const {
    return engine::Multiplayer::of(tree()).remote_sender_id() == engine::MultiplayerPeer::HOST_ID;
}

// The number comes from the host's own table and not from the message, so a guest can speak for
// its own horse and no other. Empty for a peer that was turned away or has left.
std::optional<int> DesafioMultijugador::_numero_del_remitente() const {
    auto it = _numero_de_peer.find(engine::Multiplayer::of(tree()).remote_sender_id());
    return it != _numero_de_peer.end() ? std::optional<int>(it->second) : std::nullopt;
}

// A host needs at least one admitted guest. A guest needs the connection and a configuration,
// since without one its race id and horse number mean nothing yet.
bool DesafioMultijugador::_hay_red() const {
    if (_rol == ANFITRION) {
        return !_numero_de_peer.empty();
    }
    return _rol == INVITADO && _conectado && !_cfg.empty();
}

// The host is number 1 and is not in the peer table. The map follows peer ids, so the numbers need
// sorting: peers 7 and 9 with horses 3 and 2 give 1, 2, 3.
void DesafioMultijugador::_rehacer_humanos() {
    _humanos = {1};
    for (const auto& [peer, numero] : _numero_de_peer) {
        _humanos.push_back(numero);
    }
    std::sort(_humanos.begin(), _humanos.end());
}

engine::Array DesafioMultijugador::_lista_humanos() const {
    engine::Array humanos;
    for (int h : _humanos) {
        humanos.emplace_back(h);
    }
    return humanos;
}

// The AI switch travels with the list because a guest needs both to work out which horses are
// ghosts.
void DesafioMultijugador::_enviar_humanos() {
    engine::Multiplayer::of(tree()).rpc(engine::MultiplayerPeer::TARGET_ALL, "_r_humanos",
                                        {Variant(_lista_humanos()), Variant(_con_ia)});
}

void DesafioMultijugador::_al_conectar_peer(int id) {
    if (_rol != ANFITRION) {
        return;
    }
    engine::Multiplayer& red = engine::Multiplayer::of(tree());
    // A room can deliver a text, so the latecomer is told why. It gets no number, so whatever it
    // sends later finds no entry in _numero_de_peer and is ignored.
    if (_modo_internet && !hay_pantalla_inicio()) {
        red.rpc(id, "_r_rechazado", {Variant(TEXTO_EMPEZO)});
        _log("peer " + std::to_string(id) + " rechazado: la carrera ya empezo");
        return;
    }
    std::vector<int> ocupados;
    for (const auto& [peer, numero] : _numero_de_peer) {
        ocupados.push_back(numero);
    }
    // Zero means that no horse is left, either by the player limit or by the number of horses in
    // the scene.
    const int numero = numero_libre(ocupados, maximo_jugadores, _contar_caballos());
    if (numero == 0) {
        // In a room the guest receives the reason and leaves by itself through _r_rechazado; on
        // the local network the host cuts the connection.
        if (_modo_internet) {
            red.rpc(id, "_r_rechazado", {Variant(TEXTO_LLENA)});
        } else if (engine::MultiplayerPeer* peer = red.peer()) {
            peer->disconnect_peer(id);
        }
        _log("peer " + std::to_string(id) + " rechazado: no queda numero");
        return;
    }
    // The number is stored first, because the list of humans, the ghosts and the configuration
    // below are all worked out from this table.
    _numero_de_peer[id] = numero;
    _rehacer_humanos();
    _log("se unio el peer " + std::to_string(id) + " con el caballo " + std::to_string(numero));
    _avisar(con_numero("SE UNIÓ UN JUGADOR (%d EN TOTAL)", personas()));
    _aplicar_fantasmas();
    _enviar_humanos();
    // If the host's scene is still loading, _al_estar_lista_escena will send the race to every
    // guest in the table, this one included.
    if (_escena_lista) {
        _enviar_config_a(id);
    }
    red.rpc(id, "_r_sedas", {Variant(_tabla_sedas())});
}

void DesafioMultijugador::_al_desconectar_peer(int id) {
    if (_rol != ANFITRION) {
        return;
    }
    auto it = _numero_de_peer.find(id);
    // A peer that was turned away never had a number, so its leaving changes nothing and shows no
    // notice.
    if (it == _numero_de_peer.end()) {
        return;
    }
    // Read before the erase, which makes the iterator invalid.
    const int numero = it->second;
    _numero_de_peer.erase(it);
    _listos.erase(id);
    _remotos.erase(numero);
    _sedas.erase(numero);
    _gestos_de_peer.erase(id);
    // The horse that became free is no longer human, so with the AI off _aplicar_fantasmas turns
    // it into a ghost.
    _rehacer_humanos();
    _log("se fue el peer " + std::to_string(id) + " (caballo " + std::to_string(numero) + ")");
    _avisar(con_numero("SE FUE UN JUGADOR (QUEDAN %d)", personas()));
    _aplicar_fantasmas();
    _enviar_humanos();
    // With the last guest gone the race is offered on the local network again, with a new socket
    // and the timer at zero so that the beacon goes out without delay.
    if (!_modo_internet && _numero_de_peer.empty()) {
        _abrir_anuncio();
    }
}

void DesafioMultijugador::_al_conectar_servidor() {
    // In a room the host is a client of the server as well, so this can fire for it; _conectado
    // describes guests.
    if (_rol != INVITADO) {
        return;
    }
    // Being connected is not enough to play: the configuration still has to arrive before _hay_red
    // turns true.
    _conectado = true;
    _log("conectado con el anfitrion");
    _avisar("CONECTADO");
}

// Only the WebSocket peer gives a close reason. It must be read while the peer is still set,
// because _salir closes it and clears the stored reason.
void DesafioMultijugador::_guardar_motivo_cierre() {
    if (auto* ws = dynamic_cast<engine::WebSocketMultiplayerPeer*>(engine::Multiplayer::of(tree()).peer())) {
        _motivo_cierre = ws->close_reason();
    }
}

void DesafioMultijugador::_al_fallar_conexion() { _al_cortarse("NO SE PUDO CONECTAR CON ESA DIRECCIÓN"); }

void DesafioMultijugador::_al_perder_servidor() { _al_cortarse("EL QUE CREÓ LA CARRERA SE DESCONECTÓ"); }

// The common end of a failed and of a lost connection. The given text serves the local network; in
// a room the message is chosen from the close reason, the role and whether the guest had got in.
void DesafioMultijugador::_al_cortarse(const std::string& mensaje_red_local) {
    // Without a role the player has already left, and no second message should follow.
    if (_rol == NADA) {
        return;
    }
    if (_modo_internet) {
        _guardar_motivo_cierre();
        _salir_luego(mensaje_de_cierre(_motivo_cierre, _rol == ANFITRION, _conectado));
    } else {
        _salir_luego(mensaje_red_local);
    }
}

// ---- Configuration, readiness and start ---------------------------------------------------------

engine::Dictionary DesafioMultijugador::_config_para(int numero) {
    // Built separately for each guest, since numero differs. Horse numbers and posts are the
    // host's; the guest converts them when it receives them.
    GestorNivel* g = _gestor();
    if (g != nullptr) {
        if (engine::PathFollow3D* uno = _enrutador(1)) {
            g->obtener_puesto(uno);  // makes the draw of this scene exist
        }
    }
    const auto* c = get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera");
    // Stands in when the configuration node is missing, so the message still carries a full set of
    // default values.
    const ConfiguracionCarrera fijo;
    const ConfiguracionCarrera& cfg = c != nullptr ? *c : fijo;
    engine::Dictionary d;
    d.set("version", VERSION);
    d.set("id", _id_carrera);
    d.set("numero", numero);
    d.set("humanos", _lista_humanos());
    d.set("con_ia", _con_ia);
    d.set("distancia_metros", cfg.distancia_metros);
    d.set("modo_recta", cfg.modo_recta);
    d.set("modo_vuelta_completa", cfg.modo_vuelta_completa);
    d.set("pista_arena", cfg.pista_arena);
    d.set("arreo_limite", cfg.arreo_limite);
    d.set("estamina_base", cfg.estamina_base);
    d.set("distancia_elegida", cfg.distancia_elegida);
    d.set("nivel", g != nullptr ? g->nivel_actual : 1);
    d.set("puestos", g != nullptr ? g->_puesto_de : engine::Dictionary{});
    return d;
}

// Waits for the host's scene, because the draw sent here belongs to that scene. A call that comes
// too early is simply dropped, and _al_estar_lista_escena sends it later.
void DesafioMultijugador::_enviar_config_a(int peer) {
    if (_rol != ANFITRION || !_escena_lista) {
        return;
    }
    auto it = _numero_de_peer.find(peer);
    if (it == _numero_de_peer.end()) {
        return;
    }
    engine::Multiplayer::of(tree()).rpc(peer, "_r_config", {Variant(_config_para(it->second))});
    _log("carrera " + std::to_string(_id_carrera) + " enviada al caballo " + std::to_string(it->second));
}

void DesafioMultijugador::_enviar_config_a_todos() {
    for (const auto& [peer, numero] : _numero_de_peer) {
        _enviar_config_a(peer);
    }
}

// An empty table is not "all ready"; without this test 0 == 0 would let a host start with nobody
// else in the race.
bool DesafioMultijugador::_todos_listos() const {
    if (_numero_de_peer.empty()) {
        return false;
    }
    return _cuantos_listos() == static_cast<int>(_numero_de_peer.size());
}

int DesafioMultijugador::_cuantos_listos() const {
    int listos = 0;
    for (const auto& [peer, numero] : _numero_de_peer) {
        auto it = _listos.find(peer);
        // Readiness counts for the current race id only, so nothing has to be cleared when the
        // host loads another race.
        listos += it != _listos.end() && it->second == _id_carrera ? 1 : 0;
    }
    return listos;
}

// Allowed until the race starts, because the switch decides which horses take part. The host
// applies it here and the guests through _r_humanos.
void DesafioMultijugador::_cambiar_ia() {
    if (_rol != ANFITRION || !hay_pantalla_inicio()) {
        return;
    }
    _con_ia = !_con_ia;
    _aplicar_fantasmas();
    _enviar_humanos();
    _log(_con_ia ? "carrera con IA" : "carrera sin IA");
}

// Tells the guests and nothing more; the host's own countdown is not started from here. The id
// lets a guest with another race loaded ignore the order.
void DesafioMultijugador::_al_pulsar_correr() {
    if (_rol != ANFITRION || _numero_de_peer.empty()) {
        return;
    }
    engine::Multiplayer::of(tree()).rpc(engine::MultiplayerPeer::TARGET_ALL, "_r_arrancar", {Variant(_id_carrera)});
    _log("arranca la carrera " + std::to_string(_id_carrera));
}

// Takes over the host's race in three steps: read and check the message, apply the race settings,
// then store numbers and draw and reload the scene. Every early return comes before _cfg changes,
// so a rejected message leaves the current race as it was.
void DesafioMultijugador::_r_config(const engine::Array& args) {
    if (_rol != INVITADO || !_de_anfitrion()) {
        return;
    }
    ConfigRecibida c;
    switch (leer_config(args, c)) {
        case LecturaConfig::OtraVersion:
            _log("configuracion de la version " + std::to_string(c.version));
            // Another version cannot share a race, so the guest leaves; a malformed message is
            // just dropped and the guest stays.
            _salir_luego(TEXTO_VERSION);
            return;
        case LecturaConfig::Malformada:
            engine::log_warn(TAG, "configuracion malformada: descartada");
            return;
        case LecturaConfig::Valida:
            break;
    }
    auto* config = get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera");
    if (config != nullptr) {
        engine::Dictionary carrera;
        // Fields that did not come keep the current value here and for the other amounts, while
        // the three race modes fall back to false.
        carrera.set("distancia_metros", c.distancia_metros.value_or(config->distancia_metros));
        carrera.set("modo_recta", c.modo_recta.value_or(false));
        carrera.set("modo_vuelta_completa", c.modo_vuelta_completa.value_or(false));
        carrera.set("pista_arena", c.pista_arena.value_or(false));
        carrera.set("arreo_limite", c.arreo_limite.value_or(config->arreo_limite));
        carrera.set("estamina_base", c.estamina_base.value_or(config->estamina_base));
        carrera.set("distancia_elegida", c.distancia_elegida.value_or(true));
        if (!config->aplicar_configuracion_remota(carrera)) {
            return;  // not one of the races: nothing taken, nothing reloaded
        }
    }
    // Stored after the race was accepted, because a non-empty _cfg is what the other methods read
    // as "this guest has a race".
    _cfg = args[0].as_dictionary();
    _id_carrera = c.id.value_or(0);
    _mi_numero = c.numero.value_or(2);
    _humanos = c.humanos.value_or(std::vector<int>{1, _mi_numero});
    // Sorted first because unique removes neighbours only: 3, 1, 3 becomes 1, 3, 3 and then 1, 3.
    // A repeated number would otherwise count as one more person.
    std::sort(_humanos.begin(), _humanos.end());
    _humanos.erase(std::unique(_humanos.begin(), _humanos.end()), _humanos.end());
    _con_ia = c.con_ia.value_or(true);
    if (GestorNivel* g = _gestor()) {
        g->nivel_de_prueba = c.nivel.value_or(1);
        g->derrotas_seguidas = 0;
    }
    // Kept until the new scene enters the tree, when _al_entrar_nodo hands it to GestorNivel.
    _puestos_invitado = puestos_del_invitado(c.puestos.value_or(engine::Dictionary{}), _mi_numero);
    // From here on the old scene must take no positions or gestures of the new race.
    _escena_lista = false;
    // Stops a countdown still running for the old scene. Left alone, it could end before the
    // reload and report that scene as ready under the new race id.
    _espera_escena = 0;
    _remotos.clear();
    _log("carrera " + std::to_string(_id_carrera) + " recibida: caballo " + std::to_string(_mi_numero));
    tree().reload_current_scene();
}

void DesafioMultijugador::_r_listo(const engine::Array& args) {
    if (_rol != ANFITRION) {
        return;
    }
    const std::optional<int> numero = _numero_del_remitente();
    const std::optional<int> id = leer_id(args);
    if (!numero || !id) {
        return;
    }
    const int peer = engine::Multiplayer::of(tree()).remote_sender_id();
    // The id is stored as it came, even for another race; _cuantos_listos compares it with the
    // current one, so a late answer does no harm.
    _listos[peer] = *id;
    _log("caballo " + std::to_string(*numero) + " listo para la carrera " + std::to_string(*id));
}

void DesafioMultijugador::_r_humanos(const engine::Array& args) {
    if (_rol != INVITADO || !_de_anfitrion()) {
        return;
    }
    std::optional<HumanosRecibidos> h = leer_humanos(args);
    if (!h) {
        return;
    }
    _humanos = std::move(h->humanos);
    _con_ia = h->con_ia;
    // If the scene is not ready the list is just kept, and _al_estar_lista_escena applies the
    // ghosts from it.
    if (_escena_lista && !_cfg.empty()) {
        _aplicar_fantasmas();
    }
}

void DesafioMultijugador::_r_arrancar(const engine::Array& args) {
    if (_rol != INVITADO || !_de_anfitrion()) {
        return;
    }
    const std::optional<int> id = leer_id(args);
    // The start has to be for the race loaded here and the start screen must still be up, so a
    // repeated order cannot restart a race that is running.
    if (!id || *id != _id_carrera || !hay_pantalla_inicio()) {
        return;
    }
    if (PantallaInicio* pantalla = _pantalla()) {
        _log("arranca la carrera " + std::to_string(*id));
        pantalla->_iniciar_cuenta();
    }
}

void DesafioMultijugador::_r_rechazado(const engine::Array& args) {
    if (_rol != INVITADO || !_de_anfitrion()) {
        return;
    }
    // Leaving is deferred because this runs inside the delivery of a message. The text goes
    // through texto_rechazo and is not shown as received.
    if (std::optional<std::string> motivo = leer_rechazo(args)) {
        _salir_luego(texto_rechazo(*motivo));
    }
}

// ---- Positions and ghosts -----------------------------------------------------------------------

double DesafioMultijugador::_largo_pista() const {
    // In metres along the baked curve; 0 when the scene has no track or the track has no curve.
    const engine::Path3D* pista = _vista().pista.get();
    return pista != nullptr && pista->curve() ? pista->curve()->baked_length() : 0.0;
}

void DesafioMultijugador::_enviar_posicion() {
    engine::Multiplayer& red = engine::Multiplayer::of(tree());
    const double t = _ahora();
    // The host sends all horses, AI included, so that guests see the same field. A guest sends its
    // own horse, the only one it rides.
    if (_rol == ANFITRION) {
        engine::Array datos;
        datos.reserve(_nodos.size() * 2);
        const int n = static_cast<int>(_nodos.size());
        // Two values per horse, in order of number: horse 3 takes places 4 and 5. A missing horse
        // still fills its pair, with progress -1, so the ones after it keep their places.
        for (int i = 1; i <= n; ++i) {
            const engine::PathFollow3D* r = _enrutador(i);
            // 32-bit reals are precise enough for a position and are what the message carries.
            datos.emplace_back(r != nullptr ? static_cast<double>(static_cast<float>(r->progress())) : -1.0);
            datos.emplace_back(r != nullptr ? static_cast<double>(static_cast<float>(r->h_offset())) : 0.0);
        }
        red.rpc(engine::MultiplayerPeer::TARGET_ALL, "_r_estado_anfitrion",
                {Variant(_id_carrera), Variant(t), Variant(std::move(datos))}, false);
    } else if (const engine::PathFollow3D* uno = _enrutador(1)) {
        red.rpc(engine::MultiplayerPeer::HOST_ID, "_r_estado_invitado",
                {Variant(_id_carrera), Variant(t), Variant(uno->progress()), Variant(uno->h_offset())}, false);
    }
}

// Everything has to match before a sample counts: role, sender, a configuration, a ready scene and
// the race id. A position of the previous race would pull horses to the wrong place.
void DesafioMultijugador::_r_estado_anfitrion(const engine::Array& args) {
    if (_rol != INVITADO || !_de_anfitrion() || _cfg.empty() || !_escena_lista) {
        return;
    }
    std::optional<EstadoAnfitrionRecibido> e = leer_estado_anfitrion(args);
    if (!e || e->id != _id_carrera) {
        return;
    }
    ++_posiciones_recibidas;
    for (size_t k = 0; k < e->caballos.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        const auto [off, h] = e->caballos[k];
        // The own horse is ridden on this machine and the host's copy of it is older, so it is
        // skipped. A negative progress marks a horse the host did not have.
        if (i == _mi_numero || off < 0.0) {
            continue;
        }
        _guardar_estado(numero_local(i, _mi_numero), e->t, off, h);
    }
}

void DesafioMultijugador::_r_estado_invitado(const engine::Array& args) {
    if (_rol != ANFITRION || !_escena_lista) {
        return;
    }
    const std::optional<int> numero = _numero_del_remitente();
    std::optional<EstadoInvitadoRecibido> e = leer_estado_invitado(args);
    if (!numero || !e || e->id != _id_carrera) {
        return;
    }
    ++_posiciones_recibidas;
    // No translation is needed: the host rides number 1, so its local numbers are the shared ones.
    _guardar_estado(*numero, e->t, e->off, e->h);
}

// The first sample creates the state and sets where the horse is shown; later ones go through
// guardar_muestra, which also gets the track length because progress starts again at the finish
// line.
void DesafioMultijugador::_guardar_estado(int n, double t, double off, double h) {
    auto it = _remotos.find(n);
    if (it == _remotos.end()) {
        _remotos.emplace(n, estado_inicial(t, off, h, _ahora()));
        return;
    }
    guardar_muestra(it->second, t, off, h, _ahora(), _largo_pista());
}

void DesafioMultijugador::_aplicar_remotos(double delta) {
    if (_remotos.empty()) {
        return;
    }
    const double L = _largo_pista();
    const double ahora = _ahora();
    // Built again in every frame, so a change to these settings takes effect at once.
    const AjustesSeguimiento a{suavizado_posicion, suavizado_carril, adelanto_maximo, salto_maximo};
    for (auto& [n, e] : _remotos) {
        engine::PathFollow3D* r = _enrutador(n);
        if (r == nullptr) {
            continue;
        }
        // Moves the displayed state in e towards the last sample and returns the progress to show,
        // which is why the samples themselves are not written to the router.
        const double distancia = seguir_muestra(e, ahora, delta, L, a);
        if (r->h_offset() != e.ver_h) {
            r->set_h_offset(e.ver_h);
        }
        r->set_progress(distancia);
        if (auto* rival = dynamic_cast<EnrutadorRival*>(r)) {
            // The horse was moved from outside its own logic, so its heading has to be brought
            // into line after the move.
            rival->_corregir_rumbo();
        }
    }
}

bool DesafioMultijugador::es_fantasma(const engine::Node& enrutador) const {
    return std::any_of(_fantasmas.begin(), _fantasmas.end(),
                       [&](const Fantasma& f) { return f.enrutador.id() == enrutador.id(); });
}

// Works out the ghosts from the current numbers, humans and AI switch, and changes just the horses
// whose state differs. It can therefore be called after any change. With six horses, humans 1 and
// 3 and the AI off, the host hides 2, 4, 5 and 6.
void DesafioMultijugador::_aplicar_fantasmas() {
    for (const auto& [n, ref] : _nodos) {
        engine::PathFollow3D* r = ref.get();
        if (r == nullptr) {
            continue;
        }
        // The own horse is ridden here, whatever a host's list says.
        const bool humano = n == 1 || std::find(_humanos.begin(), _humanos.end(),
                                                numero_local(n, _mi_numero)) != _humanos.end();
        if (!_con_ia && !humano) {
            _hacer_fantasma(*r);
        } else {
            auto it = std::find_if(_fantasmas.begin(), _fantasmas.end(),
                                   [r](const Fantasma& f) { return f.enrutador.id() == r->id(); });
            if (it != _fantasmas.end()) {
                // Restored before the erase, because the entry holds the list of what was switched
                // off.
                _quitar_fantasma(*it);
                _fantasmas.erase(it);
            }
        }
    }
    // Last, since the camera's framing depends on whether any ghosts remain.
    _encuadre_partida();
}

// Takes a horse out of the race without removing its node, so the numbering stays the same and
// _quitar_fantasma can bring it back. What was running is recorded first.
void DesafioMultijugador::_hacer_fantasma(engine::PathFollow3D& enrutador) {
    // A second pass would find everything already off, and the record needed to restore it would
    // be empty.
    if (es_fantasma(enrutador)) {
        return;
    }
    Fantasma f;
    f.enrutador = engine::Ref<engine::PathFollow3D>(enrutador);
    enrutador.set_visible(false);
    std::vector<engine::Node*> pila;
    // The walk starts at the children, so the router's own processing is left as it was;
    // _mantener_fantasmas still follows its progress.
    for (const auto& hijo : enrutador.children()) {
        pila.push_back(hijo.get());
    }
    while (!pila.empty()) {
        engine::Node* n = pila.back();
        pila.pop_back();
        Apagado a;
        a.nodo = n->id();
        a.proceso = n->is_processing();
        a.fisica = n->is_physics_processing();
        if (a.proceso || a.fisica) {
            n->set_process(false);
            n->set_physics_process(false);
        }
        if (auto* animacion = dynamic_cast<engine::AnimationPlayer*>(n); animacion != nullptr && animacion->is_playing()) {
            // Name and position are saved before stop(), so that the animation can later go on
            // from the same point.
            a.animacion = animacion->current_animation();
            a.posicion = animacion->current_animation_position();
            animacion->stop();
        }
        // Nodes that were already idle are not listed, so they are not switched on by mistake when
        // the horse returns.
        if (a.proceso || a.fisica || !a.animacion.empty()) {
            f.apagados.push_back(std::move(a));
        }
        for (const auto& hijo : n->children()) {
            pila.push_back(hijo.get());
        }
    }
    if (GestorNivel* g = _gestor()) {
        // The horse leaves the list of runners; from here on _mantener_fantasmas adds up its
        // distance.
        std::erase_if(g->_corredores, [&](const engine::Ref<Corredor>& c) { return c.id() == enrutador.id(); });
    }
    // The starting point for the first difference; without it the whole progress so far would be
    // measured as one step.
    f.previo = enrutador.progress();
    _fantasmas.push_back(std::move(f));
}

// Puts back what _hacer_fantasma recorded. The caller removes the entry from _fantasmas; this
// method leaves the list alone because one caller is iterating over it.
void DesafioMultijugador::_quitar_fantasma(Fantasma& f) {
    engine::PathFollow3D* r = f.enrutador.get();
    if (r == nullptr) {
        return;
    }
    r->set_visible(true);
    for (const Apagado& a : f.apagados) {
        auto* n = dynamic_cast<engine::Node*>(engine::Object::from_id(a.nodo));
        if (n == nullptr) {
            continue;  // freed since
        }
        if (a.proceso) {
            n->set_process(true);
        }
        if (a.fisica) {
            n->set_physics_process(true);
        }
        if (auto* animacion = dynamic_cast<engine::AnimationPlayer*>(n); animacion != nullptr && !a.animacion.empty()) {
            animacion->play(a.animacion);
            animacion->seek(a.posicion);
        }
    }
    // The lane was overwritten in every frame as a ghost, so the horse's own separation is set
    // again.
    if (auto* caballo = dynamic_cast<EnrutadorCaballo*>(r)) {
        r->set_h_offset(caballo->separacion_lateral);
    }
    if (GestorNivel* g = _gestor()) {
        const bool corre = std::any_of(g->_corredores.begin(), g->_corredores.end(),
                                       [r](const engine::Ref<Corredor>& c) { return c.id() == r->id(); });
        // Registered only if it is not there yet, so the horse cannot appear twice among the
        // runners.
        if (!corre) {
            g->registrar_corredor(r);
        }
    }
}

void DesafioMultijugador::_quitar_todos_los_fantasmas() {
    for (Fantasma& f : _fantasmas) {
        _quitar_fantasma(f);
    }
    _fantasmas.clear();
    // Empty when no ghost step ran in this scene, and then the camera was not touched.
    if (_seguir_lote_original) {
        if (engine::Node* camara = _vista().camara.get(); camara != nullptr && camara->has_property("seguir_a_todo_el_lote")) {
            camara->set("seguir_a_todo_el_lote", Variant(*_seguir_lote_original));
        }
    }
}

void DesafioMultijugador::_mantener_fantasmas() {
    if (_fantasmas.empty()) {
        return;
    }
    const double L = _largo_pista();
    GestorNivel* g = _gestor();
    for (Fantasma& f : _fantasmas) {
        engine::PathFollow3D* r = f.enrutador.get();
        if (r == nullptr) {
            continue;
        }
        // Set in every frame, because a sample from the host may just have moved the horse to its
        // normal lane.
        r->set_h_offset(carril_fantasma);
        // At the finish line progress starts again: on a 2000 m track, going from 1995 to 5 is a
        // raw difference of -1990. envolver gets the track length to deal with that.
        const double d = envolver(r->progress() - f.previo, L);
        if (g != nullptr && std::abs(d) <= MAXIMO_DESFASE_FANTASMA) {
            g->_recorrido[r->id()] += d;
        }
        // Updated even when the step was too large to count, so a jump is left out once and
        // measuring goes on from the new place.
        f.previo = r->progress();
    }
}

void DesafioMultijugador::_encuadre_partida() {
    engine::Node* camara = _vista().camara.get();
    if (camara == nullptr || !camara->has_property("seguir_a_todo_el_lote")) {
        return;
    }
    // Read once per scene, before the first write. A later read could return the value this method
    // set itself, and the original would be lost.
    if (!_seguir_lote_original) {
        _seguir_lote_original = camara->get("seguir_a_todo_el_lote").as_bool();
    }
    // Ghosts are invisible, so framing the whole field would include empty places; the setting
    // goes back to the original when the last ghost leaves.
    camara->set("seguir_a_todo_el_lote", Variant(*_seguir_lote_original && _fantasmas.empty()));
}

// ---- Local network ------------------------------------------------------------------------------

void DesafioMultijugador::_crear_carrera() {
    // _esperando_cortafuegos covers the time while Windows asks, when there is no role yet but a
    // race is already being created.
    if (_rol != NADA || _esperando_cortafuegos) {
        return;
    }
    _panel_abierto = false;
    _modo_internet = false;
    _codigo.clear();
    _udp_escucha.reset();
    engine::OS& os = engine::OS::of(tree());
    const std::string ejecutable = os.executable_path();
    const bool windows = os.has_feature("windows");
    // Asked for on Windows, with the setting on and no rule recorded for this executable's path.
    // Since the key depends on the path, a game moved to another folder asks again.
    if (abrir_firewall_en_windows && windows &&
        regla_pendiente(tree().app().user_path(ARCHIVO_RED), clave_cortafuegos(ejecutable))) {
        _esperando_cortafuegos = true;
        _avisar("WINDOWS VA A PEDIR PERMISO PARA QUE ENTREN LOS DEMÁS: PULSA SÍ");
        // The work goes on in _paso_cortafuegos and ends in _crear_servidor_lan, so this method
        // returns before any server exists.
        tree().create_timer(*this, ESPERA_CORTAFUEGOS, [this] { _paso_cortafuegos(); });
        return;
    }
    _crear_servidor_lan();
}

// Runs the elevated command through the OS layer and continues in the callback. The key is
// captured by copy, because the callback runs after this method has returned.
void DesafioMultijugador::_paso_cortafuegos() {
    engine::OS& os = engine::OS::of(tree());
    const std::string ejecutable = os.executable_path();
    const std::string clave = clave_cortafuegos(ejecutable);
    os.execute(this, argumentos_cortafuegos(ejecutable, puerto_juego, puerto_busqueda),
               [this, clave](const engine::ProcessResult& r) {
                   _esperando_cortafuegos = false;
                   if (r.started && r.signal == 0 && r.exit_code == 0) {
                       // Recorded on success alone, so after a refusal the next race created asks
                       // again.
                       anotar_regla(tree().app().user_path(ARCHIVO_RED), clave);
                       _avisar("LISTO: WINDOWS YA DEJA ENTRAR A LOS DEMÁS");
                   } else {
                       _avisar("WINDOWS NO DIO PERMISO: LOS DEMÁS NO PODRÁN ENTRAR");
                   }
                   // The server is created in both cases; a missing rule may keep others out but
                   // does not stop the host.
                   _crear_servidor_lan();
               });
}

void DesafioMultijugador::_crear_servidor_lan() {
    // Checked again because the firewall step takes time and the player may have joined another
    // race meanwhile.
    if (_rol != NADA) {
        return;
    }
    std::string error;
    // Keeps the cast in range: 0 becomes 1 and 70000 becomes 65535, where a bare cast would wrap
    // to 4464.
    const auto puerto = static_cast<std::uint16_t>(std::clamp(puerto_juego, 1, 65535));
    // The host is not one of the connections, so a limit of 4 players allows 3 guests, and at
    // least one is allowed whatever the setting.
    auto servidor = engine::EnetMultiplayerPeer::create_server(puerto, std::max(maximo_jugadores - 1, 1),
                                                               "0.0.0.0", &error);
    if (!servidor) {
        engine::log_warn(TAG, "no se pudo crear el servidor: " + error);
        // The role is still NADA here, so the panel opens again with the reason and the player can
        // retry.
        _panel_abierto = true;
        _poner_estado_panel(con_numero("NO SE PUDO CREAR (PUERTO %d OCUPADO)", puerto_juego));
        return;
    }
    engine::Multiplayer::of(tree()).set_peer(std::move(servidor));
    _hacerse_anfitrion();
    std::vector<std::string> direcciones = engine::LocalAddresses::list();
    _ips_texto = texto_mis_ips(direcciones);
    _abrir_anuncio();
    _aplicar_fantasmas();
    _log("carrera creada en la red local, puerto " + std::to_string(puerto_juego) + ", direccion " + _ips_texto);
}

// Also called when the last guest leaves; assigning the new socket closes the one before. With the
// timer at zero the next _anunciar sends without waiting.
void DesafioMultijugador::_abrir_anuncio() {
    _udp_anuncio = std::make_unique<engine::UdpSocket>();
    _udp_anuncio->set_broadcast(true);
    _t_anuncio = 0.0;
}

void DesafioMultijugador::_anunciar(double delta) {
    // No beacon once the race has started, as nobody could join it.
    if (!_udp_anuncio || _rol != ANFITRION || !hay_pantalla_inicio()) {
        return;
    }
    // A full race is not announced: whoever heard it would be turned away.
    if (personas() >= capacidad_carrera(maximo_jugadores, _contar_caballos())) {
        return;
    }
    _t_anuncio -= delta;
    if (_t_anuncio > 0.0) {
        return;
    }
    // Restarted before the send, so a send that fails is tried, and warned about, once per second
    // and not in every frame.
    _t_anuncio = SEGUNDOS_ANUNCIO;
    const auto puerto = static_cast<std::uint16_t>(std::clamp(puerto_busqueda, 1, 65535));
    if (!_udp_anuncio->send_to(direccion_anuncio, puerto, texto_anuncio(VERSION))) {
        engine::log_warn(TAG, "anuncio no enviado: " + _udp_anuncio->last_error());
    }
}

// Opens the beacon port to look for races. The buttons of an earlier search and _encontrados are
// emptied together; otherwise a race found before would be skipped and have no button.
void DesafioMultijugador::_mostrar_unirse() {
    if (_rol != NADA) {
        return;
    }
    if (PanelDesafio* p = _panel.get()) {
        if (auto* caja = p->caja_unirse.get()) {
            caja->set_visible(true);
        }
        p->limpiar_encontradas();
    }
    _poner_estado_panel("BUSCANDO CARRERAS EN TU WIFI...");
    _encontrados.clear();
    _udp_escucha = std::make_unique<engine::UdpSocket>();
    const auto puerto = static_cast<std::uint16_t>(std::clamp(puerto_busqueda, 1, 65535));
    // Another program may hold the port. The player can still type the address, so the box stays
    // open and just the search is dropped.
    if (!_udp_escucha->bind(puerto, "0.0.0.0", true)) {
        engine::log_warn(TAG, "no se pudo escuchar el puerto " + std::to_string(puerto_busqueda) + ": " +
                                  _udp_escucha->last_error());
        _udp_escucha.reset();
        _poner_estado_panel(TEXTO_ESCRIBE_DIRECCION);
        return;
    }
    _udp_escucha->set_broadcast(true);
}

void DesafioMultijugador::_leer_anuncios() {
    if (!_udp_escucha) {
        return;
    }
    // The text carries the version and has to match exactly, so races of other versions and
    // unrelated datagrams are not listed.
    const std::string esperado = texto_anuncio(VERSION);
    for (int i = 0; i < ANUNCIOS_POR_CUADRO; ++i) {
        std::optional<engine::UdpPacket> p = _udp_escucha->receive();
        if (!p) {
            break;
        }
        // A beacon repeats about once a second, so an address that already has a button is
        // skipped. Skipped datagrams count towards the limit of this loop too.
        if (p->data != esperado || p->address.empty() ||
            std::find(_encontrados.begin(), _encontrados.end(), p->address) != _encontrados.end()) {
            continue;
        }
        _encontrados.push_back(p->address);
        _log("carrera encontrada en " + p->address);
        if (PanelDesafio* panel = _panel.get()) {
            // The button's handler runs long after this packet is gone, so it needs its own copy
            // of the address.
            const std::string direccion = p->address;
            panel->agregar_encontrada(direccion).pressed.connect(*this, [this, direccion] { _conectar(direccion); });
        }
        _poner_estado_panel("TOCA LA CARRERA PARA UNIRTE");
    }
}

// Joins by address, typed or taken from a found race. Only an IP address is accepted, after
// trimming the spaces around it; a host name is refused with the same hint as an empty field.
void DesafioMultijugador::_conectar(const std::string& texto) {
    if (_rol != NADA) {
        return;
    }
    const std::string direccion = engine::ui::strip_edges(texto);
    if (!es_direccion_ip(direccion)) {
        _poner_estado_panel(TEXTO_ESCRIBE_DIRECCION);
        return;
    }
    std::string error;
    const auto puerto = static_cast<std::uint16_t>(std::clamp(puerto_juego, 1, 65535));
    auto cliente = engine::EnetMultiplayerPeer::create_client(
        direccion, puerto, engine::EnetMultiplayerPeer::DEFAULT_TIMEOUT_MS, &error);
    if (!cliente) {
        engine::log_warn(TAG, "no se pudo conectar con " + direccion + ": " + error);
        _poner_estado_panel("NO SE PUDO CONECTAR");
        return;
    }
    // The attempt has only begun here. The outcome arrives in _al_conectar_servidor or
    // _al_fallar_conexion.
    engine::Multiplayer::of(tree()).set_peer(std::move(cliente));
    _modo_internet = false;
    _hacerse_invitado();
    _log("conectando con " + direccion + ":" + std::to_string(puerto_juego));
}

// Closes the beacon and search sockets but not the game connection. Calling it with neither open
// does nothing.
void DesafioMultijugador::_cerrar_red_local() {
    _udp_anuncio.reset();
    _udp_escucha.reset();
}

// ---- Internet rooms -----------------------------------------------------------------------------

void DesafioMultijugador::_crear_carrera_internet() {
    // A firewall step in progress would end by creating a local server, so no room may be started
    // until it is over.
    if (_rol != NADA || _esperando_cortafuegos) {
        return;
    }
    _panel_abierto = false;
    _udp_escucha.reset();
    _codigo = sortear_codigo(_rng, letras_del_codigo);
    _modo_internet = true;
    _motivo_cierre.clear();
    // Before _despertar_servidor, which picks the addresses according to the role.
    _hacerse_anfitrion();
    _aplicar_fantasmas();
    _log("carrera creada por internet con el codigo " + _codigo);
    _despertar_servidor();
}

void DesafioMultijugador::_entrar_con_codigo(const std::string& texto) {
    if (_rol != NADA || _esperando_cortafuegos) {
        return;
    }
    // Empty when the text is not a code of the expected length, and then nothing has changed yet
    // and the player can correct it.
    std::optional<std::string> codigo = codigo_escrito(texto, letras_del_codigo);
    if (!codigo) {
        _poner_estado_panel(con_numero("ESCRIBE EL CÓDIGO DE %d LETRAS", letras_del_codigo));
        return;
    }
    _codigo = *codigo;
    _modo_internet = true;
    _motivo_cierre.clear();
    _hacerse_invitado();
    _log("entrando a la carrera " + _codigo);
    _despertar_servidor();
}

void DesafioMultijugador::_despertar_servidor() {
    engine::HttpClient& http = engine::HttpClient::of(tree());
    if (!archivo_ca.empty()) {
        http.set_ca_file(archivo_ca);
    }
    // Keeps a single request alive, so an earlier answer cannot open the room a second time.
    if (_despertador != 0) {
        http.cancel(_despertador);
    }
    engine::HttpRequest pedido;
    pedido.url = direcciones_servidor(servidor_internet, _codigo, _rol == ANFITRION).despertar;
    pedido.timeout = segundos_para_despertar;
    pedido.max_body = MAXIMO_CUERPO_DESPERTAR;
    _despertando = true;
    _despertador = http.request(*this, std::move(pedido), [this](const engine::HttpResponse& r) {
        // Cleared before handling the answer, because _al_despertar may call _salir, which would
        // otherwise cancel a request that has already ended.
        _despertador = 0;
        _al_despertar(r);
    });
}

void DesafioMultijugador::_al_despertar(const engine::HttpResponse& r) {
    _despertando = false;
    // The player may have left during the wait; the late answer must not connect anyone.
    if (_rol == NADA || !_modo_internet) {
        return;
    }
    if (r.result != engine::HttpResponse::Result::Ok || r.status != 200) {
        _log("el servidor no desperto: " + (r.error.empty() ? "estado " + std::to_string(r.status) : r.error));
        // Called directly and not through _salir_luego, as no peer is delivering an event at this
        // point.
        _salir(TEXTO_SIN_SERVIDOR);
        return;
    }
    _conectar_internet();
}

void DesafioMultijugador::_conectar_internet() {
    const DireccionesServidor d = direcciones_servidor(servidor_internet, _codigo, _rol == ANFITRION);
    std::string error;
    // Returns before the room is joined; success or failure comes later through the connection
    // signals, as on the local network.
    auto ws = engine::WebSocketMultiplayerPeer::create_client(
        d.sala, engine::WebSocketMultiplayerPeer::DEFAULT_TIMEOUT_MS, &error, archivo_ca);
    if (!ws) {
        engine::log_warn(TAG, "no se pudo abrir la sala: " + error);
        _salir("NO SE PUDO CONECTAR CON EL SERVIDOR");
        return;
    }
    engine::Multiplayer::of(tree()).set_peer(std::move(ws));
    _log("abriendo la sala " + _codigo);
}

// True once the room is open and this machine has the host's id, which is when others can enter
// with the code.
bool DesafioMultijugador::_internet_listo() const {
    const engine::Multiplayer& red = engine::Multiplayer::of(tree());
    return red.peer() != nullptr && red.status() == engine::MultiplayerPeer::Status::Connected &&
           red.unique_id() == engine::MultiplayerPeer::HOST_ID;
}

// ---- Panel --------------------------------------------------------------------------------------

void DesafioMultijugador::_construir_panel() {
    std::shared_ptr<engine::ui::Font> fuente = engine::ui::Font::load(&tree().resources(), archivo_fuente);
    PanelDesafio& p = add_child(std::make_unique<PanelDesafio>(aspecto, std::move(fuente), letras_del_codigo));
    // The tree owns the panel as a child of this node. The reference gives null once the panel is
    // gone, so every use tests it.
    _panel = engine::Ref<PanelDesafio>(p);
    p.boton->pressed.connect(*this, &DesafioMultijugador::_al_pulsar_boton);
    p.boton_ia->pressed.connect(*this, &DesafioMultijugador::_cambiar_ia);
    p.crear_lan->pressed.connect(*this, &DesafioMultijugador::_crear_carrera);
    p.unirse->pressed.connect(*this, &DesafioMultijugador::_mostrar_unirse);
    p.crear_internet->pressed.connect(*this, &DesafioMultijugador::_crear_carrera_internet);
    p.cerrar->pressed.connect(*this, &DesafioMultijugador::_cerrar_panel);
    p.entrar->pressed.connect(*this, [this] {
        // The text is read when the button is pressed, so it is what the player has typed by then.
        if (PanelDesafio* panel = _panel.get(); panel != nullptr && panel->campo_codigo.get() != nullptr) {
            _entrar_con_codigo(panel->campo_codigo->text());
        }
    });
    p.conectar->pressed.connect(*this, [this] {
        if (PanelDesafio* panel = _panel.get(); panel != nullptr && panel->campo_direccion.get() != nullptr) {
            _conectar(panel->campo_direccion->text());
        }
    });
    p.campo_codigo->text_changed.connect(*this, [this](const std::string& texto) {
        PanelDesafio* panel = _panel.get();
        engine::ui::LineEdit* campo = panel != nullptr ? panel->campo_codigo.get() : nullptr;
        const std::string mayus = engine::ui::to_upper(texto);
        // Besides avoiding a needless write, the comparison ends the chain if set_text reports a
        // change of its own: text already in capitals converts to itself.
        if (campo != nullptr && mayus != texto) {
            campo->set_text(mayus);  // keeps the caret where it was
        }
    });
}

// One button with two meanings: in a challenge it leaves, otherwise it opens or closes the panel.
void DesafioMultijugador::_al_pulsar_boton() {
    if (_rol != NADA) {
        _salir("SALISTE DEL DESAFÍO MULTIJUGADOR");
        return;
    }
    _panel_abierto = !_panel_abierto;
    if (PanelDesafio* p = _panel.get()) {
        if (auto* caja = p->caja_unirse.get()) {
            // The panel opens with its first question, and the join box appears once
            // _mostrar_unirse is chosen.
            caja->set_visible(false);
        }
    }
    _poner_estado_panel("¿CREAS LA CARRERA O TE UNES A UNA?");
    if (!_panel_abierto) {
        // Closing the panel also ends the search, which would otherwise keep the beacon port
        // taken.
        _udp_escucha.reset();
    }
}

void DesafioMultijugador::_cerrar_panel() {
    _panel_abierto = false;
    _udp_escucha.reset();
}

void DesafioMultijugador::_poner_estado_panel(const std::string& texto) {
    if (PanelDesafio* p = _panel.get()) {
        p->fijar_texto(p->estado.get(), texto);
    }
}

// There is one notice at a time: a new text replaces the old one and starts the time again. While
// it lasts it hides the state line.
void DesafioMultijugador::_avisar(const std::string& texto) {
    _aviso = texto;
    _aviso_restante = segundos_aviso_temporal;
    _log("aviso: " + texto);
}

// Places the two buttons under the list of distances and narrows them to the room there is. The
// caller has already checked that the panel exists.
void DesafioMultijugador::_colocar_bajo_distancias() {
    PanelDesafio* p = _panel.get();
    engine::Node* selector = _vista().selector.get();
    engine::ui::VBoxContainer* lista = nullptr;
    if (selector != nullptr) {
        for (const auto& hijo : selector->children()) {
            // The list is the first direct VBoxContainer child of the selector; without one the
            // buttons keep their present place.
            if ((lista = dynamic_cast<engine::ui::VBoxContainer*>(hijo.get())) != nullptr) {
                break;
            }
        }
    }
    engine::ui::Button* boton = p->boton.get();
    engine::ui::Button* ia = p->boton_ia.get();
    if (lista == nullptr || boton == nullptr || ia == nullptr) {
        return;
    }
    // The width the text needs at its own size, whatever size it is drawn at now.
    const float margen = PanelDesafio::MARGEN_BOTON;
    const float ancho_texto =
        boton->get_font().string_width(boton->text(), aspecto.tamano_texto_boton) + 2.0f * margen;
    const engine::ui::Rect2 caja = lista->get_global_rect();
    // The strip to search for neighbours: it starts at the bottom of the list and is practically
    // endless to the right. With gaps of 10 and 8 it is 114 high.
    const engine::ui::Rect2 franja{caja.position.x, caja.position.y + caja.size.y,
                                   1e9f, 2.0f * 48.0f + separacion_debajo + separacion_boton_ia};
    const BotonesBajoLista b =
        colocar_bajo_lista(caja, ancho_texto, margen,
                           _borde_de_lo_siguiente(franja, caja.end().x),
                           static_cast<float>(separacion_debajo), static_cast<float>(separacion_boton_ia));
    // Rounded down so the text does not outgrow its button, and at least 1: a size of 30 at scale
    // 0.75 gives 22.
    const int tamano_texto = std::max(1, static_cast<int>(std::floor(aspecto.tamano_texto_boton * b.escala_texto)));
    if (boton->font_size != tamano_texto) {
        boton->font_size = tamano_texto;
        boton->update_minimum_size();
    }
    auto poner = [](engine::ui::Button& c, engine::Vector2 lugar, engine::Vector2 tamano) {
        // Anchors go to the top left corner so that position and size hold as set and do not
        // follow the parent's size. The comparisons keep an unchanged layout from being redone in
        // every frame.
        if (c.get_anchor(engine::ui::Side::Right) != 0.0f || c.get_anchor(engine::ui::Side::Bottom) != 0.0f ||
            c.get_anchor(engine::ui::Side::Left) != 0.0f || c.get_anchor(engine::ui::Side::Top) != 0.0f) {
            c.set_anchors_preset(engine::ui::LayoutPreset::TopLeft);
            c.set_grow_horizontal(engine::ui::GrowDirection::End);
            c.set_grow_vertical(engine::ui::GrowDirection::End);
        }
        if (c.custom_minimum_size() != tamano) {
            c.set_custom_minimum_size(tamano);
        }
        if (c.get_position() != lugar || c.get_size() != tamano) {
            c.set_position(lugar);
            c.set_size(tamano);
        }
    };
    poner(*boton, b.posicion_boton, b.tamano_boton);
    poner(*ia, b.posicion_ia, b.tamano_ia);
}

// The left edge of the first visible start-screen or selector control inside `franja` that starts
// right of `desde`; far right when there is none.
float DesafioMultijugador::_borde_de_lo_siguiente(const engine::ui::Rect2& franja, float desde) const {
    // This far value means "nothing in the way" and leaves the caller with unlimited width.
    float borde = 1e9f;
    const Vista& v = _vista();
    for (engine::Node* raiz : {static_cast<engine::Node*>(v.pantalla.get()), v.selector.get()}) {
        if (raiz == nullptr) {
            continue;
        }
        std::vector<engine::Node*> pila{raiz};
        while (!pila.empty()) {
            engine::Node* n = pila.back();
            pila.pop_back();
            auto* c = dynamic_cast<engine::ui::Control*>(n);
            if (c != nullptr && !c->is_visible_in_tree()) {
                continue;  // nor anything under it
            }
            // A control that ignores the mouse is passed over, but the walk goes on into its
            // children: containers often cover a wide area without being anything to avoid.
            if (c != nullptr && c->mouse_filter != engine::ui::MouseFilter::Ignore) {
                const engine::ui::Rect2 r = c->get_global_rect();
                // Counts controls that start at or right of desde, have an area and share some
                // width with the strip; something that merely passes behind the list is left out.
                if (r.position.x >= desde && r.size.x > 0.0f && r.size.y > 0.0f &&
                    franja.intersection(r).size.x > 0.0f) {
                    borde = std::min(borde, r.position.x);
                }
            }
            for (const auto& hijo : n->children()) {
                pila.push_back(hijo.get());
            }
        }
    }
    return borde;
}

// Brings the panel into line with the current state in every frame, in any role, so other methods
// change fields such as _panel_abierto and _con_ia and need not touch the widgets. Values are
// written when they differ.
void DesafioMultijugador::_actualizar_panel(double delta) {
    PanelDesafio* p = _panel.get();
    if (p == nullptr) {
        return;
    }
    const bool presente = hay_pantalla_inicio();
    const bool web = engine::OS::of(tree()).has_feature("web");
    if (engine::ui::Button* b = p->boton.get()) {
        const bool visible = mostrar_multijugador && presente && !web;
        if (b->is_visible() != visible) {
            b->set_visible(visible);
        }
        // The text tells which of the two actions of _al_pulsar_boton a press would do.
        const std::string texto = _rol != NADA ? std::string("SALIR") : aspecto.texto_boton;
        if (visible && b->text() != texto) {
            b->set_text(texto);
        }
    }
    if (engine::ui::Button* ia = p->boton_ia.get()) {
        const bool visible = presente && _rol == ANFITRION;
        if (ia->is_visible() != visible) {
            ia->set_visible(visible);
        }
        const std::string& texto = _con_ia ? aspecto.texto_con_ia : texto_sin_ia;
        if (visible && ia->text() != texto) {
            ia->set_text(texto);
        }
    }
    if (engine::ui::PanelContainer* c = p->panel_codigo.get()) {
        // The code serves to invite others, so it is shown to the host of a room until the race
        // starts.
        const bool visible = presente && _rol == ANFITRION && _modo_internet && !_codigo.empty();
        if (c->is_visible() != visible) {
            c->set_visible(visible);
        }
        if (visible) {
            p->fijar_texto(p->codigo.get(), _codigo);
        }
    }
    if (presente) {
        if (boton_debajo_de_distancias) {
            _colocar_bajo_distancias();
        }
    } else {
        // Closed when the start screen goes, so it is not still open when that screen comes back.
        _panel_abierto = false;
    }
    if (engine::ui::PanelContainer* panel = p->panel.get(); panel != nullptr && panel->is_visible() != _panel_abierto) {
        panel->set_visible(_panel_abierto);
    }
    if (_aviso_restante > 0.0) {
        _aviso_restante -= delta;
        // Once the notice is cleared the state line below takes its place in this same frame.
        if (_aviso_restante <= 0.0) {
            _aviso.clear();
        }
    }
    // A notice goes before the state text. During a race the state text is empty, so then a notice
    // is all the line can show.
    const std::string* linea = &_aviso;
    if (_aviso.empty() && presente) {
        EstadoDesafio e;
        e.rol = _rol;
        e.internet = _modo_internet;
        e.despertando = _despertando;
        e.internet_listo = _modo_internet && _rol == ANFITRION && _internet_listo();
        e.conectado = _conectado;
        e.con_configuracion = !_cfg.empty();
        e.con_ia = _con_ia;
        e.invitados = static_cast<int>(_numero_de_peer.size());
        // Guests who have not reported this race as loaded: with three guests and two ready, one
        // is still loading.
        e.invitados_cargando = e.invitados - _cuantos_listos();
        e.personas = personas();
        e.mis_ips = _ips_texto;
        e.texto_con_ia = aspecto.texto_con_ia;
        e.texto_sin_ia = texto_sin_ia;
        _estado_texto = texto_estado(e);
        linea = &_estado_texto;
    } else if (_aviso.empty()) {
        _estado_texto.clear();
        linea = &_estado_texto;
    }
    if (engine::ui::Label* l = p->linea.get()) {
        p->fijar_texto(l, *linea);
        // Visible and empty should be opposites, so equal values mean that the label has to
        // change.
        if (l->is_visible() == linea->empty()) {
            l->set_visible(!linea->empty());
        }
        if (!linea->empty()) {
            p->colocar_linea(engine::ui::visible_canvas_size(*p));
        }
    }
}

// ---- Gestures -----------------------------------------------------------------------------------

void DesafioMultijugador::_revisar_mis_gestos() {
    // Keys pressed on the start screen or in a pause are not riding gestures.
    if (hay_pantalla_inicio() || tree().paused()) {
        return;
    }
    engine::Input& entrada = tree().input();
    if (entrada.is_action_just_pressed("arreo")) {
        _enviar_gesto(GESTO_ARREO);
    }
    if (entrada.is_action_just_pressed("latigazo_derecho")) {
        _enviar_gesto(GESTO_LATIGO);
    }
}

// The host reaches everyone directly, under its number 1. A guest sends to the host without a
// number, and the host adds the one from its own table before passing it on.
void DesafioMultijugador::_enviar_gesto(const std::string& tipo) {
    engine::Multiplayer& red = engine::Multiplayer::of(tree());
    if (_rol == ANFITRION) {
        red.rpc(engine::MultiplayerPeer::TARGET_ALL, "_r_gesto", {Variant(_id_carrera), Variant(1), Variant(tipo)});
    } else {
        red.rpc(engine::MultiplayerPeer::HOST_ID, "_r_gesto_invitado", {Variant(_id_carrera), Variant(tipo)});
    }
}

void DesafioMultijugador::_r_gesto_invitado(const engine::Array& args) {
    if (_rol != ANFITRION || !_escena_lista) {
        return;
    }
    const std::optional<int> numero = _numero_del_remitente();
    std::optional<GestoRecibido> g = leer_gesto_invitado(args);
    if (!numero || !g || g->id != _id_carrera) {
        return;
    }
    // The host plays every gesture on all machines: a flood from one guest is cut, not passed on.
    const int peer = engine::Multiplayer::of(tree()).remote_sender_id();
    CuentaGestos& cuenta = _gestos_de_peer[peer];
    const double ahora = _ahora();
    // The count starts again with the first gesture that comes a second or more after the window
    // opened. With a limit of 5, the sixth gesture inside that second is neither shown nor passed
    // on.
    if (ahora - cuenta.desde >= 1.0) {
        cuenta.desde = ahora;
        cuenta.cuantos = 0;
    }
    if (++cuenta.cuantos > gestos_por_segundo) {
        return;
    }
    // Shown here and then sent to all, the sender included; the sender drops it in _r_gesto
    // because the number is its own.
    _hacer_gesto(*numero, g->tipo);
    engine::Multiplayer::of(tree()).rpc(engine::MultiplayerPeer::TARGET_ALL, "_r_gesto",
                                        {Variant(_id_carrera), Variant(*numero), Variant(g->tipo)});
}

void DesafioMultijugador::_r_gesto(const engine::Array& args) {
    if (_rol != INVITADO || !_de_anfitrion() || !_escena_lista) {
        return;
    }
    std::optional<GestoRecibido> g = leer_gesto(args);
    // The own gesture was already played when the key was pressed, and would play twice here.
    if (!g || g->id != _id_carrera || g->n == _mi_numero) {
        return;
    }
    _hacer_gesto(numero_local(g->n, _mi_numero), g->tipo);
}

// Finds the rider of a local horse and remembers it, since the search walks the model's tree. The
// pointer leads into _jinetes, so it must not be kept across _poner_raza, which can erase the
// entry.
DesafioMultijugador::Jinete* DesafioMultijugador::_jinete(int n) {
    if (auto it = _jinetes.find(n); it != _jinetes.end()) {
        const engine::Node3D* modelo = it->second.modelo.get();
        // A model change hides the old model without freeing it, so an entry whose nodes still
        // exist may be out of date; visibility tells.
        if (it->second.nodo.get() != nullptr && modelo != nullptr && modelo->is_visible()) {
            return &it->second;
        }
        _jinetes.erase(it);  // its model was swapped or freed
    }
    engine::PathFollow3D* r = _enrutador(n);
    engine::Node3D* modelo = r != nullptr ? modelo_visible(*r) : nullptr;
    engine::Node* j = modelo != nullptr ? jinete_bajo(*modelo) : nullptr;
    // Nothing is stored on failure, so the next call searches again, for instance once the model
    // has appeared.
    if (j == nullptr) {
        return nullptr;
    }
    Jinete& nuevo = _jinetes[n];
    nuevo.nodo = engine::Ref<engine::Node>(*j);
    nuevo.modelo = engine::Ref<engine::Node3D>(*modelo);
    // Null for any other rider class; _mantener_gestos then works through property names.
    nuevo.tripo = engine::Ref<Jockey_Tripo_250926>(dynamic_cast<Jockey_Tripo_250926*>(j));
    return &nuevo;
}

void DesafioMultijugador::_hacer_gesto(int n, const std::string& tipo) {
    Jinete* jinete = _jinete(n);
    if (jinete == nullptr) {
        return;
    }
    // The whip is one action done at once. The urging lasts, so only its end time is noted here
    // and _mantener_gestos keeps it going; another gesture before the end moves that time forward.
    if (tipo == GESTO_LATIGO) {
        if (auto* latigo = dynamic_cast<ConLatigazo*>(jinete->nodo.get())) {
            latigo->latigazo(1);
        }
    } else if (tipo == GESTO_ARREO) {
        _arreo_hasta[n] = _ahora() + segundos_arreo_otro_jugador;
    }
}

void DesafioMultijugador::_mantener_gestos() {
    const double ahora = _ahora();
    // Goes through the humans alone, so AI riders keep their automatic gestures. The own rider,
    // local number 1, is left to the player's input.
    for (int h : _humanos) {
        const int n = numero_local(h, _mi_numero);
        Jinete* jinete = n != 1 ? _jinete(n) : nullptr;
        if (jinete == nullptr) {
            continue;
        }
        auto it = _arreo_hasta.find(n);
        const bool arreando = it != _arreo_hasta.end() && ahora < it->second;
        // The game's own rider directly; any other rider class by the names of its members.
        if (Jockey_Tripo_250926* t = jinete->tripo.get()) {
            // Switched off so that a remote player's rider moves when that player does and not by
            // itself.
            t->arreo_automatico = false;
            t->latigo_automatico = false;
            if (arreando) {
                // Set in every frame until the end time passes; afterwards it is no longer written
                // and the rider's own logic takes over.
                t->_arreo = 1.0;
            }
            continue;
        }
        engine::Node& otro = *jinete->nodo.get();
        fijar_si_distinto(otro, "arreo_automatico", Variant(false));
        fijar_si_distinto(otro, "latigo_automatico", Variant(false));
        if (arreando && otro.has_property("_arreo")) {
            otro.set("_arreo", Variant(1.0));
        }
    }
}

// ---- Looks --------------------------------------------------------------------------------------

engine::Dictionary DesafioMultijugador::_mis_sedas() const {
    engine::Dictionary d;
    engine::Node* escena = _escena();
    if (escena == nullptr) {
        return d;
    }
    // Searched in the scene and not through _enrutador, so it also works before the horse table
    // has been filled.
    engine::Node* pista = escena->find_child_by_name("TrackPath");
    engine::Node* uno = pista != nullptr ? pista->find_child_by_name("Enrutador_Caballo1") : nullptr;
    engine::Node3D* modelo = uno != nullptr ? modelo_visible(*uno) : nullptr;
    if (engine::Node* jinete = modelo != nullptr ? jinete_bajo(*modelo) : nullptr) {
        for (const char* campo : SEDAS) {
            if (!jinete->has_property(campo)) {
                continue;
            }
            const Variant v = jinete->get(campo);
            // Colours travel as hexadecimal text; the other values go as they are.
            d.set(campo, v.type() == Variant::Type::Color ? Variant(v.as_color().to_hex()) : v);
        }
    }
    if (RepartidorCaballos* repartidor = _vista().repartidor.get()) {
        d.set("raza", repartidor->_raza_del_jugador());
    }
    if (Pelajes* pelajes = _vista().pelajes.get()) {
        d.set("pelaje", pelajes->pelaje_jugador);
    }
    return d;
}

// Looks are compared about once a second on the start screen, since nothing here reports a change
// of clothes. A message goes out only when something differs.
void DesafioMultijugador::_revisar_mis_sedas(double delta) {
    if (!hay_pantalla_inicio()) {
        return;
    }
    _t_revisar_sedas -= delta;
    if (_t_revisar_sedas > 0.0) {
        return;
    }
    _t_revisar_sedas = SEGUNDOS_REVISAR_SEDAS;
    engine::Dictionary mias = _mis_sedas();
    if (mias == _ultimas_sedas) {
        return;
    }
    _ultimas_sedas = std::move(mias);
    if (_rol == ANFITRION) {
        _sedas[1] = _ultimas_sedas;
        _enviar_sedas_a_todos();
    } else if (_conectado && !_cfg.empty()) {
        // Without a connection or a configuration nothing is sent; _al_estar_lista_escena sends
        // the look once the guest's scene is ready.
        engine::Multiplayer::of(tree()).rpc(engine::MultiplayerPeer::HOST_ID, "_r_mis_sedas",
                                            {Variant(_ultimas_sedas)});
    }
}

engine::Dictionary DesafioMultijugador::_tabla_sedas() const {
    engine::Dictionary tabla;
    for (const auto& [n, sedas] : _sedas) {
        tabla.set(n, sedas);
    }
    return tabla;
}

// The whole table is sent after any change, so a guest that just arrived and one that was there
// before end up with the same looks.
void DesafioMultijugador::_enviar_sedas_a_todos() {
    if (!_numero_de_peer.empty()) {
        engine::Multiplayer::of(tree()).rpc(engine::MultiplayerPeer::TARGET_ALL, "_r_sedas",
                                            {Variant(_tabla_sedas())});
    }
    // Makes the host dress all the remote horses again, as it is not recorded which of them
    // changed.
    _sedas_puestas.clear();
}

void DesafioMultijugador::_r_mis_sedas(const engine::Array& args) {
    if (_rol != ANFITRION) {
        return;
    }
    const std::optional<int> numero = _numero_del_remitente();
    std::optional<engine::Dictionary> sedas = leer_mis_sedas(args);
    if (!numero || !sedas) {
        return;
    }
    // Filed under the sender's number from the host's table, so a guest can change its own look
    // and no other.
    _sedas[*numero] = std::move(*sedas);
    _enviar_sedas_a_todos();
}

void DesafioMultijugador::_r_sedas(const engine::Array& args) {
    if (_rol != INVITADO || !_de_anfitrion()) {
        return;
    }
    auto tabla = leer_tabla_sedas(args);
    if (!tabla) {
        return;
    }
    // The table is replaced as a whole, so players who have left disappear from it.
    _sedas.clear();
    for (auto& [n, sedas] : *tabla) {
        _sedas[n] = std::move(sedas);
    }
    _sedas_puestas.clear();
}

// Dresses the remote horses part by part over several frames, as rider and coats may not be ready
// at first. A part that is done is not repeated until _sedas_puestas is emptied.
void DesafioMultijugador::_poner_sedas_pendientes() {
    if (_sedas.empty()) {
        return;
    }
    Pelajes* pelajes = _vista().pelajes.get();
    for (const auto& [numero, sedas] : _sedas) {
        const int n = numero_local(numero, _mi_numero);
        engine::PathFollow3D* r = _enrutador(n);
        // The own horse keeps the look chosen here, and a number without a horse in this scene is
        // skipped.
        if (n == 1 || r == nullptr) {
            continue;
        }
        SedasPuestas& p = _sedas_puestas[n];
        if (p.listo) {
            continue;
        }
        // The breed comes first because it may replace the whole model, and rider and coat painted
        // on the old one would be lost. It is tried once, whether or not the breed could be set.
        if (!p.raza) {
            const Variant raza = sedas.get("raza", "americano");
            _poner_raza(*r, raza.as_string());
            p.raza = true;
        }
        if (!p.seda) {
            Jinete* j = _jinete(n);
            engine::Node* jinete = j != nullptr ? j->nodo.get() : nullptr;
            // With no rider under the model there is nothing to dress, so the part counts as done
            // and is not searched for in every frame.
            if (jinete == nullptr) {
                p.seda = true;
            } else if (jinete->get("_vestido").as_bool()) {
                // Reached once the rider reports _vestido; until then the part stays pending and
                // is tried in the next frame. Only fields known in SEDAS are copied, whatever else
                // the message holds.
                for (const char* campo : SEDAS) {
                    if (const Variant* v = sedas.find(campo); v != nullptr && jinete->has_property(campo)) {
                        jinete->set(campo, *v);
                    }
                }
                if (Jockey_Tripo_250926* tripo = j->tripo.get()) {
                    // Setting the fields directly does not repaint this rider class, so the
                    // painting is asked for once, after all of them are in.
                    tripo->_pintar();
                }
                p.seda = true;
            }
        }
        if (!p.pelaje) {
            const Variant* indice = sedas.find("pelaje");
            // Without the coat node or a coat in the message the horse keeps the one it has.
            // Otherwise this waits until pintado() is true, so the first painting does not cover
            // the player's colour.
            if (pelajes == nullptr || indice == nullptr) {
                p.pelaje = true;
            } else if (pelajes->pintado()) {
                _pintar_pelaje(*r, engine::Color::hex(color_de_pelaje(indice->as_int(), COLORES)));
                p.pelaje = true;
            }
        }
        p.listo = p.raza && p.seda && p.pelaje;
    }
}

// Gives a horse the model of a breed, taking the size from another horse of that breed already in
// the scene. True when the horse ends up with that breed or with the American one instead; false
// when neither is possible.
bool DesafioMultijugador::_poner_raza(engine::Node3D& enrutador, const std::string& raza) {
    RepartidorCaballos* repartidor = _vista().repartidor.get();
    const std::string ruta = repartidor != nullptr ? repartidor->escena_de_raza(raza) : std::string();
    engine::ResourceLoader& recursos = tree().resources();
    // Resolved so that two ways of writing the same scene path compare as equal.
    const std::string archivo = ruta.empty() ? std::string() : recursos.resolve(ruta);
    if (archivo.empty()) {
        return false;
    }
    auto es_de_raza = [&](const engine::Node& r) {
        const engine::Node3D* m = modelo_visible(r);
        return m != nullptr && !m->scene_file_path().empty() && recursos.resolve(m->scene_file_path()) == archivo;
    };
    // Already the right breed, so the model and its cached rider stay as they are.
    if (es_de_raza(enrutador)) {
        return true;
    }
    const engine::Node3D* plantilla = nullptr;
    for (const auto& [n, ref] : _nodos) {
        const engine::PathFollow3D* otro = ref.get();
        // Horse 1 is not used as a pattern, as it is the player's own, and neither is the horse
        // being changed.
        if (n == 1 || otro == nullptr || otro == &enrutador || !es_de_raza(*otro)) {
            continue;
        }
        plantilla = modelo_visible(*otro);
        break;
    }
    // The repeated call asks for "americano" and fails the name test if it gets here again, so it
    // goes one level deep at most.
    if (plantilla == nullptr) {
        // Sized like nobody: shown as the American horse the scene already sizes.
        return raza != "americano" && _poner_raza(enrutador, "americano");
    }
    std::unique_ptr<engine::Node> instancia = recursos.instance(ruta);
    auto* nuevo = dynamic_cast<engine::Node3D*>(instancia.get());
    if (nuevo == nullptr) {
        engine::log_warn(TAG, "no se pudo instanciar " + ruta);
        return false;
    }
    // Found before the new model is added; afterwards there would be two visible ones to choose
    // from.
    engine::Node3D* viejo = modelo_visible(enrutador);
    nuevo->set_transform(plantilla->transform());
    // modelo_visible and _pintar_pelaje find models by this prefix, so without it the new horse
    // would not be recognised.
    if (!nuevo->name().starts_with("Caballo")) {
        nuevo->set_name("Caballo_" + nuevo->name());
    }
    // The same object changes its pointer type: release() gives up ownership and the new
    // unique_ptr takes it, after the cast above has proved the type.
    enrutador.add_child(std::unique_ptr<engine::Node3D>(static_cast<engine::Node3D*>(instancia.release())));
    if (viejo != nullptr) {
        // Hidden and not freed, so references to the old model stay valid and modelo_visible moves
        // on to the new one.
        viejo->set_visible(false);
        repartidor->_apagar(*viejo);
    }
    for (auto it = _jinetes.begin(); it != _jinetes.end();) {
        // The cached rider sat on the old model. erase returns the next entry, which keeps the
        // loop valid while it removes.
        it = _enrutador(it->first) == &enrutador ? _jinetes.erase(it) : std::next(it);
    }
    _log(enrutador.name() + " con caballo " + raza);
    return true;
}

void DesafioMultijugador::_pintar_pelaje(engine::Node3D& enrutador, const engine::Color& color) {
    Pelajes* pelajes = _vista().pelajes.get();
    if (pelajes == nullptr) {
        return;
    }
    // Hidden models are skipped, so a model that _poner_raza replaced is not painted.
    for (engine::Node* hijo : enrutador.children_with_prefix("Caballo")) {
        auto* modelo = dynamic_cast<engine::Node3D*>(hijo);
        if (modelo == nullptr || !modelo->is_visible()) {
            continue;
        }
        engine::Skeleton3D* esqueleto = pelajes->_esqueleto(*modelo);
        if (esqueleto == nullptr) {
            continue;
        }
        for (engine::MeshInstance3D* malla : pelajes->_mallas_cuerpo(*esqueleto)) {
            // Called before the recolouring below, so materials this step puts in place are
            // covered by it too.
            pelajes->_vestir_malla(*malla, color);
            // Meshes already wearing a coat take the colour too.
            auto recolorear = [&color](const std::shared_ptr<engine::Material>& m) {
                if (Pelajes::es_material_pelaje(m.get())) {
                    static_cast<engine::ShaderMaterial&>(*m).set_parameter("color_pelaje", Variant(color));
                }
            };
            // The override and the surface materials are both visited, because the coat may be on
            // either. Repeating a material does no harm, as it gets the same colour.
            recolorear(malla->material_override());
            for (size_t s = 0; s < malla->surface_count(); ++s) {
                recolorear(malla->active_material(s));
            }
        }
    }
}

}  // namespace zrv
