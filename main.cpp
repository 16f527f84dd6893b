// ZORVENTA: registers the classes, creates the process-wide nodes, loads the race scene, runs.
#include "engine/app/CoreClasses.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The process-wide nodes, in the order they must be ready before the first scene. A class
// whose subsystem is not built yet is stood in for by a plain node of that name.
const char* const SINGLETONS[] = {"ConfiguracionCarrera", "GestorNivel", "Puntero", "Rematador",
                                  "MedioFondo", "ControlVolumen", "DesafioMultijugador",
                                  "SonidoBotones", "GestorCuentas"};

void add_singletons(engine::Application& app) {
    for (const char* name : SINGLETONS) {
        std::unique_ptr<engine::Object> made = engine::ClassDB::instance().create(name);
        std::unique_ptr<engine::Node> node;
        if (auto* n = dynamic_cast<engine::Node*>(made.get())) {
            made.release();
            node.reset(n);
        } else {
            node = std::make_unique<engine::Node>();
        }
        node->set_name(name);
        app.add_singleton(std::move(node));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        return 2;
    }
    engine::register_core_classes();
    engine::Application app;
    add_singletons(app);
    app.start(options.scene);
    engine::HeadlessDriver driver(app);
    long frames = options.frames < 0 ? 600 : options.frames;
    driver.step(static_cast<int>(frames));
    return 0;
}
