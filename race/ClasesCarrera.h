// Registers the race core's classes under their script names, so scene files can name them,
// and adds its process-wide singletons in the order the rest of the game relies on
// (ConfiguracionCarrera before GestorNivel, which reads it when it starts).
#pragma once

namespace engine {
class Application;
}

namespace zrv {

void register_race_classes();  // safe to call more than once

// Adds ConfiguracionCarrera, GestorNivel, Puntero, Rematador and MedioFondo under /root.
void agregar_singletons_carrera(engine::Application& app);

}  // namespace zrv
