// ZORVENTA: reads the command line, registers the classes, creates the process-wide nodes,
// loads the race scene, runs. Exit codes: 0 done, 1 the game could not run (no display, no GL
// context, a scene that does not load, a picture not written), 2 a command line refused.
#include "Arranque.h"
#include "OpcionesPrograma.h"

#include "cameras_sound/CamaraEnfocarTodo.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/app/WindowDriver.h"
#include "engine/audio/AudioServer.h"
#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SubViewport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool escena_cargada(engine::Application& app, const std::string& escena) {
    if (app.tree().current_scene() != nullptr) {
        return true;
    }
    std::fprintf(stderr, "zorventa: could not load the scene '%s'\n", escena.c_str());
    return false;
}

// The whole scene from straight above through the framing camera, in a view of its own so the
// menus stay out of the picture.
int escribir_vista_general(engine::Application& app, engine::WindowDriver& ventana,
                           const std::string& archivo) {
    engine::Node* escena = app.tree().current_scene();
    auto vista = std::make_unique<engine::SubViewport>("VistaGeneral");
    vista->set_size({1280, 720});
    vista->update_mode = engine::UpdateMode::Once;
    auto& camara = vista->add_child(std::make_unique<zrv::CamaraEnfocarTodo>());
    auto& v = escena->add_child(std::move(vista));
    camara.make_current();
    if (!camara.enfocar()) {
        std::fprintf(stderr, "zorventa: nothing in the scene to frame\n");
        return 1;
    }
    ventana.step();
    const engine::Image foto = engine::capture(v);
    if (foto.is_empty() || !foto.save_png(archivo)) {
        std::fprintf(stderr, "zorventa: could not write the picture '%s'\n", archivo.c_str());
        return 1;
    }
    std::printf("zorventa: the scene from above is in %s\n", archivo.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const zrv::LecturaOpciones lectura =
        zrv::leer_opciones(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!lectura.opciones) {
        std::fprintf(stderr, "zorventa: %s\n%s", lectura.error.c_str(), zrv::USO_PROGRAMA);
        return 2;
    }
    const zrv::OpcionesPrograma& opciones = *lectura.opciones;
    if (opciones.ayuda) {
        std::fputs(zrv::USO_PROGRAMA, stdout);
        return 0;
    }
    zrv::registrar_clases();
    engine::Application app;
    zrv::preparar_aplicacion(app);
    if (opciones.sin_ventana) {
        app.tree().set_service<engine::Renderer>(std::make_shared<engine::NullRenderer>());
        zrv::crear_singletons(app);
        app.start(opciones.escena);
        if (!escena_cargada(app, opciones.escena)) {
            return 1;
        }
        engine::HeadlessDriver driver(app);
        driver.step(static_cast<int>(opciones.cuadros < 0 ? 600 : opciones.cuadros));
        return 0;
    }
    engine::WindowDriver window(app);
    // The settings window switches the picture quality through it; main owns it.
    app.tree().set_service<engine::WindowDriver>(
        std::shared_ptr<engine::WindowDriver>(&window, [](engine::WindowDriver*) {}));
    engine::WindowOptions window_options;
    window_options.vsync = true;
    // A picture needs no screen: only the game itself refuses to run unseen.
    window_options.require_display = opciones.vista_general.empty();
    if (!window.open(window_options)) {
        if (window.window().no_display()) {
            std::fprintf(stderr,
                         "zorventa: no display found; run with --headless to play without a "
                         "window\n");
        } else {
            std::fprintf(stderr, "zorventa: %s (try --headless)\n", window.window().error().c_str());
        }
        return 1;
    }
    engine::AudioServer::install(app.tree(), engine::AudioServer::open_output());
    zrv::crear_singletons(app);
    app.start(opciones.escena);
    if (!escena_cargada(app, opciones.escena)) {
        return 1;
    }
    if (!opciones.vista_general.empty()) {
        // The builders raise the scenery at the end of the first frame.
        window.run(opciones.cuadros < 0 ? 3 : opciones.cuadros);
        return escribir_vista_general(app, window, opciones.vista_general);
    }
    window.run(opciones.cuadros);
    return 0;
}
