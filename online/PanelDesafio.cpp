/*
 * Builds the challenge screen as a tree of controls once, in `_ready`, and keeps a Ref to each
 * control the owner has to reach later. The small makers `_boton`, `_etiqueta`, `_campo` and
 * `_columna` add a node to its parent, dress it from `_aspecto` and return a reference to it, so
 * one set of colours and sizes runs through the whole screen. The button styles are shared members
 * and must exist before the first `_boton` call. After that, the owner changes the screen through
 * the Refs and the few public methods, which add or clear found races, set texts and lay out the
 * bottom line.
 */
#include "online/PanelDesafio.h"

#include "engine/ui/HBoxContainer.h"
#include "engine/ui/VBoxContainer.h"

#include <algorithm>

namespace zrv {

namespace {

using engine::ui::Button;
using engine::ui::Label;
using engine::ui::MouseFilter;
using engine::ui::Side;
using engine::ui::StyleBoxFlat;

// As the `margen` of `caja_ventana`, this gives 22 px at the sides and 11 px at the top and
// bottom.
constexpr float MARGEN_VENTANA = 22.0f;
constexpr float MARGEN_CAMPO = 10.0f;
constexpr float MARGEN_LINEA = 20.0f;  // px each side of the bottom line

// Scales the alpha instead of replacing it, so a colour that is already translucent stays in
// proportion: alpha 0.5 with `a` 0.3 gives 0.15. The colour comes by value, so the caller's own is
// untouched.
engine::Color con_opacidad(engine::Color c, float a) {
    c.a *= a;
    return c;
}

}  // namespace

// Each call makes a new box, so a caller can change its copy without touching other controls.
std::shared_ptr<StyleBoxFlat> caja_ventana(engine::Color fondo, engine::Color borde, float margen) {
    auto s = StyleBoxFlat::make(fondo);
    s->set_border_width_all(3);
    s->border_color = borde;
    s->set_corner_radius_all(10);
    s->set_content_margin(Side::Left, margen);
    s->set_content_margin(Side::Right, margen);
    s->set_content_margin(Side::Top, margen / 2.0f);
    s->set_content_margin(Side::Bottom, margen / 2.0f);
    return s;
}

// Stores the settings and the layer only; the controls are not built until `_ready`, so there is
// nothing to wire before then.
PanelDesafio::PanelDesafio(AspectoPanel aspecto, std::shared_ptr<engine::ui::Font> fuente, int letras_del_codigo)
    : CanvasLayer("PanelDesafio"), _aspecto(std::move(aspecto)), _fuente(std::move(fuente)), _letras_del_codigo(letras_del_codigo) {
    layer = CAPA;
}

void PanelDesafio::_ready() {
    const AspectoPanel& a = _aspecto;
    // These three come first because `_boton` copies the pointers into each button; a button made
    // earlier would be left with null styles.
    _estilo_boton = caja_ventana(a.color_fondo_botones, a.color_borde, MARGEN_BOTON);
    // With the default colours the border and the text are the same yellow, so the fill has to be
    // darkened for the label to stay readable while pressed.
    _estilo_apretado = caja_ventana(a.color_borde, a.color_borde, MARGEN_BOTON)->darkened(0.6f);
    _estilo_apagado = caja_ventana(a.color_fondo_botones, con_opacidad(a.color_borde, 0.3f), MARGEN_BOTON);

    Button& b = _boton(*this, "BotonDesafio", a.texto_boton, a.tamano_boton, a.tamano_texto_boton);
    // Opposite anchors share one point, so the offsets alone give the size, half to each side.
    // With the defaults on a screen 1000 px wide the centre is at 880 and the button spans 785 to
    // 975.
    b.set_anchor(Side::Left, a.posicion_boton.x);
    b.set_anchor(Side::Right, a.posicion_boton.x);
    b.set_anchor(Side::Top, a.posicion_boton.y);
    b.set_anchor(Side::Bottom, a.posicion_boton.y);
    b.set_offset(Side::Left, -a.tamano_boton.x / 2.0f);
    b.set_offset(Side::Right, a.tamano_boton.x / 2.0f);
    b.set_offset(Side::Top, -a.tamano_boton.y / 2.0f);
    b.set_offset(Side::Bottom, a.tamano_boton.y / 2.0f);
    // Growing both ways keeps the button centred on its anchor point when the text needs more room
    // than `tamano_boton`.
    b.set_grow_horizontal(engine::ui::GrowDirection::Both);
    b.set_grow_vertical(engine::ui::GrowDirection::Both);
    boton = engine::Ref<Button>(b);

    Button& ia = _boton(*this, "BotonIA", a.texto_con_ia, a.tamano_boton, a.tamano_texto_boton);
    // Gets a size but no position here, and starts hidden: placing and showing it is left to the
    // owner.
    ia.set_visible(false);
    boton_ia = engine::Ref<Button>(ia);

    _construir_panel();
    _construir_panel_codigo();

    // Empty and hidden at first; it has no rectangle of its own until `colocar_linea` gives it
    // one.
    Label& l = _etiqueta(*this, "Aviso", "", a.tamano_texto_aviso, a.color_aviso);
    l.autowrap = true;
    l.vertical_alignment = engine::ui::VerticalAlignment::Center;
    l.set_visible(false);
    linea = engine::Ref<Label>(l);
}

// The order of the `add_child` calls on `lista` is the order on screen from top to bottom: title,
// status, the two columns, the join box and the close button.
void PanelDesafio::_construir_panel() {
    const AspectoPanel& a = _aspecto;
    auto& p = add_child(std::make_unique<engine::ui::PanelContainer>("Panel"));
    p.panel = caja_ventana(a.color_fondo_ventana, a.color_borde, MARGEN_VENTANA);
    p.set_anchors_preset(engine::ui::LayoutPreset::Center);
    p.set_grow_horizontal(engine::ui::GrowDirection::Both);
    p.set_grow_vertical(engine::ui::GrowDirection::Both);
    p.set_visible(false);
    panel = engine::Ref<engine::ui::PanelContainer>(p);

    auto& lista = p.add_child(std::make_unique<engine::ui::VBoxContainer>("Lista"));
    lista.separation = 12;
    _etiqueta(lista, "Titulo", a.texto_boton, a.tamano_texto_boton, a.color_texto);
    estado = engine::Ref<Label>(_etiqueta(lista, "Estado", "", a.tamano_texto_panel, a.color_texto));

    auto& fila = lista.add_child(std::make_unique<engine::ui::HBoxContainer>("Columnas"));
    fila.separation = 14;
    engine::ui::BoxContainer& wifi = _columna(fila, a.texto_misma_wifi);
    crear_lan = engine::Ref<Button>(
        _boton(wifi, "CrearLan", "CREAR CARRERA", a.tamano_botones_ventana, a.tamano_texto_panel));
    unirse = engine::Ref<Button>(_boton(wifi, "Unirse", "UNIRSE", a.tamano_botones_ventana, a.tamano_texto_panel));
    engine::ui::BoxContainer& red = _columna(fila, a.texto_por_internet);
    crear_internet = engine::Ref<Button>(
        _boton(red, "CrearInternet", "CREAR CARRERA", a.tamano_botones_ventana, a.tamano_texto_panel));
    engine::ui::LineEdit& codigo_campo = _campo(red, "Codigo", "ESCRIBE EL CÓDIGO", a.tamano_botones_ventana);
    // Stops typing at the length of a room code; the longer hint is not affected, being
    // placeholder text and not content.
    codigo_campo.max_length = _letras_del_codigo;
    codigo_campo.alignment = engine::ui::HorizontalAlignment::Center;
    campo_codigo = engine::Ref<engine::ui::LineEdit>(codigo_campo);
    entrar = engine::Ref<Button>(_boton(red, "Entrar", "ENTRAR", a.tamano_botones_ventana, a.tamano_texto_panel));

    // The join box starts hidden. The found races get a container of their own, so
    // `limpiar_encontradas` can empty it without touching the address row below.
    auto& caja = lista.add_child(std::make_unique<engine::ui::VBoxContainer>("Unirse"));
    caja.separation = 8;
    caja.set_visible(false);
    caja_unirse = engine::Ref<engine::ui::BoxContainer>(caja);
    auto& halladas = caja.add_child(std::make_unique<engine::ui::VBoxContainer>("Encontradas"));
    halladas.separation = 6;
    encontradas = engine::Ref<engine::ui::BoxContainer>(halladas);
    auto& escribir = caja.add_child(std::make_unique<engine::ui::HBoxContainer>("Escribir"));
    escribir.separation = 10;
    engine::ui::LineEdit& direccion = _campo(escribir, "Direccion", "ESCRIBE AQUÍ LA DIRECCIÓN", {300, 56});
    // The address field takes the width left over beside the fixed 180 px button, so it grows with
    // the panel.
    direccion.set_size_flags_horizontal(engine::ui::size_flags::ExpandFill);
    campo_direccion = engine::Ref<engine::ui::LineEdit>(direccion);
    conectar = engine::Ref<Button>(_boton(escribir, "Conectar", "CONECTAR", {180, 56}, a.tamano_texto_panel));

    Button& c = _boton(lista, "Cerrar", "CERRAR", {160, 50}, a.tamano_texto_panel);
    c.set_size_flags_horizontal(engine::ui::size_flags::ShrinkCenter);
    cerrar = engine::Ref<Button>(c);
}

// A display-only panel: the box, its list and, through `_etiqueta`, its labels all ignore the
// mouse, so it does not take clicks meant for what lies under it.
void PanelDesafio::_construir_panel_codigo() {
    const AspectoPanel& a = _aspecto;
    auto& p = add_child(std::make_unique<engine::ui::PanelContainer>("PanelCodigo"));
    p.panel = caja_ventana(a.color_fondo_ventana, a.color_borde, MARGEN_VENTANA);
    p.mouse_filter = MouseFilter::Ignore;
    // Left and right share one anchor, and so do top and bottom, so the panel takes its size from
    // its contents and grows evenly around that point.
    for (Side s : {Side::Left, Side::Right}) {
        p.set_anchor(s, a.posicion_panel_codigo.x);
    }
    for (Side s : {Side::Top, Side::Bottom}) {
        p.set_anchor(s, a.posicion_panel_codigo.y);
    }
    p.set_grow_horizontal(engine::ui::GrowDirection::Both);
    p.set_grow_vertical(engine::ui::GrowDirection::Both);
    p.set_visible(false);
    panel_codigo = engine::Ref<engine::ui::PanelContainer>(p);
    auto& lista = p.add_child(std::make_unique<engine::ui::VBoxContainer>("Lista"));
    lista.separation = 4;
    lista.mouse_filter = MouseFilter::Ignore;
    _etiqueta(lista, "Titulo", "CÓDIGO DE LA CARRERA", a.tamano_texto_seccion, a.color_titulo_seccion);
    codigo = engine::Ref<Label>(_etiqueta(lista, "Codigo", "", a.tamano_texto_codigo, a.color_texto));
    _etiqueta(lista, "Pie", "DÍSELO A TU RIVAL", a.tamano_texto_seccion, a.color_titulo_seccion);
}

// The parent owns the new button and the reference returned is valid only while that node lives.
// Normal and hover share one style, so only pressing or disabling changes the box.
Button& PanelDesafio::_boton(engine::Node& padre, const std::string& nombre, const std::string& texto,
                             engine::Vector2 minimo, int tamano_texto) {
    auto& b = padre.add_child(std::make_unique<Button>(nombre, texto));
    b.focus_mode = 0;
    b.set_custom_minimum_size(minimo);
    b.style_normal = _estilo_boton;
    b.style_hover = _estilo_boton;
    b.style_pressed = _estilo_apretado;
    b.style_disabled = _estilo_apagado;
    b.font_color = b.font_hover_color = b.font_pressed_color = _aspecto.color_texto;
    b.font = _fuente;
    b.font_size = tamano_texto;
    // Asked for last, once the text, style, font and size that decide the minimum are all in
    // place.
    b.update_minimum_size();
    return b;
}

// Labels ignore the mouse, so a text lying over another control does not block it.
Label& PanelDesafio::_etiqueta(engine::Node& padre, const std::string& nombre, const std::string& texto,
                               int tamano, engine::Color color) {
    auto& l = padre.add_child(std::make_unique<Label>(nombre, texto));
    l.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    l.font_color = color;
    l.font = _fuente;
    l.font_size = tamano;
    l.mouse_filter = MouseFilter::Ignore;
    l.update_minimum_size();
    return l;
}

engine::ui::LineEdit& PanelDesafio::_campo(engine::Node& padre, const std::string& nombre,
                                           const std::string& guia, engine::Vector2 minimo) {
    auto& c = padre.add_child(std::make_unique<engine::ui::LineEdit>(nombre));
    c.placeholder_text = guia;
    auto estilo = caja_ventana(_aspecto.color_fondo_botones, _aspecto.color_borde, MARGEN_CAMPO);
    // One box serves the three states, so gaining focus does not change the frame or shift the
    // text.
    c.style_normal = c.style_focus = c.style_read_only = estilo;
    c.font_color = _aspecto.color_texto;
    c.caret_color = _aspecto.color_texto;
    // The font and its size must be set before the hint is measured below, or the width would be
    // that of another font.
    c.font = _fuente;
    c.font_size = _aspecto.tamano_texto_panel;
    // Wide enough for its hint in whatever font stands in for the panel's.
    const float guia_ancho = c.get_font().string_width(guia, c.get_font_size()) + 2.0f * MARGEN_CAMPO + 8.0f;
    // `minimo.x` is a floor: with a minimum of 300, a hint 320 px wide gives 320 + 20 + 8 = 348,
    // while one of 200 px gives 228 and the field stays at 300.
    c.set_custom_minimum_size({std::max(minimo.x, guia_ancho), minimo.y});
    c.update_minimum_size();
    return c;
}

// Returns the inner list and not the framed box, so what the caller adds lands under the title,
// inside the frame.
engine::ui::BoxContainer& PanelDesafio::_columna(engine::Node& padre, const std::string& titulo) {
    auto& caja = padre.add_child(std::make_unique<engine::ui::PanelContainer>("Columna"));
    // The fill is fully transparent; the column shows only as a thin line at 40% of the border's
    // opacity over the window's background.
    auto estilo = StyleBoxFlat::make(engine::Color(0, 0, 0, 0));
    estilo->set_border_width_all(1);
    estilo->border_color = con_opacidad(_aspecto.color_borde, 0.4f);
    estilo->set_corner_radius_all(10);
    estilo->set_content_margin(Side::Left, 12);
    estilo->set_content_margin(Side::Right, 12);
    estilo->set_content_margin(Side::Top, 10);
    estilo->set_content_margin(Side::Bottom, 12);
    caja.panel = estilo;
    caja.set_size_flags_horizontal(engine::ui::size_flags::ExpandFill);
    auto& lista = caja.add_child(std::make_unique<engine::ui::VBoxContainer>("Lista"));
    lista.separation = 8;
    _etiqueta(lista, "Titulo", titulo, _aspecto.tamano_texto_seccion, _aspecto.color_titulo_seccion);
    return lista;
}

// Every button added here has the same node name, so the caller should tell them apart by the
// reference returned. It needs the styles from `_ready`, and falls back to the layer itself as
// parent if the list is gone.
Button& PanelDesafio::agregar_encontrada(const std::string& direccion) {
    engine::ui::BoxContainer* lista = encontradas.get();
    return _boton(lista != nullptr ? static_cast<engine::Node&>(*lista) : *this, "Encontrada",
                  "UNIRSE A " + direccion, {0, 56}, _aspecto.tamano_texto_panel);
}

void PanelDesafio::limpiar_encontradas() {
    if (engine::ui::BoxContainer* lista = encontradas.get()) {
        // Queued, not freed now: the press of one of them may be what clears the list.
        for (const auto& hijo : lista->children()) {
            if (auto* b = dynamic_cast<Button*>(hijo.get())) {
                // A queued child stays in the list until it is really freed, so it is hidden at
                // once to keep old races from showing beside newly added ones.
                b->set_visible(false);
            }
            hijo->queue_free();
        }
    }
}

// A null label is ignored, so the result of a Ref's `get()` can be passed straight in.
void PanelDesafio::fijar_texto(Label* label, const std::string& texto) {
    if (label != nullptr && label->text() != texto) {
        label->set_text(texto);
    }
}

// Gives the line a strip two text sizes high, centred on the height set by `posicion_aviso.y`; its
// x is not used. With the defaults on 1280 x 720 the strip is 48 high, its centre at 532.8, its
// top at 508.8 and its width 1240.
void PanelDesafio::colocar_linea(engine::Vector2 pantalla) {
    Label* l = linea.get();
    // The remembered size starts with a negative width, so the first real size gets through. A
    // missing label returns before the size is recorded, so the layout is still done once the
    // label exists.
    if (l == nullptr || pantalla == _ultima_pantalla) {
        return;
    }
    _ultima_pantalla = pantalla;
    const float alto = 2.0f * static_cast<float>(_aspecto.tamano_texto_aviso);
    const float centro = pantalla.y * _aspecto.posicion_aviso.y;
    l->set_position({MARGEN_LINEA, centro - alto / 2.0f});
    // The floor of zero covers a screen narrower than the two margins, 40 px, which would
    // otherwise give a negative width.
    l->set_size({std::max(0.0f, pantalla.x - 2.0f * MARGEN_LINEA), alto});
}

}  // namespace zrv
