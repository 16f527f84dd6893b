#include "Arranque.h"

#include "Caballos/ClasesCaballos.h"
#include "cameras_sound/CamerasSoundClasses.h"
#include "director/ClasesDirector.h"
#include "engine/app/CoreClasses.h"
#include "engine/app/GfxClasses.h"
#include "engine/audio/AudioClasses.h"
#include "engine/core/Application.h"
#include "engine/core/ClassInfo.h"
#include "engine/ui/UiClasses.h"
#include "engine/ui/UiSystem.h"
#include "menus/MenusClasses.h"
#include "online/ClasesOnline.h"
#include "race/ClasesCarrera.h"
#include "scenery/trackside/ClasesEscenografia.h"
#include "scenery/venue/ClasesVenue.h"
#include "start_finish/ClasesSalidaMeta.h"

#include <memory>

namespace zrv {

void registrar_clases() {
    engine::register_core_classes();
    engine::register_gfx_classes();
    engine::register_ui_classes();
    engine::register_audio_classes();
    register_race_classes();
    register_caballos_classes();
    register_director_classes();
    register_start_finish_classes();
    register_cameras_sound_classes();
    register_menus_classes();
    register_online_classes();
    register_trackside_classes();
    register_venue_classes();
}

void preparar_aplicacion(engine::Application& app) {
    engine::register_gfx_resources(app.resources());
    engine::register_audio_resources(app.resources());
    engine::ui::UiSystem::install(app.tree());
    registrar_acciones_director(app.input());
}

// The process-wide nodes, in the order they must be ready before the first scene: the race's
// five first, then the rest. A class whose subsystem is not built yet is stood in for by a plain
// node of that name.
void crear_singletons(engine::Application& app) {
    agregar_singletons_carrera(app);
    static const char* const resto[] = {"ControlVolumen", "DesafioMultijugador", "SonidoBotones",
                                        "GestorCuentas"};
    for (const char* nombre : resto) {
        std::unique_ptr<engine::Object> hecho = engine::ClassDB::instance().create(nombre);
        std::unique_ptr<engine::Node> nodo;
        if (auto* n = dynamic_cast<engine::Node*>(hecho.get())) {
            hecho.release();
            nodo.reset(n);
        } else {
            nodo = std::make_unique<engine::Node>();
        }
        nodo->set_name(nombre);
        app.add_singleton(std::move(nodo));
    }
}

}  // namespace zrv
