// ZORVENTA: registers the classes, creates the process-wide nodes, loads the race scene, runs.
#include "Arranque.h"

#include "engine/app/HeadlessDriver.h"
#include "engine/app/WindowDriver.h"
#include "engine/audio/AudioServer.h"
#include "engine/core/Application.h"
#include "engine/render/NullRenderer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Options {
    bool headless = false;
    long frames = -1;  // -1: until the window closes
    std::string scene = "PistaDeCarrera";
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames" && i + 1 < argc) {
            o.frames = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--scene" && i + 1 < argc) {
            o.scene = argv[++i];
        } else {
            std::fprintf(stderr, "usage: zorventa [--headless] [--frames N] [--scene PATH]\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        return 2;
    }
    zrv::registrar_clases();
    engine::Application app;
    zrv::preparar_aplicacion(app);
    if (options.headless) {
        app.tree().set_service<engine::Renderer>(std::make_shared<engine::NullRenderer>());
        zrv::crear_singletons(app);
        app.start(options.scene);
        engine::HeadlessDriver driver(app);
        driver.step(static_cast<int>(options.frames < 0 ? 600 : options.frames));
        return 0;
    }
    engine::WindowDriver window(app);
    // The settings window switches the picture quality through it; main owns it.
    app.tree().set_service<engine::WindowDriver>(
        std::shared_ptr<engine::WindowDriver>(&window, [](engine::WindowDriver*) {}));
    engine::WindowOptions window_options;
    window_options.vsync = true;
    if (!window.open(window_options)) {
        std::fprintf(stderr, "zorventa: %s (try --headless)\n", window.window().error().c_str());
        return 1;
    }
    engine::AudioServer::install(app.tree(), engine::AudioServer::open_output());
    zrv::crear_singletons(app);
    app.start(options.scene);
    window.run(options.frames);
    return 0;
}
