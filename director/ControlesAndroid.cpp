/*
 * Builds the touch buttons once, when the node becomes ready, and afterwards only shows, hides and
 * releases them. Each button carries its own icon and label nodes and turns its down and up
 * signals into the press and release of one input action. Every frame _process gathers the screen,
 * pause, start screen and finish state into an EstadoPad, and mostrar_pad decides from it.
 * `_visible` mirrors what the buttons show, so work is done only when the decision changes. Hiding
 * and leaving the tree both end in _soltar_todo.
 */
#include "director/ControlesAndroid.h"

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Polygon2D.h"
#include "engine/ui/StyleBoxFlat.h"

#include <algorithm>
#include <cmath>

namespace zrv {

// Sizes, colours and texts are read while the buttons are built, so changing them later does not
// alter existing buttons. The show and hide options and the start screen's name are read again
// each frame.
void ControlesAndroid::bind_class(engine::ClassInfo<ControlesAndroid>& c) {
    c.tunable("mostrar_siempre", &ControlesAndroid::mostrar_siempre);
    c.tunable("ocultar_hasta_la_partida", &ControlesAndroid::ocultar_hasta_la_partida);
    c.tunable("ocultar_en_pausa", &ControlesAndroid::ocultar_en_pausa);
    c.tunable("ocultar_al_terminar", &ControlesAndroid::ocultar_al_terminar);
    c.tunable("nombre_pantalla_inicio", &ControlesAndroid::nombre_pantalla_inicio);
    c.tunable("margen_borde", &ControlesAndroid::margen_borde);
    c.tunable("separacion", &ControlesAndroid::separacion);
    c.tunable("ancho_boton", &ControlesAndroid::ancho_boton);
    c.tunable("alto_boton", &ControlesAndroid::alto_boton);
    c.tunable("tamano_boton_latigo", &ControlesAndroid::tamano_boton_latigo);
    c.tunable("mostrar_boton_camara", &ControlesAndroid::mostrar_boton_camara);
    c.tunable("texto_boton_camara", &ControlesAndroid::texto_boton_camara);
    c.tunable("ancho_boton_camara", &ControlesAndroid::ancho_boton_camara);
    c.tunable("color_almohadilla", &ControlesAndroid::color_almohadilla);
    c.tunable("color_almohadilla_presionada", &ControlesAndroid::color_almohadilla_presionada);
    c.tunable("color_borde_almohadilla", &ControlesAndroid::color_borde_almohadilla);
    c.tunable("grosor_borde_almohadilla", &ControlesAndroid::grosor_borde_almohadilla);
    c.tunable("redondeo_esquinas", &ControlesAndroid::redondeo_esquinas);
    c.tunable("ancho_flecha", &ControlesAndroid::ancho_flecha);
    c.tunable("alto_flecha", &ControlesAndroid::alto_flecha);
    c.tunable("altura_flecha_en_boton", &ControlesAndroid::altura_flecha_en_boton);
    c.tunable("color_flecha", &ControlesAndroid::color_flecha);
    c.tunable("grosor_contorno_flecha", &ControlesAndroid::grosor_contorno_flecha);
    c.tunable("radio_circulo_latigo", &ControlesAndroid::radio_circulo_latigo);
    c.tunable("color_contorno_flecha", &ControlesAndroid::color_contorno_flecha);
    c.tunable("mostrar_etiquetas", &ControlesAndroid::mostrar_etiquetas);
    c.tunable("escala_texto_etiqueta", &ControlesAndroid::escala_texto_etiqueta);
    c.tunable("grosor_contorno_etiqueta", &ControlesAndroid::grosor_contorno_etiqueta);
    c.tunable("color_etiqueta", &ControlesAndroid::color_etiqueta);
    c.tunable("color_contorno_etiqueta", &ControlesAndroid::color_contorno_etiqueta);
}

void ControlesAndroid::_ready() {
    // _process has to run during a pause too, or the pad could neither hide when the pause begins
    // nor release its actions.
    set_process_mode(engine::ProcessMode::Always);
    if (ocultar_hasta_la_partida) {
        // Must agree with the buttons, which _construir_boton hides under the same option. If this
        // stayed true, the first decision to show would look like no change and the buttons would
        // remain hidden.
        _visible = false;
    }
    MedidasPad m;
    m.margen_borde = margen_borde;
    m.separacion = separacion;
    m.ancho_boton = ancho_boton;
    m.alto_boton = alto_boton;
    m.tamano_boton_latigo = tamano_boton_latigo;
    m.mostrar_boton_camara = mostrar_boton_camara;
    m.texto_boton_camara = texto_boton_camara;
    m.ancho_boton_camara = ancho_boton_camara;
    for (const BotonPad& b : botones_pad(m)) {
        _construir_boton(b);
    }
}

// Builds one button with its style, icon, label, position and signals, then hands it to the tree.
// Children are added in drawing order, so the label comes after the icon.
void ControlesAndroid::_construir_boton(const BotonPad& b) {
    using engine::ui::Side;
    auto boton = std::make_unique<engine::ui::Button>(std::string("Pad_") + b.accion);
    boton->set_custom_minimum_size(b.tamano);
    auto cara = [&](engine::Color c) {
        auto s = std::make_shared<engine::ui::StyleBoxFlat>();
        s->bg_color = c;
        s->border_color = color_borde_almohadilla;
        s->set_border_width_all(grosor_borde_almohadilla);
        s->set_corner_radius_all(redondeo_esquinas);
        return s;
    };
    boton->style_normal = cara(color_almohadilla);
    // Hover shares the normal style object, so a change to one shows in both.
    boton->style_hover = boton->style_normal;
    boton->style_pressed = cara(color_almohadilla_presionada);
    boton->set_clip_contents(true);

    // Icon: the outline (when asked) under the fill, in drawing order.
    for (const FormaIcono& f : formas_icono(b.icono, b.tamano, ancho_flecha, alto_flecha,
                                            altura_flecha_en_boton, radio_circulo_latigo)) {
        if (grosor_contorno_flecha > 0.0) {
            auto contorno = std::make_unique<engine::ui::Polygon2D>("Contorno");
            contorno->polygon = agrandar(f.puntos, f.centro, grosor_contorno_flecha);
            contorno->color = color_contorno_flecha;
            boton->add_child(std::move(contorno));
        }
        auto forma = std::make_unique<engine::ui::Polygon2D>("Icono");
        forma->polygon = f.puntos;
        // Shapes marked `cubo` take a fixed dark tone in place of the arrow colour.
        forma->color = f.cubo ? engine::Color(0.0f, 0.0f, 0.0f, 0.6f) : color_flecha;
        boton->add_child(std::move(forma));
    }

    if (mostrar_etiquetas) {
        // Each call adds another Label, so a button with an outlined text carries five of them.
        auto etiqueta = [&](engine::Vector2 corrimiento, engine::Color color) {
            auto l = std::make_unique<engine::ui::Label>("Etiqueta", b.etiqueta);
            l->horizontal_alignment = engine::ui::HorizontalAlignment::Center;
            l->vertical_alignment = engine::ui::VerticalAlignment::Center;
            l->clip_text = true;
            // Lets the touch through to the button underneath the text.
            l->mouse_filter = engine::ui::MouseFilter::Ignore;
            l->font_color = color;
            if (escala_texto_etiqueta != 1.0) {
                // Rounded down but never below 8: at scale 0.8 a size of 16 becomes 12, and 9
                // becomes 8 instead of 7.
                l->font_size = std::max(
                    8, static_cast<int>(std::floor(l->get_font_size() * escala_texto_etiqueta)));
            }
            l->set_position(engine::Vector2(0.0f, b.tamano.y * 0.66f) + corrimiento);
            l->set_size({b.tamano.x, b.tamano.y * 0.34f});
            boton->add_child(std::move(l));
        };
        const float g = static_cast<float>(grosor_contorno_etiqueta);
        if (g > 0.0f) {
            // Four copies shifted diagonally form the outline. They go in before the main text,
            // which therefore lies on top.
            for (engine::Vector2 d : {engine::Vector2(-g, -g), engine::Vector2(g, -g),
                                      engine::Vector2(-g, g), engine::Vector2(g, g)}) {
                etiqueta(d, color_contorno_etiqueta);
            }
        }
        etiqueta({0.0f, 0.0f}, color_etiqueta);
    }

    // Anchored to its corner; offsets measured from that corner.
    const float medio_x = b.tamano.x / 2.0f;
    const float medio_y = b.tamano.y / 2.0f;
    const bool derecha = b.esquina == Esquina::AbajoDerecha;
    // Left and right share one anchor, as do top and bottom, so the button keeps its size when the
    // screen changes.
    boton->set_anchor(Side::Left, derecha ? 1.0f : 0.0f);
    boton->set_anchor(Side::Right, derecha ? 1.0f : 0.0f);
    boton->set_anchor(Side::Top, 1.0f);
    boton->set_anchor(Side::Bottom, 1.0f);
    if (derecha) {
        // `centro` is measured inward from the corner, so on the right the signs turn: a centre
        // 100 in with width 72 gives offsets -136 and -64. The vertical offsets below follow the
        // same rule from the bottom edge.
        boton->set_offset(Side::Left, -(b.centro.x + medio_x));
        boton->set_offset(Side::Right, -(b.centro.x - medio_x));
    } else {
        boton->set_offset(Side::Left, b.centro.x - medio_x);
        boton->set_offset(Side::Right, b.centro.x + medio_x);
    }
    boton->set_offset(Side::Top, -(b.centro.y + medio_y));
    boton->set_offset(Side::Bottom, -(b.centro.y - medio_y));

    const std::string accion = b.accion;
    // The handlers keep their own copy of the action name, since `b` is only borrowed during the
    // build. Without a tree there is no input to reach, so they do nothing then.
    boton->button_down.connect(*this, [this, accion] {
        if (tree_ptr() != nullptr) {
            tree().input().action_press(accion);
        }
    });
    boton->button_up.connect(*this, [this, accion] {
        if (tree_ptr() != nullptr) {
            tree().input().action_release(accion);
        }
    });
    // Keeps each action once, even if several buttons press it.
    if (std::find(_acciones.begin(), _acciones.end(), accion) == _acciones.end()) {
        _acciones.push_back(accion);
    }
    if (ocultar_hasta_la_partida) {
        boton->set_visible(false);
    }
    // The tree takes ownership of the button; `_botones` only keeps a reference for showing and
    // hiding it.
    _botones.emplace_back(add_child(std::move(boton)));
}

bool ControlesAndroid::_pantalla_inicio_presente() const {
    auto presente = [](const engine::Node* n) {
        // A start screen already queued for deletion counts as gone, so the pad need not wait for
        // it to be freed.
        return n != nullptr && !n->is_queued_for_deletion();
    };
    const engine::Node* p = parent();
    const engine::Node* en_padre =
        p != nullptr ? p->find_child_by_name(nombre_pantalla_inicio) : nullptr;
    // A match under the parent settles the answer, even if it is being deleted. The current scene
    // is searched only when the parent has none.
    if (en_padre != nullptr) {
        return presente(en_padre);
    }
    const engine::Node* escena = tree().current_scene();
    return escena != nullptr && presente(escena->find_child_by_name(nombre_pantalla_inicio));
}

bool ControlesAndroid::_jugador_termino() {
    engine::Node* jockey = _jockey.get();
    // The node found is kept between frames; while the reference yields null, the path is looked
    // up again on each call.
    if (jockey == nullptr) {
        engine::Node* escena = tree().current_scene();
        jockey = escena != nullptr ? escena->get_node_or_null("TrackPath/Enrutador_Caballo1/Jockey")
                                   : nullptr;
        _jockey = engine::Ref<engine::Node>(jockey);
    }
    // No jockey, or one without the property, counts as not finished, so the pad is not hidden on
    // that account.
    if (jockey == nullptr || !jockey->has_property("carrera_terminada")) {
        return false;
    }
    return jockey->get("carrera_terminada").as_bool();
}

void ControlesAndroid::_process(double /*delta*/) {
    if (_botones.empty()) {
        return;
    }
    EstadoPad e;
    e.mostrar_siempre = mostrar_siempre;
    e.pantalla_tactil = tree().input().touch_screen();
    // Without that node the flag keeps the default of EstadoPad.
    if (const engine::Node* volumen = tree().root().find_child_by_name("ControlVolumen")) {
        e.controles_en_pantalla = volumen->has_property("controles_en_pantalla") &&
                                  volumen->get("controles_en_pantalla").as_bool();
    }
    e.ocultar_hasta_la_partida = ocultar_hasta_la_partida;
    // The option is tested first, which spares the name search when it is off; the finish test
    // below does the same.
    e.pantalla_inicio = ocultar_hasta_la_partida && _pantalla_inicio_presente();
    e.ocultar_en_pausa = ocultar_en_pausa;
    e.pausado = tree().paused();
    e.ocultar_al_terminar = ocultar_al_terminar;
    e.terminada = ocultar_al_terminar && _jugador_termino();
    const bool mostrar = mostrar_pad(e);
    if (mostrar == _visible) {
        return;
    }
    _visible = mostrar;
    for (const auto& ref : _botones) {
        // A reference that yields null fails the cast and is skipped.
        if (auto* b = dynamic_cast<engine::ui::CanvasItem*>(ref.get())) {
            b->set_visible(mostrar);
        }
    }
    // A finger may still be down when the pad hides, so the release does not wait for button_up.
    if (!mostrar) {
        _soltar_todo();
    }
}

void ControlesAndroid::_exit_tree() {
    // A reload frees the pad under a finger: nothing it pressed may stay held in the input.
    _soltar_todo();
}

void ControlesAndroid::_soltar_todo() {
    if (tree_ptr() == nullptr) {
        return;
    }
    // Goes through all the pad's actions, because which ones are down is not tracked.
    for (const std::string& a : _acciones) {
        tree().input().action_release(a);
    }
}

}  // namespace zrv
