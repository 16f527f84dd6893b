/*
 * Holds the player's volume, quality and control choices, applies them and stores them. The
 * sliders themselves hold the volumes, while calidad and controles_en_pantalla hold the other two.
 * _ready builds the bus, the window and the gear, and then cargar fills them from the file. From
 * then on each change is applied and the whole file written at once; _cargando holds those writes
 * back during the load. _process ties the gear and the window to the pause, and on timers looks
 * for the race music and shows or hides tack.
 */
#include "menus/ControlVolumen.h"

#include "menus/Engranaje.h"

#include "engine/app/WindowDriver.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioStreamPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/os/OS.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Node3D.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zrv {

using engine::Color;
using engine::ui::Button;
using engine::ui::HSlider;
using engine::ui::Label;
using engine::ui::Side;
using engine::ui::StyleBoxFlat;

// The floor of 1 keeps log10 away from zero: 100 gives 0 dB, 50 about -6 dB, and 1 or less -40 dB.
// Silence at 0 comes from the mute, not from this value.
double volumen_a_db(double valor) { return 20.0 * std::log10(std::max(valor, 1.0) / 100.0); }

bool volumen_silenciado(double valor) { return valor <= 0.0; }

// Each read passes the field's own starting value as the fallback, so the defaults are stated only
// in the struct. malos is not reset here, so the caller has to start it at false.
AjustesVolumen leer_ajustes_volumen(const engine::ConfigFile& archivo, bool& malos) {
    AjustesVolumen a;
    a.general = archivo.get_typed("volumen", "general", a.general, malos).as_real();
    a.musica = archivo.get_typed("volumen", "musica", a.musica, malos).as_real();
    // Held in int's range rather than wrapped: 4294967297 must not come back as MEDIO.
    const std::int64_t nivel =
        archivo.get_typed("calidad", "nivel", std::int64_t(a.calidad), malos).as_int();
    // 4294967297 is 2^32 + 1, which a plain cast would turn into 1. Clamped, it becomes
    // 2147483647, a level that marks no button and that aplicar_imagen handles like ALTO.
    a.calidad = static_cast<int>(std::clamp<std::int64_t>(nivel, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max()));
    a.en_pantalla = archivo.get_typed("controles", "en_pantalla", a.en_pantalla, malos).as_bool();
    return a;
}

// Sections and keys must stay the same as in leer_ajustes_volumen, or a saved choice would come
// back as its default.
engine::ConfigFile escribir_ajustes_volumen(const AjustesVolumen& a) {
    engine::ConfigFile archivo;
    archivo.set_value("volumen", "general", a.general);
    archivo.set_value("volumen", "musica", a.musica);
    archivo.set_value("calidad", "nivel", std::int64_t(a.calidad));
    archivo.set_value("controles", "en_pantalla", a.en_pantalla);
    return archivo;
}

// Only the start of the name counts, and case matters: "Riendas2" matches, "riendas" does not.
bool es_nombre_de_arreo(std::string_view nombre) {
    return nombre.starts_with("Riendas") || nombre.starts_with("Estribos") || nombre.starts_with("Brida");
}

namespace {

// Makes a new box on each call, so restyling one button leaves the others as they are.
std::shared_ptr<StyleBoxFlat> caja(Color cara, Color borde, int grosor, int redondeo) {
    auto s = StyleBoxFlat::make(cara);
    s->set_border_width_all(grosor);
    s->border_color = borde;
    s->set_corner_radius_all(redondeo);
    s->set_content_margin(Side::Left, 0);
    s->set_content_margin(Side::Right, 0);
    s->set_content_margin(Side::Top, 0);
    s->set_content_margin(Side::Bottom, 2);
    return s;
}

}  // namespace

ControlVolumen::ControlVolumen(std::string name) : CanvasLayer(std::move(name)) { layer = 50; }

void ControlVolumen::bind_class(engine::ClassInfo<ControlVolumen>& info) {
    using C = ControlVolumen;
    // Each property has a reader and nullptr in the writer's place. Changes go through
    // elegir_calidad and elegir_controles, which also repaint, announce and save.
    info.property("calidad", engine::Variant::Type::Int,
                  [](const C& c) { return engine::Variant(std::int64_t(c.calidad)); }, nullptr)
        .property("controles_en_pantalla", engine::Variant::Type::Bool,
                  [](const C& c) { return engine::Variant(c.controles_en_pantalla); }, nullptr)
        .property("_engranaje", engine::Variant::Type::Object,
                  [](const C& c) { return engine::Variant(engine::ObjectRef{c._engranaje.id()}); }, nullptr);
}

void ControlVolumen::_ready() {
    // The gear appears only during a pause, so _process has to keep running then.
    set_process_mode(engine::ProcessMode::Always);
    layer = 50;
    // The order matters: cargar sets the sliders, paints the buttons and applies the volumes, so
    // the bus index and the widgets must exist before it runs.
    crear_bus_musica();
    crear_ventana();
    crear_engranaje();
    cargar();
}

void ControlVolumen::crear_bus_musica() {
    engine::AudioServer& audio = engine::AudioServer::of(tree());
    _bus_musica = audio.get_bus_index(BUS_MUSICA);
    // Adds the bus only if none has this name yet. Because it feeds the master, the general slider
    // acts on the music too: with both sliders at 50, the two cuts add up to about -12 dB.
    if (_bus_musica < 0) {
        _bus_musica = audio.add_bus(BUS_MUSICA);
        audio.set_bus_send(_bus_musica, engine::AudioServer::MASTER);
    }
}

void ControlVolumen::crear_ventana() {
    const Color dorado = Color::hex(COLOR_DORADO);
    auto& velo = add_child(std::make_unique<engine::ui::ColorRect>("Velo", COLOR_VELO));
    velo.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    // The veil covers the whole canvas and stops the mouse, so clicks beside the panel do not
    // reach the controls under it. The panel is its child, so showing or hiding the veil is all it
    // takes to open or close the window.
    velo.mouse_filter = engine::ui::MouseFilter::Stop;
    velo.hide();
    _velo = engine::Ref<engine::ui::ColorRect>(velo);

    auto& panel = velo.add_child(std::make_unique<engine::ui::PanelContainer>("Panel"));
    panel.set_anchors_preset(engine::ui::LayoutPreset::Center);
    // Growing both ways from the centre anchors keeps the panel centred whatever height its rows
    // need.
    panel.set_grow_horizontal(engine::ui::GrowDirection::Both);
    panel.set_grow_vertical(engine::ui::GrowDirection::Both);
    panel.set_custom_minimum_size({static_cast<float>(ANCHO_PANEL), 0});
    auto estilo = StyleBoxFlat::make(Color::hex(COLOR_VINO));
    estilo->set_border_width_all(GROSOR_BORDE);
    estilo->border_color = dorado;
    estilo->set_corner_radius_all(REDONDEO_PANEL);
    estilo->set_content_margin(Side::Left, 14);
    estilo->set_content_margin(Side::Right, 14);
    estilo->set_content_margin(Side::Top, 10);
    estilo->set_content_margin(Side::Bottom, 12);
    panel.panel = estilo;

    auto& caja_v = panel.add_child(std::make_unique<engine::ui::VBoxContainer>("Contenido"));
    caja_v.separation = 8;
    auto titulo = [&](const std::string& texto) {
        auto& l = caja_v.add_child(std::make_unique<Label>("Titulo", texto));
        l.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
        l.font_color = dorado;
    };
    auto slider = [&](const std::string& texto) -> HSlider& {
        auto& l = caja_v.add_child(std::make_unique<Label>("Etiqueta", texto));
        l.font_color = dorado;
        auto& s = caja_v.add_child(std::make_unique<HSlider>("Slider"));
        s.set_min(0);
        s.set_max(100);
        s.set_step(1);
        s.set_value_no_signal(100);
        // The panel's width less its 14 px left and right margins: 232 px.
        s.set_custom_minimum_size({static_cast<float>(ANCHO_PANEL - 28), 28});
        s.focus_mode = engine::ui::focus::All;  // keys and the gamepad work the window too
        auto pista = StyleBoxFlat::make(Color::hex(COLOR_VINO_OSCURO));
        pista->set_corner_radius_all(3);
        pista->set_content_margin(Side::Top, 3);
        pista->set_content_margin(Side::Bottom, 5);
        // A copy, so that the gold fill does not recolour the dark track.
        auto lleno = pista->duplicate();
        lleno->bg_color = dorado;
        s.style_slider = pista;
        s.style_grabber_area = lleno;
        s.style_grabber_area_highlight = lleno;
        // Connected last, after the range and the starting value are set. _cargando is still false
        // here, so a signal during the building would make al_mover_slider overwrite the stored
        // file before cargar has read it.
        s.value_changed.connect(*this, &ControlVolumen::al_mover_slider);
        return s;
    };

    titulo("VOLUMEN");
    _slider_general = engine::Ref<HSlider>(slider("General"));
    _slider_musica = engine::Ref<HSlider>(slider("Música"));

    titulo("CALIDAD");
    auto& fila_calidad = caja_v.add_child(std::make_unique<engine::ui::HBoxContainer>("FilaCalidad"));
    fila_calidad.separation = 6;
    // The position in the row is the level itself, so this order must follow BAJO = 0, MEDIO = 1,
    // ALTO = 2. The lambda below copies i, as the loop variable is gone by the time the button is
    // pressed.
    const char* const nombres[] = {"BAJO", "MEDIO", "ALTO"};
    for (int i = 0; i < 3; ++i) {
        Button& b = boton_opcion(fila_calidad, nombres[i]);
        b.pressed.connect(*this, [this, i] { elegir_calidad(i); });
        _botones_calidad.emplace_back(b);
    }

    // With touch the row is not built: _botones_controles stays empty and boton_controles returns
    // null, but the stored choice is still loaded and saved.
    if (!engine::OS::of(tree()).has_feature("touch")) {
        titulo("CONTROLES");
        auto& fila = caja_v.add_child(std::make_unique<engine::ui::HBoxContainer>("FilaControles"));
        fila.separation = 6;
        Button& teclado = boton_opcion(fila, "TECLADO");
        teclado.pressed.connect(*this, [this] { elegir_controles(false); });
        Button& pantalla = boton_opcion(fila, "EN PANTALLA");
        pantalla.pressed.connect(*this, [this] { elegir_controles(true); });
        // Keyboard at index 0, on-screen at 1: boton_controles and pintar_fila_controles rely on
        // this order.
        _botones_controles.emplace_back(teclado);
        _botones_controles.emplace_back(pantalla);
    }

    auto& cerrar = caja_v.add_child(std::make_unique<Button>("Cerrar", "CERRAR"));
    cerrar.focus_mode = engine::ui::focus::All;  // keys and the gamepad work the window too
    cerrar.set_custom_minimum_size({0, static_cast<float>(ALTO_BOTONES)});
    // pintar also sets the three font colours, so the white has to be set after it.
    pintar(cerrar, false);
    const Color blanco = Color::hex(COLOR_CERRAR);
    cerrar.font_color = blanco;
    cerrar.font_hover_color = blanco;
    cerrar.font_pressed_color = blanco;
    cerrar.pressed.connect(*this, [this] { alternar_ventana(); });
}

Button& ControlVolumen::boton_opcion(engine::Node& fila, const std::string& texto) {
    auto& b = fila.add_child(std::make_unique<Button>(texto, texto));
    b.focus_mode = engine::ui::focus::All;  // keys and the gamepad work the window too
    b.set_size_flags_horizontal(engine::ui::size_flags::ExpandFill);
    b.set_custom_minimum_size({0, static_cast<float>(ALTO_BOTONES)});
    pintar(b, false);
    return b;
}

void ControlVolumen::crear_engranaje() {
    auto& b = add_child(std::make_unique<Button>("Engranaje"));
    b.focus_mode = engine::ui::focus::All;  // keys and the gamepad work the window too
    const float lado = static_cast<float>(TAMANO_ENGRANAJE);
    // Both sides hang from the right edge and the offsets count back from it: on a 1280 px canvas
    // the gear spans x 1214 to 1258.
    b.set_anchor(Side::Left, 1.0f);
    b.set_anchor(Side::Right, 1.0f);
    b.set_offset(Side::Right, -static_cast<float>(ENGRANAJE_DERECHA));
    b.set_offset(Side::Left, -static_cast<float>(ENGRANAJE_DERECHA) - lado);
    b.set_offset(Side::Top, static_cast<float>(ENGRANAJE_ARRIBA));
    b.set_offset(Side::Bottom, static_cast<float>(ENGRANAJE_ARRIBA) + lado);
    // A corner radius of half the side, 22 of 44 px, makes the button round.
    auto cara = caja(Color::hex(COLOR_VINO), Color::hex(COLOR_DORADO), GROSOR_BORDE, TAMANO_ENGRANAJE / 2);
    b.style_normal = cara;
    b.style_hover = cara;
    b.style_pressed = cara;
    auto& simbolo = b.add_child(std::make_unique<Engranaje>());
    simbolo.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    simbolo.color = Color::hex(COLOR_DORADO);
    simbolo.color_agujero = Color::hex(COLOR_VINO);
    simbolo.dientes = DIENTES_ENGRANAJE;
    simbolo.lado = lado;
    b.pressed.connect(*this, [this] { alternar_ventana(); });
    b.hide();
    _engranaje = engine::Ref<Button>(b);
}

// Selection is recorded as metadata as well as colour, and elegido() reads that metadata, so a
// choice must be repainted through here. All states share one box, so hovering or pressing does
// not change the look.
void ControlVolumen::pintar(Button& b, bool elegido) {
    const Color cara = Color::hex(elegido ? COLOR_ELEGIDO : COLOR_VINO);
    const Color borde = Color::hex(elegido ? COLOR_BORDE_ELEGIDO : COLOR_DORADO);
    const Color letra = Color::hex(elegido ? COLOR_LETRA_ELEGIDA : COLOR_DORADO);
    auto s = caja(cara, borde, 1, REDONDEO_BOTONES);
    b.style_normal = s;
    b.style_hover = s;
    b.style_pressed = s;
    b.style_disabled = s;
    b.font_color = letra;
    b.font_hover_color = letra;
    b.font_pressed_color = letra;
    b.set_meta("elegido", elegido);
}

bool ControlVolumen::elegido(const Button& b) const { return b.get_meta("elegido", false).as_bool(); }

Button* ControlVolumen::boton_calidad(int nivel) const {
    // A level outside the row gives null instead of reading past the vector; before crear_ventana
    // has run, that is every level.
    return nivel >= 0 && nivel < static_cast<int>(_botones_calidad.size()) ? _botones_calidad[nivel].get() : nullptr;
}

Button* ControlVolumen::boton_controles(bool en_pantalla) const {
    return _botones_controles.size() == 2 ? _botones_controles[en_pantalla ? 1 : 0].get() : nullptr;
}

void ControlVolumen::pintar_fila_calidad() {
    for (int i = 0; i < static_cast<int>(_botones_calidad.size()); ++i) {
        if (Button* b = _botones_calidad[i].get()) {
            pintar(*b, i == calidad);
        }
    }
}

void ControlVolumen::pintar_fila_controles() {
    for (int i = 0; i < static_cast<int>(_botones_controles.size()); ++i) {
        if (Button* b = _botones_controles[i].get()) {
            // The on-screen button is marked when the flag is true, the keyboard one when it is
            // false: with false, i = 0 compares false to false and is the one chosen.
            pintar(*b, (i == 1) == controles_en_pantalla);
        }
    }
}

void ControlVolumen::elegir_calidad(int nivel) {
    // The new level is stored first because the painting, the image settings and the save all read
    // the member. Choosing the current level again repeats every step, the signal and the save
    // included.
    calidad = nivel;
    pintar_fila_calidad();
    aplicar_imagen();
    calidad_cambiada.emit(calidad);
    if (!_cargando) {
        guardar();
    }
}

void ControlVolumen::elegir_controles(bool en_pantalla) {
    controles_en_pantalla = en_pantalla;
    pintar_fila_controles();
    controles_cambiados.emit(controles_en_pantalla);
    if (!_cargando) {
        guardar();
    }
}

// Serves both the gear and CERRAR. Closing saves nothing, since each change was written when it
// was made.
void ControlVolumen::alternar_ventana() {
    if (engine::ui::ColorRect* v = _velo.get()) {
        v->set_visible(!v->is_visible());
    }
}

bool ControlVolumen::ventana_abierta() const {
    const engine::ui::ColorRect* v = _velo.get();
    return v != nullptr && v->is_visible();
}

void ControlVolumen::aplicar_volumenes() {
    engine::AudioServer& audio = engine::AudioServer::of(tree());
    auto aplicar = [&](int bus, const HSlider* s) {
        // Skips a bus index still at -1 or no longer in the server's range, and a slider that is
        // gone.
        if (s == nullptr || bus < 0 || bus >= audio.bus_count()) {
            return;
        }
        // At 0 the volume alone would still be -40 dB, so the mute is what silences the bus.
        audio.set_bus_mute(bus, volumen_silenciado(s->value()));
        audio.set_bus_volume_db(bus, volumen_a_db(s->value()));
    };
    aplicar(0, _slider_general.get());
    aplicar(_bus_musica, _slider_musica.get());
}

// Both sliders share this handler, so it ignores the value passed and rereads the two. Outside a
// load, each signal writes the file, so one drag can write it many times.
void ControlVolumen::al_mover_slider(double) {
    aplicar_volumenes();
    if (!_cargando) {
        guardar();
    }
}

void ControlVolumen::aplicar_imagen() {
    // Headless runs have no window: the stored choice still counts.
    engine::WindowDriver* ventana = tree().service<engine::WindowDriver>();
    if (ventana == nullptr) {
        return;
    }
    // MEDIO and ALTO get the same settings here. The 0 has to be set explicitly, to replace the
    // cap of 30 left by BAJO.
    if (calidad == BAJO) {
        ventana->set_stretch(engine::StretchMode::Viewport);
        ventana->set_fps_cap(CUADROS_BAJO);
    } else {
        ventana->set_stretch(engine::StretchMode::CanvasItems);
        ventana->set_fps_cap(0);
    }
}

void ControlVolumen::cargar() {
    // Setting a slider fires al_mover_slider. Without this flag, loading 40 and 70 would save as
    // soon as the first was set, writing 40 with a music volume still at 100 and the quality still
    // at its default.
    _cargando = true;
    _archivo = tree().app().player_file(ARCHIVO, "CONFIGURACIÓN");
    engine::ConfigFile archivo;
    const engine::LoadResult r = archivo.load(_archivo);
    // A corrupt file is still read for whatever keys it yields. After any other failure the
    // sliders stay at 100 and the members at their initial values.
    if (r == engine::LoadResult::Ok || r == engine::LoadResult::Corrupt) {
        // A value of the wrong type ("100" as text) is bad input like a broken line: that key
        // takes its default and the file is kept aside before the next save.
        bool malos = false;
        const AjustesVolumen a = leer_ajustes_volumen(archivo, malos);
        if (malos) {
            _archivo.mark_damaged("holds a value of the wrong type");
        }
        if (HSlider* s = _slider_general.get()) {
            s->set_value(a.general);
        }
        if (HSlider* s = _slider_musica.get()) {
            s->set_value(a.musica);
        }
        calidad = a.calidad;
        controles_en_pantalla = a.en_pantalla;
    }
    // Needed whatever the load gave: a stored 100 equals the slider's starting value, and without
    // a file no slider is set, so the slider signal cannot be relied on to apply the volumes.
    aplicar_volumenes();
    pintar_fila_calidad();
    pintar_fila_controles();
    aplicar_imagen();
    _cargando = false;
    // Sent at the end of the first frame, so the scene's listeners are in place.
    _avisar_calidad = true;
}

void ControlVolumen::guardar() {
    // The file is rebuilt from nothing on each save, so all four values must be filled in, not
    // only the one that changed.
    AjustesVolumen a;
    a.general = _slider_general ? _slider_general->value() : 100.0;
    a.musica = _slider_musica ? _slider_musica->value() : 100.0;
    a.calidad = calidad;
    a.en_pantalla = controles_en_pantalla;
    escribir_ajustes_volumen(a).save(_archivo);  // a failure is logged and shown by the file
}

void ControlVolumen::_process(double delta) {
    // The flag is cleared first, so the loaded level is announced once. The lambda reads calidad
    // when it runs, so a change made before then is the one sent.
    if (_avisar_calidad) {
        _avisar_calidad = false;
        tree().call_deferred(*this, [this] { calidad_cambiada.emit(calidad); });
    }
    const bool pausado = tree().paused();
    if (Button* g = _engranaje.get()) {
        g->set_visible(pausado);
    }
    // Hidden on every frame outside a pause, so the window cannot outlast the pause and the next
    // one starts with it closed.
    if (!pausado) {
        if (engine::ui::ColorRect* v = _velo.get()) {
            v->hide();
        }
    }
    buscar_musica(delta);
    // This timer is only read inside revisar_detalles, so a new listing waits for the first
    // half-second check after its 3 s are up.
    _t_rebuscar -= delta;
    _t_detalles -= delta;
    if (_t_detalles <= 0.0) {
        _t_detalles = REVISAR_DETALLES_CADA;
        revisar_detalles();
    }
}

void ControlVolumen::buscar_musica(double delta) {
    if (!_musica) {
        _t_buscar -= delta;
        // The search goes through the scene's descendants, so it runs at most once a second and
        // only while no player is held. A node of that name but another type casts to null, and
        // the search goes on.
        if (_t_buscar <= 0.0) {
            _t_buscar = 1.0;
            if (engine::Node* escena = tree().current_scene()) {
                _musica = engine::Ref<engine::AudioStreamPlayer>(
                    dynamic_cast<engine::AudioStreamPlayer*>(escena->find_descendant("MusicaCarrera")));
            }
        }
    }
    if (engine::AudioStreamPlayer* m = _musica.get()) {
        // Compared on every frame, so a player moved to another bus is brought back, and set_bus
        // is called only when needed.
        if (m->bus() != BUS_MUSICA) {
            m->set_bus(BUS_MUSICA);
        }
    }
}

void ControlVolumen::listar_detalles(engine::Node& nodo) {
    for (const auto& hijo : nodo.children()) {
        // An offscreen view is another world (the fitting room): not measured against our camera.
        if (dynamic_cast<engine::SubViewport*>(hijo.get()) != nullptr) {
            continue;
        }
        auto* n3 = dynamic_cast<engine::Node3D*>(hijo.get());
        if (n3 != nullptr && es_nombre_de_arreo(hijo->name())) {
            // The walk does not go below a tack node: hiding it hides its children too, so they
            // need no entries of their own.
            _detalles.emplace_back(*n3);
            continue;
        }
        listar_detalles(*hijo);
    }
}

void ControlVolumen::revisar_detalles() {
    engine::Node* escena = tree().current_scene();
    if (escena == nullptr) {
        return;
    }
    // Lists again at once for a new scene, and every few seconds for tack added to the same one.
    // Between listings only the stored references are visited, not the whole tree.
    if (escena->id() != _escena_detalles || _t_rebuscar <= 0.0) {
        _escena_detalles = escena->id();
        _t_rebuscar = REBUSCAR_CABALLOS_CADA;
        _detalles.clear();
        listar_detalles(*escena);
    }
    const engine::Camera3D* camara = engine::main_viewport(tree()).current_camera();
    for (const auto& ref : _detalles) {
        engine::Node3D* n = ref.get();
        // The node may have been removed since the last listing.
        if (n == nullptr) {
            continue;
        }
        // Starts as shown, so leaving BAJO, or having no current camera, brings hidden tack back
        // at the next check. At BAJO a piece exactly 60 units away still shows.
        bool mostrar = true;
        if (calidad == BAJO && camara != nullptr) {
            mostrar = glm::distance(n->global_position(), camara->global_position()) <= DISTANCIA_DETALLES;
        }
        // Visibility is the only record of what was done, so tack within range that something else
        // hid is shown again here. Processing is switched along with it, so hidden pieces do no
        // work of their own.
        if (n->is_visible() != mostrar) {
            n->set_visible(mostrar);
            n->set_process(mostrar);
        }
    }
}

}  // namespace zrv
