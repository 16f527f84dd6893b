/*
 * Prepares the judge model's materials once in _ready, then follows the gate from _process,
 * copying its visibility to the podium and starting the bell animation when tocar_timbre says so.
 * The constructor's flag picks between two ways of dressing the model: the variant swaps in the
 * texture from textura_juez, while the ordinary judge changes clothes only on a sand track. Gate
 * state is polled by node path and property name, so renaming either in the scene or the gate
 * breaks the link.
 */
#include "start_finish/Juez_Partida.h"

#include "race/ConfiguracionCarrera.h"
#include "start_finish/UbicacionPodio.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/StandardMaterial3D.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/AnimationPlayer.h"
#include "engine/scene3d/MeshInstance3D.h"

#include <functional>

namespace zrv {

namespace {

constexpr const char* TAG = "Juez";

// Depth first, each mesh ahead of its own descendants; n itself is not tested, only what hangs
// below it.
void mallas_en_orden(engine::Node& n, std::vector<engine::MeshInstance3D*>& salida) {
    for (const auto& hijo : n.children()) {
        if (auto* m = dynamic_cast<engine::MeshInstance3D*>(hijo.get())) {
            salida.push_back(m);
        }
        mallas_en_orden(*hijo, salida);
    }
}

}  // namespace

void Juez_Partida::bind_class(engine::ClassInfo<Juez_Partida>& c) {
    using J = Juez_Partida;
    c.tunable("segundos_antes_de_largar", &J::segundos_antes_de_largar);
    c.tunable("velocidad_animacion", &J::velocidad_animacion);
    c.tunable("sin_sombreado", &J::sin_sombreado);
    c.tunable("traje_arena", &J::traje_arena);
    c.tunable("color_faldon_arena", &J::color_faldon_arena);
    c.tunable("color_cinta_arena", &J::color_cinta_arena);
    c.tunable("textura_juez", &J::textura_juez);
    // Given a getter and a null setter: the flag is published for reading, not for tuning.
    c.property("_ya_toco", engine::Variant::Type::Bool,
               [](const J& j) { return engine::Variant(j._ya_toco); }, nullptr);
}

Juez_Partida::Juez_Partida(bool variante_textura)
    : engine::Node3D("Juez"), _variante_textura(variante_textura) {}

void Juez_Partida::_ready() {
    engine::log_info(TAG, "listo");
    _preparar_materiales();
}

// Works on per-surface overrides, so it must run when the model's meshes are already below this
// node; meshes added later keep their own materials.
void Juez_Partida::_preparar_materiales() {
    engine::ResourceLoader& recursos = tree().resources();
    std::shared_ptr<engine::Texture> textura_variante;
    if (_variante_textura && !textura_juez.empty()) {
        if (recursos.exists(textura_juez)) {
            textura_variante = recursos.load_as<engine::Texture>(textura_juez);
        }
        if (!textura_variante) {
            // Reached when the file is absent and also when it does not load as a texture; the
            // model then keeps its own textures.
            engine::log_info(TAG, "AVISO: no encontre la textura " + textura_juez);
        }
    }
    // Without the configuration node the track counts as not sand.
    bool arena = false;
    if (auto* config = get_node_as<ConfiguracionCarrera>("/root/ConfiguracionCarrera")) {
        arena = config->pista_arena;
    }
    std::shared_ptr<engine::Texture> traje;
    if (!_variante_textura && arena && !traje_arena.empty() && recursos.exists(traje_arena)) {
        traje = recursos.load_as<engine::Texture>(traje_arena);
    }

    std::vector<engine::MeshInstance3D*> mallas;
    mallas_en_orden(*this, mallas);
    for (engine::MeshInstance3D* malla : mallas) {
        for (size_t s = 0; s < malla->surface_count(); ++s) {
            // An override already set on the node wins over the mesh's own material, as it does
            // when drawing. A surface with neither is skipped.
            std::shared_ptr<engine::Material> original = malla->surface_override_material(s);
            if (!original && malla->mesh()) {
                original = malla->mesh()->surface_material(s);
            }
            if (!original) {
                continue;
            }
            // A private copy: the shared model resources stay as loaded.
            std::shared_ptr<engine::Material> copia = original->duplicate();
            if (auto* m = dynamic_cast<engine::StandardMaterial3D*>(copia.get())) {
                m->unshaded = sin_sombreado;
                const std::string& nombre = m->resource_name();
                if (_variante_textura) {
                    // Only textures embedded in the model are replaced; a surface with a plain
                    // colour or an external texture stays as it is.
                    if (textura_variante && m->albedo_texture && m->albedo_texture->embedded) {
                        m->albedo_texture = textura_variante;
                    }
                } else if (arena) {
                    // Surfaces are recognised by material name, so the model must keep these
                    // names. If the suit texture did not load, the suit keeps its own, and a
                    // colour that does not parse leaves the surface's present one.
                    if (nombre == "Juez_Traje" && traje) {
                        m->albedo_texture = traje;
                    } else if (nombre == "Juez_Faldon") {
                        m->albedo_color = engine::Color::from_hex(color_faldon_arena).value_or(m->albedo_color);
                    } else if (nombre == "Juez_Cinta") {
                        m->albedo_color = engine::Color::from_hex(color_cinta_arena).value_or(m->albedo_color);
                    }
                }
            }
            // Other material types also get their copy as override, only without the changes
            // above.
            malla->set_surface_override_material(s, std::move(copia));
        }
    }
}

void Juez_Partida::_process(double delta) {
    // The gate is a sibling of this node's parent. While it is absent, neither visibility nor bell
    // is handled, and the lookup is repeated on the next call.
    engine::Node* gate = get_node_or_null("../../Gate");
    if (gate == nullptr) {
        return;
    }
    if (auto* gate3d = dynamic_cast<engine::Node3D*>(gate)) {
        // Visibility is set on the parent, so the whole podium hides and shows with the gate, the
        // judge included as its child.
        if (auto* podio = dynamic_cast<engine::Node3D*>(parent())) {
            if (podio->is_visible() != gate3d->is_visible()) {
                podio->set_visible(gate3d->is_visible());
            }
        }
    }
    const bool largaron = gate->get("_largaron").as_bool();
    const double conteo = gate->get("_conteo_restante").as_real();
    // The decision rests on whether the race has started, the seconds left in the countdown, the
    // lead time in segundos_antes_de_largar and whether the bell has already rung.
    if (tocar_timbre(largaron, conteo, segundos_antes_de_largar, _ya_toco)) {
        // The player named "AnimationPlayer" is preferred; failing that, the first one found by
        // type is used, which copes with a model that names it differently.
        if (auto* animador = dynamic_cast<engine::AnimationPlayer*>(find_child_by_name("AnimationPlayer"))) {
            animador->play("TocarTimbre", velocidad_animacion);
        } else if (auto* otro = find_child_of_type<engine::AnimationPlayer>()) {
            otro->play("TocarTimbre", velocidad_animacion);
        }
        engine::log_info(TAG, "toca el timbre");
    }
}

}  // namespace zrv
