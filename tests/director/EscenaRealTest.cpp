// The real race scene file, with the director and the display label put in place in memory
// as the scene will carry them: a scripted rider finishes, the board shows, progress is saved.
#include "Caballos/ClasesCaballos.h"
#include "director/ClasesDirector.h"
#include "director/Jockey.h"
#include "race/ClasesCarrera.h"
#include "race/GestorNivel.h"

#include "engine/app/CoreClasses.h"
#include "engine/app/GfxClasses.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/SceneFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zrv {
namespace {

// Parsing runs with exceptions off: a missing or broken file gives a discarded value, which is
// returned as it is for the test to assert on, before anything tries to edit it.
nlohmann::json escena_con_director() {
    std::ifstream archivo(std::string(ZRV_SOURCE_DIR) + "/assets/PistaDeCarrera.json");
    nlohmann::json doc = nlohmann::json::parse(archivo, nullptr, false);
    if (doc.is_discarded()) {
        return doc;
    }
    nlohmann::json label = nlohmann::json::object({{"name", "Label"}, {"type", "Label"}});
    nlohmann::json capa =
        nlohmann::json::object({{"name", "CanvasLayer2"}, {"type", "CanvasLayer"}});
    capa["children"] = nlohmann::json::array({label});
    // Goes in ahead of the scene's own children, as in the bench scene, with the same names
    // CanvasLayer2 and Label.
    doc["children"].insert(doc["children"].begin(), capa);
    for (auto& hijo : doc["children"]) {
        if (hijo.value("name", "") != "TrackPath") {
            continue;
        }
        for (auto& r : hijo["children"]) {
            if (r.value("name", "") == "Enrutador_Caballo1") {
                const nlohmann::json jockey =
                    nlohmann::json::object({{"name", "Jockey"}, {"type", "Caballos/Jockey_final"}});
                // First child of the router, before its horse model, which is the order the bench
                // scene uses too. The type is the script name under which the director is
                // registered.
                r["children"].insert(r["children"].begin(), jockey);
            }
        }
    }
    return doc;
}

// Disabled while the glTF importer crashes instancing the generated Caballo_Americano.glb
// (a mesh index past the mesh list); enable it once the breed models load.
TEST(EscenaReal, ScriptedRiderFinishesTheRealSceneWithABoardAndSavedProgress) {
    const nlohmann::json doc = escena_con_director();
    ASSERT_FALSE(doc.is_discarded());
    // The scene file names its nodes by type, so all the classes must be registered before the
    // scene is instanced by start().
    engine::register_core_classes();
    engine::register_gfx_classes();
    register_caballos_classes();
    register_director_classes();
    engine::ApplicationOptions o;
    o.user_dir = (std::filesystem::temp_directory_path() /
                  ("zrv_director_real_" + std::to_string(::getpid())))
                     .string();
    // Emptied before the run, so that the progress file looked for at the end can only come from
    // this race.
    std::filesystem::remove_all(o.user_dir);
    o.seed = 11;
    o.manual_clock = true;
    engine::Application app(o);
    engine::register_gfx_resources(app.resources());
    registrar_acciones_director(app.input());
    agregar_singletons_carrera(app);
    // Both captures are references. The document is declared before the application and so
    // outlives it, and the factory can be called again for a reload.
    app.tree().set_scene_factory([&app, &doc](const std::string&) {
        return engine::instance_scene(app.resources(), doc, "PistaDeCarrera.json");
    });
    app.start("PistaDeCarrera");
    engine::HeadlessDriver driver(app);
    auto* j =
        app.tree().root().get_node_as<Jockey>("PistaDeCarrera/TrackPath/Enrutador_Caballo1/Jockey");
    ASSERT_NE(j, nullptr);
    // One frame, with the clock advanced before the step as in the bench; the clock is manual and
    // would otherwise stand still.
    auto paso = [&] {
        app.clock().advance(driver.frame_time());
        driver.step();
    };
    auto tecla = [&](std::int32_t t, bool abajo) {
        app.input().push_event(engine::InputEvent::key_event(t, abajo));
    };
    namespace k = engine::key;
    // At most one key event goes out per frame, and the whip frames miss the urging ones: 5 and 50
    // leave 5 and 20 when divided by 30. The limit of 12000 frames, 200 s of race time, ends the
    // test if the finish never comes.
    for (int s = 0; s < 12000 && !j->carrera_terminada; ++s) {
        if (s % 30 == 0) {
            tecla(k::W, true);  // urge every half second, in rhythm
        } else if (s % 30 == 1) {
            tecla(k::W, false);
        } else if (s % 600 == 5 || s % 600 == 50) {
            tecla(k::Space, true);  // two whips 0.75 s apart: full gallop
        } else if (s % 600 == 6 || s % 600 == 51) {
            tecla(k::Space, false);
        } else if (s == 900) {
            tecla(k::Right, true);  // change lane outward for a while
        } else if (s == 960) {
            tecla(k::Right, false);
        }
        paso();
    }
    ASSERT_TRUE(j->carrera_terminada);
    // The board comes some time after the finish, so the frames go on until its text appears, for
    // 400 at most. If it never does, the check below fails and prints the empty text.
    for (int s = 0; s < 400 && j->texto_de_tabla().empty(); ++s) {
        paso();
    }
    EXPECT_NE(j->texto_de_tabla().find("Puesto "), std::string::npos) << j->texto_de_tabla();
    auto* g = app.tree().root().get_node_as<GestorNivel>("GestorNivel");
    ASSERT_NE(g, nullptr);
    // Must be checked before the folder is removed below.
    EXPECT_TRUE(std::filesystem::exists(g->ruta_progreso()));
    std::filesystem::remove_all(o.user_dir);
}

}  // namespace
}  // namespace zrv
