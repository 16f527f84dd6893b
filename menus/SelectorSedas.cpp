/*
 * Lets the player choose the rider's silks and the horse's breed and coat while the tree is
 * paused. _ready fills _sel from the defaults and then the saved file, builds the button and the
 * hidden panel, and dresses the rider. A choice is written to _sel first, and the widgets, the
 * file and the models are brought up to date from it. Breed is the exception: it is saved and
 * previewed at once, but reaches the track through the scene reload in _cerrar. When the tree is
 * no longer paused, _process hides everything and stops itself.
 */
#include "menus/SelectorSedas.h"

#include "Caballos/ConSedas.h"
#include "Caballos/Pelajes.h"
#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/scene3d/Node3D.h"
#include "race/RepartidorCaballos.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "menus/TextoUtf8.h"

#include <cmath>
#include <random>

namespace zrv {

using engine::Color;
using engine::ui::Button;
using engine::ui::Label;
using engine::ui::Side;
using engine::ui::StyleBoxFlat;

// The position in this list is the value kept in _sel.chaquetilla and given to the rider as
// diseno_cuerpo, so 3 means "Banda cruzada". Reordering the names would put wrong labels on the
// patterns. crear_panel indexes the list up to CANTIDAD_CHAQUETILLAS without a check, so it must
// hold at least that many names.
const std::vector<const char*> SelectorSedas::DIBUJOS_CHAQUETILLA = {
    "Liso",      "Aros",    "Franjas",    "Banda cruzada",   "Cuartos",   "Mitades",
    "Rombos",    "Lunares", "Estrellas",  "Estrella grande", "Cheurones", "Cruz"};
// The same rule holds for sleeves: the position is the value in _sel.mangas, and there must be at
// least CANTIDAD_MANGAS names.
const std::vector<const char*> SelectorSedas::DIBUJOS_MANGAS = {"Lisas", "Aros", "Puños", "Hombros"};
// The first text is the key kept in _sel.raza and passed to escena_de_raza; the second is just the
// button's label. Labels can change freely, but razas_ofrecidas compares against two of these keys
// and _ready starts from "americano".
const std::vector<RazaOfrecida> SelectorSedas::RAZAS = {
    {"americano", "Americano"}, {"arabe", "Árabe"}, {"cuartomilla", "Cuarto de Milla"}, {"ingles", "Patilargo"}};

namespace {

// Makes a new box on every call, so a caller can add a shadow or margins to its own box without
// altering another widget.
std::shared_ptr<StyleBoxFlat> estilo(Color cara, Color borde, int grosor, int redondeo) {
    auto s = StyleBoxFlat::make(cara);
    s->set_border_width_all(grosor);
    s->border_color = borde;
    s->set_corner_radius_all(redondeo);
    return s;
}

// Hangs one shared box on all four states, so the button looks the same when hovered, pressed or
// disabled. A later change to that box would show in all of them, which is why marking a button
// swaps in a new box.
void un_estilo(Button& b, const std::shared_ptr<StyleBoxFlat>& s) {
    b.style_normal = s;
    b.style_hover = s;
    b.style_pressed = s;
    b.style_disabled = s;
}

// Works on its own copy, so the tunable colour passed in keeps its alpha.
Color con_alfa(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

// Colours are six hex digits without a leading sign. They pass through colores_paleta before use,
// which drops entries that cannot be read as a colour.
std::vector<std::string> SelectorSedas::paleta_por_defecto() {
    return {"6d1a2a", "d4af37", "ffffff", "c8102e", "e4002b", "ff6a13", "ff4f00",
            "ffd100", "ffa300", "009a44", "00a3e0", "0033a0", "5f259f", "9b26b6",
            "e10098", "00b5ad", "d50032", "1a1a1a", "0b1f4b", "3d0c11", "0a3d1f"};
}

SelectorSedas::SelectorSedas(std::string name) : CanvasLayer(std::move(name)) { layer = 101; }

void SelectorSedas::bind_class(engine::ClassInfo<SelectorSedas>& info) {
    using S = SelectorSedas;
    // Ties each text name to its member by hand. The two are independent, so renaming a member
    // does not rename the text under which its value is registered.
    info.tunable("color_principal_inicial", &S::color_principal_inicial)
        .tunable("color_diseno_inicial", &S::color_diseno_inicial)
        .tunable("dibujo_chaquetilla_inicial", &S::dibujo_chaquetilla_inicial)
        .tunable("dibujo_mangas_inicial", &S::dibujo_mangas_inicial)
        .tunable("color_gorra_inicial", &S::color_gorra_inicial)
        .tunable("mangas_del_color_principal", &S::mangas_del_color_principal)
        .tunable("ofrecer_cuartomilla", &S::ofrecer_cuartomilla)
        .tunable("ofrecer_ingles", &S::ofrecer_ingles)
        .tunable("paleta", &S::paleta)
        .tunable("nombre_caballo_jugador", &S::nombre_caballo_jugador)
        .tunable("nombre_pelajes", &S::nombre_pelajes)
        .tunable("nombre_repartidor", &S::nombre_repartidor)
        .tunable("columnas_pelaje", &S::columnas_pelaje)
        .tunable("probador_3d", &S::probador_3d)
        .tunable("ancho_boton_uniforme", &S::ancho_boton_uniforme)
        .tunable("alto_boton_uniforme", &S::alto_boton_uniforme)
        .tunable("distancia_borde_derecho", &S::distancia_borde_derecho)
        .tunable("distancia_borde_arriba", &S::distancia_borde_arriba)
        .tunable("color_boton_uniforme", &S::color_boton_uniforme)
        .tunable("color_borde_boton_uniforme", &S::color_borde_boton_uniforme)
        .tunable("grosor_borde_boton_uniforme", &S::grosor_borde_boton_uniforme)
        .tunable("texto_boton_uniforme", &S::texto_boton_uniforme)
        .tunable("color_letra_boton_uniforme", &S::color_letra_boton_uniforme)
        .tunable("tamano_letra_boton_uniforme", &S::tamano_letra_boton_uniforme)
        .tunable("latido_boton_uniforme", &S::latido_boton_uniforme)
        .tunable("fuerza_latido", &S::fuerza_latido)
        .tunable("velocidad_latido", &S::velocidad_latido)
        .tunable("color_velo", &S::color_velo)
        .tunable("ancho_panel_uniforme", &S::ancho_panel_uniforme)
        .tunable("alto_panel_uniforme", &S::alto_panel_uniforme)
        .tunable("color_fondo_panel", &S::color_fondo_panel)
        .tunable("color_dorado", &S::color_dorado)
        .tunable("tamano_titulo_panel", &S::tamano_titulo_panel)
        .tunable("lado_figura_grande", &S::lado_figura_grande)
        .tunable("alto_pestana", &S::alto_pestana)
        .tunable("tamano_textos", &S::tamano_textos)
        .tunable("ancho_icono", &S::ancho_icono)
        .tunable("alto_icono", &S::alto_icono)
        .tunable("tamano_letra_iconos", &S::tamano_letra_iconos)
        .tunable("tamano_letra_titulos", &S::tamano_letra_titulos)
        .tunable("ancho_icono_pelaje", &S::ancho_icono_pelaje)
        .tunable("alto_icono_pelaje", &S::alto_icono_pelaje)
        .tunable("tamano_letra_pelaje", &S::tamano_letra_pelaje)
        .tunable("separacion_muestras", &S::separacion_muestras)
        .tunable("lado_muestra", &S::lado_muestra)
        .tunable("figura_en_boton_uniforme", &S::figura_en_boton_uniforme)
        .tunable("figura_boton_azul_negro", &S::figura_boton_azul_negro)
        .tunable("color_figura_boton_uniforme", &S::color_figura_boton_uniforme)
        .tunable("color_contorno_figura_boton", &S::color_contorno_figura_boton)
        .tunable("muestras_multicolor", &S::muestras_multicolor)
        .tunable("colores_de_muestra", &S::colores_de_muestra)
        .tunable("grosor_linea", &S::grosor_linea)
        .tunable("ancho_probador", &S::ancho_probador)
        .tunable("alto_probador", &S::alto_probador)
        .tunable("giro_por_segundo", &S::giro_por_segundo)
        .tunable("distancia_camara", &S::distancia_camara)
        .tunable("altura_camara", &S::altura_camara)
        .tunable("bajar_mira", &S::bajar_mira)
        .tunable("luz_probador", &S::luz_probador)
        .tunable("color_fondo_probador", &S::color_fondo_probador)
        .tunable("color_piso_probador", &S::color_piso_probador);
}

// ---- Start ------------------------------------------------------------------------------------

void SelectorSedas::_ready() {
    // The selector works while the tree is paused, so it must keep processing then; otherwise the
    // button's beat and the preview would stand still.
    set_process_mode(engine::ProcessMode::Always);
    // Set again after the constructor, so a different layer given to the node in between does not
    // last.
    layer = 101;
    // Joins two 32-bit random values into one 64-bit seed. The cast has to come before the shift,
    // because shifting a 32-bit value by 32 is undefined. The shift leaves the low half zero, so
    // the xor simply fills it in.
    _azar.set_seed((std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}());

    // The defaults go in before _cargar because it hands the current _sel to leer_sedas as its
    // starting point.
    _sel.color_principal = color_principal_inicial;
    _sel.color_diseno = color_diseno_inicial;
    // The clamp keeps a badly tuned number inside the pattern range: with 12 patterns, 20 becomes
    // 11 and -3 becomes 0.
    _sel.chaquetilla = std::clamp(dibujo_chaquetilla_inicial, 0, CANTIDAD_CHAQUETILLAS - 1);
    _sel.mangas = std::clamp(dibujo_mangas_inicial, 0, CANTIDAD_MANGAS - 1);
    _sel.color_gorra = color_gorra_inicial;
    _sel.raza = "americano";
    // -1 stands for no coat chosen yet; _preparar_pelaje then takes over the coat that the Pelajes
    // node already has.
    _sel.pelaje = -1;
    _cargar();
    // Remembers the breed the scene started with, for _cerrar to compare against. It must be read
    // after _cargar, or a saved breed would look like a change and closing the panel would reload
    // the scene.
    _raza_en_pista = _sel.raza;
    _preparar_pelaje();

    // The two helpers get their settings before crear_boton and crear_panel, which already ask
    // them for figures and for the preview container. These are copies, so changing a tunable on
    // this node later does not reach them.
    _fig.grosor_linea = grosor_linea;
    _fig.color_dorado = color_dorado;
    _probador.ancho_probador = ancho_probador;
    _probador.alto_probador = alto_probador;
    _probador.giro_por_segundo = giro_por_segundo;
    _probador.distancia_camara = distancia_camara;
    _probador.altura_camara = altura_camara;
    _probador.bajar_mira = bajar_mira;
    _probador.luz_probador = luz_probador;
    _probador.color_fondo_probador = color_fondo_probador;
    _probador.color_piso_probador = color_piso_probador;
    _probador.color_dorado = color_dorado;
    crear_boton();
    crear_panel();
    // Has to follow crear_panel, since it walks the button lists filled there.
    _refrescar();

    // Dresses the rider once at the end of the current work and again 0.6 seconds later.
    // _aplicar_al_jinete does nothing when no rider is found, so the second pass covers one that
    // turns up after the first; a repeat just sets the same values.
    tree().call_deferred(*this, &SelectorSedas::_aplicar_al_jinete);
    tree().create_timer(*this, 0.6, [this] { _aplicar_al_jinete(); });
}

void SelectorSedas::_cargar() {
    // The file handle is kept in a member so that _guardar later writes to the same place that was
    // read here.
    _archivo = tree().app().player_file(RUTA_GUARDADO, "UNIFORME");
    engine::ConfigFile archivo;
    const engine::LoadResult r = archivo.load(_archivo);
    // A corrupt file is still read, so the choices that survive in it are not thrown away. With
    // any other failure _sel keeps the defaults set in _ready.
    if (r == engine::LoadResult::Ok || r == engine::LoadResult::Corrupt) {
        bool malos = false;
        _sel = leer_sedas(archivo, _sel, malos);
        // leer_sedas reports unusable values through this flag, separately from the load result,
        // so a file that loads as Ok can still be marked damaged.
        if (malos) {
            _archivo.mark_damaged("holds a value that cannot be used (wrong type, or no colour)");
        }
    }
}

void SelectorSedas::_guardar() {
    // Rebuilds the file from the whole of _sel, not just the field that changed. _sel keeps the
    // new choice even when the save fails.
    escribir_sedas(_sel).save(_archivo);  // a failure is logged and shown by the file
}

// Looks the node up on every call instead of caching it, so no pointer is left over from a
// replaced scene. Null covers three cases: no current scene, no node of that name, or a node of
// another type.
Pelajes* SelectorSedas::pelajes() const {
    engine::Node* escena = tree().current_scene();
    return escena != nullptr ? dynamic_cast<Pelajes*>(escena->find_descendant(nombre_pelajes)) : nullptr;
}

// The node is used just as a switch: without it the list is empty, crear_panel makes no coat
// buttons and the drawn horse falls back to white.
std::vector<std::string> SelectorSedas::colores_pelaje() const {
    if (pelajes() == nullptr) {
        return {};
    }
    return {COLORES.begin(), COLORES.end()};
}

// Matches colores_pelaje by index. Users of this list check its length on their own, so a colour
// without a name is allowed for.
std::vector<std::string> SelectorSedas::nombres_pelaje() const {
    if (pelajes() == nullptr) {
        return {};
    }
    return {NOMBRES.begin(), NOMBRES.end()};
}

// Settles which side decides the coat. A saved index within range is pushed to the Pelajes node;
// otherwise the node's own coat, passed through pelaje_valido, is pulled into _sel. With 5 coats,
// a saved 4 is pushed, while 5 or -1 is replaced.
void SelectorSedas::_preparar_pelaje() {
    Pelajes* p = pelajes();
    if (p == nullptr) {
        return;
    }
    const int n = static_cast<int>(colores_pelaje().size());
    if (_sel.pelaje >= 0 && _sel.pelaje < n) {
        p->pelaje_jugador = _sel.pelaje;
    } else {
        _sel.pelaje = pelaje_valido(p->pelaje_jugador);
    }
}

std::vector<RazaOfrecida> SelectorSedas::razas_ofrecidas() const {
    std::vector<RazaOfrecida> r;
    for (const RazaOfrecida& raza : RAZAS) {
        // The view makes the comparisons below compare text; == between two plain character
        // pointers would compare addresses.
        const std::string_view k = raza.clave;
        if ((k == "cuartomilla" && !ofrecer_cuartomilla) || (k == "ingles" && !ofrecer_ingles)) {
            continue;
        }
        r.push_back(raza);
    }
    return r;
}

// Palette entries that are not a colour are skipped, so there may be fewer swatches than texts in
// paleta. The swatch grids and _al_azar both use this filtered list, so a random pick is a colour
// that also has a swatch.
std::vector<Color> SelectorSedas::colores_paleta() const {
    std::vector<Color> c;
    for (const std::string& t : paleta) {
        if (auto color = color_de_archivo(engine::Variant(t))) {
            c.push_back(*color);
        }
    }
    return c;
}

// ---- Building ---------------------------------------------------------------------------------

Label& SelectorSedas::texto(engine::Node& padre, const std::string& t, int tamano, Color color) {
    // The parent owns the label; the returned reference is valid as long as the label stays in the
    // tree.
    auto& l = padre.add_child(std::make_unique<Label>("Texto", t));
    l.font_color = color;
    l.set_font_size(tamano);
    l.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    // Most of these labels sit on top of a button, and ignoring the mouse lets the press reach the
    // button underneath.
    l.mouse_filter = engine::ui::MouseFilter::Ignore;
    return l;
}

void SelectorSedas::crear_boton() {
    const float w = engine::ui::visible_canvas_size(*this).x;
    auto& b = add_child(std::make_unique<Button>("BotonUniforme"));
    b.focus_mode = 0;
    const engine::Vector2 tam{static_cast<float>(ancho_boton_uniforme), static_cast<float>(alto_boton_uniforme)};
    // The right-hand distance is measured to the button's left edge, not its right one. On a
    // canvas 1280 wide, a distance of 200 puts the left edge at 1080, so the distance must be at
    // least the button's width for it to fit. The position is worked out once, from the canvas
    // size at this moment.
    b.set_position({w - static_cast<float>(distancia_borde_derecho), static_cast<float>(distancia_borde_arriba)});
    b.set_size(tam);
    // The beat in _process scales the button; with the pivot in the middle it grows evenly on all
    // sides instead of away from its top left corner.
    b.set_pivot_offset(tam * 0.5f);
    auto s = estilo(color_boton_uniforme, color_borde_boton_uniforme, grosor_borde_boton_uniforme, 8);
    s->shadow_color = Color(0, 0, 0, 0.45f);
    s->shadow_size = 4;
    un_estilo(b, s);
    auto& centro = b.add_child(std::make_unique<engine::ui::CenterContainer>("Contenido"));
    centro.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    centro.mouse_filter = engine::ui::MouseFilter::Ignore;
    auto& fila = centro.add_child(std::make_unique<engine::ui::HBoxContainer>("Fila"));
    fila.separation = 6;
    fila.mouse_filter = engine::ui::MouseFilter::Ignore;
    if (figura_en_boton_uniforme) {
        // The figure is 6 units shorter than the button and 0.8 times as wide as it is tall: a
        // button 56 high gets a figure of 40 by 50.
        const float alto = static_cast<float>(alto_boton_uniforme - 6);
        fila.add_child_node(_fig.figura_jinete({0.8f * alto, alto}, true, "vista", 0));
        if (figura_boton_azul_negro) {
            // Takes no figure as an argument, so it must come right after the figura_jinete call
            // whose result it recolours.
            _fig.pintar_plana_ultima(color_figura_boton_uniforme, color_contorno_figura_boton);
        }
    }
    Label& l = texto(fila, texto_boton_uniforme, tamano_letra_boton_uniforme, color_letra_boton_uniforme);
    l.vertical_alignment = engine::ui::VerticalAlignment::Center;
    b.pressed.connect(*this, [this] { _abrir(); });
    _boton = engine::Ref<Button>(b);
}

// Builds a button with a figure above a caption, both optional: a null figure or an empty caption
// is left out. Ownership of the figure passes to the button's column.
Button& SelectorSedas::boton_icono(engine::Node& padre, const std::string& etiqueta, int ancho, int alto,
                                   int tamano_letra, std::unique_ptr<engine::ui::Control> figura) {
    auto& b = padre.add_child(std::make_unique<Button>("Icono"));
    b.focus_mode = 0;
    b.set_custom_minimum_size({static_cast<float>(ancho), static_cast<float>(alto)});
    // The given width is a minimum; expanding lets the buttons of a row share out the space that
    // is left.
    b.set_size_flags_horizontal(engine::ui::size_flags::ExpandFill);
    auto& centro = b.add_child(std::make_unique<engine::ui::CenterContainer>("Contenido"));
    centro.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    centro.mouse_filter = engine::ui::MouseFilter::Ignore;
    auto& col = centro.add_child(std::make_unique<engine::ui::VBoxContainer>("Columna"));
    col.separation = 0;
    col.mouse_filter = engine::ui::MouseFilter::Ignore;
    if (figura) {
        col.add_child_node(std::move(figura));
    }
    if (!etiqueta.empty()) {
        Label& l = texto(col, etiqueta, tamano_letra, color_dorado);
        l.autowrap = true;
        // A wrapping label needs a width to wrap against. It gets 4 units less than the button, so
        // 80 gives 76, which keeps the text off the border.
        l.set_custom_minimum_size({static_cast<float>(ancho) - 4.0f, 0});
    }
    // Every icon starts unmarked; _refrescar marks the chosen ones once the panel is complete.
    marcar_icono(b, false);
    return b;
}

// Shows the choice through a faint gold fill and a border of 3 instead of 1. The state is also
// stored as metadata, so it can be read without inspecting the style.
void SelectorSedas::marcar_icono(Button& b, bool elegido) {
    if (elegido) {
        un_estilo(b, estilo(con_alfa(color_dorado, 0.18f), color_dorado, 3, 6));
    } else {
        un_estilo(b, estilo(Color(0, 0, 0, 0), con_alfa(color_dorado, 0.45f), 1, 6));
    }
    b.set_meta("elegido", elegido);
}

// The number says which colour the swatches set: 1 for the background, 2 for the pattern and 3 for
// the cap. It counts from 1, hence the -1 when the button is stored in _muestras.
engine::ui::GridContainer& SelectorSedas::grilla_muestras(engine::Node& padre, int grilla) {
    auto& g = padre.add_child(std::make_unique<engine::ui::GridContainer>("Muestras"));
    // The 21 colours of the default palette make one row of 11 and one of 10.
    g.columns = 11;
    g.h_separation = separacion_muestras;
    g.v_separation = separacion_muestras;
    for (const Color& c : colores_paleta()) {
        auto& m = g.add_child(std::make_unique<Button>("Muestra"));
        m.focus_mode = 0;
        m.set_custom_minimum_size({static_cast<float>(lado_muestra), static_cast<float>(lado_muestra)});
        // The grid number and the colour are captured by value, because the handler runs long
        // after the loop and its list of colours are gone.
        m.pressed.connect(*this, [this, grilla, c] { _elegir_color(grilla, c); });
        // _refrescar compares this text with the hex form of the chosen colour, so both sides must
        // come from to_hex for a swatch to be recognised.
        m.set_meta("color", c.to_hex());
        _muestras[grilla - 1].emplace_back(m);
    }
    return g;
}

// Builds the whole panel once and leaves it hidden; opening and closing then just shows or hides
// the veil that contains it.
void SelectorSedas::crear_panel() {
    auto& velo = add_child(std::make_unique<engine::ui::ColorRect>("Velo", color_velo));
    velo.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    // The veil takes the clicks that miss the panel, so they do not reach the screen behind it.
    velo.mouse_filter = engine::ui::MouseFilter::Stop;
    velo.hide();
    _velo = engine::Ref<engine::ui::ColorRect>(velo);

    auto& panel = velo.add_child(std::make_unique<engine::ui::PanelContainer>("Panel"));
    const float ancho = static_cast<float>(ancho_panel_uniforme);
    const float alto = static_cast<float>(alto_panel_uniforme);
    // All four anchors sit at the centre, so the offsets are half the size to each side: a width
    // of 900 runs from -450 to 450. Changing an offset on one side alone would move the panel off
    // centre.
    panel.set_anchors_preset(engine::ui::LayoutPreset::Center);
    panel.set_offset(Side::Left, -ancho / 2);
    panel.set_offset(Side::Right, ancho / 2);
    panel.set_offset(Side::Top, -alto / 2);
    panel.set_offset(Side::Bottom, alto / 2);
    panel.set_grow_horizontal(engine::ui::GrowDirection::Both);
    panel.set_grow_vertical(engine::ui::GrowDirection::Both);
    auto fondo = estilo(color_fondo_panel, color_dorado, 2, 10);
    fondo->set_content_margin(Side::Left, 16);
    fondo->set_content_margin(Side::Right, 16);
    fondo->set_content_margin(Side::Top, 8);
    fondo->set_content_margin(Side::Bottom, 12);
    panel.panel = fondo;

    auto& columna = panel.add_child(std::make_unique<engine::ui::VBoxContainer>("Columna"));
    columna.separation = 8;

    // Top row: a spacer, the title, AL AZAR and LISTO.
    auto& arriba = columna.add_child(std::make_unique<engine::ui::HBoxContainer>("Arriba"));
    arriba.separation = 10;
    auto& hueco = arriba.add_child(std::make_unique<engine::ui::Control>("Hueco"));
    // Balances the two buttons on the right: 110 + 10 + 110 = 230, with the row's separation of 10
    // between them. If a button's width or that separation changes, this number must follow or the
    // title is no longer centred.
    hueco.set_custom_minimum_size({230, 0});
    Label& titulo = texto(arriba, "UNIFORME", tamano_titulo_panel, color_dorado);
    titulo.set_size_flags_horizontal(engine::ui::size_flags::ExpandFill);
    // The return type has to be written out; without it the lambda would try to return a copy of
    // the button instead of a reference to it.
    auto boton_arriba = [&](const char* t, Color cara, Color letra) -> Button& {
        auto& b = arriba.add_child(std::make_unique<Button>(t, t));
        b.focus_mode = 0;
        b.set_custom_minimum_size({110, 34});
        b.set_font_size(17);
        un_estilo(b, estilo(cara, color_dorado, 1, 6));
        b.font_color = letra;
        b.font_hover_color = letra;
        b.font_pressed_color = letra;
        return b;
    };
    boton_arriba("AL AZAR", color_fondo_panel, color_dorado).pressed.connect(*this, [this] { _al_azar(); });
    boton_arriba("LISTO", color_dorado, color_fondo_panel).pressed.connect(*this, [this] { _cerrar(); });

    // Makes one framed block with a large figure on the left and returns the empty column on the
    // right for the caller to fill. The last argument is the stretch ratio: 1.2 against 1.0 shares
    // the spare height at about 55 to 45 percent.
    auto bloque = [&](const char* nombre, const char* titulo_bloque, float parte) -> engine::ui::VBoxContainer& {
        auto& marco = columna.add_child(std::make_unique<engine::ui::PanelContainer>(nombre));
        auto s = estilo(Color(0, 0, 0, 0), con_alfa(color_dorado, 0.35f), 1, 8);
        s->set_content_margin(Side::Left, 8);
        s->set_content_margin(Side::Right, 8);
        s->set_content_margin(Side::Top, 6);
        s->set_content_margin(Side::Bottom, 6);
        marco.panel = s;
        marco.set_size_flags_vertical(engine::ui::size_flags::ExpandFill);
        marco.set_stretch_ratio(parte);
        auto& fila = marco.add_child(std::make_unique<engine::ui::HBoxContainer>("Fila"));
        fila.separation = 12;
        auto& tarjeta = fila.add_child(std::make_unique<engine::ui::VBoxContainer>("Tarjeta"));
        tarjeta.set_custom_minimum_size({static_cast<float>(lado_figura_grande + 20), 0});
        tarjeta.alignment = engine::ui::BoxAlignment::Center;
        const float lado = static_cast<float>(lado_figura_grande);
        // The block's name decides the figure: "Jinete" gets the 3D preview or the flat rider, and
        // any other name gets the horse. Renaming the rider block here would therefore change its
        // picture.
        if (std::string_view(nombre) == "Jinete" && probador_3d) {
            tarjeta.add_child_node(_probador.crear_contenedor());
        } else if (std::string_view(nombre) == "Jinete") {
            tarjeta.add_child_node(_fig.figura_jinete({lado, lado}, true, "vista", 0));
        } else {
            tarjeta.add_child_node(_fig.figura_caballo({lado, lado * 0.8f}, "grande", 0));
        }
        texto(tarjeta, titulo_bloque, 18, color_dorado);
        auto& regla = fila.add_child(std::make_unique<engine::ui::ColorRect>("Regla", con_alfa(color_dorado, 0.35f)));
        regla.set_custom_minimum_size({1, 0});
        auto& opciones = fila.add_child(std::make_unique<engine::ui::VBoxContainer>("Opciones"));
        opciones.separation = 6;
        opciones.set_size_flags_horizontal(engine::ui::size_flags::ExpandFill);
        return opciones;
    };

    // Rider block.
    auto& jinete = bloque("Jinete", "JINETE", 1.2f);
    auto& pestanas = jinete.add_child(std::make_unique<engine::ui::HBoxContainer>("Pestanas"));
    pestanas.separation = 6;
    const char* const nombres_pestana[] = {"DIBUJO", "COLORES", "MANGAS", "GORRA"};
    // The tab number ties three lists together: _pestanas, _textos_pestana and _paginas. The pages
    // below must be created in the same order as these names, or a tab would open the wrong page.
    for (int i = 0; i < 4; ++i) {
        auto& p = pestanas.add_child(std::make_unique<Button>(nombres_pestana[i]));
        p.focus_mode = 0;
        p.set_size_flags_horizontal(engine::ui::size_flags::ExpandFill);
        p.set_custom_minimum_size({0, static_cast<float>(alto_pestana)});
        auto& centro = p.add_child(std::make_unique<engine::ui::CenterContainer>("Contenido"));
        centro.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
        centro.mouse_filter = engine::ui::MouseFilter::Ignore;
        auto& fila_p = centro.add_child(std::make_unique<engine::ui::HBoxContainer>("Fila"));
        fila_p.separation = 4;
        fila_p.mouse_filter = engine::ui::MouseFilter::Ignore;
        // The cap tab is handled apart because tipos has three entries, for tabs 0 to 2; index 3
        // would read past its end.
        if (i == 3) {
            fila_p.add_child_node(_fig.figura_gorra({32, 22}));
        } else {
            const char* const tipos[] = {"dibujo", "plana", "manga"};
            fila_p.add_child_node(_fig.figura_jinete({28, 26}, false, tipos[i], i == 1 ? 0 : 1));
        }
        Label& lp = texto(fila_p, nombres_pestana[i], tamano_textos, color_dorado);
        lp.vertical_alignment = engine::ui::VerticalAlignment::Center;
        _textos_pestana.emplace_back(lp);
        p.pressed.connect(*this, [this, i] { _elegir_pestana(i); });
        _pestanas.emplace_back(p);
    }
    // Appends each page to _paginas, so the order of the calls below sets the page numbers.
    auto pagina = [&](const char* nombre) -> engine::ui::VBoxContainer& {
        auto& pg = jinete.add_child(std::make_unique<engine::ui::VBoxContainer>(nombre));
        pg.separation = 4;
        _paginas.emplace_back(pg);
        return pg;
    };
    auto& dibujo = pagina("PaginaDibujo");
    auto& grilla_dibujo = dibujo.add_child(std::make_unique<engine::ui::GridContainer>("Dibujos"));
    grilla_dibujo.columns = 6;
    grilla_dibujo.h_separation = 6;
    grilla_dibujo.v_separation = 6;
    for (int i = 0; i < CANTIDAD_CHAQUETILLAS; ++i) {
        Button& b = boton_icono(grilla_dibujo, DIBUJOS_CHAQUETILLA[i], ancho_icono, alto_icono, tamano_letra_iconos,
                                _fig.figura_jinete({64, 44}, false, "dibujo", i));
        // Capturing i by value gives each button its own pattern number; a reference would point
        // at a loop variable that no longer exists.
        b.pressed.connect(*this, [this, i] { _elegir_chaquetilla(i); });
        _botones_chaquetilla.emplace_back(b);
    }
    auto& colores = pagina("PaginaColores");
    texto(colores, "COLOR DE FONDO", tamano_letra_titulos, color_dorado);
    grilla_muestras(colores, 1);
    texto(colores, "COLOR DEL DIBUJO", tamano_letra_titulos, color_dorado);
    grilla_muestras(colores, 2);
    auto& mangas = pagina("PaginaMangas");
    auto& grilla_mangas = mangas.add_child(std::make_unique<engine::ui::GridContainer>("Mangas"));
    grilla_mangas.columns = 6;
    grilla_mangas.h_separation = 6;
    grilla_mangas.v_separation = 6;
    for (int i = 0; i < CANTIDAD_MANGAS; ++i) {
        Button& b = boton_icono(grilla_mangas, DIBUJOS_MANGAS[i], ancho_icono, alto_icono, tamano_letra_iconos,
                                _fig.figura_jinete({64, 44}, false, "manga", i));
        b.pressed.connect(*this, [this, i] { _elegir_mangas(i); });
        _botones_mangas.emplace_back(b);
    }
    auto& gorra = pagina("PaginaGorra");
    texto(gorra, "COLOR DE LA GORRA", tamano_letra_titulos, color_dorado);
    grilla_muestras(gorra, 3);

    // Horse block.
    auto& caballo = bloque("Caballo", "CABALLO", 1.0f);
    texto(caballo, "RAZA", tamano_letra_titulos, color_dorado);
    auto& grilla_razas = caballo.add_child(std::make_unique<engine::ui::GridContainer>("Razas"));
    grilla_razas.columns = 4;
    grilla_razas.h_separation = 6;
    grilla_razas.v_separation = 6;
    for (const RazaOfrecida& r : razas_ofrecidas()) {
        Button& b = boton_icono(grilla_razas, r.etiqueta, ancho_icono, alto_icono, tamano_letra_iconos,
                                _fig.figura_caballo({72, 46}, "raza", 0, r.clave));
        // The key is copied into a string so that the handler owns its text. The same key goes
        // into _claves_raza at the position of its button, which is how _refrescar finds the
        // chosen breed even when some breeds are not offered.
        const std::string clave = r.clave;
        b.pressed.connect(*this, [this, clave] { _elegir_raza(clave); });
        _botones_raza.emplace_back(b);
        _claves_raza.push_back(clave);
    }
    // Kept because _refrescar later writes the name of the chosen coat into this title.
    _titulo_pelaje = engine::Ref<Label>(texto(caballo, "PELAJE", tamano_letra_titulos, color_dorado));
    auto& grilla_pelajes = caballo.add_child(std::make_unique<engine::ui::GridContainer>("Pelajes"));
    // A tuned value of zero or less still gives one column.
    grilla_pelajes.columns = std::max(1, columnas_pelaje);
    grilla_pelajes.h_separation = 4;
    grilla_pelajes.v_separation = 4;
    const std::vector<std::string> nombres = nombres_pelaje();
    const int n = static_cast<int>(colores_pelaje().size());
    for (int i = 0; i < n; ++i) {
        // A coat beyond the end of the name list gets an empty caption, and boton_icono then adds
        // no label for it.
        const std::string etiqueta = i < static_cast<int>(nombres.size()) ? titulo_utf8(nombres[i]) : std::string();
        Button& b = boton_icono(grilla_pelajes, etiqueta, ancho_icono_pelaje, alto_icono_pelaje, tamano_letra_pelaje,
                                _fig.figura_caballo({40, 30}, "pelaje", i));
        b.pressed.connect(*this, [this, i] { _elegir_pelaje(i); });
        _botones_pelaje.emplace_back(b);
    }
}

// ---- Refresh and operations -------------------------------------------------------------------

const std::vector<engine::Ref<Button>>& SelectorSedas::muestras(int grilla) const {
    // Numbers outside 1 to 3 are pulled to the nearest grid, so 0 gives the first and 7 the third,
    // and the index stays within the array.
    return _muestras[std::clamp(grilla, 1, 3) - 1];
}

// Redraws every mark, tab, page and figure from _sel and _pestana without changing either. Methods
// that change a choice therefore store it first and call this afterwards.
void SelectorSedas::_refrescar() {
    // The order must match the grid numbers of grilla_muestras: background, pattern, cap.
    const Color elegidos[3] = {_sel.color_principal, _sel.color_diseno, _sel.color_gorra};
    for (int g = 0; g < 3; ++g) {
        const std::string elegido = elegidos[g].to_hex();
        for (const auto& ref : _muestras[g]) {
            if (Button* m = ref.get()) {
                const std::string propio = m->get_meta("color").as_string();
                const bool marcado = propio == elegido;
                // The swatch is filled with its own colour, so the choice has to show in the
                // border: white and 3 wide when chosen, black and 1 wide otherwise. If the palette
                // repeats a colour, both swatches are marked.
                un_estilo(*m, estilo(Color::hex(propio), Color::hex(marcado ? "ffffff" : "000000"), marcado ? 3 : 1, 0));
                m->set_meta("elegido", marcado);
            }
        }
    }
    for (int i = 0; i < static_cast<int>(_botones_chaquetilla.size()); ++i) {
        if (Button* b = _botones_chaquetilla[i].get()) {
            marcar_icono(*b, i == _sel.chaquetilla);
        }
    }
    for (int i = 0; i < static_cast<int>(_botones_mangas.size()); ++i) {
        if (Button* b = _botones_mangas[i].get()) {
            marcar_icono(*b, i == _sel.mangas);
        }
    }
    for (std::size_t i = 0; i < _botones_raza.size(); ++i) {
        if (Button* b = _botones_raza[i].get()) {
            marcar_icono(*b, _claves_raza[i] == _sel.raza);
        }
    }
    for (int i = 0; i < static_cast<int>(_botones_pelaje.size()); ++i) {
        if (Button* b = _botones_pelaje[i].get()) {
            marcar_icono(*b, i == _sel.pelaje);
        }
    }
    for (int i = 0; i < static_cast<int>(_pestanas.size()); ++i) {
        Button* p = _pestanas[i].get();
        if (p == nullptr) {
            continue;
        }
        Label* lp = i < static_cast<int>(_textos_pestana.size()) ? _textos_pestana[i].get() : nullptr;
        if (i == _pestana) {
            // The open tab is filled with gold, so its text switches to the panel's background
            // colour to stay readable. The outline is set back to 0 because the tab may have had
            // one while it was closed.
            un_estilo(*p, estilo(color_dorado, color_dorado, 2, 6));
            if (lp != nullptr) {
                lp->font_color = color_fondo_panel;
                lp->outline_size = 0;
            }
        } else {
            marcar_icono(*p, false);
            if (lp != nullptr) {
                lp->font_color = color_dorado;
                lp->outline_size = 1;
                lp->font_outline_color = Color(0, 0, 0, 1);
            }
        }
        if (i < static_cast<int>(_paginas.size())) {
            if (engine::ui::Control* pg = _paginas[i].get()) {
                // Shows the page whose number equals the open tab and hides the others, so the
                // pages take turns in the same space.
                pg->set_visible(i == _pestana);
            }
        }
    }
    const std::vector<std::string> nombres = nombres_pelaje();
    // The title stays as it is when no coat is chosen or the coat has no name. The lower bound is
    // tested first, so -1 never reaches the list.
    if (Label* t = _titulo_pelaje.get(); t != nullptr && _sel.pelaje >= 0 &&
                                          _sel.pelaje < static_cast<int>(nombres.size())) {
        t->set_text("PELAJE: " + mayusculas_utf8(nombres[_sel.pelaje]));
    }
    _refrescar_figuras();
}

void SelectorSedas::_refrescar_figuras() {
    // Starts from a fresh state each time and hands it over in one piece, so the flat figures do
    // not read _sel themselves.
    EstadoFiguras e;
    e.color_principal = _sel.color_principal;
    e.color_diseno = _sel.color_diseno;
    e.color_gorra = _sel.color_gorra;
    e.chaquetilla = _sel.chaquetilla;
    e.mangas = _sel.mangas;
    e.mangas_del_color_principal = mangas_del_color_principal;
    e.muestras_multicolor = muestras_multicolor;
    e.colores_de_muestra = colores_de_muestra;
    // The amount of pattern comes from the live rider so that the drawings match it. Without a
    // rider, or without that property, the default of EstadoFiguras stays.
    if (const engine::Node* jinete = jinete_del_jugador(); jinete != nullptr && jinete->has_property("cantidad_diseno")) {
        e.cantidad = jinete->get("cantidad_diseno").as_real();
    }
    for (const std::string& c : colores_pelaje()) {
        e.colores_pelaje.push_back(Color::hex(c));
    }
    // The range is tested before the cast, because -1 turned into an unsigned index would be huge.
    // An unknown coat is drawn in white.
    e.color_caballo = _sel.pelaje >= 0 && _sel.pelaje < static_cast<int>(e.colores_pelaje.size())
                          ? e.colores_pelaje[static_cast<std::size_t>(_sel.pelaje)]
                          : Color(1, 1, 1, 1);
    _fig.refrescar(e);
}

// The veil's visibility is the panel's open state, so there is no separate flag to keep in step. A
// missing veil counts as closed.
bool SelectorSedas::panel_abierto() const {
    const engine::ui::ColorRect* v = _velo.get();
    return v != nullptr && v->is_visible();
}

// Refreshes before showing, so the panel appears with the current selection already marked. The 3D
// preview is created at each opening and removed again by _cerrar.
void SelectorSedas::_abrir() {
    _refrescar();
    if (engine::ui::ColorRect* v = _velo.get()) {
        v->show();
    }
    if (probador_3d) {
        _crear_probador();
    }
}

void SelectorSedas::_cerrar() {
    if (engine::ui::ColorRect* v = _velo.get()) {
        v->hide();
    }
    _probador.borrar();
    // Compares with the breed the scene started with, not with the last click: going from one
    // breed to another and back again causes no reload. _elegir_raza has already saved the new
    // breed, so the reloaded scene finds it in _cargar.
    if (_sel.raza != _raza_en_pista) {
        tree().reload_current_scene();
    }
}

void SelectorSedas::_elegir_pestana(int i) {
    // The open tab is not part of _sel, so nothing is saved and the models are left alone.
    _pestana = std::clamp(i, 0, 3);
    _refrescar();
}

void SelectorSedas::_elegir_color(int grilla, const Color& color) {
    if (grilla == 1) {
        _sel.color_principal = color;
    } else if (grilla == 2) {
        // Any number other than 1 or 2 sets the cap colour.
        _sel.color_diseno = color;
    } else {
        _sel.color_gorra = color;
    }
    _hubo_cambio();
}

void SelectorSedas::_elegir_chaquetilla(int i) {
    _sel.chaquetilla = std::clamp(i, 0, CANTIDAD_CHAQUETILLAS - 1);
    _hubo_cambio();
}

void SelectorSedas::_elegir_mangas(int i) {
    _sel.mangas = std::clamp(i, 0, CANTIDAD_MANGAS - 1);
    _hubo_cambio();
}

// Draws new silks but leaves breed and coat as they are, which also means it can never cause a
// reload on closing.
void SelectorSedas::_al_azar() {
    const std::vector<Color> colores = colores_paleta();
    const auto n = static_cast<std::uint32_t>(colores.size());
    // Draws two different palette entries without retrying: b comes from one fewer value and steps
    // over a. With 21 colours and a = 5, a draw of 4 stays 4, 5 becomes 6 and 19 becomes 20. With
    // fewer than two colours the current ones stay, since n - 1 could be 0 and the remainder would
    // divide by zero.
    if (n >= 2) {
        const std::uint32_t a = _azar.randi() % n;
        std::uint32_t b = _azar.randi() % (n - 1);
        if (b >= a) {
            ++b;
        }
        _sel.color_principal = colores[a];
        _sel.color_diseno = colores[b];
    }
    _sel.chaquetilla = static_cast<int>(_azar.randi() % CANTIDAD_CHAQUETILLAS);
    _sel.mangas = static_cast<int>(_azar.randi() % CANTIDAD_MANGAS);
    // The cap repeats one of the two silk colours with even odds, so it must be drawn after they
    // are settled.
    _sel.color_gorra = _azar.randf() < 0.5 ? _sel.color_principal : _sel.color_diseno;
    _hubo_cambio();
}

// The common end of every change to the silks, which must already be in _sel: it redraws the
// panel, saves, and then dresses the rider on the track and the one in the preview.
void SelectorSedas::_hubo_cambio() {
    _refrescar();
    _guardar();
    _aplicar_al_jinete();
    _vestir_probador();
}

void SelectorSedas::_elegir_raza(const std::string& clave) {
    // Choosing the same breed again would otherwise write the file and rebuild the preview for
    // nothing.
    if (clave == _sel.raza) {
        return;
    }
    _sel.raza = clave;
    _refrescar();
    _guardar();
    if (probador_3d && panel_abierto()) {
        // A different breed means a different model, so the preview is built anew instead of just
        // being dressed again. The horse on the track keeps its old model until the panel closes.
        _crear_probador();
    }
}

// Picks the scene to preview in two steps: the distributor's scene for the chosen breed, then, if
// there is no distributor or it returns an empty path, the scene of the horse now on the track.
void SelectorSedas::_crear_probador() {
    engine::Node3D* real = modelo_del_jugador();
    std::string escena;
    engine::Node* actual = tree().current_scene();
    if (auto* rep = actual != nullptr ? dynamic_cast<RepartidorCaballos*>(actual->find_descendant(nombre_repartidor)) : nullptr) {
        escena = rep->escena_de_raza(_sel.raza);
    }
    if (escena.empty() && real != nullptr) {
        escena = real->scene_file_path();
    }
    _probador.crear(tree(), escena, real);
    // The new model has not been given the player's silks yet, so it must be dressed right after
    // it is created.
    _vestir_probador();
}

void SelectorSedas::_vestir_probador() {
    // Copies trousers, gloves, boots, skin tone and pattern amount from the live rider, since _sel
    // does not hold them. The silks come last because _poner_sedas also paints; fields set after
    // it would miss that paint.
    _probador.vestir([this](engine::Node& jinete) {
        if (const engine::Node* real = jinete_del_jugador()) {
            for (const char* campo : {"cantidad_diseno", "color_pantalon", "color_guantes", "color_botas", "tono_piel"}) {
                if (real->has_property(campo)) {
                    jinete.set(campo, real->get(campo));
                }
            }
        }
        _poner_sedas(jinete);
    });
}

// Does not go through _hubo_cambio, since a coat does not alter the silks; it repaints the horse
// itself and then redraws the panel and saves.
void SelectorSedas::_elegir_pelaje(int i) {
    _sel.pelaje = i;
    if (Pelajes* p = pelajes()) {
        p->pelaje_jugador = i;
        const int n = static_cast<int>(colores_pelaje().size());
        // The live horse is recoloured at once just when the node reports that it has painted
        // already; before that, storing pelaje_jugador is all that happens here. The range test
        // protects the index into COLORES.
        if (p->pintado() && i >= 0 && i < n) {
            engine::Node* escena = tree().current_scene();
            if (engine::Node* enrutador = escena != nullptr ? escena->find_descendant(nombre_caballo_jugador) : nullptr) {
                p->_pintar(*enrutador, Color::hex(COLORES[static_cast<std::size_t>(i)]));
            }
        }
    }
    _refrescar();
    _guardar();
}

// ---- The player's rider -----------------------------------------------------------------------

engine::Node3D* SelectorSedas::modelo_del_jugador() const {
    engine::Node* escena = tree().current_scene();
    engine::Node* enrutador = escena != nullptr ? escena->find_descendant(nombre_caballo_jugador) : nullptr;
    if (enrutador == nullptr) {
        return nullptr;
    }
    // Remembers the first suitable model as a fallback. If the first child is hidden and the
    // second is visible, the second is returned; if both are hidden, the first is.
    engine::Node3D* primero = nullptr;
    for (const auto& hijo : enrutador->children()) {
        auto* modelo = dynamic_cast<engine::Node3D*>(hijo.get());
        // A model counts when it is a Node3D, comes from a scene file and contains a rider. The
        // null test must stay first, because the other two use the pointer.
        if (modelo == nullptr || modelo->scene_file_path().empty() || primer_jinete(*modelo) == nullptr) {
            continue;
        }
        if (modelo->is_visible()) {
            return modelo;
        }
        if (primero == nullptr) {
            primero = modelo;
        }
    }
    return primero;
}

engine::Node* SelectorSedas::jinete_del_jugador() const {
    engine::Node3D* modelo = modelo_del_jugador();
    return modelo != nullptr ? primer_jinete(*modelo) : nullptr;
}

void SelectorSedas::_aplicar_al_jinete() {
    // Finding no rider is not an error, which lets _ready call this before one exists.
    if (engine::Node* jinete = jinete_del_jugador()) {
        _poner_sedas(*jinete);
    }
}

void SelectorSedas::_poner_sedas(engine::Node& jinete) const {
    // Set by name, then painted: a rider that has not dressed yet keeps the fields and
    // paints them when it dresses.
    jinete.set("color_1", engine::Variant(_sel.color_principal));
    jinete.set("color_2", engine::Variant(_sel.color_diseno));
    jinete.set("diseno_cuerpo", engine::Variant(_sel.chaquetilla));
    jinete.set("diseno_mangas", engine::Variant(_sel.mangas));
    // The flag is turned round here: the tunable asks for sleeves in the main colour, while the
    // rider's field asks for them in the second one.
    jinete.set("mangas_color_2", engine::Variant(!mangas_del_color_principal));
    jinete.set("color_casco", engine::Variant(_sel.color_gorra));
    // Another kind of node still receives the fields above but is not painted from here.
    if (auto* sedas = dynamic_cast<ConSedas*>(&jinete)) {
        sedas->_pintar();
    }
}

// ---- Every frame ------------------------------------------------------------------------------

void SelectorSedas::_process(double delta) {
    // Once the tree runs, the button and panel are put away. The veil is hidden directly and not
    // through _cerrar, which could reload the scene just as play begins.
    if (!tree().paused()) {
        if (Button* b = _boton.get()) {
            b->hide();
        }
        if (engine::ui::ColorRect* v = _velo.get()) {
            v->hide();
        }
        _probador.borrar();
        // No method here switches processing on again, so a later pause does not bring the button
        // back; that takes a new selector, as after a scene reload.
        set_process(false);
        return;
    }
    // Comes before the test for the button, so the preview keeps moving even if the button is
    // gone.
    _probador.procesar(delta);
    Button* b = _boton.get();
    if (b == nullptr) {
        return;
    }
    if (latido_boton_uniforme && b->is_visible() && !panel_abierto()) {
        _t_latido += delta;
        // The inner bracket turns the sine into a value from 0 to 1, so the scale runs from 1 to 1
        // + fuerza_latido. With 0.06 it starts at 1.03 and moves between 1.00 and 1.06.
        // velocidad_latido is the number of beats per second.
        const double s = 1.0 + fuerza_latido * (0.5 + 0.5 * std::sin(engine::TAU * velocidad_latido * _t_latido));
        b->set_scale({static_cast<float>(s), static_cast<float>(s)});
    } else {
        // Returns the button to its normal size when the panel opens or the beat is off; otherwise
        // it would stay frozen at the size it had in mid beat.
        b->set_scale({1.0f, 1.0f});
    }
}

}  // namespace zrv
