// The game in an offscreen window, booted the way main() boots it (classes, importers, the window
// driver as the tree's service so the settings window applies the picture quality, the
// singletons, the race scene), for the benchmarks that measure what the player's window costs.
// Pictures go to $ZRV_BENCH_OUT (default: the current folder).
#pragma once

#include "Arranque.h"
#include "engine/app/WindowDriver.h"
#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/render/gl/GLRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

inline std::string salida(const std::string& archivo) {
    const char* dir = std::getenv("ZRV_BENCH_OUT");
    return (std::filesystem::path(dir != nullptr ? dir : ".") / archivo).string();
}

struct VentanaJuego {
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<engine::WindowDriver> ventana;
    glm::ivec2 tamano{1280, 720};

    // A fresh user folder each time, as a new player's; `reloj_manual` makes the game's clock
    // follow the frames (with a fixed frame time) instead of the wall.
    bool abrir(const std::string& etiqueta, bool reloj_manual = true) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        zrv::registrar_clases();
        engine::ApplicationOptions o;
        o.user_dir = (std::filesystem::temp_directory_path() / ("zrv_bench_" + etiqueta)).string();
        std::filesystem::remove_all(o.user_dir);
        o.seed = 7;
        o.manual_clock = reloj_manual;
        app = std::make_unique<engine::Application>(o);
        zrv::preparar_aplicacion(*app);
        ventana = std::make_unique<engine::WindowDriver>(*app);
        app->tree().set_service<engine::WindowDriver>(
            std::shared_ptr<engine::WindowDriver>(ventana.get(), [](engine::WindowDriver*) {}));
        engine::WindowOptions w;
        w.size = tamano;
        return ventana->open(w);
    }
    // False when the race scene did not load (its assets not found, say).
    bool arrancar() {
        zrv::crear_singletons(*app);
        app->start(ESCENA);
        return app->tree().current_scene() != nullptr;
    }
    static constexpr const char* ESCENA = "PistaDeCarrera";
    engine::SceneTree& tree() { return app->tree(); }
    engine::Node& escena() { return *app->tree().current_scene(); }
    engine::GLRenderer& renderer() { return *ventana->renderer(); }
    void dibujar() { renderer().render_frame(tree(), tamano); }
    void guardar(const std::string& archivo) {
        engine::capture(engine::main_viewport(tree())).save_png(salida(archivo));
    }
    ~VentanaJuego() {
        if (app) {
            app->tree().set_service<engine::WindowDriver>(nullptr);
        }
        ventana.reset();  // before the application it draws
        app.reset();
    }
};

}  // namespace bench
