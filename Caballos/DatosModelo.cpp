#include "Caballos/DatosModelo.h"

#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"

namespace zrv {

std::shared_ptr<engine::JsonDocument> datos_del_modelo(const engine::Node& desde) {
    if (!desde.is_inside_tree()) {
        return nullptr;
    }
    for (const engine::Node* n = &desde; n != nullptr; n = n->parent()) {
        const std::string& ruta = n->scene_file_path();
        if (ruta.size() < 4 || ruta.compare(ruta.size() - 4, 4, ".glb") != 0) {
            continue;
        }
        const std::string archivo =
            desde.tree().resources().resolve(ruta.substr(0, ruta.size() - 4) + ".datos.json");
        if (archivo.empty()) {
            return nullptr;
        }
        return engine::JsonDocument::load(archivo);
    }
    return nullptr;
}

}  // namespace zrv
