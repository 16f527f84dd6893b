// ZORVENTA: registers the classes, creates the process-wide nodes, loads the race scene, runs.
#include "engine/app/CoreClasses.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        return 2;
    }
    engine::register_core_classes();
    engine::Application app;
    app.start(options.scene);
    engine::HeadlessDriver driver(app);
    long frames = options.frames < 0 ? 600 : options.frames;
    driver.step(static_cast<int>(frames));
    return 0;
}
