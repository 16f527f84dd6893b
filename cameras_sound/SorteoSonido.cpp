/*
 * Helpers for choosing and loading sounds: paths are filtered to those that exist, one is drawn
 * while avoiding the previous pick, and the choice is stored under a key in the application's
 * metadata. Keeping it there, not in a node, lets the next scene's draw see it.
 */
#include "cameras_sound/SorteoSonido.h"

#include "engine/audio/AudioStream.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/SceneTree.h"
#include "engine/resources/ResourceLoader.h"

namespace zrv {

int sortear_sin_repetir(const std::vector<std::string>& opciones, const std::string& ultima,
                        engine::Random& azar) {
    if (opciones.empty()) {
        return -1;
    }
    std::vector<int> resto;
    bool quitada = false;
    for (int i = 0; i < static_cast<int>(opciones.size()); ++i) {
        // Drops at most one entry, and only when there are two or more, so resto is never empty
        // and the range below stays valid. For A, B, C with B drawn last, resto holds 0 and 2.
        if (!quitada && opciones.size() >= 2 && opciones[i] == ultima) {
            quitada = true;
            continue;
        }
        resto.push_back(i);
    }
    return resto[static_cast<std::size_t>(azar.randi_range(0, static_cast<int>(resto.size()) - 1))];
}

std::string sortear_y_recordar(engine::Application& app, const std::vector<std::string>& opciones,
                               const std::string& clave) {
    std::string ultima = app.get_meta(clave).as_string();
    int i = sortear_sin_repetir(opciones, ultima, app.random());
    // Nothing to draw from: the remembered pick is left as it was.
    if (i < 0) {
        return {};
    }
    app.set_meta(clave, engine::Variant(opciones[static_cast<std::size_t>(i)]));
    return opciones[static_cast<std::size_t>(i)];
}

std::vector<std::string> rutas_existentes(engine::SceneTree& tree,
                                          const std::vector<std::string>& rutas) {
    std::vector<std::string> out;
    for (const std::string& r : rutas) {
        if (!r.empty() && tree.resources().exists(r)) {
            out.push_back(r);
        }
    }
    return out;
}

std::shared_ptr<engine::AudioStream> cargar_sonido(engine::SceneTree& tree, const std::string& ruta) {
    // A missing file is an ordinary result here, so callers must be ready for null.
    if (ruta.empty() || !tree.resources().exists(ruta)) {
        return nullptr;
    }
    return tree.resources().load_as<engine::AudioStream>(ruta);
}

std::string nombre_de_archivo(const std::string& ruta) {
    auto p = ruta.find_last_of('/');
    return p == std::string::npos ? ruta : ruta.substr(p + 1);
}

}  // namespace zrv
