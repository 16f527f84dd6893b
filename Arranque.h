// The boot shared by the game and the whole-game tests: every class registered by name, the
// resource importers, and the process-wide nodes created in the order the race relies on.
#pragma once

namespace engine {
class Application;
}

namespace zrv {

void registrar_clases();                       // safe to call more than once
void preparar_aplicacion(engine::Application& app);  // importers, UI, audio (null when headless)
void crear_singletons(engine::Application& app);

}  // namespace zrv
