/*
 * Builds the sign-in and pseudonym panels once, shows one of them at a time and turns presses and
 * submitted text into calls on GestorCuentas. A request runs in a fixed order: check that the
 * manager is free, clear the message, mark the window busy, then call the manager; the al_ methods
 * bring the answer back to the controls. Messages go to whichever panel is visible, so a panel
 * must be switched before its message is written. Changes of text, panel or screen size ask for a
 * fit, which is deferred and merged into one pass.
 */
#include "online/VentanaCuenta.h"

#include "online/GestorCuentas.h"
#include "online/GestorCuentasReglas.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Font.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VBoxContainer.h"

#include <algorithm>

namespace zrv {

using engine::ui::Button;
using engine::ui::Label;
using engine::ui::LineEdit;
using engine::ui::PanelContainer;
using engine::ui::Side;
using engine::ui::StyleBoxFlat;
namespace flags = engine::ui::size_flags;

namespace {

// These are alpha values from 0 to 1. The disabled one multiplies the letter's own alpha while the
// others replace it, so a disabled inactive tab is drawn at 0.7 * 0.55 = 0.385.
constexpr float OPACIDAD_DESACTIVADO = 0.55f;
constexpr float OPACIDAD_NO_EDITABLE = 0.6f;
constexpr float OPACIDAD_LINEA = 0.35f;
constexpr float OPACIDAD_PESTANA = 0.7f;

// Replaces the alpha and ignores the one the colour had; a caller that wants to dim in proportion
// passes the product itself, as the disabled letters do.
engine::Color con_opacidad(engine::Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

// The tightest of three limits gives the scale. With a 1000x600 screen, an 800x900 panel and
// margen 0.9 they are 1, 900/800 = 1.125 and 540/900 = 0.6, so the scale is 0.6 and the 480x540
// result goes at (260, 30). A panel with a zero or negative side keeps scale 1, which also avoids
// dividing by zero.
AjustePanel ajuste_panel(engine::Vector2 pantalla, engine::Vector2 panel, float margen) {
    AjustePanel a;
    if (panel.x > 0.0f && panel.y > 0.0f) {
        a.escala = std::min({1.0f, pantalla.x * margen / panel.x, pantalla.y * margen / panel.y});
    }
    // Centres the scaled size, not the full one, so the position is meant for a panel that scales
    // from its top left corner.
    a.posicion = (pantalla - panel * a.escala) * 0.5f;
    return a;
}

// Only the reference is kept, so the manager must outlive the window. No control exists until
// construir runs, which is why the methods below test their pointers.
VentanaCuenta::VentanaCuenta(GestorCuentas& gestor)
    : CanvasLayer("VentanaCuenta"), _gestor(gestor) {}

// ---- Styles -----------------------------------------------------------------------------------

std::shared_ptr<StyleBoxFlat> VentanaCuenta::_caja(Color fondo, Color borde, int ancho, int radio,
                                                   int margen) const {
    auto caja = StyleBoxFlat::make(fondo);
    caja->border_color = borde;
    caja->set_border_width_all(ancho);
    caja->set_corner_radius_all(radio);
    const float lados = static_cast<float>(margen);
    // Small boxes get half the margin above and below, by integer division: 6 gives 3 and 12 gives
    // 6, while the panel's 30 stays 30 on all sides.
    const float arriba = static_cast<float>(margen < 20 ? margen / 2 : margen);
    caja->content_margin = {lados, arriba, lados, arriba};
    return caja;
}

// The parent owns the new label; the reference returned is for further styling by the caller. The
// font must already be loaded, since _fuente is handed over here.
Label& VentanaCuenta::_etiqueta(engine::Node& padre, const std::string& nombre,
                                const std::string& texto, int tamano, Color color) {
    auto& l = padre.add_child(std::make_unique<Label>(nombre, texto));
    l.set_font(_fuente);
    l.set_font_size(tamano);
    l.font_color = color;
    // A fully transparent shadow leaves only the letters visible.
    l.font_shadow_color = Color(0, 0, 0, 0);
    return l;
}

// Wrapped text needs a width to wrap at, so the width is given and the height left at 0 to grow
// with the number of lines.
Label& VentanaCuenta::_nota(engine::Node& padre, const std::string& nombre,
                            const std::string& texto, int ancho) {
    Label& l =
        _etiqueta(padre, nombre, texto, _gestor.tamano_nota, Color::hex(_gestor.color_texto));
    l.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    l.autowrap = true;
    l.set_custom_minimum_size({static_cast<float>(ancho), 0.0f});
    return l;
}

// Common base of the gold buttons, links and tabs. Hover and press look the same as the normal
// state; only the disabled state differs, through fainter letters.
Button& VentanaCuenta::_boton(engine::Node& padre, const std::string& nombre,
                              const std::string& texto, int tamano, Color fondo, Color borde,
                              int ancho_borde, Color letra) {
    auto& b = padre.add_child(std::make_unique<Button>(nombre, texto));
    b.focus_mode = 0;
    b.set_font(_fuente);
    b.set_font_size(tamano);
    b.font_color = letra;
    b.font_hover_color = letra;
    b.font_pressed_color = letra;
    b.font_disabled_color = con_opacidad(letra, letra.a * OPACIDAD_DESACTIVADO);
    // One box object serves all four states, so changing it through one of them changes them all.
    // To restyle a single button, give it a new box as _pintar_pestana does.
    auto caja = _caja(fondo, borde, ancho_borde, 11, 6);
    b.style_normal = caja;
    b.style_hover = caja;
    b.style_pressed = caja;
    b.style_disabled = caja;
    return b;
}

// The minimum width of 0 leaves the width to the text and the container; only the height is fixed
// by the manager's setting.
Button& VentanaCuenta::_boton_dorado(engine::Node& padre, const std::string& nombre,
                                     const std::string& texto) {
    const Color dorado = Color::hex(_gestor.color_dorado);
    Button& b = _boton(padre, nombre, texto, _gestor.tamano_boton, dorado, dorado, 0,
                       Color::hex(_gestor.color_texto_boton));
    b.set_custom_minimum_size({0.0f, static_cast<float>(_gestor.alto_boton)});
    return b;
}

// With a transparent background and no border only the letters are seen, but the box from _boton
// still adds its margins around them.
Button& VentanaCuenta::_enlace(engine::Node& padre, const std::string& nombre,
                               const std::string& texto) {
    const Color nada(0, 0, 0, 0);
    return _boton(padre, nombre, texto, _gestor.tamano_nota, nada, nada, 0,
                  Color::hex(_gestor.color_plata));
}

LineEdit& VentanaCuenta::_campo(engine::Node& padre, const std::string& nombre,
                                const std::string& ayuda) {
    auto& c = padre.add_child(std::make_unique<LineEdit>(nombre));
    c.placeholder_text = ayuda;
    c.set_font(_fuente);
    c.set_font_size(_gestor.tamano_campo);
    c.set_custom_minimum_size({0.0f, static_cast<float>(_gestor.alto_campo)});
    c.caret_color = Color::hex(_gestor.color_texto);
    const Color fondo = Color::hex(_gestor.color_campo);
    // The normal and focus boxes differ only in border colour, so gaining focus does not move the
    // text or change the field's size. A read-only field keeps the normal box and is told apart by
    // its fainter letters.
    c.style_normal = _caja(fondo, Color::hex(_gestor.color_borde_campo), 2, 9, 12);
    c.style_read_only = c.style_normal;
    c.style_focus = _caja(fondo, Color::hex(_gestor.color_dorado), 2, 9, 12);
    _pintar_campo(c, true);
    return c;
}

// Sets the editable flag and the letter colour together so that they cannot disagree; change the
// state through here and not on the field directly.
void VentanaCuenta::_pintar_campo(LineEdit& campo, bool editable) {
    campo.editable = editable;
    const Color texto = Color::hex(_gestor.color_texto);
    campo.font_color = editable ? texto : con_opacidad(texto, OPACIDAD_NO_EDITABLE);
}

// Hands back two things: the column to fill as the result, and the panel itself through the
// `panel` reference, which the window needs later to show, hide and fit it. `alto` is only a
// minimum, so longer contents make the panel taller.
engine::ui::VBoxContainer& VentanaCuenta::_panel(const std::string& nombre, int alto,
                                                 engine::Ref<PanelContainer>& panel) {
    auto& p = add_child(std::make_unique<PanelContainer>(nombre));
    p.panel =
        _caja(Color::hex(_gestor.color_fondo_panel), Color::hex(_gestor.color_dorado), 3, 18, 30);
    p.set_custom_minimum_size({static_cast<float>(_gestor.ancho_panel), static_cast<float>(alto)});
    // A panel that changes size is no longer centred and may not fit the screen, so each resize
    // asks for a new fit.
    p.resized.connect(*this, [this] { _ajustar_al_final(); });
    panel = engine::Ref<PanelContainer>(p);
    auto& contenido = p.add_child(std::make_unique<engine::ui::VBoxContainer>("Contenido"));
    contenido.separation = 18;
    _etiqueta(contenido, "Titulo", "ZORVENTA", _gestor.tamano_titulo,
              Color::hex(_gestor.color_dorado))
        .horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    return contenido;
}

// Draws a tab as letters over a line: 4 thick in gold when active, 2 thick and faint when not. The
// box is new on each call because the two tabs must not share one, and it replaces the box set by
// _boton.
void VentanaCuenta::_pintar_pestana(Button& pestana, bool activa) {
    const Color dorado = Color::hex(_gestor.color_dorado);
    auto caja = StyleBoxFlat::make(Color(0, 0, 0, 0));
    caja->content_margin = {0.0f, 4.0f, 0.0f, 6.0f};
    caja->set_border_width(Side::Bottom, activa ? 4 : 2);
    caja->border_color = activa ? dorado : con_opacidad(dorado, OPACIDAD_LINEA);
    pestana.style_normal = caja;
    pestana.style_hover = caja;
    pestana.style_pressed = caja;
    pestana.style_disabled = caja;
    const Color letra =
        activa ? dorado : con_opacidad(Color::hex(_gestor.color_texto), OPACIDAD_PESTANA);
    pestana.font_color = letra;
    pestana.font_hover_color = letra;
    pestana.font_pressed_color = letra;
    pestana.font_disabled_color = con_opacidad(letra, letra.a * OPACIDAD_DESACTIVADO);
}

// ---- Building ---------------------------------------------------------------------------------

void VentanaCuenta::construir() {
    // The layer and font come first because the building blocks below read _fuente while creating
    // each control. The veil is added before the panels so that it comes behind them in child
    // order.
    layer = _gestor.capa_ventana;
    _fuente = engine::ui::Font::load(&tree().resources(), _gestor.ruta_fuente);
    auto& velo = add_child(std::make_unique<engine::ui::ColorRect>(
        "Velo", Color(0, 0, 0, static_cast<float>(_gestor.oscurecer_fondo))));
    velo.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    velo.mouse_filter = engine::ui::MouseFilter::Stop;  // nothing under the window can be touched
    _construir_entrar();
    _construir_seudonimo();
    // Without a UiSystem the window still works, but a change of screen size alone does not ask
    // for a fit.
    if (engine::ui::UiSystem* ui = engine::ui::UiSystem::of(tree())) {
        ui->screen_resized.connect(*this, [this] { _ajustar_al_final(); });
    }
    // Starts hidden; abrir or mostrar_panel_seudonimo shows it, and _ajustar_panel does nothing
    // until then.
    set_visible(false);
}

void VentanaCuenta::_construir_entrar() {
    const Color dorado = Color::hex(_gestor.color_dorado);
    const Color texto = Color::hex(_gestor.color_texto);
    auto& contenido = _panel("PanelEntrar", _gestor.alto_panel, _panel_entrar);
    auto& fila = contenido.add_child(std::make_unique<engine::ui::HBoxContainer>("Fila"));
    fila.separation = 30;
    fila.set_size_flags_vertical(flags::ExpandFill);

    auto& formulario = fila.add_child(std::make_unique<engine::ui::VBoxContainer>("Formulario"));
    formulario.separation = 6;
    formulario.set_size_flags_horizontal(flags::ExpandFill);
    // The form and the notes both expand and share the width 1.2 to 1.0, so the form's share is
    // about 55 percent (1.2 / 2.2).
    formulario.set_stretch_ratio(1.2f);
    auto& pestanas = formulario.add_child(std::make_unique<engine::ui::HBoxContainer>("Pestanas"));
    pestanas.separation = 0;
    const Color nada(0, 0, 0, 0);
    Button& entrar = _boton(pestanas, "PestanaEntrar", _gestor._t("entrar"), _gestor.tamano_pestana,
                            nada, nada, 0, texto);
    Button& crear = _boton(pestanas, "PestanaCrear", _gestor._t("crear_cuenta"),
                           _gestor.tamano_pestana, nada, nada, 0, texto);
    for (Button* b : {&entrar, &crear}) {
        b->set_size_flags_horizontal(flags::ExpandFill);
    }
    // As wide as each other, whichever text is longer.
    _pintar_pestana(entrar, true);
    _pintar_pestana(crear, false);
    // Measured only after both tabs are painted, because painting swaps the box and its margins.
    // If the two minimum widths were 90 and 150, both tabs would get 150.
    const float ancho = std::max(entrar.get_minimum_size().x, crear.get_minimum_size().x);
    entrar.set_custom_minimum_size({ancho, 0.0f});
    crear.set_custom_minimum_size({ancho, 0.0f});
    entrar.pressed.connect(*this, [this] { seleccionar_pestana(false); });
    crear.pressed.connect(*this, [this] { seleccionar_pestana(true); });
    _pestana_entrar = engine::Ref<Button>(entrar);
    _pestana_crear = engine::Ref<Button>(crear);

    _etiqueta(formulario, "EtiquetaCorreo", _gestor._t("correo"), _gestor.tamano_texto, texto);
    _campo_correo = engine::Ref<LineEdit>(_campo(formulario, "Correo", _gestor._t("ayuda_correo")));
    _etiqueta(formulario, "EtiquetaContrasena", _gestor._t("contrasena"), _gestor.tamano_texto,
              texto);
    LineEdit& contrasena = _campo(formulario, "Contrasena", _gestor._t("ayuda_contrasena"));
    contrasena.secret = true;
    // Enter in the password field takes the same path as the main button, including its busy
    // check.
    contrasena.text_submitted.connect(*this, [this](const std::string&) { _al_principal(); });
    _campo_contrasena = engine::Ref<LineEdit>(contrasena);
    Button& olvido = _enlace(formulario, "Olvido", _gestor._t("olvido"));
    olvido.pressed.connect(*this, [this] { _al_olvido(); });
    _olvido = engine::Ref<Button>(olvido);
    // Created empty and hidden so that it takes no part in the layout until _mostrar_mensaje has
    // something to say.
    Label& mensaje = _nota(formulario, "Mensaje", {}, _gestor.ancho_mensaje);
    mensaje.font_color = Color::hex(_gestor.color_error);
    mensaje.hide();
    _mensaje_entrar = engine::Ref<Label>(mensaje);
    Button& principal = _boton_dorado(formulario, "Principal", _gestor._t("entrar"));
    principal.pressed.connect(*this, [this] { _al_principal(); });
    _principal = engine::Ref<Button>(principal);

    auto& linea = fila.add_child(
        std::make_unique<engine::ui::ColorRect>("Linea", con_opacidad(dorado, OPACIDAD_LINEA)));
    linea.set_custom_minimum_size({1.0f, 0.0f});

    auto& notas = fila.add_child(std::make_unique<engine::ui::VBoxContainer>("Notas"));
    notas.separation = 22;
    notas.alignment = engine::ui::BoxAlignment::Center;
    notas.set_size_flags_horizontal(flags::ExpandFill);
    notas.set_stretch_ratio(1.0f);
    // When an account is required the button for playing without one is not created, so
    // boton_sin_cuenta() gives null; otherwise it is nota_exigida() that gives null. Code that
    // uses either must test for it.
    if (_gestor.exigir_cuenta) {
        _nota_exigida = engine::Ref<Label>(
            _nota(notas, "NotaExigida", _gestor._t("nota_exigida"), _gestor.ancho_nota));
        return;
    }
    _nota(notas, "NotaCuenta", _gestor._t("nota_cuenta"), _gestor.ancho_nota);
    const Color plata = Color::hex(_gestor.color_plata);
    Button& sin_cuenta = _boton(notas, "JugarSinCuenta", _gestor._t("jugar_sin_cuenta"),
                                _gestor.tamano_boton - 4, nada, plata, 2, plata);
    sin_cuenta.set_custom_minimum_size({0.0f, static_cast<float>(_gestor.alto_boton)});
    // Closing goes through the manager and not through hide(), so that the manager does its own
    // part of the closing.
    sin_cuenta.pressed.connect(*this, [this] { _gestor.cerrar_ventana(); });
    _sin_cuenta = engine::Ref<Button>(sin_cuenta);
    _nota(notas, "NotaSinCuenta", _gestor._t("nota_sin_cuenta"), _gestor.ancho_nota);
}

void VentanaCuenta::_construir_seudonimo() {
    const Color dorado = Color::hex(_gestor.color_dorado);
    const int ancho = _gestor.ancho_columna_seudonimo;
    auto& contenido = _panel("PanelSeudonimo", _gestor.alto_panel_seudonimo, _panel_seudonimo);
    // Hidden at once so that one panel shows at a time and early messages go to the sign-in label,
    // as _mostrar_mensaje chooses by this panel's visibility.
    _panel_seudonimo->hide();
    auto& columna = contenido.add_child(std::make_unique<engine::ui::VBoxContainer>("Columna"));
    columna.separation = 8;
    columna.set_custom_minimum_size({static_cast<float>(ancho), 0.0f});
    columna.set_size_flags_horizontal(flags::ShrinkCenter);
    _etiqueta(columna, "Subtitulo", _gestor._t("elige_seudonimo"), _gestor.tamano_subtitulo, dorado)
        .horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    _nota(columna, "Nota", _gestor._t("nota_seudonimo"), ancho);
    LineEdit& campo = _campo(columna, "Seudonimo", _gestor._t("ayuda_seudonimo"));
    campo.max_length = _gestor.seudonimo_maximo;
    // Each edit checks the rule again, which updates both the message and the confirm button.
    campo.text_changed.connect(*this, [this](const std::string&) { _revisar_campo_seudonimo(); });
    // Enter reaches _al_confirmar even while the button is disabled, so that method checks the
    // button's state itself.
    campo.text_submitted.connect(*this, [this](const std::string&) { _al_confirmar(); });
    _campo_seudonimo = engine::Ref<LineEdit>(campo);
    Label& mensaje = _nota(columna, "Mensaje", {}, ancho);
    mensaje.font_color = Color::hex(_gestor.color_error);
    mensaje.hide();
    _mensaje_seudonimo = engine::Ref<Label>(mensaje);
    Button& confirmar = _boton_dorado(columna, "Confirmar", _gestor._t("confirmar"));
    confirmar.pressed.connect(*this, [this] { _al_confirmar(); });
    confirmar.set_disabled(true);  // an empty field breaks the rule
    _confirmar = engine::Ref<Button>(confirmar);
    Button& otra = _enlace(columna, "OtraCuenta", _gestor._t("otra_cuenta"));
    otra.pressed.connect(*this, [this] { _al_otra_cuenta(); });
    _otra_cuenta = engine::Ref<Button>(otra);
}

// ---- Showing ----------------------------------------------------------------------------------

void VentanaCuenta::abrir() {
    // The panels are switched before the message is cleared; in the other order the cleared label
    // could be the pseudonym panel's, leaving an old error on the sign-in panel. Text already
    // typed in the fields is left alone.
    if (PanelContainer* p = panel_entrar()) {
        p->show();
    }
    if (PanelContainer* p = panel_seudonimo()) {
        p->hide();
    }
    _mostrar_mensaje({}, Color::hex(_gestor.color_error));
    // The busy state ends before the tab is chosen, because seleccionar_pestana does not write the
    // main button's text while the window is busy.
    _poner_ocupado(false);
    seleccionar_pestana(false);
    show();
    _ajustar_al_final();
}

void VentanaCuenta::ocultar() {
    hide();
}

bool VentanaCuenta::panel_seudonimo_visible() const {
    const PanelContainer* p = panel_seudonimo();
    return p != nullptr && p->is_visible();
}

// The panel is switched first so that the messages below go to the pseudonym label.
void VentanaCuenta::mostrar_panel_seudonimo(const std::string& texto, const std::string& mensaje) {
    if (PanelContainer* p = panel_entrar()) {
        p->hide();
    }
    if (PanelContainer* p = panel_seudonimo()) {
        p->show();
    }
    show();
    if (LineEdit* campo = campo_seudonimo()) {
        campo->set_text(texto);
    }
    _poner_ocupado(false);
    // Called after the busy state has ended and without relying on set_text to raise text_changed.
    // It writes or clears the message by the rule, so the caller's `mensaje` has to come after it
    // or it would be overwritten; an empty `mensaje` leaves the rule's text in place.
    _revisar_campo_seudonimo();
    if (!mensaje.empty()) {
        _mostrar_mensaje(mensaje, Color::hex(_gestor.color_error));
    }
    _ajustar_al_final();
}

// Changes only the message of the visible panel; the busy state stays, so the controls remain
// disabled while the player waits.
void VentanaCuenta::avisar_despertando() {
    _mostrar_mensaje(_gestor._t("despertando"), Color::hex(_gestor.color_plata));
}

// An empty text hides the label instead of leaving a blank line. Showing or hiding it changes the
// panel's minimum size, hence the new fit.
void VentanaCuenta::_mostrar_mensaje(const std::string& texto, Color color) {
    Label* l = panel_seudonimo_visible() ? mensaje_seudonimo() : mensaje_entrar();
    if (l == nullptr) {
        return;
    }
    l->set_text(texto);
    l->font_color = color;
    l->set_visible(!texto.empty());
    _ajustar_al_final();
}

// Records the choice that _al_principal later reads to decide between registering and signing in.
// Switching tabs clears the message but not the fields.
void VentanaCuenta::seleccionar_pestana(bool crear) {
    _crear = crear;
    if (Button* b = enlace_olvido()) {
        b->set_visible(!crear);
    }
    // While busy the button keeps its waiting text; _poner_ocupado(false) later writes the right
    // one from _crear.
    if (Button* b = boton_principal(); b != nullptr && !_ocupado) {
        b->set_text(_gestor._t(crear ? "crear_cuenta" : "entrar"));
    }
    if (Button* b = pestana_entrar()) {
        _pintar_pestana(*b, !crear);
    }
    if (Button* b = pestana_crear_cuenta()) {
        _pintar_pestana(*b, crear);
    }
    _mostrar_mensaje({}, Color::hex(_gestor.color_error));
    _ajustar_al_final();
}

// Tracks the window's own busy state, apart from _gestor.ocupado, which the handlers test. The
// flag is stored first because _habilitar_confirmar reads it at the end.
void VentanaCuenta::_poner_ocupado(bool ocupado) {
    _ocupado = ocupado;
    // The confirm button is left out of this list because it depends on the pseudonym rule too;
    // enabling it here would allow a name that breaks the rule. Entries may be null, such as the
    // button for playing without an account.
    for (Button* b : {boton_principal(), boton_sin_cuenta(), enlace_olvido(), pestana_entrar(),
                      pestana_crear_cuenta(), enlace_otra_cuenta()}) {
        if (b != nullptr) {
            b->set_disabled(ocupado);
        }
    }
    if (LineEdit* campo = campo_seudonimo()) {
        _pintar_campo(*campo, !ocupado);
    }
    if (Button* b = boton_principal()) {
        b->set_text(_gestor._t(ocupado ? "un_momento" : _crear ? "crear_cuenta" : "entrar"));
    }
    if (Button* b = boton_confirmar()) {
        b->set_text(_gestor._t(ocupado ? "un_momento" : "confirmar"));
    }
    _habilitar_confirmar();
}

// ---- Answers ----------------------------------------------------------------------------------

void VentanaCuenta::al_iniciar_sesion() {
    // On success the password is wiped from its field while the e-mail stays. The manager is asked
    // to close only an open window, so a session that starts with the window hidden causes no
    // closing.
    _poner_ocupado(false);
    if (LineEdit* c = campo_contrasena()) {
        c->set_text({});
    }
    if (abierta()) {
        _gestor.cerrar_ventana();
    }
}

// When an account is required the player returns to a reset sign-in panel; otherwise the window
// only hides and keeps its panel, tab and texts.
void VentanaCuenta::al_cerrar_sesion() {
    if (_gestor.exigir_cuenta) {
        abrir();
    } else {
        hide();
    }
}

// Serves both panels, since the message goes to the visible one. The typed text stays, so the
// player can correct it and try again.
void VentanaCuenta::al_error(const std::string& mensaje) {
    _poner_ocupado(false);
    _mostrar_mensaje(mensaje, Color::hex(_gestor.color_error));
}

// Ends the wait like an error does, but in the success colour; the window stays open so that the
// player can sign in afterwards.
void VentanaCuenta::al_correo_enviado() {
    _poner_ocupado(false);
    _mostrar_mensaje(_gestor._t("recuperacion_enviada"), Color::hex(_gestor.color_exito));
}

// ---- Controls ---------------------------------------------------------------------------------

void VentanaCuenta::_al_principal() {
    // Enter in the password field does not pass through the disabled button, so this check is what
    // stops a second request while the manager is busy.
    if (_gestor.ocupado) {
        return;
    }
    _mostrar_mensaje({}, Color::hex(_gestor.color_error));
    // Busy is set before the manager is called. If the manager answered within the call, setting
    // it afterwards would undo the answer and leave the controls disabled.
    _poner_ocupado(true);
    const std::string correo = campo_correo() != nullptr ? campo_correo()->text() : std::string();
    const std::string contrasena =
        campo_contrasena() != nullptr ? campo_contrasena()->text() : std::string();
    if (_crear) {
        _gestor.registrar(correo, contrasena);
    } else {
        _gestor.iniciar_sesion(correo, contrasena);
    }
}

void VentanaCuenta::_al_olvido() {
    if (_gestor.ocupado) {
        return;
    }
    // The address is trimmed, so one made only of spaces counts as empty. That case returns before
    // the busy state is set, leaving the controls usable and the manager uncalled.
    const std::string correo =
        campo_correo() != nullptr ? engine::ui::strip_edges(campo_correo()->text()) : std::string();
    if (correo.empty()) {
        _mostrar_mensaje(_gestor._t("escribe_correo"), Color::hex(_gestor.color_error));
        return;
    }
    _mostrar_mensaje({}, Color::hex(_gestor.color_error));
    _poner_ocupado(true);
    _gestor.recuperar_contrasena(correo);
}

void VentanaCuenta::_al_confirmar() {
    Button* confirmar = boton_confirmar();
    // A disabled button means that the name breaks the rule or the window is busy, so testing it
    // here holds Enter to the same conditions as a press.
    if (_gestor.ocupado || confirmar == nullptr || confirmar->is_disabled()) {
        return;
    }
    _mostrar_mensaje({}, Color::hex(_gestor.color_error));
    _poner_ocupado(true);
    _gestor.elegir_seudonimo(campo_seudonimo() != nullptr ? campo_seudonimo()->text()
                                                          : std::string());
}

void VentanaCuenta::_al_otra_cuenta() {
    if (_gestor.ocupado) {
        return;
    }
    // Signing out comes first and abrir last, so the window ends on the sign-in panel even if
    // al_cerrar_sesion has hidden it in between.
    _gestor.cerrar_sesion();
    abrir();
}

void VentanaCuenta::_habilitar_confirmar() {
    const LineEdit* campo = campo_seudonimo();
    if (Button* b = boton_confirmar(); b != nullptr && campo != nullptr) {
        // An empty text from texto_regla_seudonimo means that the name meets the rule. Both
        // conditions are worked out afresh each time, so this can be called after either one
        // changes.
        b->set_disabled(_ocupado || !_gestor.texto_regla_seudonimo(campo->text()).empty());
    }
}

void VentanaCuenta::_revisar_campo_seudonimo() {
    const LineEdit* campo = campo_seudonimo();
    if (campo == nullptr) {
        return;
    }
    _habilitar_confirmar();
    // A name with nothing left after cleaning shows no error, so the player is not scolded before
    // typing; the confirm button still follows the rule. A valid name gives an empty rule text,
    // which hides the label as well.
    const bool vacio = _gestor._limpiar_seudonimo(campo->text()).empty();
    _mostrar_mensaje(vacio ? std::string() : _gestor.texto_regla_seudonimo(campo->text()),
                     Color::hex(_gestor.color_error));
}

// ---- Fitting ----------------------------------------------------------------------------------

void VentanaCuenta::_ajustar_al_final() {
    // Merges requests: abrir alone asks four times and gets one pass. Outside the tree there is
    // nowhere to queue the call, so the request is dropped with the flag still down and a later
    // one can go through.
    if (_ajuste_pedido || !is_inside_tree()) {
        return;
    }
    _ajuste_pedido = true;
    tree().call_deferred(*this, [this] {
        // Lowered before fitting, so a request raised while _ajustar_panel runs, for example by
        // the panel's resize, queues another pass instead of being lost.
        _ajuste_pedido = false;
        _ajustar_panel();
    });
}

// Fits only the panel on show. A hidden window is skipped, which loses nothing because abrir and
// mostrar_panel_seudonimo ask again when they show it.
void VentanaCuenta::_ajustar_panel() {
    PanelContainer* panel = panel_seudonimo_visible() ? panel_seudonimo() : panel_entrar();
    if (!is_visible() || panel == nullptr) {
        return;
    }
    // Taking the minimum size afresh lets the panel shrink again once a message has gone. The size
    // is set unscaled, and the scale and position are then worked out from that same size.
    const engine::Vector2 tamano = panel->get_combined_minimum_size();
    panel->set_size(tamano);
    const AjustePanel a = ajuste_panel(engine::ui::visible_canvas_size(*this), tamano,
                                       static_cast<float>(_gestor.margen_pantalla));
    panel->set_scale({a.escala, a.escala});
    panel->set_position(a.posicion);
}

}  // namespace zrv
