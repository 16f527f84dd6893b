/*
 * Pauses the race on entry and covers it with a start screen built from tunable values. _ready
 * loads the font before it builds the labels, because ajustar picks its way of sizing by whether
 * fuente_base is set. The start button leads to _iniciar_cuenta, which either ends the screen at
 * once or starts a count that _process carries down to terminar, where the pause is lifted and the
 * node is queued for removal. While the screen is up, _process can also hide the race's pause
 * buttons; it records them in _pausa_escondida, and _exit_tree uses that list to show them again.
 */
#include "menus/PantallaInicio.h"

#include "director/Jockey.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/os/OS.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "menus/SimboloCompartir.h"

#include <algorithm>
#include <cmath>

namespace zrv {

using engine::ui::Button;
using engine::ui::ColorRect;
using engine::ui::Label;
using engine::ui::MouseFilter;
using engine::ui::StyleBoxFlat;

// Draws a rounded frame from a signed distance: d is negative inside the rectangle and 0 on its
// edge. With grosor 4 the strip is opaque from d = -4 to d = -1 and fades out at -5 and at 0, so
// the ring lies wholly inside the rectangle. The angle around the centre becomes t in 0..1, which
// blends c1 to c2, c2 to c3 and c3 back to c1, so the colours close without a seam. TIME *
// velocidad shifts t and makes them travel.
const char* const PantallaInicio::SHADER_ANILLO = R"(
uniform vec2 tam = vec2(360.0, 110.0);
uniform float grosor = 4.0;
uniform float radio = 20.0;
uniform vec4 c1 : source_color;
uniform vec4 c2 : source_color;
uniform vec4 c3 : source_color;
uniform float velocidad = 0.12;

void fragment() {
    vec2 p = UV * tam - tam * 0.5;
    vec2 q = abs(p) - tam * 0.5 + radio;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radio;
    float cobertura = smoothstep(-grosor - 1.0, -grosor, d) * (1.0 - smoothstep(-1.0, 0.0, d));
    float t = fract(atan(p.y, p.x) / 6.2831853 + 0.5 + TIME * velocidad);
    vec4 c;
    if (t < 0.3333) {
        c = mix(c1, c2, t / 0.3333);
    } else if (t < 0.6666) {
        c = mix(c2, c3, (t - 0.3333) / 0.3333);
    } else {
        c = mix(c3, c1, (t - 0.6666) / 0.3334);
    }
    COLOR = vec4(c.rgb, cobertura);
}
)";

PantallaInicio::PantallaInicio(std::string name) : CanvasLayer(std::move(name)) {}

void PantallaInicio::bind_class(engine::ClassInfo<PantallaInicio>& info) {
    using P = PantallaInicio;
    // The strings are the names by which the values are reached from outside, so they have to
    // follow any rename of a field. contando is registered with a getter and a null setter, since
    // its value belongs to the count.
    info.tunable("archivo_fuente", &P::archivo_fuente)
        .tunable("estiron_maximo", &P::estiron_maximo)
        .tunable("margen_lateral", &P::margen_lateral)
        .tunable("color_fondo", &P::color_fondo)
        .tunable("grosor_contorno", &P::grosor_contorno)
        .tunable("color_contorno", &P::color_contorno)
        .tunable("mostrar_sombra", &P::mostrar_sombra)
        .tunable("corrimiento_sombra", &P::corrimiento_sombra)
        .tunable("color_sombra", &P::color_sombra)
        .tunable("mostrar_titulo", &P::mostrar_titulo)
        .tunable("texto_titulo", &P::texto_titulo)
        .tunable("tamano_titulo", &P::tamano_titulo)
        .tunable("color_titulo", &P::color_titulo)
        .tunable("altura_titulo", &P::altura_titulo)
        .tunable("corrimiento_titulo_x", &P::corrimiento_titulo_x)
        .tunable("mostrar_subtitulo", &P::mostrar_subtitulo)
        .tunable("texto_subtitulo", &P::texto_subtitulo)
        .tunable("tamano_subtitulo", &P::tamano_subtitulo)
        .tunable("color_subtitulo", &P::color_subtitulo)
        .tunable("altura_subtitulo", &P::altura_subtitulo)
        .tunable("texto_boton", &P::texto_boton)
        .tunable("ancho_boton", &P::ancho_boton)
        .tunable("alto_boton", &P::alto_boton)
        .tunable("altura_boton", &P::altura_boton)
        .tunable("tamano_texto_boton", &P::tamano_texto_boton)
        .tunable("color_texto_boton", &P::color_texto_boton)
        .tunable("color_boton", &P::color_boton)
        .tunable("color_boton_presionado", &P::color_boton_presionado)
        .tunable("color_borde_boton", &P::color_borde_boton)
        .tunable("grosor_borde_boton", &P::grosor_borde_boton)
        .tunable("redondeo_boton", &P::redondeo_boton)
        .tunable("borde_ia", &P::borde_ia)
        .tunable("color_ia_metal", &P::color_ia_metal)
        .tunable("color_ia_violeta", &P::color_ia_violeta)
        .tunable("color_ia_celeste", &P::color_ia_celeste)
        .tunable("velocidad_borde_ia", &P::velocidad_borde_ia)
        .tunable("mostrar_logo", &P::mostrar_logo)
        .tunable("archivo_logo", &P::archivo_logo)
        .tunable("tamano_logo", &P::tamano_logo)
        .tunable("posicion_logo", &P::posicion_logo)
        .tunable("opacidad_logo", &P::opacidad_logo)
        .tunable("hacer_cuenta_aca", &P::hacer_cuenta_aca)
        .tunable("tamano_cuenta", &P::tamano_cuenta)
        .tunable("color_cuenta", &P::color_cuenta)
        .tunable("segundos_por_numero", &P::segundos_por_numero)
        .tunable("esconder_pausa_en_inicio", &P::esconder_pausa_en_inicio)
        .tunable("mostrar_compartir", &P::mostrar_compartir)
        .tunable("enlace_juego", &P::enlace_juego)
        .tunable("pagina_compartir", &P::pagina_compartir)
        .tunable("color_fondo_compartir", &P::color_fondo_compartir)
        .tunable("color_simbolo_compartir", &P::color_simbolo_compartir)
        .tunable("tamano_compartir", &P::tamano_compartir)
        .tunable("separacion_compartir", &P::separacion_compartir)
        .tunable("compartir_derecha", &P::compartir_derecha)
        .tunable("compartir_arriba", &P::compartir_arriba)
        .property("contando", engine::Variant::Type::Bool,
                  [](const P& p) { return engine::Variant(p.contando); }, nullptr);
}

// Fractions such as altura_titulo and posicion_logo are multiplied by this size while the nodes
// are built, which turns them into canvas positions.
engine::Vector2 PantallaInicio::pantalla() const { return engine::ui::visible_canvas_size(*this); }

void PantallaInicio::_ready() {
    // The next line pauses the whole tree, this node included. Without Always, _process would stop
    // too and the count could not advance.
    set_process_mode(engine::ProcessMode::Always);
    tree().set_paused(true);

    engine::ResourceLoader& res = tree().resources();
    // An unset name and a name that does not resolve both end as an empty path, so one test covers
    // the two cases.
    std::string archivo = archivo_fuente.empty() ? std::string() : res.resolve(archivo_fuente);
    if (archivo.empty()) {
        engine::log_line("PantallaInicio: NO encontre la fuente en " + archivo_fuente +
                         " - uso la interna estirada.");
    } else {
        std::string ext = engine::path_extension(archivo);
        // Other extensions are not even tried and give null, like a file that fails to load.
        // fuente_base then stays null, and ajustar falls back to the internal font.
        std::shared_ptr<engine::ui::Font> f =
            ext == ".ttf" || ext == ".otf" ? engine::ui::Font::load_file(archivo) : nullptr;
        if (f) {
            fuente_base = f;
            engine::log_line("PantallaInicio: fuente cargada BIEN desde " + archivo_fuente);
        } else {
            engine::log_line("PantallaInicio: " + archivo_fuente +
                             " no es una fuente valida - uso la interna estirada.");
        }
    }

    // Added before the other children, so the text and buttons are drawn over it. Stop makes it
    // take the clicks that miss the buttons instead of letting them through to what lies below.
    auto& velo = add_child(std::make_unique<ColorRect>("Velo", color_fondo));
    velo.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    velo.mouse_filter = MouseFilter::Stop;

    if (mostrar_titulo) {
        linea_de_texto(texto_titulo, tamano_titulo, color_titulo, altura_titulo,
                       corrimiento_titulo_x);
    }
    if (mostrar_subtitulo) {
        linea_de_texto(texto_subtitulo, tamano_subtitulo, color_subtitulo, altura_subtitulo, 0);
    }
    crear_boton();
    if (mostrar_logo) {
        crear_logo();
    }
    if (mostrar_compartir) {
        crear_compartir();
    }
    // Enter, Space or gamepad A start the race without a mouse.
    if (Button* b = boton_partida.get()) {
        b->grab_focus();
    }
}

// Adds one centred line, with its shadow if enabled, and returns the text label. Both labels go
// through the same banda and the same width limit, so they end at the same size and differ in
// place just by the shadow's offset.
Label& PantallaInicio::linea_de_texto(const std::string& texto, int tamano, Color color,
                                      double altura, double corrimiento_x) {
    Vector2 s = pantalla();
    float espacio = s.x * static_cast<float>(margen_lateral);
    auto banda = [&](Label& l, float dx, float dy) {
        l.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
        l.vertical_alignment = engine::ui::VerticalAlignment::Center;
        l.mouse_filter = MouseFilter::Ignore;
        // The band is twice the font size tall and centred on the height fraction. On a canvas 720
        // high, size 76 at 0.24 gives a band of 152 around y = 172.8, so its top is at 96.8.
        float alto = 2.0f * static_cast<float>(tamano);
        l.set_position({static_cast<float>(corrimiento_x) + dx,
                        s.y * static_cast<float>(altura) - alto * 0.5f + dy});
        l.set_size({s.x, alto});
    };
    // The shadow is added first so that the text is drawn on top of it. It passes false for the
    // outline, which keeps the outline colour out of the shadow.
    if (mostrar_sombra) {
        auto& sombra = add_child(std::make_unique<Label>("Sombra", texto));
        sombra.font_color = color_sombra;
        banda(sombra, corrimiento_sombra.x, corrimiento_sombra.y);
        ajustar(sombra, tamano, false, espacio);
    }
    auto& l = add_child(std::make_unique<Label>("Texto", texto));
    l.font_color = color;
    banda(l, 0, 0);
    ajustar(l, tamano, true, espacio);
    return l;
}

// Fits a label's text to a size and a maximum width, in one of two ways. With a loaded font it
// chooses a real font size; without one it enlarges the label through its scale, and the outline
// request has no effect. The label must already hold its text, since the width is measured from
// it.
void PantallaInicio::ajustar(Label& label, int tamano, bool contorno, float espacio) {
    if (fuente_base) {
        int size = std::max(8, tamano);
        if (contorno && grosor_contorno > 0) {
            label.outline_size = grosor_contorno;
            label.font_outline_color = color_contorno;
        }
        // Goes down in steps of 2 until the text fits or the size is 10 or less. A start of 76
        // tries 74, 72 and so on; a start of 11 can end at 9. At that floor the text is accepted
        // even if it is still wider than espacio.
        while (size > 10 && fuente_base->string_width(label.text(), size) > espacio) {
            size -= 2;
        }
        label.font = fuente_base;
        label.font_size = size;
        return;
    }
    const std::shared_ptr<engine::ui::Font>& interna = engine::ui::Font::default_font();
    int base = engine::ui::Font::default_size();
    // Guards the division by the height just below; the label then keeps its default look.
    if (!interna || interna->height(base) <= 0.0f) {
        return;
    }
    // The wanted stretch is the requested size over the font's own height, capped by
    // estiron_maximo and then by the width. For size 76, a height of 23 and a cap of 2.0, 3.3
    // becomes 2.0; if the text is 700 wide and espacio is 1126, it drops again to about 1.6.
    double escala = std::min(static_cast<double>(tamano) / interna->height(base), estiron_maximo);
    float ancho = interna->string_width(label.text(), base);
    if (ancho > 0.0f) {
        escala = std::min(escala, static_cast<double>(espacio) / ancho);
    }
    // The scale is used for enlarging alone: at 1.0 or less the label stays at the font's base
    // size.
    if (escala > 1.0) {
        label.set_scale({static_cast<float>(escala), static_cast<float>(escala)});
        engine::Ref<Label> ref(label);
        // The pivot has to be half the final size for the text to grow around its centre, and a
        // label placed by anchors may get its size after this call. Deferring reads the size
        // later, and the Ref covers a label that is gone by then.
        tree().call_deferred(label, [ref] {
            if (Label* l = ref.get()) {
                l->set_pivot_offset(l->get_size() * 0.5f);
            }
        });
    }
}

// Builds the start button as a Button with its face, an optional ring over it and a separate Label
// on top. The text is a Label of its own so that ajustar can size it like the other lines.
void PantallaInicio::crear_boton() {
    Vector2 s = pantalla();
    auto& b = add_child(std::make_unique<Button>("BotonPartida"));
    b.set_position({s.x * 0.5f - ancho_boton * 0.5f,
                    s.y * static_cast<float>(altura_boton) - alto_boton * 0.5f});
    b.set_size({static_cast<float>(ancho_boton), static_cast<float>(alto_boton)});
    // Makes a new style box on each call, so the pressed face can differ from the normal one. With
    // borde_ia the border keeps its width but turns fully transparent, leaving that strip to the
    // ring.
    auto cara = [&](Color fondo) {
        auto st = StyleBoxFlat::make(fondo);
        st->set_border_width_all(grosor_borde_boton);
        st->set_corner_radius_all(redondeo_boton);
        st->border_color = borde_ia ? Color(0, 0, 0, 0) : color_borde_boton;
        return st;
    };
    b.style_normal = cara(color_boton);
    b.style_hover = cara(color_boton);
    b.style_pressed = cara(color_boton_presionado);
    b.focus_mode = engine::ui::focus::All;
    b.pressed.connect(*this, &PantallaInicio::_iniciar_cuenta);
    boton_partida = engine::Ref<Button>(b);

    if (borde_ia) {
        anillo_ = std::make_shared<engine::ui::CanvasMaterial>(SHADER_ANILLO);
        anillo_->set_parameter("grosor", static_cast<double>(grosor_borde_boton));
        anillo_->set_parameter("radio", static_cast<double>(redondeo_boton));
        anillo_->set_parameter("c1", color_ia_metal);
        anillo_->set_parameter("c2", color_ia_violeta);
        anillo_->set_parameter("c3", color_ia_celeste);
        anillo_->set_parameter("velocidad", velocidad_borde_ia);
        // The shader works in pixels, so tam has to match the rectangle it is drawn on; otherwise
        // the corners and the thickness would be distorted.
        anillo_->set_parameter("tam", Vector2(ancho_boton, alto_boton));
        auto& anillo = b.add_child(std::make_unique<ColorRect>("BordeIA", Color(1, 1, 1, 1)));
        anillo.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
        // The ring covers the whole button. Ignore lets clicks pass to the button beneath, and the
        // text label needs the same setting.
        anillo.mouse_filter = MouseFilter::Ignore;
        anillo.material = anillo_;
        std::shared_ptr<engine::ui::CanvasMaterial> mat = anillo_;
        engine::Ref<ColorRect> ref(anillo);
        // Keeps tam in step when the ring changes size. A width of 0 is skipped so that the shader
        // keeps its last usable size.
        anillo.resized.connect(anillo, [mat, ref] {
            if (ColorRect* r = ref.get(); r != nullptr && r->get_size().x > 0) {
                mat->set_parameter("tam", r->get_size());
            }
        });
        _borde_ia = ref;
    }
    auto& texto = b.add_child(std::make_unique<Label>("Texto", texto_boton));
    texto.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    texto.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    texto.vertical_alignment = engine::ui::VerticalAlignment::Center;
    texto.font_color = color_texto_boton;
    texto.mouse_filter = MouseFilter::Ignore;
    // The text may take 85 percent of the button's width: 306 of the default 360.
    ajustar(texto, tamano_texto_boton, true, 0.85f * static_cast<float>(ancho_boton));
}

// A missing image is logged and skipped, and the rest of the screen is built as usual.
void PantallaInicio::crear_logo() {
    if (archivo_logo.empty() || !tree().resources().exists(archivo_logo)) {
        engine::log_line("PantallaInicio: NO encontre el logo en " + archivo_logo);
        return;
    }
    Vector2 s = pantalla();
    auto& logo = add_child(std::make_unique<engine::ui::TextureRect>("Logo"));
    logo.stretch_mode = engine::ui::StretchMode::KeepAspectCentered;
    logo.texture_path = archivo_logo;
    logo.load_texture_path();
    float lado = static_cast<float>(tamano_logo);
    // posicion_logo gives the centre, so half the side is taken off. On a 1280 x 720 canvas,
    // {0.88, 0.8} with side 200 puts the top left corner at about (1026, 476).
    logo.set_position({posicion_logo.x * s.x - lado * 0.5f, posicion_logo.y * s.y - lado * 0.5f});
    logo.set_size({lado, lado});
    logo.modulate.a = static_cast<float>(opacidad_logo);
    logo.mouse_filter = MouseFilter::Ignore;
    engine::log_line("PantallaInicio: logo cargado BIEN desde " + archivo_logo);
}

void PantallaInicio::crear_compartir() {
    auto& b = add_child(std::make_unique<Button>("BotonCompartir"));
    float lado = static_cast<float>(tamano_compartir);
    auto cara = StyleBoxFlat::make(color_fondo_compartir);
    cara->set_border_width_all(2);
    cara->border_color = color_simbolo_compartir;
    // A radius of half the side turns the square button into a circle: 22 for the default 44.
    cara->set_corner_radius_all(tamano_compartir / 2);
    b.style_normal = cara;
    b.style_hover = cara;
    b.style_pressed = cara;
    b.focus_mode = engine::ui::focus::All;

    float derecha = static_cast<float>(compartir_derecha);
    float arriba = static_cast<float>(compartir_arriba);
    // When the settings gear is found, the button goes to its left at the same height. derecha is
    // the distance from the canvas's right edge to the button's right edge: with a width of 1280,
    // the gear at x = 1200 and a gap of 8, it is 88. Without a gear the fixed values stay in
    // force.
    if (const engine::ui::Control* engranaje = engranaje_de_ajustes(*this)) {
        engine::ui::Rect2 r = engranaje->get_global_rect();
        derecha = pantalla().x - (r.position.x - static_cast<float>(separacion_compartir));
        arriba = r.position.y;
    }
    using engine::ui::Side;
    // Both side anchors sit on the right edge, so the horizontal offsets are negative and the
    // button follows that edge when the width changes. With the defaults of 74 and 44 they are
    // -118 and -74.
    b.set_anchor(Side::Left, 1.0f);
    b.set_anchor(Side::Right, 1.0f);
    b.set_offset(Side::Left, -derecha - lado);
    b.set_offset(Side::Right, -derecha);
    b.set_offset(Side::Top, arriba);
    b.set_offset(Side::Bottom, arriba + lado);

    auto& simbolo = b.add_child(std::make_unique<SimboloCompartir>());
    simbolo.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    simbolo.color = color_simbolo_compartir;
    b.pressed.connect(*this, &PantallaInicio::compartir);
    boton_compartir = engine::Ref<Button>(b);
}

void PantallaInicio::compartir() {
    // A desktop build has no browser share sheet: the share page opens instead.
    engine::OS::of(tree()).open_url(pagina_compartir);
}

// Reached from the button's signal or called directly. With hacer_cuenta_aca off, the race is
// released within this call; with it on, the tree stays paused until _process has finished the
// count.
void PantallaInicio::_iniciar_cuenta() {
    if (Button* b = boton_partida.get()) {
        // Deletion is deferred because this method may be running inside the button's own pressed
        // signal.
        b->queue_free();
    }
    if (!hacer_cuenta_aca) {
        terminar();
        return;
    }
    contando = true;
    numero_actual = 3;
    tiempo_paso = 0.0;
    auto& l = add_child(std::make_unique<Label>("Cuenta", "3"));
    l.set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    l.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    l.vertical_alignment = engine::ui::VerticalAlignment::Center;
    l.font_color = color_cuenta;
    l.mouse_filter = MouseFilter::Ignore;
    // Sized once, for "3"; the later digits go into the same label and keep that size.
    ajustar(l, tamano_cuenta, true, pantalla().x * 0.5f);
    label_cuenta = engine::Ref<Label>(l);
}

// The node lives on until the queued deletion is carried out, which is why _process also tests
// is_queued_for_deletion.
void PantallaInicio::terminar() {
    tree().set_paused(false);
    queue_free();
}

void PantallaInicio::_process(double delta) {
    // Runs on each frame, before the count's early return, because the pause buttons may appear or
    // be shown again after this screen was built.
    if (esconder_pausa_en_inicio) {
        esconder_fila_pausa();
    }
    if (!contando || is_queued_for_deletion()) {
        return;
    }
    tiempo_paso += delta;
    if (tiempo_paso < segundos_por_numero) {
        return;
    }
    // Restarting from zero drops the excess of the last frame, so a digit lasts at least
    // segundos_por_numero and one long frame moves the count by a single step. At 1.0 the screen
    // shows 3, 2 and 1 for about a second each; reaching 0 ends it without showing a 0.
    tiempo_paso = 0.0;
    --numero_actual;
    if (numero_actual <= 0) {
        terminar();
    } else if (Label* l = label_cuenta.get()) {
        l->set_text(std::to_string(numero_actual));
    }
}

// Starts from the jockey's pause button and hides the buttons that share its layer. If the scene,
// the jockey or the button is not there yet, it does nothing and the next frame tries again.
void PantallaInicio::esconder_fila_pausa() {
    engine::Node* escena = tree().current_scene();
    auto* jockey = escena != nullptr
                       ? escena->get_node_as<Jockey>("TrackPath/Enrutador_Caballo1/Jockey")
                       : nullptr;
    auto* boton = jockey != nullptr ? dynamic_cast<Button*>(jockey->_boton_pausa.get()) : nullptr;
    if (boton == nullptr) {
        return;
    }
    // Buttons that are already hidden are passed over without being recorded, so _exit_tree does
    // not show something that other code had hidden. A button that was shown again in the meantime
    // is hidden once more but listed just once.
    auto esconder = [this](Button& b) {
        if (!b.is_visible()) {
            return;
        }
        b.hide();
        for (const auto& r : _pausa_escondida) {
            if (r.get() == &b) {
                return;
            }
        }
        _pausa_escondida.emplace_back(b);
    };
    engine::Node* fila = boton->parent();
    engine::Node* capa = fila != nullptr ? fila->parent() : nullptr;
    // Without a grandparent there is no layer to search, so the one known button is hidden alone.
    if (capa == nullptr) {
        esconder(*boton);
        return;
    }
    std::vector<engine::Node*> pila{capa};
    while (!pila.empty()) {
        engine::Node* n = pila.back();
        pila.pop_back();
        if (auto* b = dynamic_cast<Button*>(n)) {
            esconder(*b);
        }
        // Pushing the children in reverse makes the stack yield them first to last, parent before
        // children.
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) {
            pila.push_back(it->get());
        }
    }
}

void PantallaInicio::_exit_tree() {
    engine::Node* desafio = get_node_or_null("/root/DesafioMultijugador");
    // Tests that the property exists before reading it. A _rol other than 0 keeps the hidden
    // buttons hidden after this screen leaves; a missing node counts as 0.
    bool en_desafio = desafio != nullptr && desafio->has_property("_rol") &&
                      desafio->get("_rol").as_int() != 0;
    if (!en_desafio) {
        for (const auto& r : _pausa_escondida) {
            // A button may have been deleted since it was hidden, in which case its Ref gives
            // null.
            if (Button* b = r.get()) {
                b->show();
            }
        }
    }
    _pausa_escondida.clear();
}

}  // namespace zrv
