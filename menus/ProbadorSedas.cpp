/*
 * Shows a turning 3D copy of a model inside a small framed view, so that silks can be tried on its
 * rider. crear_contenedor makes the view and has to come first; crear then fills it with a
 * separate world, and borrar empties it again. procesar has to be called on each frame: it waits a
 * few frames, lets encuadrar measure the copy and aim the camera, and keeps the camera circling
 * through girar. Dragging changes the same angle that girar uses. The function given to vestir is
 * kept and applied again when a new copy is framed.
 */
#include "menus/ProbadorSedas.h"

#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "engine/render/SubViewport.h"
#include "engine/resources/AABB.h"
#include "engine/resources/ArrayMesh.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Skeleton3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/SubViewportContainer.h"
#include "engine/ui/VBoxContainer.h"

#include <cmath>
#include <deque>
#include <limits>
#include <optional>

namespace zrv {

namespace {

// Number of procesar calls before measuring: crear loads 6 into the counter and the sixth call
// frames the copy. The wait gives the model time to update before its boxes and bones are read.
constexpr int CUADROS_ANTES_DE_ENCUADRAR = 6;

// Coat materials and rein colours of the track model, shared with the copy path by path; the
// rider is left alone.
void copiar_pelaje(engine::Node3D& real, engine::Node3D& copia) {
    // The lambda receives itself as a parameter, since it cannot call itself by name.
    auto recorrer = [&](auto&& self, engine::Node& n) -> void {
        for (const auto& hijo : n.children()) {
            if (hijo->has_property("diseno_cuerpo")) {
                // Skips the whole subtree below the rider, not just this node.
                continue;
            }
            // The path from the real model's root finds the matching node in the copy. A node
            // without a match is left out, but its children are still visited.
            const std::string ruta = real.path_to(*hijo);
            engine::Node* otro = copia.get_node_or_null(ruta);
            auto* malla = dynamic_cast<engine::MeshInstance3D*>(hijo.get());
            auto* malla_copia = dynamic_cast<engine::MeshInstance3D*>(otro);
            if (malla != nullptr && malla_copia != nullptr && malla->mesh()) {
                malla_copia->set_material_override(malla->material_override());
                // Bounded by both surface counts, so meshes with different numbers of surfaces are
                // copied as far as they agree.
                for (std::size_t s = 0; s < malla->surface_count() && s < malla_copia->surface_count(); ++s) {
                    malla_copia->set_surface_override_material(s, malla->active_material(s));
                }
            }
            if (otro != nullptr && hijo->has_property("color_rienda") && otro->has_property("color_rienda")) {
                otro->set("color_rienda", hijo->get("color_rienda"));
            }
            self(self, *hijo);
        }
    };
    recorrer(recorrer, real);
}

}  // namespace

// Depth-first search for the first descendant that has diseno_cuerpo. The model passed in is not
// tested itself, and the result is null when there is none. The pointer does not own the node.
engine::Node* primer_jinete(engine::Node& modelo) {
    for (const auto& hijo : modelo.children()) {
        if (hijo->has_property("diseno_cuerpo")) {
            return hijo.get();
        }
        if (engine::Node* hondo = primer_jinete(*hijo)) {
            return hondo;
        }
    }
    return nullptr;
}

// The caller receives ownership of the column and places it in its interface. This object keeps
// just a Ref to the view inside, which crear needs later.
std::unique_ptr<engine::ui::Control> ProbadorSedas::crear_contenedor() {
    auto columna = std::make_unique<engine::ui::VBoxContainer>("Probador");
    columna->separation = 4;
    auto& marco = columna->add_child(std::make_unique<engine::ui::PanelContainer>("Marco"));
    auto estilo = engine::ui::StyleBoxFlat::make(color_fondo_probador);
    estilo->set_border_width_all(2);
    estilo->border_color = color_dorado;
    estilo->set_content_margin_all(2);
    marco.panel = estilo;
    marco.set_size_flags_horizontal(engine::ui::size_flags::ShrinkCenter);
    auto& vista = marco.add_child(std::make_unique<engine::ui::SubViewportContainer>("Vista"));
    vista.set_custom_minimum_size({static_cast<float>(ancho_probador), static_cast<float>(alto_probador)});
    vista.stretch = true;
    vista.mouse_filter = engine::ui::MouseFilter::Stop;
    // The callback captures this, so this object has to outlive the view.
    vista.input_target = [this](const engine::InputEvent& e) { tocar(e); };
    _contenedor = engine::Ref<engine::ui::SubViewportContainer>(vista);
    auto& rotulo = columna->add_child(std::make_unique<engine::ui::Label>("Rotulo", "ARRASTRA PARA GIRAR"));
    rotulo.set_font_size(12);
    rotulo.font_color = color_dorado;
    rotulo.horizontal_alignment = engine::ui::HorizontalAlignment::Center;
    return columna;
}

void ProbadorSedas::crear(engine::SceneTree& tree, const std::string& escena, engine::Node3D* real) {
    // Clearing first means that an empty scene name or a scene that cannot be used leaves an empty
    // view, not the previous model.
    borrar();
    engine::ui::SubViewportContainer* contenedor = _contenedor.get();
    if (contenedor == nullptr || escena.empty()) {
        return;
    }
    std::unique_ptr<engine::Node> instancia = tree.resources().instance(escena);
    auto* copia = dynamic_cast<engine::Node3D*>(instancia.get());
    if (copia == nullptr) {
        return;
    }
    // The cast has succeeded, so ownership passes from the Node pointer to a Node3D pointer. With
    // a failed cast, the return above lets the first pointer delete the instance.
    instancia.release();
    std::unique_ptr<engine::Node3D> propia(copia);

    auto& visor = contenedor->add_child(std::make_unique<engine::SubViewport>("Visor"));
    // A world of its own keeps these lights and this model out of the race, and the race out of
    // this view.
    visor.own_world_3d = true;
    visor.set_size({ancho_probador, alto_probador});
    visor.update_mode = engine::UpdateMode::Always;
    contenedor->viewport = visor.id();
    _visor = engine::Ref<engine::SubViewport>(visor);

    auto& raiz = visor.add_child(std::make_unique<engine::Node3D>("Mundo"));
    _raiz = engine::Ref<engine::Node3D>(raiz);
    auto& ambiente = raiz.add_child(std::make_unique<engine::WorldEnvironment>("Ambiente"));
    ambiente.environment->background_color = color_fondo_probador;
    ambiente.environment->ambient_light_color = engine::Color::hex("e6dccb");
    ambiente.environment->ambient_light_energy = 0.3f;
    ambiente.environment->tonemap_mode = engine::Tonemap::Filmic;
    auto& clave = raiz.add_child(std::make_unique<engine::DirectionalLight3D>("LuzClave"));
    clave.set_rotation_degrees({-45.0f, 35.0f, 0.0f});
    clave.light_energy = static_cast<float>(luz_probador);
    auto& relleno = raiz.add_child(std::make_unique<engine::DirectionalLight3D>("LuzRelleno"));
    relleno.set_rotation_degrees({-30.0f, -145.0f, 0.0f});
    relleno.light_energy = static_cast<float>(0.35 * luz_probador);

    // Fixed looks before the copy's rider ever updates: exactly the silks given, no whip, no resize.
    if (engine::Node* jinete = primer_jinete(*propia)) {
        jinete->set("colores_al_azar", false);
        jinete->set("latigo_automatico", false);
        if (jinete->has_property("tamano_al_azar")) {
            jinete->set("tamano_al_azar", false);
        }
    }
    engine::Node3D& puesta = raiz.add_child(std::move(propia));
    _probador = engine::Ref<engine::Node3D>(puesta);
    _probador_jinete = engine::Ref<engine::Node>(primer_jinete(puesta));
    // Matching by path makes sense just when both models come from the same scene file, so other
    // pairs keep the copy's own look.
    if (real != nullptr && !real->scene_file_path().empty() && real->scene_file_path() == puesta.scene_file_path()) {
        copiar_pelaje(*real, puesta);
    }

    auto& camara = raiz.add_child(std::make_unique<engine::Camera3D>("Camara"));
    camara.fov = 35.0f;
    camara.far = 500.0f;
    camara.make_current();
    _camara_probador = engine::Ref<engine::Camera3D>(camara);
    // Gives the camera a position straight away, from the centre and radius held so far; encuadrar
    // sets the measured ones later.
    girar(0.0);

    ++_turno_probador;
    // Ties the pending framing to this copy. borrar raises the turn and sets -1 here, so a framing
    // that was still waiting is dropped.
    _turno_encuadre = _turno_probador;
    _cuadros_espera = CUADROS_ANTES_DE_ENCUADRAR;
    _encuadrado = false;
}

// Queues the viewport and what it contains for deletion and clears the Refs. The container and the
// stored _vestir function survive, so crear can be called again and the next copy is dressed the
// same way.
void ProbadorSedas::borrar() {
    ++_turno_probador;
    _turno_encuadre = -1;
    if (engine::SubViewport* v = _visor.get()) {
        v->queue_free();
    }
    if (engine::ui::SubViewportContainer* c = _contenedor.get()) {
        c->viewport = 0;
    }
    _visor = {};
    _raiz = {};
    _probador = {};
    _probador_jinete = {};
    _camara_probador = {};
    _encuadrado = false;
}

void ProbadorSedas::procesar(double delta) {
    if (_turno_encuadre == _turno_probador && _turno_encuadre >= 0) {
        if (!_raiz || !_probador) {
            _turno_encuadre = -1;
        } else if (--_cuadros_espera <= 0) {
            // Cleared before framing, so it runs once per copy, even when encuadrar finds nothing
            // to measure.
            _turno_encuadre = -1;
            encuadrar();
        }
    }
    girar(delta);
}

void ProbadorSedas::encuadrar() {
    engine::Node3D* copia = _probador.get();
    if (copia == nullptr) {
        return;
    }
    // Measures the rider alone when there is one, so the view centres on the silks and not on the
    // whole model.
    engine::Node& medido = _probador_jinete ? *_probador_jinete.get() : static_cast<engine::Node&>(*copia);
    std::optional<engine::AABB> caja;
    auto medir = [&](auto&& self, engine::Node& n) -> void {
        for (const auto& hijo : n.children()) {
            auto* m = dynamic_cast<engine::MeshInstance3D*>(hijo.get());
            if (m != nullptr && m->mesh() && m->is_visible()) {
                const engine::AABB b = m->global_aabb();
                caja = caja ? caja->merged(b) : b;
            }
            self(self, *hijo);
        }
    };
    medir(medir, medido);
    // With no visible mesh there is no box; the camera keeps its earlier aim and _encuadrado stays
    // false.
    if (!caja) {
        return;
    }
    // Foot: the first skeleton with bones, breadth-first.
    engine::Vector3 pie = copia->global_position();
    std::deque<engine::Node*> cola{copia};
    while (!cola.empty()) {
        engine::Node* n = cola.front();
        cola.pop_front();
        auto* esq = dynamic_cast<engine::Skeleton3D*>(n);
        if (esq != nullptr && esq->get_bone_count() > 0) {
            engine::Vector3 suma{0.0f};
            float abajo = std::numeric_limits<float>::max();
            for (int b = 0; b < esq->get_bone_count(); ++b) {
                // Brings each bone into world space. The foot point takes the mean x and z of the
                // bones and the lowest y, so it lies under the middle of the skeleton; without a
                // skeleton it is the copy's own position.
                const engine::Vector3 p = (esq->global_transform() * esq->get_bone_global_pose(b)).origin;
                suma += p;
                abajo = std::min(abajo, p.y);
            }
            suma /= static_cast<float>(esq->get_bone_count());
            pie = {suma.x, abajo, suma.z};
            break;
        }
        for (const auto& h : n->children()) {
            cola.push_back(h.get());
        }
    }
    // Aims below the box's centre by a share of its height: with bajar_mira at 0.1 and a height of
    // 2, by 0.2.
    _centro_probador = caja->center() - engine::Vector3{0.0f, static_cast<float>(bajar_mira) * caja->size.y, 0.0f};
    // The full diagonal of the box, not half of it: a 1 x 2 x 2 box gives 3. The camera's
    // distance, its height and the floor's width all scale with it.
    _radio_probador = glm::length(caja->size);
    if (engine::Node3D* raiz = _raiz.get()) {
        // The floor is made here and not in crear because its width and position depend on the
        // measurements above.
        auto& piso = raiz->add_child(std::make_unique<engine::MeshInstance3D>("Piso"));
        piso.set_mesh(engine::primitives::cylinder(0.75 * _radio_probador, 0.2, 32));
        auto material = std::make_shared<engine::StandardMaterial3D>();
        material->albedo_color = color_piso_probador;
        piso.set_material_override(material);
        piso.set_global_position(pie - engine::Vector3{0.0f, 0.6f, 0.0f});
    }
    if (_vestir) {
        vestir(_vestir);
    }
    _angulo_probador = 200.0;
    _encuadrado = true;
    girar(0.0);
}

// Places the camera on a circle around the centre and points it there. A delta of 0 leaves the
// angle alone and just applies the current values.
void ProbadorSedas::girar(double delta) {
    engine::Camera3D* camara = _camara_probador.get();
    if (camara == nullptr) {
        return;
    }
    // The automatic turn rests while the user holds the view.
    if (!_arrastrando) {
        _angulo_probador += giro_por_segundo * delta;
    }
    // The angle is in degrees. At 200 degrees with a distance of 3.6, the camera stands about
    // -3.38 in x and -1.23 in z from the centre.
    const double a = _angulo_probador * engine::PI / 180.0;
    const double d = _radio_probador * distancia_camara;
    const engine::Vector3 pos = _centro_probador + engine::Vector3{static_cast<float>(std::cos(a) * d),
                                                                   static_cast<float>(_radio_probador * altura_camara),
                                                                   static_cast<float>(std::sin(a) * d)};
    camara->look_at_from_position(pos, _centro_probador, {0.0f, 1.0f, 0.0f});
}

// Changes state alone; the camera moves at the next girar. Mouse motion counts just while a button
// is held, whereas a touch drag implies contact. Each unit of horizontal movement is 0.6 degrees,
// so 100 units turn the view by 60.
void ProbadorSedas::tocar(const engine::InputEvent& e) {
    using T = engine::InputEvent::Type;
    if (e.type == T::MouseButton || e.type == T::Touch) {
        _arrastrando = e.pressed;
    } else if ((e.type == T::MouseMotion && _arrastrando) || e.type == T::Drag) {
        _angulo_probador += 0.6 * e.relative.x;
    }
}

void ProbadorSedas::vestir(const std::function<void(engine::Node&)>& vestir_jinete) {
    // Stored even when there is no rider yet, so that encuadrar can apply it later; an empty
    // function clears it.
    _vestir = vestir_jinete;
    engine::Node* jinete = _probador_jinete.get();
    if (jinete != nullptr && vestir_jinete) {
        vestir_jinete(*jinete);
    }
}

}  // namespace zrv
