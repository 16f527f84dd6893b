/*
 * Copies chosen settings from up to two files onto a node's properties, by name. The files are
 * read in turn and set the same properties, so the later one wins wherever both hold a key.
 */
#include "online/ArchivoServicios.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/storage/ConfigFile.h"

namespace zrv {

void leer_servicios(engine::Node& nodo, const std::string& seccion,
                    std::initializer_list<const char*> claves, const char* etiqueta) {
    engine::SceneTree& arbol = nodo.tree();
    // The order decides who wins: putting the player's path first would let the shipped values
    // overwrite it.
    const std::string rutas[] = {arbol.resources().resolve(ARCHIVO_SERVICIOS),
                                 arbol.app().user_path(ARCHIVO_SERVICIOS)};
    for (const std::string& ruta : rutas) {
        if (ruta.empty()) {
            continue;
        }
        engine::ConfigFile archivo;
        const engine::LoadResult r = archivo.load(ruta);
        // A missing file is normal and passes without a warning.
        if (r == engine::LoadResult::Missing) {
            continue;
        }
        if (r == engine::LoadResult::Unreadable) {
            engine::log_warn(etiqueta, ruta + " could not be read, skipped");
            continue;
        }
        for (const char* clave : claves) {
            // An absent key leaves the property alone, keeping its default or the first file's
            // value.
            if (!archivo.has_section_key(seccion, clave)) {
                continue;
            }
            if (!nodo.set(clave, archivo.get_value(seccion, clave))) {
                engine::log_warn(etiqueta, ruta + ": [" + seccion + "] " + clave +
                                               " has the wrong type, left out");
            }
        }
    }
}

}  // namespace zrv
