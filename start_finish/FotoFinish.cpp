/*
 * Takes a still of the finish with a second camera and shows it on a panel. _ready builds a
 * tracker on the track, an idle viewport with its camera and a hidden panel. _process then runs
 * the freeze check each frame until _congelada is set, and afterwards counts the wait that ends in
 * _mostrar_cartel. Camera placement stores _punto_meta, from which the panel layout later derives
 * the stripe. Zoom and drag share _vista and apply it to the picture control. Nodes are held
 * through references that are tested for null before use.
 */
#include "start_finish/FotoFinish.h"

#include "race/GestorNivel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "engine/render/SubViewport.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Path3D.h"
#include "engine/scene3d/PathFollow3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zrv {

using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;

namespace {

constexpr const char* TAG = "ZRV-FotoFinish";
// Same size as cerrar_tamano in DisenoPanel; disenar_panel places the button by this width.
constexpr float ANCHO_CERRAR = 110.0f, ALTO_CERRAR = 32.0f;

// std::to_chars without a precision writes the shortest text that reads back to the same double,
// at most 24 characters, so the buffer suffices and the result needs no check.
std::string num(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The components are floats widened to double before printing, so the log can show long tails:
// 0.1f appears as 0.10000000149011612.
std::string vec(const Vector3& v) {
    return "(" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + ")";
}

}  // namespace

void FotoFinish::bind_class(engine::ClassInfo<FotoFinish>& c) {
    using F = FotoFinish;
    c.tunable("camino_pista_path", &F::camino_pista_path);
    c.tunable("enrutador_jugador_path", &F::enrutador_jugador_path);
    c.tunable("distancia_lateral", &F::distancia_lateral);
    c.tunable("invertir_lado", &F::invertir_lado);
    c.tunable("encuadre_automatico", &F::encuadre_automatico);
    c.tunable("altura", &F::altura);
    c.tunable("altura_mira", &F::altura_mira);
    c.tunable("campo_vision", &F::campo_vision);
    c.tunable("girar_camara", &F::girar_camara);
    c.tunable("paso_tangente", &F::paso_tangente);
    c.tunable("distancia_dibujo", &F::distancia_dibujo);
    c.tunable("distancia_para_encender", &F::distancia_para_encender);
    c.tunable("usar_prediccion", &F::usar_prediccion);
    c.tunable("ajuste_nariz", &F::ajuste_nariz);
    c.tunable("congelar_antes_de_la_raya", &F::congelar_antes_de_la_raya);
    c.tunable("esperar_al_jugador", &F::esperar_al_jugador);
    c.tunable("demora_despues_del_aviso", &F::demora_despues_del_aviso);
    c.tunable("ancho_foto", &F::ancho_foto);
    c.tunable("alto_foto", &F::alto_foto);
    c.tunable("voltear_imagen", &F::voltear_imagen);
    c.tunable("mostrar_diagnostico", &F::mostrar_diagnostico);
    c.tunable("capa", &F::capa);
    c.tunable("ancho_relativo", &F::ancho_relativo);
    c.tunable("alto_maximo_relativo", &F::alto_maximo_relativo);
    c.tunable("margen_arriba", &F::margen_arriba);
    c.tunable("posicion_foto", &F::posicion_foto);
    c.tunable("desplazar_foto", &F::desplazar_foto);
    c.tunable("margen_interno", &F::margen_interno);
    c.tunable("color_fondo", &F::color_fondo);
    c.tunable("color_borde", &F::color_borde);
    c.tunable("grosor_borde", &F::grosor_borde);
    c.tunable("color_titulo", &F::color_titulo);
    c.tunable("escala_titulo", &F::escala_titulo);
    c.tunable("color_texto", &F::color_texto);
    c.tunable("mostrar_titulo", &F::mostrar_titulo);
    c.tunable("mostrar_orden", &F::mostrar_orden);
    c.tunable("cuantos_puestos_mostrar", &F::cuantos_puestos_mostrar);
    c.tunable("mostrar_boton_cerrar", &F::mostrar_boton_cerrar);
    c.tunable("texto_boton_cerrar", &F::texto_boton_cerrar);
    c.tunable("mostrar_raya", &F::mostrar_raya);
    c.tunable("raya_automatica", &F::raya_automatica);
    c.tunable("posicion_raya", &F::posicion_raya);
    c.tunable("grosor_raya", &F::grosor_raya);
    c.tunable("color_raya", &F::color_raya);
    c.tunable("usar_zoom", &F::usar_zoom);
    c.tunable("zoom_maximo", &F::zoom_maximo);
    c.tunable("paso_zoom", &F::paso_zoom);
    c.tunable("texto_boton_acercar", &F::texto_boton_acercar);
    c.tunable("texto_boton_alejar", &F::texto_boton_alejar);
    c.tunable("ancho_boton_zoom", &F::ancho_boton_zoom);
    c.tunable("alto_boton_zoom", &F::alto_boton_zoom);
    c.tunable("separacion_botones_zoom", &F::separacion_botones_zoom);
    // Running state is registered beside the settings, so these flags can change from outside the
    // frame logic; _chequeo_propio copies _encendida into _estado before each check for that
    // reason.
    c.tunable("_congelada", &F::_congelada);
    c.tunable("_encendida", &F::_encendida);
    c.tunable("_cartel_mostrado", &F::_cartel_mostrado);
    c.tunable("_punto_meta", &F::_punto_meta);
    c.tunable("_hay_punto_meta", &F::_hay_punto_meta);
    using T = engine::Variant::Type;
    c.property("_panel", T::Object,
               [](const F& f) {
                   return engine::Variant(engine::ObjectRef{f._panel_.id()});
               },
               nullptr);
    c.property("_viewport", T::Object,
               [](const F& f) {
                   return engine::Variant(engine::ObjectRef{f._viewport_.id()});
               },
               nullptr);
    // Exposed through a getter alone. A zoom change has to go through _zoom_a, which moves the
    // picture along with it and keeps it over the frame.
    c.property("_zoom", T::Real, [](const F& f) { return engine::Variant(f._vista.zoom); }, nullptr);
}

// These accessors can return null: before _ready has built the nodes, and for the close and zoom
// buttons when their settings left them out.
engine::SubViewport* FotoFinish::_viewport() const { return _viewport_.get(); }
engine::Camera3D* FotoFinish::_camara() const { return _camara_.get(); }
ui::Panel* FotoFinish::_panel() const { return _panel_.get(); }
engine::PathFollow3D* FotoFinish::_rastreador() const { return _rastreador_.get(); }
ui::Control* FotoFinish::_marco() const { return _marco_.get(); }
ui::Control* FotoFinish::_foto() const { return _foto_.get(); }
ui::ColorRect* FotoFinish::_raya() const { return _raya_.get(); }
ui::Label* FotoFinish::_lista() const { return _lista_.get(); }
ui::Label* FotoFinish::_titulo() const { return _titulo_.get(); }
ui::Button* FotoFinish::_boton() const { return _boton_.get(); }
ui::Button* FotoFinish::_boton_acercar() const { return _boton_acercar_.get(); }
ui::Button* FotoFinish::_boton_alejar() const { return _boton_alejar_.get(); }

void FotoFinish::_log(const std::string& texto) const {
    if (mostrar_diagnostico) {
        engine::log_info(TAG, texto);
    }
}

GestorNivel* FotoFinish::_gestor() const {
    // Looked up at each call and not stored, so callers have to handle null each time, also when
    // this node is outside the tree.
    return is_inside_tree() ? get_node_as<GestorNivel>("/root/GestorNivel") : nullptr;
}

// ---- Start-up ---------------------------------------------------------------------------------

void FotoFinish::_ready() {
    layer = capa;
    auto* jugador = enrutador_jugador_path.empty()
                        ? nullptr
                        : get_node_as<engine::Node3D>(enrutador_jugador_path);
    // Covers both an empty path and one that finds no node. If this fails too, the player is
    // simply unknown: no row is marked and _jugador_termino does not wait.
    if (jugador == nullptr) {
        jugador = get_node_as<engine::Node3D>("../TrackPath/Enrutador_Caballo1");
    }
    _enrutador_jugador = engine::Ref(jugador);
    _crear_rastreador();
    _crear_ventana();
    _crear_panel();
    set_process(true);
    // A resized window lays a panel on show out again for its new size.
    if (auto* ui = ui::UiSystem::of(tree())) {
        ui->screen_resized.connect(*this, [this] {
            // A hidden panel needs no work here, since _mostrar_cartel lays it out before showing
            // it. Laying out again also returns the picture to zoom 1.
            if (ui::Panel* panel = _panel_.get(); panel != nullptr && panel->is_visible()) {
                _colocar_cartel();
            }
        });
    }
}

void FotoFinish::_crear_rastreador() {
    auto* pista = camino_pista_path.empty() ? nullptr : get_node_as<engine::Path3D>(camino_pista_path);
    if (pista == nullptr) {
        pista = get_node_as<engine::Path3D>("../TrackPath");
    }
    if (pista == nullptr) {
        _log("ERROR: no encontre el TrackPath.");
        // Without a track _rastreador_ stays null, obtener_datos_meta then gives no sample and the
        // camera is never placed; the rest of the node keeps running.
        return;
    }
    _log("pista encontrada: " + pista->get_path());
    auto rastreador = std::make_unique<engine::PathFollow3D>("RastreadorFotoFinish");
    // Only the tracker's position is read; the direction of travel comes from two samples in
    // obtener_datos_meta, so no rotation is needed.
    rastreador->set_rotation_mode(engine::PathFollow3D::RotationMode::None);
    // It must be a child of the track, because its progress is measured along the parent path.
    _rastreador_ = engine::Ref(pista->add_child(std::move(rastreador)));
}

void FotoFinish::_crear_ventana() {
    auto ventana = std::make_unique<engine::SubViewport>("VentanaFoto");
    ventana->set_size({std::max(ancho_foto, 1), std::max(alto_foto, 1)});
    // Shares the race's world, so the photo camera sees the same horses as the main view.
    ventana->own_world_3d = false;
    ventana->transparent_bg = false;
    ventana->upright = voltear_imagen;
    // Costs no rendering until _encender asks for every frame or _congelar_imagen for a single
    // one.
    ventana->update_mode = engine::UpdateMode::Disabled;
    auto camara = std::make_unique<engine::Camera3D>("CamaraFotoFinish");
    camara->fov = static_cast<float>(campo_vision);
    camara->near = 0.5f;
    camara->far = static_cast<float>(distancia_dibujo);
    camara->current = true;
    // The reference stays valid when `ventana` is moved below: the move hands over ownership,
    // while the camera node itself stays at its address.
    auto& cam = ventana->add_child(std::move(camara));
    _camara_ = engine::Ref(cam);
    _viewport_ = engine::Ref(add_child(std::move(ventana)));
    cam.make_current();
}

void FotoFinish::_crear_panel() {
    auto panel = std::make_unique<ui::Panel>("Cartel");
    panel->mouse_filter = ui::MouseFilter::Pass;
    auto estilo = ui::StyleBoxFlat::make(color_fondo);
    estilo->border_color = color_borde;
    estilo->set_border_width_all(grosor_borde);
    estilo->set_corner_radius_all(6);
    panel->panel = estilo;
    panel->hide();

    auto titulo = std::make_unique<ui::Label>("Titulo");
    titulo->font_color = color_titulo;
    titulo->set_scale({static_cast<float>(escala_titulo), static_cast<float>(escala_titulo)});
    titulo->mouse_filter = ui::MouseFilter::Ignore;
    _titulo_ = engine::Ref(panel->add_child(std::move(titulo)));

    auto marco = std::make_unique<ui::Control>("MarcoFoto");
    // The zoomed picture is larger than the frame, and this cuts off what sticks out.
    marco->set_clip_contents(true);
    marco->mouse_filter = ui::MouseFilter::Stop;
    // The frame receives the mouse for everything inside it: picture, stripe and order list ignore
    // it, so wheel and drag arrive here wherever the pointer is. The handler's bool result is
    // dropped.
    marco->gui_input.connect(*this, [this](const engine::InputEvent& e) { _entrada_marco(e); });

    auto foto = std::make_unique<ui::Control>("Foto");
    foto->mouse_filter = ui::MouseFilter::Ignore;
    // Taken before `foto` is moved into the frame, because the callback needs the control's size
    // at drawing time. The callback is stored in that same control.
    ui::Control* foto_ptr = foto.get();
    foto->set_draw_callback([this, foto_ptr](ui::CanvasDrawList& lista) {
        engine::SubViewport* v = _viewport_.get();
        if (v == nullptr) {
            return;
        }
        const Vector2 caja = foto_ptr->get_size();
        const Vector2 imagen(static_cast<float>(v->size().x), static_cast<float>(v->size().y));
        const ui::TexturePlacement lugar = ui::place_texture(
            caja, imagen,
            _foto_cubre ? ui::StretchMode::KeepAspectCovered : ui::StretchMode::Scale);
        ui::CanvasTexture textura;
        textura.viewport = v->id();
        textura.filter = true;
        lista.add_texture_rect(lugar.rect, textura, lugar.uv, engine::Color(1, 1, 1, 1));
    });
    auto raya = std::make_unique<ui::ColorRect>("RayaMeta", color_raya);
    raya->mouse_filter = ui::MouseFilter::Ignore;
    raya->set_visible(mostrar_raya);
    // A child of the picture, so zoom and pan carry the stripe along and it stays on the same
    // picture point. The order list below hangs from the frame instead and keeps its place and
    // size.
    _raya_ = engine::Ref(foto->add_child(std::move(raya)));
    _foto_ = engine::Ref(marco->add_child(std::move(foto)));

    auto lista = std::make_unique<ui::Label>("Orden");
    lista->font_color = color_texto;
    lista->mouse_filter = ui::MouseFilter::Ignore;
    _lista_ = engine::Ref(marco->add_child(std::move(lista)));
    _marco_ = engine::Ref(panel->add_child(std::move(marco)));

    // The settings decide here whether the buttons exist at all. Turning one on later creates
    // nothing, and the layout skips buttons whose reference is null.
    if (mostrar_boton_cerrar) {
        auto boton = std::make_unique<ui::Button>("BotonCerrar", texto_boton_cerrar);
        auto& b = panel->add_child(std::move(boton));
        b.pressed.connect(*this, &FotoFinish::_cerrar);
        _boton_ = engine::Ref(b);
    }
    if (usar_zoom) {
        auto& acercar =
            panel->add_child(std::make_unique<ui::Button>("BotonAcercar", texto_boton_acercar));
        acercar.pressed.connect(*this, &FotoFinish::_acercar);
        _boton_acercar_ = engine::Ref(acercar);
        auto& alejar =
            panel->add_child(std::make_unique<ui::Button>("BotonAlejar", texto_boton_alejar));
        alejar.pressed.connect(*this, &FotoFinish::_alejar);
        _boton_alejar_ = engine::Ref(alejar);
    }
    _panel_ = engine::Ref(add_child(std::move(panel)));
}

// ---- Frame ------------------------------------------------------------------------------------

void FotoFinish::_process(double delta) {
    GestorNivel* gestor = _gestor();
    if (gestor == nullptr) {
        return;
    }
    if (!_congelada) {
        _chequeo_propio(*gestor);
    }
    // Tested separately and not as an else, so the wait can begin in the very frame that froze the
    // picture.
    if (_congelada && !_cartel_mostrado) {
        // Either condition missing adds nothing; the sum is never reset.
        if (gestor->obtener_ganador() != nullptr && _jugador_termino()) {
            // Adds up frame times: with a delay of 2 s and frames of 0.5 s the panel appears on
            // the fourth frame that meets both conditions.
            _espera_cartel += delta;
            if (_espera_cartel >= demora_despues_del_aviso) {
                _mostrar_cartel();
            }
        }
    }
}

// Answers true whenever it cannot tell, as with no player, no "Jockey" node or no such property;
// otherwise the panel would wait for an end that never comes.
bool FotoFinish::_jugador_termino() {
    if (!esperar_al_jugador) {
        return true;
    }
    engine::Node* jockey = _jockey_jugador.get();
    if (jockey == nullptr) {
        if (engine::Node3D* enrutador = _enrutador_jugador.get()) {
            jockey = enrutador->find_child_by_name("Jockey");
            // Remembers the node so that later frames skip the search. While nothing is found the
            // reference stays empty and the search is repeated.
            _jockey_jugador = engine::Ref(jockey);
        }
    }
    if (jockey == nullptr || !jockey->has_property("carrera_terminada")) {
        return true;
    }
    return jockey->get("carrera_terminada").as_bool();
}

void FotoFinish::_chequeo_propio(GestorNivel& gestor) {
    ParametrosCongelado p;
    p.distancia_para_encender = distancia_para_encender;
    p.usar_prediccion = usar_prediccion;
    p.ajuste_nariz = ajuste_nariz;
    p.congelar_antes_de_la_raya = congelar_antes_de_la_raya;
    // _encendida is the master copy. Without this line a change made to it elsewhere would not
    // reach the check, which would switch the view on again.
    _estado.encendida = _encendida;
    const double falta = gestor.obtener_distancia_lider_hasta_meta();
    const DecisionFoto d = chequear_congelado(p, _estado, falta, gestor.obtener_ganador() != nullptr);
    // Both answers may arrive in one frame, and the order matters: _encender asks for continuous
    // drawing and _congelar_imagen then reduces it to one frame. Reversed, the picture would go on
    // changing after the freeze.
    if (d.encender) {
        _encender();
    }
    if (d.congelar) {
        _congelar_imagen(falta);
    }
}

void FotoFinish::_encender() {
    // Placed before drawing is enabled, so the first live frame already has the right view. The
    // view counts as on even if placing fails, so _process does not retry it each frame.
    ubicar_camara();
    if (engine::SubViewport* v = _viewport_.get()) {
        v->update_mode = engine::UpdateMode::Always;
    }
    _encendida = true;
    _estado.encendida = true;
    _log("ventana encendida.");
}

// ---- Finish sample, camera and freeze -----------------------------------------------------------

std::optional<MuestraMeta> FotoFinish::obtener_datos_meta() {
    GestorNivel* gestor = _gestor();
    engine::PathFollow3D* r = _rastreador_.get();
    if (gestor == nullptr || r == nullptr) {
        return std::nullopt;
    }
    const double f = gestor->offset_meta();
    // A negative offset means the finish is not known, so there is nothing to sample.
    if (f < 0.0) {
        return std::nullopt;
    }
    // The lower limit keeps the two samples apart; with a step of 0 they would coincide and give
    // no direction.
    const double paso = std::max(paso_tangente, 0.5);
    // One tracker serves all three samples, so each position must be read before the next move.
    // With the line at 500 and a step of 1 it visits 499, 501 and 500, and the last gives the
    // finish point.
    r->set_progress(f - paso);
    const Vector3 atras = r->global_position();
    r->set_progress(f + paso);
    const Vector3 adelante = r->global_position();
    r->set_progress(f);
    MuestraMeta m;
    m.punto = r->global_position();
    Vector3 dir = adelante - atras;
    // Drops the slope so that the camera's side vector and distance stay horizontal. If nothing is
    // left, −Z stands in, since normalizing a zero vector would yield NaN.
    dir.y = 0.0f;
    m.avance = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vector3(0, 0, -1);
    return m;
}

// Out-parameter form of obtener_datos_meta; on failure both arguments keep their values.
bool FotoFinish::_obtener_datos_meta(Vector3& punto, Vector3& avance) {
    const auto m = obtener_datos_meta();
    if (!m) {
        return false;
    }
    punto = m->punto;
    avance = m->avance;
    return true;
}

void FotoFinish::ubicar_camara() {
    const auto m = obtener_datos_meta();
    engine::Camera3D* cam = _camara_.get();
    if (!m || cam == nullptr) {
        _log("ERROR: no pude ubicar la meta.");
        return;
    }
    const Vector3 lado = lado_camara_foto(m->avance, invertir_lado);
    // Stores the point on the line itself, not the centred aim computed below, because
    // _fraccion_raya projects it to find where the stripe belongs.
    _punto_meta = m->punto;
    _hay_punto_meta = true;
    Vector3 mira = m->punto;
    if (encuadre_automatico) {
        std::vector<Vector3> enrutadores;
        // The dereference needs no test here: a sample in `m` means obtener_datos_meta found the
        // tracker.
        if (engine::Node* pista = _rastreador_->parent()) {
            // The tracker is also a child of the track, but its name lacks this prefix, so it does
            // not count as part of the field.
            for (engine::Node* n : pista->children_with_prefix("Enrutador_Caballo")) {
                if (auto* seguidor = dynamic_cast<engine::PathFollow3D*>(n)) {
                    enrutadores.push_back(seguidor->global_position());
                }
            }
        }
        double menor = 0.0, mayor = 0.0;
        // Measures along −lado, the direction from the aim to the camera, so `mayor` belongs to
        // the runner nearest the camera. The axis is square to the travel, so centring shifts the
        // aim across the track and keeps it level with the line.
        mira = centro_del_lote(m->punto, -lado, enrutadores, &menor, &mayor);
        if (!enrutadores.empty()) {
            _log("lote de " + num(menor) + " a " + num(mayor) + " | camara centrada en el lote.");
        }
    }
    const CamaraFoto c = ubicar_camara_foto(mira, lado, distancia_lateral, altura, altura_mira);
    // Applied again at each placement, so values changed since _crear_ventana take effect.
    cam->fov = static_cast<float>(campo_vision);
    cam->far = static_cast<float>(distancia_dibujo);
    cam->look_at_from_position(c.posicion, c.mira, {0, 1, 0});
    if (std::abs(girar_camara) > 0.001) {
        engine::Transform3D t = cam->global_transform();
        // Multiplying from the left turns the camera about the world's vertical axis, not its own
        // tilted one. Only the basis changes, so the camera turns on the spot.
        t.basis = engine::basis_rotation({0, 1, 0},
                                         static_cast<float>(engine::deg_to_rad(girar_camara))) *
                  t.basis;
        cam->set_global_transform(t);
    }
    _log("camara en " + vec(cam->global_position()) + " | meta en " + vec(m->punto));
}

void FotoFinish::_ubicar_camara() {
    ubicar_camara();
    if (engine::SubViewport* v = _viewport_.get()) {
        // Asks for a single new drawing with the new placement. This also replaces the continuous
        // mode if the live view was on.
        v->update_mode = engine::UpdateMode::Once;
    }
}

void FotoFinish::_congelar_imagen(double falta) {
    _congelada = true;
    // Automatic framing depends on where the runners are, and they have moved since the view came
    // on, so it is computed again. A fixed framing keeps its earlier placement unless the view was
    // never switched on.
    if (encuadre_automatico || !_encendida) {
        ubicar_camara();
        _encendida = true;
        _estado.encendida = true;
    }
    // Drawn once at the end of this frame, after every update, then kept.
    if (engine::SubViewport* v = _viewport_.get()) {
        v->update_mode = engine::UpdateMode::Once;
    }
    _log("IMAGEN CONGELADA con el puntero a " + num(falta) + " unidades de la raya.");
}

// Settings and viewport must change together: the stripe divides by ancho_foto and the panel takes
// its proportions from both numbers, so a mismatch would put the stripe in the wrong place.
void FotoFinish::_redimensionar(int ancho, int alto) {
    ancho_foto = std::max(ancho, 1);
    alto_foto = std::max(alto, 1);
    if (engine::SubViewport* v = _viewport_.get()) {
        v->set_size({ancho_foto, alto_foto});
    }
}

void FotoFinish::_marcar_punto_meta(const Vector3& punto) {
    _punto_meta = punto;
    _hay_punto_meta = true;
}

// ---- Panel ------------------------------------------------------------------------------------

double FotoFinish::_fraccion_raya() {
    std::optional<double> x;
    engine::Camera3D* cam = _camara_.get();
    // A point behind the camera has no meaningful projection; `x` then stays empty and
    // fraccion_raya falls back to posicion_raya.
    if (raya_automatica && _hay_punto_meta && cam != nullptr && !cam->is_position_behind(_punto_meta)) {
        // Projects with the same minimum size of 1 that the viewport uses, so the result is in the
        // picture's own pixels and independent of the panel's size on screen.
        x = cam->project_to_pixels(_punto_meta, {std::max(ancho_foto, 1), std::max(alto_foto, 1)}).x;
    }
    const double f = fraccion_raya(raya_automatica, x, posicion_raya, ancho_foto);
    if (x) {
        _log("raya calculada en " + num(f) + " del ancho.");
    }
    return f;
}

std::string FotoFinish::_texto_orden() {
    GestorNivel* gestor = _gestor();
    if (gestor == nullptr) {
        return {};
    }
    const std::vector<Corredor*> orden = gestor->obtener_orden_llegada_congelado();
    std::vector<std::optional<std::string>> nombres;
    int puesto_jugador = 0;
    const engine::ObjectId jugador = _enrutador_jugador.id();
    for (size_t i = 0; i < orden.size(); ++i) {
        if (orden[i] == nullptr) {
            // An empty entry holds the place of a freed runner; leaving it out would move everyone
            // behind it up one number.
            nombres.emplace_back();
            continue;
        }
        // Compares ids, which needs no live player node. The test against 0 keeps an unset player
        // from matching anything.
        const bool es_jugador = jugador != 0 && orden[i]->id() == jugador;
        if (es_jugador) {
            puesto_jugador = static_cast<int>(i) + 1;
        }
        nombres.emplace_back(nombre_corto(orden[i]->name(), es_jugador));
    }
    return texto_orden(nombres, cuantos_puestos_mostrar, puesto_jugador);
}

void FotoFinish::_al_actualizar_orden() {
    ui::Label* lista = _lista_.get();
    // A hidden list can be skipped, because _colocar_cartel writes the text afresh whenever the
    // panel is laid out.
    if (lista != nullptr && lista->is_visible()) {
        lista->set_text(_texto_orden());
    }
}

void FotoFinish::_mostrar_cartel() {
    ui::Panel* panel = _panel_.get();
    if (panel == nullptr) {
        return;
    }
    _colocar_cartel();
    panel->show();
    // Ends the wait in _process. Without a panel the early return leaves it false, so the attempt
    // is repeated on later frames.
    _cartel_mostrado = true;
    _log("cartel mostrado.");
}

// Runs before the panel is shown and again after each resize while it is visible, so it sets
// everything from the current settings and must bear repetition.
void FotoFinish::_colocar_cartel() {
    ui::Panel* panel = _panel_.get();
    if (panel == nullptr) {
        return;
    }
    const Vector2 pantalla = ui::visible_canvas_size(*this);
    ParametrosPanel p;
    p.ancho_relativo = ancho_relativo;
    p.alto_maximo_relativo = alto_maximo_relativo;
    p.margen_arriba = margen_arriba;
    p.posicion_foto = posicion_foto;
    p.desplazar_foto = desplazar_foto;
    p.margen_interno = margen_interno;
    p.escala_titulo = escala_titulo;
    p.mostrar_titulo = mostrar_titulo;
    p.mostrar_boton_cerrar = mostrar_boton_cerrar;
    p.ancho_foto = ancho_foto;
    p.alto_foto = alto_foto;
    p.ancho_boton_zoom = ancho_boton_zoom;
    p.alto_boton_zoom = alto_boton_zoom;
    p.separacion_botones_zoom = separacion_botones_zoom;
    const DisenoPanel d = disenar_panel(p, pantalla.x, pantalla.y);
    _foto_cubre = d.foto_cubre;

    panel->set_position(d.posicion);
    panel->set_size(d.tamano);
    if (ui::Label* titulo = _titulo_.get()) {
        titulo->set_visible(mostrar_titulo);
        titulo->set_position(d.titulo_posicion);
        GestorNivel* gestor = _gestor();
        titulo->set_text(texto_titulo(gestor != nullptr && gestor->es_photo_finish(),
                                      gestor != nullptr ? gestor->obtener_diferencia_photo_finish()
                                                        : 0.0));
    }
    if (ui::Control* marco = _marco_.get()) {
        marco->set_position(d.marco_posicion);
        marco->set_size(d.marco_tamano);
    }
    // The old zoom offset was limited to the previous frame size, so the view starts afresh, and
    // the picture control below is reset to match it.
    _vista = VistaFoto{};
    if (ui::Control* foto = _foto_.get()) {
        foto->set_position({0.0f, 0.0f});
        // At zoom 1 the picture is exactly as large as its frame; limitar_vista computes its range
        // from that.
        foto->set_size(d.marco_tamano);
        foto->set_scale({1.0f, 1.0f});
    }
    if (ui::ColorRect* raya = _raya_.get()) {
        raya->set_visible(mostrar_raya);
        raya->color = color_raya;
        const double f = _fraccion_raya();
        // Centres the stripe on the fraction: in a frame 680 wide, 0.25 and a thickness of 2 give
        // 170 − 1 = 169. The coordinates are those of the unscaled picture, as pivote_botones
        // expects.
        raya->set_position({static_cast<float>(d.marco_tamano.x * f - grosor_raya / 2.0), 0.0f});
        raya->set_size({static_cast<float>(grosor_raya), d.marco_tamano.y});
    }
    if (ui::Label* lista = _lista_.get()) {
        lista->set_visible(mostrar_orden);
        lista->set_text(_texto_orden());
        lista->set_position({10.0f, 8.0f});
        GestorNivel* gestor = _gestor();
        // The layout can run many times; without the flag each run would connect the handler again
        // and every update would rewrite the list that many times over.
        if (gestor != nullptr && !_suscrito_orden) {
            gestor->orden_llegada_actualizado.connect(*this, &FotoFinish::_al_actualizar_orden);
            _suscrito_orden = true;
        }
    }
    if (ui::Button* cerrar = _boton_.get()) {
        cerrar->set_size({ANCHO_CERRAR, ALTO_CERRAR});
        cerrar->set_position(d.cerrar_posicion);
    }
    if (ui::Button* alejar = _boton_alejar_.get()) {
        alejar->set_size(d.zoom_tamano);
        alejar->set_position(d.alejar_posicion);
    }
    if (ui::Button* acercar = _boton_acercar_.get()) {
        acercar->set_size(d.zoom_tamano);
        acercar->set_position(d.acercar_posicion);
    }
}

// _cartel_mostrado stays true, so _process does not bring the panel back. The signal goes out
// last, when the foreign buttons have been moved and the panel is already hidden.
void FotoFinish::_cerrar() {
    ui::Panel* panel = _panel_.get();
    if (panel == nullptr) {
        return;
    }
    _devolver_botones();
    panel->hide();
    cartel_cerrado.emit();
}

// The director hangs JUGAR OTRA VEZ and REINICIAR under the panel; hiding the panel with them
// inside would leave the player with no way on, so they come out onto this layer first, at the
// same place on screen, kept inside it and shown.
void FotoFinish::_devolver_botones() {
    // Not tested for null: _cerrar has already done so, and another caller would have to do the
    // same.
    ui::Panel* panel = _panel_.get();
    const std::vector<engine::ObjectId> propios = {_titulo_.id(), _marco_.id(), _boton_.id(),
                                                   _boton_acercar_.id(), _boton_alejar_.id()};
    // Collected first and moved afterwards, because reparent changes the panel's list of children,
    // which must not happen while the loop walks it.
    std::vector<ui::Control*> ajenos;
    for (const auto& hijo : panel->children()) {
        auto* control = dynamic_cast<ui::Control*>(hijo.get());
        if (control != nullptr && !hijo->is_queued_for_deletion() &&
            std::find(propios.begin(), propios.end(), hijo->id()) == propios.end()) {
            ajenos.push_back(control);
        }
    }
    const Vector2 pantalla = ui::visible_canvas_size(*this);
    for (ui::Control* control : ajenos) {
        // Read before reparent, since the position depends on the parent. Once the control hangs
        // from this layer, the screen position can be set directly.
        const Vector2 lugar = control->get_global_position();
        const Vector2 tamano = control->get_size();
        control->reparent(*this);
        // Keeps a margin of 8: a control 200 wide on a screen of 800 may start at 592 at most. The
        // inner max keeps the bounds in order when the control is wider than the screen, which
        // then starts at 8.
        const float x = std::clamp(lugar.x, 8.0f, std::max(8.0f, pantalla.x - tamano.x - 8.0f));
        const float y = std::clamp(lugar.y, 8.0f, std::max(8.0f, pantalla.y - tamano.y - 8.0f));
        control->set_position({x, y});
        control->show();
    }
    if (!ajenos.empty()) {
        _log("botones del final fuera del cartel: " + std::to_string(ajenos.size()));
    }
}

// ---- Zoom and pan -------------------------------------------------------------------------------

void FotoFinish::_zoom_a(double z, const Vector2& pivote) {
    ui::Control* marco = _marco_.get();
    ui::Control* foto = _foto_.get();
    if (!usar_zoom || marco == nullptr || foto == nullptr) {
        return;
    }
    // Starts from where the control really is, so a position set directly on it is not overwritten
    // with an older one.
    _vista.posicion = foto->get_position();
    if (zoom_a(_vista, z, pivote, marco->get_size(), zoom_maximo)) {
        foto->set_position(_vista.posicion);
        foto->set_scale({static_cast<float>(_vista.zoom), static_cast<float>(_vista.zoom)});
    }
}

void FotoFinish::_acercar() {
    ui::ColorRect* raya = _raya_.get();
    ui::Control* marco = _marco_.get();
    if (raya == nullptr || marco == nullptr) {
        return;
    }
    // Steps multiply, so each click looks equally strong: with a step of 1.5 the zoom goes 1, 1.5,
    // 2.25. The stripe control is needed as the pivot even when it is not visible.
    _zoom_a(_vista.zoom * paso_zoom, pivote_botones(_vista, raya->get_position().x,
                                                    raya->get_size().x, marco->get_size()));
}

void FotoFinish::_alejar() {
    ui::ColorRect* raya = _raya_.get();
    ui::Control* marco = _marco_.get();
    if (raya == nullptr || marco == nullptr) {
        return;
    }
    // Dividing at zoom 1 asks for less than 1; zoom_a raises it back to 1 and reports no change.
    _zoom_a(_vista.zoom / paso_zoom, pivote_botones(_vista, raya->get_position().x,
                                                    raya->get_size().x, marco->get_size()));
}

bool FotoFinish::_entrada_marco(const engine::InputEvent& e) {
    using T = engine::InputEvent::Type;
    if (!usar_zoom) {
        return false;
    }
    if (e.type == T::MouseButton && e.pressed) {
        if (e.button == engine::mouse::WheelUp) {
            // The wheel zooms about the pointer, so the detail under it stays put, unlike the
            // buttons, which zoom about the stripe.
            _zoom_a(_vista.zoom * paso_zoom, e.position);
            return true;
        }
        if (e.button == engine::mouse::WheelDown) {
            _zoom_a(_vista.zoom / paso_zoom, e.position);
            return true;
        }
        if (e.button == engine::mouse::Left) {
            if (e.double_click) {
                // Back to the whole picture: at zoom 1 the permitted range is just 0, so the
                // position returns to the corner whatever the pivot.
                _zoom_a(1.0, e.position);
                // The first click of the pair began a drag; clearing it keeps the following motion
                // from being taken as one.
                _arrastrando = false;
            } else {
                _arrastrando = true;
            }
            return true;
        }
    }
    if (e.type == T::MouseButton && !e.pressed && e.button == engine::mouse::Left) {
        _arrastrando = false;
        return true;
    }
    // At zoom 1 there is nothing to pan, so the motion is reported as unused even while the button
    // is held.
    if (e.type == T::MouseMotion && _arrastrando && _vista.zoom > 1.0) {
        ui::Control* marco = _marco_.get();
        ui::Control* foto = _foto_.get();
        if (marco != nullptr && foto != nullptr) {
            _vista.posicion = foto->get_position();
            // Works on the relative motion of each event, and the limited position is written
            // back, so movement past the edge is dropped and does not build up.
            arrastrar(_vista, e.relative, marco->get_size());
            foto->set_position(_vista.posicion);
        }
        return true;
    }
    return false;
}

}  // namespace zrv
