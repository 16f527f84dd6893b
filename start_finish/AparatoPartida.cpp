/*
 * In the game, `_ready` creates the countdown label and queues a rebuild followed by the hold on
 * the routers; from then on `_process` copies the tunables into `_conteo`, advances it one step
 * and applies the outcome to the routers, the front leaves, the label and lastly the hiding. In
 * the editor nothing is counted or held, and the update only compares a text signature of the
 * tunables to decide on a rebuild. Both build paths end by closing the doors in `_conteo` and
 * zeroing `_angulo_aplicado`, which must stay in step with the leaf transforms. A rebuild also
 * makes the gate visible again and lets it hide once more.
 */
#include "start_finish/AparatoPartida.h"

#include "race/GestorNivel.h"
#include "start_finish/AparatoPartidaReducida.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/resources/MultiMesh.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/MultiMeshInstance3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <charconv>

namespace zrv {

namespace {

constexpr const char* TAG = "ZRV-Gate";
// `_reconstruir` frees each child whose name starts with this, so nothing meant to survive a
// rebuild may use the prefix. The countdown layer is named "CapaConteo" and therefore stays.
constexpr const char* PREFIJO_GENERADO = "Gate_";
constexpr int CAPA_CONTEO = 11;

// Numbers in log lines: the shortest plain decimal that reads back the same.
std::string num(double v) {
    // The shortest form of a double needs at most 24 characters, so 32 cannot overflow. `to_chars`
    // writes no terminating zero, hence the string is cut at `r.ptr`.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Text that does not parse as a colour gives opaque white, so a typing slip shows up as a white
// part and not as a failed build.
engine::Color hex_o_blanco(const std::string& texto) {
    return engine::Color::from_hex(texto).value_or(engine::Color(1, 1, 1, 1));
}

}  // namespace

// `T` is the class being registered: this one or the reduced one. Members are named through `A`
// and cast to pointers into `T`, which needs `T` to be `A` or derived from it.
template <class T>
void AparatoPartida::registrar_tunables(engine::ClassInfo<T>& c, bool ganchos) {
    using A = AparatoPartida;
    // The reduced script registers the same members through its own class.
    const auto tunable = [&c]<class M>(const char* nombre, M A::*miembro) {
        c.template tunable<M>(nombre, static_cast<M T::*>(miembro));
    };
    // Same as `tunable`, but a write by name also calls `_pedir_reconstruccion`. Writing several
    // of them in one frame still gives one rebuild.
    const auto rehace = [&c]<class M>(const char* nombre, M A::*miembro) {
        c.template tunable<M>(nombre, static_cast<M T::*>(miembro),
                              static_cast<void (T::*)()>(&A::_pedir_reconstruccion));
    };
    // When a write takes effect differs within this group. The text, angle and duration values are
    // copied to `_conteo` at each update, `segundos_de_conteo` only in `_retener`, and the size,
    // outline, colour and scale of the label only when the label is created.
    tunable("hacer_conteo_de_largada", &A::hacer_conteo_de_largada);
    tunable("segundos_de_conteo", &A::segundos_de_conteo);
    tunable("texto_de_largada", &A::texto_de_largada);
    tunable("duracion_texto_largada", &A::duracion_texto_largada);
    tunable("tamano_conteo", &A::tamano_conteo);
    tunable("grosor_contorno_conteo", &A::grosor_contorno_conteo);
    tunable("color_contorno_conteo", &A::color_contorno_conteo);
    tunable("escala_conteo", &A::escala_conteo);
    tunable("color_conteo", &A::color_conteo);
    tunable("ocultar_despues_de_largar", &A::ocultar_despues_de_largar);
    tunable("distancia_para_ocultar", &A::distancia_para_ocultar);
    tunable("angulo_apertura", &A::angulo_apertura);
    tunable("segundos_apertura", &A::segundos_apertura);
    tunable("mostrar_diagnostico", &A::mostrar_diagnostico);

    rehace("cantidad_casillas", &A::cantidad_casillas);
    rehace("ancho_casilla", &A::ancho_casilla);
    rehace("largo_casilla", &A::largo_casilla);
    rehace("corrimiento_lateral", &A::corrimiento_lateral);
    rehace("corrimiento_adelante", &A::corrimiento_adelante);
    rehace("altura_sobre_el_piso", &A::altura_sobre_el_piso);
    rehace("sin_sombreado", &A::sin_sombreado);
    rehace("numerar_al_reves", &A::numerar_al_reves);

    // The stall model's tunables have no setter: the editor watches them through the signature.
    tunable("aparato_nuevo", &A::aparato_nuevo);
    // In the running game a write to one of these shows only at the next rebuild, because the
    // signature is compared in the editor alone.
    tunable("alto_estructura", &A::alto_estructura);
    tunable("alto_puertas", &A::alto_puertas);
    tunable("altura_puertas_del_piso", &A::altura_puertas_del_piso);
    tunable("proporcion_rejilla", &A::proporcion_rejilla);
    tunable("tamano_placa", &A::tamano_placa);
    tunable("altura_placas", &A::altura_placas);
    tunable("ancho_cartel", &A::ancho_cartel);
    tunable("mostrar_cartel", &A::mostrar_cartel);
    tunable("mostrar_ruedas", &A::mostrar_ruedas);
    tunable("radio_ruedas", &A::radio_ruedas);
    tunable("color_estructura_nueva", &A::color_estructura_nueva);
    tunable("color_tabiques", &A::color_tabiques);
    tunable("color_faja", &A::color_faja);
    tunable("color_panel_puerta", &A::color_panel_puerta);
    tunable("color_rejilla", &A::color_rejilla);
    tunable("color_ruedas", &A::color_ruedas);
    tunable("color_fondo_cartel", &A::color_fondo_cartel);
    tunable("color_letras_cartel", &A::color_letras_cartel);
    tunable("colores_placas", &A::colores_placas);
    tunable("colores_numeros", &A::colores_numeros);
    tunable("ruta_cartel_forma", &A::ruta_cartel_forma);
    tunable("ruta_cartel_texto", &A::ruta_cartel_texto);
    tunable("ruta_numeros", &A::ruta_numeros);
    tunable("ruta_puerta", &A::ruta_puerta);
    // Not part of the signature, as it changes no geometry by itself: `_process` reads it to
    // decide whether the side of stall 1 is checked against the player's horse.
    tunable("numero_1_junto_a_tu_caballo", &A::numero_1_junto_a_tu_caballo);

    rehace("alto_casilla", &A::alto_casilla);
    rehace("grosor_divisor", &A::grosor_divisor);
    rehace("grosor_puerta", &A::grosor_puerta);
    rehace("alto_techo", &A::alto_techo);
    rehace("puertas_traseras", &A::puertas_traseras);
    rehace("puertas_delanteras", &A::puertas_delanteras);
    rehace("proporcion_alto_puerta", &A::proporcion_alto_puerta);
    rehace("mostrar_numeros", &A::mostrar_numeros);
    rehace("numeros_en_ambas_caras", &A::numeros_en_ambas_caras);
    rehace("voltear_numeros", &A::voltear_numeros);
    rehace("numeros_del_otro_lado", &A::numeros_del_otro_lado);
    rehace("alto_numero", &A::alto_numero);
    rehace("grosor_trazo", &A::grosor_trazo);
    rehace("separacion_digitos", &A::separacion_digitos);
    rehace("alto_cartel", &A::alto_cartel);
    rehace("color_estructura", &A::color_estructura);
    rehace("color_puerta", &A::color_puerta);
    rehace("color_techo", &A::color_techo);
    rehace("color_numero", &A::color_numero);
    rehace("color_cartel", &A::color_cartel);

    using V = engine::Variant::Type;
    // Properties with a null setter are read-only views of the state; they are read through the
    // getter at the time of asking, so nothing has to be kept in sync.
    c.property("_largaron", V::Bool, [](const A& a) { return engine::Variant(a.largaron()); },
               nullptr);
    c.property("_conteo_restante", V::Real,
               [](const A& a) { return engine::Variant(a.conteo_restante()); }, nullptr);
    c.property("_ya_se_oculto", V::Bool, [](const A& a) { return engine::Variant(a._ya_se_oculto); },
               nullptr);
    c.property("_t_apertura", V::Real,
               [](const A& a) { return engine::Variant(a._conteo._t_apertura); }, nullptr);
    c.property("_tiempo_texto_largada", V::Real,
               [](const A& a) { return engine::Variant(a._conteo._tiempo_texto_largada); }, nullptr);
    if (!ganchos) {
        return;
    }
    c.property("_uno_actual", V::Bool, [](const A& a) { return engine::Variant(a._uno_actual); },
               nullptr);
    c.property(
        "_uno_en_menos_x", V::Bool,
        [](const A& a) {
            // Three states travel through the variant: nil for undecided, otherwise true or false.
            // Nil must not be read as false, which would put stall 1 on the +x side.
            return a._uno_en_menos_x ? engine::Variant(*a._uno_en_menos_x) : engine::Variant();
        },
        [](A& a, const engine::Variant& v) {
            // Nil returns the choice to `numerar_al_reves`. Other types than bool are refused and
            // leave the old value. The write itself does not rebuild, so whoever sets it must also
            // ask for a rebuild to see the plates change.
            if (v.is_nil()) {
                a._uno_en_menos_x.reset();
                return true;
            }
            if (v.type() != V::Bool) {
                return false;
            }
            a._uno_en_menos_x = v.as_bool();
            return true;
        });
    c.property("_numeracion_revisada", V::Bool,
               [](const A& a) { return engine::Variant(a._numeracion_revisada); },
               [](A& a, const engine::Variant& v) {
                   if (v.type() != V::Bool) {
                       return false;
                   }
                   // Writing true keeps `_process` from running its own check, and with it from
                   // replacing a side that was set by name; writing false makes it check again at
                   // the next update.
                   a._numeracion_revisada = v.as_bool();
                   return true;
               });
}

// The template body lives in this source file, so the two classes that use it are instantiated
// here. A further class calling it from elsewhere would fail to link without its own line.
template void AparatoPartida::registrar_tunables(engine::ClassInfo<AparatoPartida>&, bool);
template void AparatoPartida::registrar_tunables(engine::ClassInfo<AparatoPartidaReducida>&, bool);

void AparatoPartida::bind_class(engine::ClassInfo<AparatoPartida>& c) { registrar_tunables(c, true); }

AparatoPartida::AparatoPartida(VarianteGatera variante)
    : engine::Node3D("Gate"), _variante(variante) {}

engine::ui::Label* AparatoPartida::etiqueta_conteo() const { return _etiqueta.get(); }

engine::MultiMesh* AparatoPartida::puertas() const { return _multimesh_puertas.get(); }

ParametrosGatera AparatoPartida::parametros() const {
    // A snapshot of the build tunables for the geometry functions, which thus need no access to
    // the node. Hex texts of the stall model become colours here, while the plate and number lists
    // stay as text. The two banner colours are missing on purpose of `malla_cartel`, which takes
    // its colour as an argument. A new geometry tunable has no effect until it is copied here.
    ParametrosGatera p;
    p.cantidad_casillas = cantidad_casillas;
    p.ancho_casilla = ancho_casilla;
    p.largo_casilla = largo_casilla;
    p.corrimiento_lateral = corrimiento_lateral;
    p.corrimiento_adelante = corrimiento_adelante;
    p.altura_sobre_el_piso = altura_sobre_el_piso;
    p.numerar_al_reves = numerar_al_reves;
    p.alto_estructura = alto_estructura;
    p.alto_puertas = alto_puertas;
    p.altura_puertas_del_piso = altura_puertas_del_piso;
    p.proporcion_rejilla = proporcion_rejilla;
    p.tamano_placa = tamano_placa;
    p.altura_placas = altura_placas;
    p.ancho_cartel = ancho_cartel;
    p.mostrar_ruedas = mostrar_ruedas;
    p.radio_ruedas = radio_ruedas;
    p.color_estructura_nueva = hex_o_blanco(color_estructura_nueva);
    p.color_tabiques = hex_o_blanco(color_tabiques);
    p.color_faja = hex_o_blanco(color_faja);
    p.color_panel_puerta = hex_o_blanco(color_panel_puerta);
    p.color_rejilla = hex_o_blanco(color_rejilla);
    p.color_ruedas = hex_o_blanco(color_ruedas);
    p.colores_placas = colores_placas;
    p.colores_numeros = colores_numeros;
    p.alto_casilla = alto_casilla;
    p.grosor_divisor = grosor_divisor;
    p.grosor_puerta = grosor_puerta;
    p.alto_techo = alto_techo;
    p.puertas_traseras = puertas_traseras;
    p.puertas_delanteras = puertas_delanteras;
    p.proporcion_alto_puerta = proporcion_alto_puerta;
    p.mostrar_numeros = mostrar_numeros;
    p.numeros_en_ambas_caras = numeros_en_ambas_caras;
    p.voltear_numeros = voltear_numeros;
    p.numeros_del_otro_lado = numeros_del_otro_lado;
    p.alto_numero = alto_numero;
    p.grosor_trazo = grosor_trazo;
    p.separacion_digitos = separacion_digitos;
    p.alto_cartel = alto_cartel;
    return p;
}

void AparatoPartida::_log(const std::string& texto) const {
    if (mostrar_diagnostico) {
        engine::log_info(TAG, texto);
    }
}

engine::Path3D* AparatoPartida::_pista() const {
    // The track must be the grandparent: path, then follower, then gate. A path without a curve
    // counts as no track, so callers may use `curve()` once the result is not null.
    Node* p = parent();
    auto* pista = p != nullptr ? dynamic_cast<engine::Path3D*>(p->parent()) : nullptr;
    return pista != nullptr && pista->curve() ? pista : nullptr;
}

// ---- Life cycle -------------------------------------------------------------------------------

void AparatoPartida::_ready() {
    // The editor gets the geometry only. Without this early return the routers would be held and a
    // countdown label would be added to the edited scene.
    if (tree().is_editor()) {
        tree().call_deferred(*this, &AparatoPartida::_reconstruir);
        return;
    }
    _crear_pantalla_conteo();
    // Both run before the first update, so the countdown never starts from the initial 0.0.
    tree().call_deferred(*this, &AparatoPartida::_reconstruir);
    tree().call_deferred(*this, &AparatoPartida::_retener);
}

void AparatoPartida::_process(double delta) {
    if (tree().is_editor()) {
        _vigilar_firma();
        return;
    }
    // Repeats at each update until `_revisar_numeracion` finds the player's router and raises the
    // flag. It comes before the countdown step because it may rebuild, which closes the doors;
    // `_aplicar_puertas` further down then writes the current angle into the new leaves.
    if (_variante == VarianteGatera::Completa && aparato_nuevo && numero_1_junto_a_tu_caballo &&
        !_numeracion_revisada) {
        _revisar_numeracion();
    }
    // Copied at each update so that edits during the countdown count at once. `segundos_de_conteo`
    // is left out, since it is handed over only when the hold begins.
    _conteo.hacer_conteo_de_largada = hacer_conteo_de_largada;
    _conteo.texto_de_largada = texto_de_largada;
    _conteo.duracion_texto_largada = duracion_texto_largada;
    _conteo.angulo_apertura = angulo_apertura;
    _conteo.segundos_apertura = segundos_apertura;
    const PasoConteo paso = _conteo.paso(delta);
    // `larga` asks for the release of the routers; the held list is emptied there, so a repeated
    // call would release nobody twice.
    if (paso.larga) {
        _largar_enrutadores();
    }
    // Doors and label are applied before the `seguir` test, so the state reached in this step is
    // shown even when the rest of the update is skipped.
    _aplicar_puertas();
    _aplicar_etiqueta();
    if (!paso.seguir) {
        return;
    }
    if (ocultar_despues_de_largar && !_ya_se_oculto) {
        _paso_ocultar();
    }
}

// ---- Countdown ----------------------------------------------------------------------------------

void AparatoPartida::_crear_pantalla_conteo() {
    auto capa = std::make_unique<engine::ui::CanvasLayer>("CapaConteo");
    capa->layer = CAPA_CONTEO;
    auto etiqueta = std::make_unique<engine::ui::Label>("Conteo");
    etiqueta->set_anchors_and_offsets_preset(engine::ui::LayoutPreset::FullRect);
    etiqueta->horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    etiqueta->vertical_alignment = engine::ui::VerticalAlignment::Center;
    etiqueta->font_color = color_conteo;
    etiqueta->mouse_filter = engine::ui::MouseFilter::Ignore;
    const auto& fuente = engine::ui::Font::default_font();
    // With a real font face the size is set directly, with a floor of 10. Otherwise the label is
    // enlarged by scaling the whole control.
    if (fuente && fuente->has_face()) {
        etiqueta->font_size = std::max(10, tamano_conteo);
        if (grosor_contorno_conteo > 0) {
            etiqueta->outline_size = grosor_contorno_conteo;
            etiqueta->font_outline_color = color_contorno_conteo;
        }
        _log("Conteo con fuente real, tamano " + std::to_string(etiqueta->font_size));
    } else {
        const engine::Vector2 pantalla = engine::ui::visible_canvas_size(*this);
        // Scaling works around the pivot. The label fills the screen with centred text, so the
        // pivot has to be the middle: on a 1280 x 720 canvas it is (640, 360), and a scale of 6
        // leaves the text centred instead of pushing it towards the lower right.
        etiqueta->set_pivot_offset(pantalla * 0.5f);
        const float e = static_cast<float>(escala_conteo);
        etiqueta->set_scale({e, e});
        _log("Conteo sin fuente propia, estirado.");
    }
    // Hidden until `_aplicar_etiqueta` copies the countdown's own visibility, so no empty or early
    // text flashes up.
    etiqueta->hide();
    // The label goes into the layer before the layer is moved into the tree. The tree owns both
    // afterwards; the members are only references, so readers test them for null.
    _etiqueta = engine::Ref(capa->add_child(std::move(etiqueta)));
    _capa_conteo = engine::Ref(add_child(std::move(capa)));
}

void AparatoPartida::_retener() {
    _conteo.hacer_conteo_de_largada = hacer_conteo_de_largada;
    _conteo.segundos_de_conteo = segundos_de_conteo;
    if (!hacer_conteo_de_largada) {
        _conteo.retener();  // holds nobody; the release flag still rises at the first update
        return;
    }
    _retenidos.clear();
    engine::Path3D* pista = _pista();
    // Without a track there are no routers to find, so the countdown is told so through
    // `sin_pista` and nothing is held.
    if (pista == nullptr) {
        _log("no encontre TrackPath, no puedo retener a los caballos.");
        _conteo.sin_pista();
        return;
    }
    for (engine::Node* hijo : pista->children_with_prefix("Enrutador_")) {
        // Stops the router's per-frame update and remembers it, so that exactly the routers
        // stopped here are started again. A router added to the track after this point is not
        // held.
        hijo->set_process(false);
        _retenidos.emplace_back(*hijo);
    }
    // Has to follow the copy of `segundos_de_conteo` above; the log line then reads the remaining
    // time that this call set up.
    _conteo.retener();
    _log(std::to_string(_retenidos.size()) + " caballos retenidos. Conteo de " +
         num(_conteo._conteo_restante) + " segundos.");
}

void AparatoPartida::_largar_enrutadores() {
    for (const auto& r : _retenidos) {
        // A router freed during the countdown yields null and is skipped.
        if (engine::Node* n = r.get()) {
            n->set_process(true);
        }
    }
    _retenidos.clear();
    _log("LARGARON.");
}

void AparatoPartida::_aplicar_etiqueta() {
    engine::ui::Label* etiqueta = _etiqueta.get();
    if (etiqueta == nullptr) {
        return;
    }
    // Text and visibility are written only when they differ, so the label is not touched in the
    // many frames between two numbers.
    if (etiqueta->text() != _conteo.texto()) {
        etiqueta->set_text(_conteo.texto());
    }
    if (etiqueta->is_visible() != _conteo.texto_visible()) {
        etiqueta->set_visible(_conteo.texto_visible());
    }
}

void AparatoPartida::_aplicar_puertas() {
    const double a = _conteo.angulo_puertas();
    // Exact comparison of doubles is right here: `_angulo_aplicado` holds the very value last
    // written, so once the doors stop moving the writes stop too. With no door instances nothing
    // is recorded as applied.
    if (a == _angulo_aplicado || !_multimesh_puertas) {
        return;
    }
    // Only the front leaves move: one transform write each.
    for (const HojaPuerta& h : _hojas_delanteras) {
        // Guards against an index outside the instance buffer. The cast turns a negative index
        // into a huge one, which fails the same test.
        if (static_cast<size_t>(h.instancia) < _multimesh_puertas->instance_count()) {
            _multimesh_puertas->set_instance_transform(static_cast<size_t>(h.instancia),
                                                       transformacion_hoja(h, a));
        }
    }
    _angulo_aplicado = a;
}

void AparatoPartida::_paso_ocultar() {
    auto* gestor = get_node_as<GestorNivel>("/root/GestorNivel");
    auto* seguidor = dynamic_cast<engine::PathFollow3D*>(parent());
    engine::Path3D* pista = _pista();
    // If one of the three is missing the gate simply stays visible, and the next update tries
    // again.
    if (gestor == nullptr || seguidor == nullptr || pista == nullptr) {
        return;
    }
    EntradaOcultar e;
    e.offset_lider = gestor->obtener_offset_lider();
    e.d = seguidor->progress();
    e.L = pista->curve()->baked_length();
    e.distancia_para_ocultar = distancia_para_ocultar;
    // Written as a negation so that NaN is rejected along with zero and negative lengths; the
    // distance around the track needs a positive length.
    if (!(e.L > 0.0)) {
        return;
    }
    engine::Camera3D* actual = nullptr;
    if (engine::Viewport* vista = engine::viewport_of(*this)) {
        actual = vista->current_camera();
    }
    // 0 stands for "no current camera", so gaining or losing a camera also counts as a change.
    const engine::ObjectId id_actual = actual != nullptr ? actual->id() : 0;
    // The camera seen at the start is kept as metadata on the node. The decision can first ask for
    // it to be stored; later updates compare the current id with it, and `camara_cambio` can only
    // be true once something has been stored.
    e.hay_camara_guardada = has_meta("camara_largada");
    e.camara_cambio = e.hay_camara_guardada &&
                      get_meta("camara_largada").as_object_id() != id_actual;
    const DecisionOcultar d = decidir_ocultar(_variante, e);
    if (d == DecisionOcultar::GuardarCamara) {
        set_meta("camara_largada", engine::Variant(engine::ObjectRef{id_actual}));
        return;
    }
    if (d != DecisionOcultar::Ocultar) {
        return;
    }
    set_visible(false);
    // Keeps `_process` from coming back here; only a rebuild lowers it again.
    _ya_se_oculto = true;
    const double adelante = adelanto_lider(e.offset_lider, e.d, e.L);
    if (_variante == VarianteGatera::Completa) {
        _log("aparato oculto a los " + num(adelante) + "m (cambio de camara: " +
             (e.camara_cambio ? "True" : "False") + ")");
    } else {
        _log("largaron, aparato oculto a los " + num(adelante) + "m");
    }
}

void AparatoPartida::_revisar_numeracion() {
    engine::Path3D* pista = _pista();
    auto* jugador = pista != nullptr ? pista->get_node_as<engine::Node3D>("Enrutador_Caballo1")
                                     : nullptr;
    if (jugador == nullptr) {
        return;  // tried again next frame
    }
    // Raised before the rebuild and not reset by it, so the check succeeds once and cannot loop.
    _numeracion_revisada = true;
    // Measured in the gate's own frame, so the sign of x means the same side of the gate however
    // it is turned on the track.
    const double lx = to_local(jugador->global_position()).x;
    const bool menos_x = uno_en_menos_x_por_posicion(lx, parametros());
    // The plates are rebuilt only if they stand on the wrong side. With `_uno_actual` true and the
    // horse at the -x end nothing happens; with the horse at the +x end false is stored, and the
    // rebuild reads it in `_construir_nuevo`.
    if (menos_x != _uno_actual) {
        _uno_en_menos_x = menos_x;
        _reconstruir();
    }
    _log(std::string("el 1 va en la punta ") + (menos_x ? "izquierda (-x)" : "derecha (+x)") +
         " del aparato, junto a tu caballo.");
}

// ---- Build --------------------------------------------------------------------------------------

void AparatoPartida::_pedir_reconstruccion() {
    // Outside the tree there is no queue to defer to, so the request is dropped; `_ready` queues a
    // build of its own.
    if (!is_inside_tree() || _reconstruccion_pendiente) {
        return;
    }
    _reconstruccion_pendiente = true;
    tree().call_deferred(*this, &AparatoPartida::_reconstruir);
}

void AparatoPartida::_reconstruir() {
    // Lowered before anything can return, otherwise one call outside the tree would block all
    // later requests.
    _reconstruccion_pendiente = false;
    if (!is_inside_tree()) {
        return;
    }
    // Detach first so the new structure gets the plain name back.
    for (engine::Node* viejo : children_with_prefix(PREFIJO_GENERADO)) {
        viejo->free_now();
    }
    auto& estructura = add_child(std::make_unique<engine::Node3D>("Gate_Estructura"));
    if (aparato_nuevo) {
        _construir_nuevo(estructura);
    } else {
        // The box model has no moving leaves. Clearing both makes `_aplicar_puertas` do nothing
        // instead of writing to instances of the freed model.
        _multimesh_puertas.reset();
        _hojas_delanteras.clear();
        _construir_viejo(estructura);
    }
    set_visible(true);
    _ya_se_oculto = false;
}

std::shared_ptr<engine::Texture> AparatoPartida::_cargar_imagen(const std::string& ruta) const {
    // An empty path, a missing resource and one that is not a texture all end in null. Callers
    // then leave out that part and build the rest.
    if (!ruta.empty() && tree().resources().exists(ruta)) {
        if (auto t = tree().resources().load_as<engine::Texture>(ruta)) {
            return t;
        }
    }
    _log("falta la imagen: " + ruta);
    return nullptr;
}

std::shared_ptr<engine::Material> AparatoPartida::_material_vertices(
    std::shared_ptr<engine::Texture> t) const {
    auto m = engine::StandardMaterial3D::create();
    // The builders put the colour into the vertices, so one material serves parts of different
    // colours and a texture is tinted by them.
    m->vertex_color_use_as_albedo = true;
    m->vertex_color_is_srgb = _variante == VarianteGatera::Completa;
    m->cull_mode = engine::CullMode::Disabled;
    m->unshaded = sin_sombreado;
    if (t) {
        m->albedo_texture = std::move(t);
        // Cuts the picture out at half opacity: a texel is drawn fully or not at all, which avoids
        // the depth sorting that blending needs.
        m->transparency = engine::Transparency::AlphaScissor;
        m->alpha_scissor_threshold = 0.5f;
    }
    return m;
}

namespace {

engine::MeshInstance3D& malla(engine::Node3D& padre, const std::string& nombre,
                              engine::SurfaceArrays arrays, std::shared_ptr<engine::Material> m) {
    auto mesh = std::make_shared<engine::ArrayMesh>();
    mesh->add_surface(std::move(arrays), std::move(m), nombre);
    auto& nodo = padre.add_child(std::make_unique<engine::MeshInstance3D>(nombre));
    nodo.set_mesh(std::move(mesh));
    return nodo;
}

}  // namespace

void AparatoPartida::_construir_nuevo(engine::Node3D& estructura) {
    const ParametrosGatera p = parametros();
    const int n = casillas_efectivas(cantidad_casillas);

    malla(estructura, "Estructura", malla_estructura(p), _material_vertices(nullptr));

    if (auto numeros = _cargar_imagen(ruta_numeros)) {
        if (_variante == VarianteGatera::Completa) {
            // A side decided for stall 1 wins over `numerar_al_reves`; the reduced variant knows
            // only the tunable. The result is kept because `_revisar_numeracion` compares against
            // it.
            _uno_actual = _uno_en_menos_x.value_or(!numerar_al_reves);
        } else {
            _uno_actual = !numerar_al_reves;
        }
        malla(estructura, "Placas", malla_placas(p, _uno_actual), _material_vertices(numeros));
    }

    if (mostrar_cartel) {
        // The banner takes a share of the full gate width, limited to between a tenth and all of
        // it. With 10 stalls of 3.0 m and 0.82 it is 10 * 3.0 * 0.82 = 24.6 m wide.
        const double ancho = n * ancho_casilla * std::clamp(ancho_cartel, 0.1, 1.0);
        auto forma = _cargar_imagen(ruta_cartel_forma);
        double alto = alto_del_cartel(ancho, 0, 0);
        // Only the full variant passes the picture's pixel size to the height calculation; the
        // reduced one, or a missing picture, keeps the height obtained with 0, 0.
        if (forma && _variante == VarianteGatera::Completa) {
            alto = alto_del_cartel(ancho, forma->width(), forma->height());
        }
        if (forma) {
            malla(estructura, "Cartel", malla_cartel(p, alto, 0, hex_o_blanco(color_fondo_cartel)),
                  _material_vertices(forma));
        }
        // Loaded apart from the board, so either can appear without the other. Both use the same
        // `alto`, which keeps the letters matched to the board.
        if (auto letras = _cargar_imagen(ruta_cartel_texto)) {
            malla(estructura, "CartelLetras",
                  malla_cartel(p, alto, 1, hex_o_blanco(color_letras_cartel)),
                  _material_vertices(letras));
        }
    }

    // Dropped before the image is tried: if it is missing, `puertas()` gives null and no leaves of
    // the previous build remain.
    _multimesh_puertas.reset();
    _hojas_delanteras.clear();
    if (auto puerta = _cargar_imagen(ruta_puerta)) {
        // All leaves share one mesh and differ only in their instance transform, so opening the
        // gate rewrites transforms and never geometry.
        auto hoja = std::make_shared<engine::ArrayMesh>();
        hoja->add_surface(malla_hoja(p), _material_vertices(puerta), "Puertas");
        auto mm = std::make_shared<engine::MultiMesh>();
        mm->mesh = std::move(hoja);
        const std::vector<HojaPuerta> hojas = hojas_puerta(p);
        // The buffer must have its size before transforms are written, and each `instancia` is
        // used as an index into it.
        mm->set_instance_count(hojas.size());
        for (const HojaPuerta& h : hojas) {
            mm->set_instance_transform(static_cast<size_t>(h.instancia), transformacion_hoja(h, 0.0));
            // Rear leaves are placed once and stay shut; only the front ones are remembered for
            // the opening.
            if (h.delantera) {
                _hojas_delanteras.push_back(h);
            }
        }
        auto& nodo = estructura.add_child(std::make_unique<engine::MultiMeshInstance3D>("Puertas"));
        nodo.multimesh = mm;
        _multimesh_puertas = std::move(mm);
    }
    // The leaves were just written at angle 0, and both records have to say so. A stale
    // `_angulo_aplicado` equal to the current angle would make `_aplicar_puertas` skip the write
    // and leave the new doors shut.
    _conteo.cerrar_puertas();
    _angulo_aplicado = 0.0;
    _log("aparato NUEVO construido: " + std::to_string(n) + " casillas | ancho total=" +
         num(n * ancho_casilla));
}

void AparatoPartida::_construir_viejo(engine::Node3D& estructura) {
    const ParametrosGatera p = parametros();
    const int n = casillas_efectivas(cantidad_casillas);
    // `caja.color` indexes this array, so the order structure, door, roof, banner is a contract
    // with `cajas_modelo_viejo`.
    const engine::Color colores[4] = {color_estructura, color_puerta, color_techo, color_cartel};
    for (const CajaVieja& caja : cajas_modelo_viejo(p)) {
        auto m = engine::StandardMaterial3D::create(colores[caja.color]);
        m->unshaded = sin_sombreado;
        auto& nodo = estructura.add_child(std::make_unique<engine::MeshInstance3D>(caja.nombre));
        nodo.set_mesh(engine::primitives::box(caja.tamano));
        nodo.set_material_override(std::move(m));
        nodo.set_position(caja.centro);
    }
    engine::SurfaceArrays digitos = malla_numeros_viejos(p);
    // No digits means no node, which avoids adding a surface without vertices.
    if (digitos.vertex_count() > 0) {
        auto m = engine::StandardMaterial3D::create(color_numero);
        m->unshaded = sin_sombreado;
        m->cull_mode = engine::CullMode::Disabled;
        malla(estructura, "Numeros", std::move(digitos), std::move(m));
    }
    _conteo.cerrar_puertas();
    _angulo_aplicado = 0.0;
    _log("aparato de partida construido: " + std::to_string(n) + " casillas | ancho total=" +
         num(n * ancho_casilla));
}

// ---- Editor -------------------------------------------------------------------------------------

std::string AparatoPartida::_firma() const {
    std::string f;
    // The separator keeps neighbouring values apart: 1 and 23 give "1|23|", 12 and 3 give "12|3|",
    // while plain joining would give "123" for both and hide the change.
    auto agregar = [&f](const std::string& s) {
        f += s;
        f += '|';
    };
    agregar(aparato_nuevo ? "1" : "0");
    // `num` gives text that reads back to the same double, so even the smallest edit alters the
    // signature. A new stall tunable registered without a rebuild callback must be added in this
    // method, or the editor will not react to it.
    for (double v : {alto_estructura, alto_puertas, altura_puertas_del_piso, proporcion_rejilla,
                     tamano_placa, altura_placas, ancho_cartel}) {
        agregar(num(v));
    }
    agregar(mostrar_cartel ? "1" : "0");
    agregar(mostrar_ruedas ? "1" : "0");
    agregar(num(radio_ruedas));
    for (const std::string* s :
         {&color_estructura_nueva, &color_tabiques, &color_faja, &color_panel_puerta, &color_rejilla,
          &color_ruedas, &color_fondo_cartel, &color_letras_cartel}) {
        agregar(*s);
    }
    for (const auto* lista : {&colores_placas, &colores_numeros}) {
        std::string t;
        for (const std::string& s : *lista) {
            t += s + ",";
        }
        agregar(t);
    }
    for (const std::string* s : {&ruta_cartel_forma, &ruta_cartel_texto, &ruta_numeros, &ruta_puerta}) {
        agregar(*s);
    }
    return f;
}

void AparatoPartida::_vigilar_firma() {
    std::string f = _firma();
    // The stored signature starts empty and a computed one never is, so the first editor update
    // also asks for a rebuild. The new text is stored before the request, so one edit asks once.
    if (f != _firma_nueva) {
        _firma_nueva = std::move(f);
        _pedir_reconstruccion();
    }
}

}  // namespace zrv
