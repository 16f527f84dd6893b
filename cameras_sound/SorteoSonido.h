// The sound draws that must not repeat the last one (start sound, race song, menu song): the
// previous pick is remembered in process-wide metadata, so it survives the scene reload.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Application;
class AudioStream;
class Random;
class SceneTree;
}  // namespace engine

namespace zrv {

// Index into `opciones` of the pick; with two or more options the first one equal to `ultima`
// is left out. -1 with no option.
int sortear_sin_repetir(const std::vector<std::string>& opciones, const std::string& ultima,
                        engine::Random& azar);

// Draws from `opciones` avoiding the path stored under `clave`, stores the pick there and
// returns it ("" with no option).
std::string sortear_y_recordar(engine::Application& app, const std::vector<std::string>& opciones,
                               const std::string& clave);

// The non-empty paths that name an existing resource, in order.
std::vector<std::string> rutas_existentes(engine::SceneTree& tree,
                                          const std::vector<std::string>& rutas);

// A sound resource by path; null when it does not exist or does not load.
std::shared_ptr<engine::AudioStream> cargar_sonido(engine::SceneTree& tree, const std::string& ruta);

// "Sonidos/clic.ogg" -> "clic.ogg".
std::string nombre_de_archivo(const std::string& ruta);

}  // namespace zrv
