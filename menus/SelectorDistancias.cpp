/*
 * Shows the distance menu over the game and, for a chosen distance, a picker for its level. _ready
 * builds a button per row, locked or open as ReglasDesbloqueo finds from the progress file, then
 * the level block if a distance was already chosen. A distance choice goes into
 * ConfiguracionCarrera, a level choice into the progress file after a short wait, and both end by
 * reloading the scene, which applies them. _process runs the waits for the message, the level and
 * the delete confirmation, and hides the menu once the tree is no longer paused.
 */
#include "menus/SelectorDistancias.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/Control.h"
#include "engine/ui/HBoxContainer.h"
#include "menus/Candado.h"
#include "race/ConfiguracionCarrera.h"
#include "race/GestorNivel.h"

#include <algorithm>
#include <cmath>

namespace zrv {

using engine::ui::Button;
using engine::ui::Label;
using engine::ui::MouseFilter;
using engine::ui::StyleBoxFlat;

namespace {

// The dictionary keys must match those that filas() reads back, since a misspelt one would quietly
// give an empty or zero value there.
engine::Array como_array(const std::vector<FilaDistancia>& filas) {
    engine::Array out;
    for (const FilaDistancia& f : filas) {
        engine::Dictionary d;
        d.set("etiqueta", f.etiqueta);
        d.set("valor", f.valor);
        d.set("arreo", f.arreo);
        d.set("estamina", f.estamina);
        out.emplace_back(std::move(d));
    }
    return out;
}

}  // namespace

SelectorDistancias::SelectorDistancias(std::string name)
    : CanvasLayer(std::move(name)),
      distancias(como_array(filas_grama())),
      distancias_arena(como_array(filas_arena())) {
    layer = 5;
}

// Fields of this class are registered by plain member pointer. Those inside `reglas` belong to a
// nested struct, so the helper lambdas below build a getter and a setter that go through it. The
// two row arrays get a null setter, as the constructor fills them from the rule tables.
void SelectorDistancias::bind_class(engine::ClassInfo<SelectorDistancias>& info) {
    using S = SelectorDistancias;
    info.tunable("ancho_boton", &S::ancho_boton)
        .tunable("alto_boton", &S::alto_boton)
        .tunable("separacion_entre_botones", &S::separacion_entre_botones)
        .tunable("margen", &S::margen)
        .tunable("tamano_texto", &S::tamano_texto)
        .tunable("tamano_texto_titulo", &S::tamano_texto_titulo)
        .tunable("texto_grama", &S::texto_grama)
        .tunable("texto_arena", &S::texto_arena)
        .tunable("color_titulos", &S::color_titulos)
        .tunable("mostrar_nivel", &S::mostrar_nivel)
        .tunable("posicion_nivel", &S::posicion_nivel)
        .tunable("tamano_texto_nivel", &S::tamano_texto_nivel)
        .tunable("tamano_texto_nivel_chico", &S::tamano_texto_nivel_chico)
        .tunable("ancho_flecha_nivel", &S::ancho_flecha_nivel)
        .tunable("alto_flecha_nivel", &S::alto_flecha_nivel)
        .tunable("ancho_texto_nivel", &S::ancho_texto_nivel)
        .tunable("ancho_boton_borrar", &S::ancho_boton_borrar)
        .tunable("color_texto_nivel", &S::color_texto_nivel)
        .tunable("color_fondo_nivel", &S::color_fondo_nivel)
        .tunable("color_borde_nivel", &S::color_borde_nivel)
        .tunable("color_borde_borrar", &S::color_borde_borrar)
        .tunable("texto_borrar", &S::texto_borrar)
        .tunable("texto_confirmar_borrar", &S::texto_confirmar_borrar)
        .tunable("espera_cambio_nivel", &S::espera_cambio_nivel)
        .tunable("usar_candados", &S::usar_candados)
        .tunable("color_candado", &S::color_candado)
        .tunable("tamano_candado", &S::tamano_candado)
        .tunable("color_texto_bloqueado", &S::color_texto_bloqueado)
        .tunable("tamano_texto_mensaje", &S::tamano_texto_mensaje)
        .tunable("segundos_mensaje", &S::segundos_mensaje)
        .property("distancias", engine::Variant::Type::Array,
                  [](const S& s) { return engine::Variant(s.distancias); }, nullptr)
        .property("distancias_arena", engine::Variant::Type::Array,
                  [](const S& s) { return engine::Variant(s.distancias_arena); }, nullptr);
    auto lista = [&info](const char* name, std::vector<std::string> ReglasDesbloqueo::*m) {
        // The inner lambdas capture the member pointer by value because it is a parameter of the
        // helper and is gone once the helper returns.
        info.property(name, engine::Variant::Type::Array,
                      [m](const S& s) { return engine::to_variant(s.reglas.*m); },
                      [m](S& s, const engine::Variant& v) { return engine::variant_to(v, s.reglas.*m); });
    };
    lista("grupo_cortas", &ReglasDesbloqueo::grupo_cortas);
    lista("grupo_medianas", &ReglasDesbloqueo::grupo_medianas);
    lista("grupo_largas", &ReglasDesbloqueo::grupo_largas);
    auto entero = [&info](const char* name, int ReglasDesbloqueo::*m) {
        info.property(name, engine::Variant::Type::Int,
                      [m](const S& s) { return engine::Variant(s.reglas.*m); },
                      [m](S& s, const engine::Variant& v) { return engine::variant_to(v, s.reglas.*m); });
    };
    entero("nivel_abre_medianas", &ReglasDesbloqueo::nivel_abre_medianas);
    entero("nivel_abre_largas", &ReglasDesbloqueo::nivel_abre_largas);
    auto numeros = [&info](const char* name, std::vector<int> ReglasDesbloqueo::*m) {
        info.property(name, engine::Variant::Type::Array,
                      [m](const S& s) { return engine::to_variant(s.reglas.*m); },
                      [m](S& s, const engine::Variant& v) { return engine::variant_to(v, s.reglas.*m); });
    };
    numeros("umbrales", &ReglasDesbloqueo::umbrales);
    numeros("escalones", &ReglasDesbloqueo::escalones);
    auto texto = [&info](const char* name, std::string ReglasDesbloqueo::*m) {
        info.property(name, engine::Variant::Type::String,
                      [m](const S& s) { return engine::Variant(s.reglas.*m); },
                      [m](S& s, const engine::Variant& v) { return engine::variant_to(v, s.reglas.*m); });
    };
    texto("texto_falta_ganar", &ReglasDesbloqueo::texto_falta_ganar);
    texto("texto_falta_nivel", &ReglasDesbloqueo::texto_falta_nivel);
}

// Looked up by path at each call and not cached; callers handle a null result.
ConfiguracionCarrera* SelectorDistancias::configuracion() const {
    return get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera");
}

GestorNivel* SelectorDistancias::gestor() const {
    return get_node_as<GestorNivel>("/root/GestorNivel");
}

// Gives fresh copies with the surface added to each row, which the arrays do not hold. Pointers
// into the result last just as long as the caller keeps the vector.
std::vector<SelectorDistancias::Fila> SelectorDistancias::filas(bool arena) const {
    std::vector<Fila> out;
    for (const engine::Variant& v : arena ? distancias_arena : distancias) {
        const engine::Dictionary& d = v.as_dictionary();
        out.push_back({d.get("etiqueta", "").as_string(), d.get("valor", 0.0).as_real(),
                       static_cast<int>(d.get("arreo", 0).as_int()),
                       static_cast<int>(d.get("estamina", 0).as_int()), arena});
    }
    return out;
}

// The result points into `todas`, so the caller's vector must outlive it. Surface and length must
// both match, the length within 0.5, since it is a floating-point value. Null means no
// configuration or a distance outside the rows, and then no lock test or row name applies.
const SelectorDistancias::Fila* SelectorDistancias::fila_actual(std::vector<Fila>& todas) const {
    ConfiguracionCarrera* cfg = configuracion();
    if (cfg == nullptr) {
        return nullptr;
    }
    for (const Fila& f : todas) {
        if (f.arena == cfg->pista_arena && std::abs(f.valor - cfg->distancia_metros) <= 0.5) {
            return &f;
        }
    }
    return nullptr;
}

std::optional<engine::ConfigFile> SelectorDistancias::leer_progreso() const {
    GestorNivel* g = gestor();
    if (g == nullptr) {
        return std::nullopt;
    }
    engine::ConfigFile cfg;
    engine::LoadResult r = cfg.load(g->ruta_progreso());
    // A Corrupt result still passes on whatever load left in cfg. Other failures give nullopt,
    // which the rules treat as level 1 on every distance, so the gated ones show as locked.
    if (r == engine::LoadResult::Ok || r == engine::LoadResult::Corrupt) {
        return cfg;
    }
    return std::nullopt;
}

// Reads the file again at each call, so the answer follows the disk and not the moment the menu
// was built. The local optional has to live through the rule call, which receives a pointer to its
// content.
std::optional<std::string> SelectorDistancias::bloqueo(const std::string& clave) const {
    std::optional<engine::ConfigFile> p = leer_progreso();
    return reglas.motivo_bloqueo(clave, p ? &*p : nullptr);
}

void SelectorDistancias::_ready() {
    // The menu is used while the tree is paused; without this mode _process would stand still and
    // the waits would not run out.
    set_process_mode(engine::ProcessMode::Always);
    auto& lista = add_child(std::make_unique<engine::ui::VBoxContainer>("Distancias"));
    lista.set_position(margen);
    lista.separation = separacion_entre_botones;

    for (bool arena : {false, true}) {
        auto& titulo = lista.add_child(std::make_unique<Label>("Titulo", arena ? texto_arena : texto_grama));
        titulo.font_color = color_titulos;
        tamano(titulo, tamano_texto_titulo);
        for (const Fila& f : filas(arena)) {
            auto& b = lista.add_child(std::make_unique<Button>("Distancia", f.etiqueta));
            b.focus_mode = engine::ui::focus::All;  // chosen with the keys and the gamepad too
            b.set_custom_minimum_size({static_cast<float>(ancho_boton), static_cast<float>(alto_boton)});
            tamano(b, tamano_texto);
            std::string clave = clave_distancia(f.valor, arena);
            // The lock is decided once, while building. A locked button stays enabled so that
            // pressing it can explain the reason, and the padlock is placed inside its right edge,
            // centred in height.
            if (usar_candados && bloqueo(clave)) {
                b.font_color = color_texto_bloqueado;
                b.font_hover_color = color_texto_bloqueado;
                auto& candado = b.add_child(std::make_unique<Candado>());
                candado.color = color_candado;
                float lado = static_cast<float>(tamano_candado);
                candado.set_position({ancho_boton - lado - 10.0f, (alto_boton - lado) * 0.5f});
                candado.set_size({lado, lado});
                b.pressed.connect(*this, [this, clave] { mostrar_motivo(clave); });
            } else {
                // The loop variable refers to a row in a temporary vector, so the handler keeps
                // its own copy.
                Fila copia = f;
                b.pressed.connect(*this, [this, copia] { cambiar_distancia(copia); });
            }
            botones.emplace_back(b);
        }
    }

    ConfiguracionCarrera* cfg = configuracion();
    std::vector<Fila> todas = filas(false);
    for (const Fila& f : filas(true)) {
        todas.push_back(f);
    }
    const Fila* actual = fila_actual(todas);
    // In a challenge the host's distance stands even where it is locked on this machine.
    engine::Node* desafio = get_node_or_null("/root/DesafioMultijugador");
    // A missing node or property counts as no challenge, as does a _rol of 0.
    bool en_desafio = desafio != nullptr && desafio->has_property("_rol") &&
                      desafio->get("_rol").as_int() != 0;
    if (usar_candados && !en_desafio && actual != nullptr &&
        bloqueo(clave_distancia(actual->valor, actual->arena))) {
        // The current distance is locked here, so the first turf row replaces it. With the default
        // groups that is "grama_800", which has no gate, so the reload does not come back to this
        // branch. The change is deferred because it reloads the scene while _ready is still
        // running, and the return skips a level block that would be discarded at once.
        Fila primera = filas(false).front();
        tree().call_deferred(*this, [this, primera] { cambiar_distancia(primera); });
        return;
    }
    GestorNivel* g = gestor();
    // The level block needs a distance picked by the player and a manager without a test level,
    // which would make the choice pointless. construir_bloque_nivel relies on this null check of
    // the manager.
    if (mostrar_nivel && cfg != nullptr && cfg->distancia_elegida && g != nullptr &&
        g->nivel_de_prueba <= 0) {
        construir_bloque_nivel();
    }
}

// Asks again instead of keeping the text from _ready. If the distance has opened since then,
// nothing is shown.
void SelectorDistancias::mostrar_motivo(const std::string& clave) {
    if (std::optional<std::string> motivo = bloqueo(clave)) {
        mostrar_mensaje(*motivo);
    }
}

void SelectorDistancias::mostrar_mensaje(const std::string& texto) {
    // The box is built at the first message and reused afterwards, so repeated presses do not pile
    // up panels. It and its label ignore the mouse, leaving the buttons underneath usable.
    if (!caja_mensaje_.get()) {
        auto& caja = add_child(std::make_unique<engine::ui::PanelContainer>("Mensaje"));
        caja.mouse_filter = MouseFilter::Ignore;
        caja.panel = StyleBoxFlat::make(color_fondo_nivel);
        caja.panel->set_border_width_all(3);
        caja.panel->border_color = color_borde_nivel;
        caja.panel->set_corner_radius_all(10);
        auto& l = caja.add_child(std::make_unique<Label>("Texto"));
        l.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
        l.autowrap = true;
        l.font_color = color_texto_nivel;
        l.mouse_filter = MouseFilter::Ignore;
        tamano(l, tamano_texto_mensaje);
        caja_mensaje_ = engine::Ref<engine::ui::PanelContainer>(caja);
        label_mensaje_ = engine::Ref<Label>(l);
    }
    engine::ui::PanelContainer& caja = *caja_mensaje_.get();
    Label& l = *label_mensaje_.get();
    Vector2 s = engine::ui::visible_canvas_size(*this);
    // Four fifths of the canvas up to a limit of 560: a canvas 600 wide gives 480, one of 1280
    // gives 560. The label is 30 narrower to leave room for the frame.
    float ancho = std::min(0.8f * s.x, 560.0f);
    l.set_text(texto);
    l.set_custom_minimum_size({ancho - 30.0f, 0.0f});
    // The width is set before the height is asked for, because the text wraps and its height
    // depends on the width. Starting from height 0 lets the box shrink again when a short message
    // follows a long one.
    caja.set_size({ancho, 0.0f});
    caja.set_size({ancho, caja.get_combined_minimum_size().y});
    caja.set_position({(s.x - ancho) * 0.5f, 0.4f * s.y});
    caja.show();
    // A new message restarts the full time, even if the previous one was about to vanish.
    _tiempo_mensaje = segundos_mensaje;
}

// Stores everything the race needs from the row and reloads the scene. The distance buttons are
// disabled first so that a second press cannot choose another row before the reload takes effect.
// Without a configuration the reload still happens, but nothing is changed.
void SelectorDistancias::cambiar_distancia(const Fila& fila) {
    for (const auto& b : botones) {
        if (Button* p = b.get()) {
            p->set_disabled(true);
        }
    }
    if (ConfiguracionCarrera* cfg = configuracion()) {
        cfg->pista_arena = fila.arena;
        cfg->distancia_metros = fila.valor;
        cfg->distancia_elegida = true;
        // The exact comparison works because the value comes unchanged from the table; the
        // straight is used for turf 800 alone.
        cfg->modo_recta = !fila.arena && fila.valor == 800.0;
        cfg->modo_vuelta_completa = false;
        cfg->arreo_limite = fila.arreo;
        cfg->estamina_base = fila.estamina;
    }
    tree().reload_current_scene();
}

// Makes a new box at each call, so that a caller may alter its own without touching the others.
std::shared_ptr<StyleBoxFlat> SelectorDistancias::estilo_nivel(Color borde) const {
    auto st = StyleBoxFlat::make(color_fondo_nivel);
    st->set_border_width_all(3);
    st->border_color = borde;
    st->set_corner_radius_all(10);
    return st;
}

void SelectorDistancias::vestir_boton_nivel(Button& b, Color borde) const {
    b.style_normal = estilo_nivel(borde);
    b.style_hover = estilo_nivel(borde);
    b.style_pressed = estilo_nivel(borde);
    // The pressed state fills with the border colour at 40 percent, alpha included. This needs a
    // box of its own: with a shared one the normal and hover states would change too.
    b.style_pressed->bg_color = Color(borde.r * 0.4f, borde.g * 0.4f, borde.b * 0.4f, borde.a * 0.4f);
    b.style_disabled = estilo_nivel(Color(borde.r, borde.g, borde.b, 0.3f));
    b.font_color = color_texto_nivel;
    b.font_hover_color = color_texto_nivel;
    b.font_pressed_color = color_texto_nivel;
    b.font_disabled_color = Color(color_texto_nivel.r, color_texto_nivel.g, color_texto_nivel.b, 0.3f);
    b.focus_mode = engine::ui::focus::All;
}

// Builds the level picker and sets its range. The manager must exist, which _ready has checked.
// The reached level is the larger of the level in play and the saved "nivel_alcanzado" of this
// distance, so the level in play can be chosen even when the file is unreadable.
void SelectorDistancias::construir_bloque_nivel() {
    GestorNivel* g = gestor();
    _nivel_elegido = g->nivel_actual;
    _nivel_alcanzado = _nivel_elegido;
    if (std::optional<engine::ConfigFile> p = leer_progreso()) {
        _nivel_alcanzado = std::max<int>(
            _nivel_alcanzado,
            static_cast<int>(p->get_value(g->_clave_distancia(), "nivel_alcanzado", 1).as_int()));
    }
    // The inner max keeps the upper limit at 1 or more, since std::clamp is undefined when the
    // limits are reversed. This also gives paso_nivel the valid range it needs.
    _nivel_alcanzado = std::clamp(_nivel_alcanzado, 1, std::max(1, g->nivel_maximo));

    auto& bloque = add_child(std::make_unique<engine::ui::VBoxContainer>("BloqueNivel"));
    bloque.separation = 6;
    bloque.mouse_filter = MouseFilter::Ignore;
    auto& rango = bloque.add_child(std::make_unique<Label>("Rango"));
    rango.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    rango.font_color = color_titulos;
    rango.font_shadow_color = Color(0, 0, 0, 0.8f);
    tamano(rango, tamano_texto_nivel_chico);
    auto& fila = bloque.add_child(std::make_unique<engine::ui::HBoxContainer>("Fila"));
    fila.separation = 8;
    fila.alignment = engine::ui::BoxAlignment::Center;
    fila.mouse_filter = MouseFilter::Ignore;
    Vector2 flecha(static_cast<float>(ancho_flecha_nivel), static_cast<float>(alto_flecha_nivel));
    auto& menos = fila.add_child(std::make_unique<Button>("Menos", "<"));
    menos.set_custom_minimum_size(flecha);
    vestir_boton_nivel(menos, color_borde_nivel);
    tamano(menos, tamano_texto_nivel);
    auto& marco = fila.add_child(std::make_unique<engine::ui::PanelContainer>("Marco"));
    marco.panel = estilo_nivel(color_borde_nivel);
    marco.mouse_filter = MouseFilter::Ignore;
    marco.set_custom_minimum_size({static_cast<float>(ancho_texto_nivel), flecha.y});
    auto& nivel = marco.add_child(std::make_unique<Label>("Nivel"));
    nivel.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    nivel.vertical_alignment = engine::ui::VerticalAlignment::Center;
    nivel.font_color = color_texto_nivel;
    tamano(nivel, tamano_texto_nivel);
    auto& mas = fila.add_child(std::make_unique<Button>("Mas", ">"));
    mas.set_custom_minimum_size(flecha);
    vestir_boton_nivel(mas, color_borde_nivel);
    tamano(mas, tamano_texto_nivel);
    auto& hueco = fila.add_child(std::make_unique<engine::ui::Control>("Hueco"));
    hueco.set_custom_minimum_size({14, 1});
    hueco.mouse_filter = MouseFilter::Ignore;
    auto& borrar = fila.add_child(std::make_unique<Button>("Borrar", texto_borrar));
    borrar.set_custom_minimum_size({static_cast<float>(ancho_boton_borrar), flecha.y});
    vestir_boton_nivel(borrar, color_borde_borrar);
    tamano(borrar, tamano_texto_nivel_chico);

    menos.pressed.connect(*this, [this] { paso_nivel(-1); });
    mas.pressed.connect(*this, [this] { paso_nivel(+1); });
    borrar.pressed.connect(*this, &SelectorDistancias::pulsar_borrar);
    // The references must be set before pintar_nivel runs, because it uses the labels and arrows
    // without a null check.
    bloque_ = engine::Ref<engine::ui::VBoxContainer>(bloque);
    menos_ = engine::Ref<Button>(menos);
    mas_ = engine::Ref<Button>(mas);
    borrar_ = engine::Ref<Button>(borrar);
    label_nivel_ = engine::Ref<Label>(nivel);
    label_rango_ = engine::Ref<Label>(rango);
    pintar_nivel();
}

// Brings both texts and the arrows in line with the chosen and reached levels. With 1800m on turf
// and level 7 reached, the upper line reads "1800m GRAMA  -  Puedes jugar del nivel 1 al 7". The
// name is empty when the distance matches no row.
void SelectorDistancias::pintar_nivel() {
    label_nivel_.get()->set_text("NIVEL " + std::to_string(_nivel_elegido));
    std::vector<Fila> todas = filas(false);
    for (const Fila& f : filas(true)) {
        todas.push_back(f);
    }
    const Fila* actual = fila_actual(todas);
    std::string nombre = actual != nullptr
                             ? actual->etiqueta + (actual->arena ? " ARENA" : " GRAMA")
                             : std::string();
    label_rango_.get()->set_text(
        _nivel_alcanzado <= 1 ? nombre + "  -  Gana para pasar al nivel 2"
                              : nombre + "  -  Puedes jugar del nivel 1 al " +
                                    std::to_string(_nivel_alcanzado));
    // At level 1 reached both arrows are off, since there is nothing else to choose.
    menos_.get()->set_disabled(_nivel_elegido <= 1);
    mas_.get()->set_disabled(_nivel_elegido >= _nivel_alcanzado);
    // The new text may have another width, so the block has to be centred again.
    colocar_bloque();
}

// Sizes the block to its content and centres it on posicion_nivel, which is a fraction of the
// canvas. At x 0.5 on a canvas 1280 wide, a block of 400 starts at 640 - 200 = 440. The work is
// deferred, so the reference is tested when it runs and not when it is requested.
void SelectorDistancias::colocar_bloque() {
    tree().call_deferred(*this, [this] {
        engine::ui::VBoxContainer* b = bloque_.get();
        if (b == nullptr) {
            return;
        }
        Vector2 s = engine::ui::visible_canvas_size(*this);
        Vector2 tam = b->get_combined_minimum_size();
        b->set_size(tam);
        b->set_position({posicion_nivel.x * s.x - tam.x * 0.5f, posicion_nivel.y * s.y - tam.y * 0.5f});
    });
}

// Moves the choice by one level and starts the wait before it is saved. Each real change restarts
// the wait, so a quick run from 3 to 6 leads to one save and one reload. A press at the end of the
// range returns early and leaves a running wait alone.
void SelectorDistancias::paso_nivel(int paso) {
    int nuevo = std::clamp(_nivel_elegido + paso, 1, _nivel_alcanzado);
    if (nuevo == _nivel_elegido) {
        return;
    }
    _nivel_elegido = nuevo;
    pintar_nivel();
    // Must be above zero to have an effect: _process acts on a wait that falls from a positive
    // value to zero or below.
    _espera_nivel = espera_cambio_nivel;
    if (GestorNivel* g = gestor()) {
        _clave_pendiente = g->_clave_distancia();  // the level belongs to this distance
    }
}

// Runs when the wait in _process ends. It writes under the key noted at the key press, falling
// back to the current distance if none was noted. Without a manager it leaves without saving or
// reloading.
void SelectorDistancias::aplicar_nivel() {
    GestorNivel* g = gestor();
    if (g == nullptr) {
        return;
    }
    std::string clave = _clave_pendiente.empty() ? g->_clave_distancia() : _clave_pendiente;
    engine::PlayerFile archivo = g->archivo_progreso();
    engine::ConfigFile cfg;
    // cfg starts empty, so it has to be filled before the two keys are set; otherwise the save
    // would hold nothing but those two.
    g->cargar_para_escribir(cfg, archivo, clave);
    cfg.set_value(clave, "nivel", _nivel_elegido);
    // The reached level is stored beside the chosen one, so going back from 9 to 3 does not lose
    // access to 9.
    cfg.set_value(clave, "nivel_alcanzado", _nivel_alcanzado);
    cfg.save(archivo);  // a failure is shown by the file itself
    // Also when PARTIDA came within the delay: a race left running at the old level would save
    // its own level at the finish over the one just chosen.
    recargar();
}

// Deleting takes two presses. The first changes the text and opens a window of 3 seconds; a second
// within it erases the progress of this distance and reloads. Once the window runs out, _process
// restores the text and the next press counts as a first one again.
void SelectorDistancias::pulsar_borrar() {
    Button* b = borrar_.get();
    if (_confirmando_borrar <= 0.0) {
        _confirmando_borrar = 3.0;
        b->set_text(texto_confirmar_borrar);
        colocar_bloque();
        return;
    }
    // Cleared before the reload so that _process does not treat the window as still running.
    _confirmando_borrar = 0.0;
    if (GestorNivel* g = gestor()) {
        g->borrar_progreso_de_distancia();
    }
    recargar();
}

// Turns off the buttons of both parts before asking for the reload, so that no further press acts
// on a scene about to be replaced. The level buttons may not have been built, hence the null
// checks.
void SelectorDistancias::recargar() {
    for (const auto& b : botones) {
        if (Button* p = b.get()) {
            p->set_disabled(true);
        }
    }
    for (const auto& r : {menos_, mas_, borrar_}) {
        if (Button* p = r.get()) {
            p->set_disabled(true);
        }
    }
    tree().reload_current_scene();
}

// For the three counters zero or less means idle, so each action runs once, in the frame where its
// counter crosses zero. They are handled before the visibility test and do not depend on it: a
// level chosen just before the game resumes is still saved after the menu is hidden.
void SelectorDistancias::_process(double delta) {
    if (_tiempo_mensaje > 0.0) {
        _tiempo_mensaje -= delta;
        if (_tiempo_mensaje <= 0.0) {
            if (auto* c = caja_mensaje_.get()) {
                c->hide();
            }
        }
    }
    if (_espera_nivel > 0.0) {
        _espera_nivel -= delta;
        if (_espera_nivel <= 0.0) {
            aplicar_nivel();
        }
    }
    if (_confirmando_borrar > 0.0) {
        _confirmando_borrar -= delta;
        if (_confirmando_borrar <= 0.0) {
            if (Button* b = borrar_.get()) {
                b->set_text(texto_borrar);
            }
            // The two button texts can differ in width, which shifts the centre of the block.
            colocar_bloque();
        }
    }
    // Resuming the game is what closes the menu. It is hidden and not removed, and nothing here
    // shows it again.
    if (!tree().paused() && is_visible()) {
        hide();
    }
}

}  // namespace zrv
