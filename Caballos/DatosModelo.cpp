/*
 * Climbs from a node towards the root until it meets a model file path, then loads the JSON stored
 * beside that model.
 */
#include "Caballos/DatosModelo.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"

namespace zrv {

std::shared_ptr<engine::JsonDocument> datos_del_modelo(const engine::Node& desde) {
    if (!desde.is_inside_tree()) {
        return nullptr;
    }
    auto es_glb = [](const std::string& r) { return r.size() >= 4 && r.compare(r.size() - 4, 4, ".glb") == 0; };
    engine::ResourceLoader& recursos = desde.tree().resources();
    for (const engine::Node* n = &desde; n != nullptr; n = n->parent()) {
        std::string ruta = n->scene_file_path();
        if (ruta.empty()) {
            continue;
        }
        // Only one level of "instance" is followed: a scene that instances another scene, not a
        // .glb, is passed over and the climb goes on.
        if (!es_glb(ruta)) {
            // A breed scene whose root instances the model file.
            const std::string archivo = recursos.resolve(ruta);
            auto escena = archivo.empty() ? nullptr : engine::JsonDocument::load(archivo);
            if (!escena || !escena->json.is_object() || !escena->json.contains("instance") ||
                !escena->json["instance"].is_string()) {
                continue;
            }
            ruta = escena->json["instance"].get<std::string>();
            if (!es_glb(ruta)) {
                continue;
            }
        }
        // "x/a.glb" loses its last four characters and becomes "x/a.datos.json".
        const std::string archivo = recursos.resolve(ruta.substr(0, ruta.size() - 4) + ".datos.json");
        if (archivo.empty()) {
            // The nearest model decides: if it has no data file, the search ends here and does not
            // borrow one from a model further up.
            return nullptr;
        }
        return engine::JsonDocument::load(archivo);
    }
    return nullptr;
}

}  // namespace zrv
