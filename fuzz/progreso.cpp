// The level progress file progreso_zrv.cfg, read by the race manager as the game reads it at
// start: a small tree with the manager in it, the input written as the player's file.
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"
#include "race/GestorNivel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static zrv::GestorNivel* gestor = [] {
        engine::set_log_sink([](engine::LogLevel, std::string_view) {});
        engine::ApplicationOptions o;
        o.user_dir = fuzz::scratch();
        o.seed = 1;
        o.manual_clock = true;
        auto* app = new engine::Application(o);
        auto& g = app->tree().root().add_child(std::make_unique<zrv::GestorNivel>());
        return &g;
    }();
    fuzz::as_file(zrv::GestorNivel::ARCHIVO_PROGRESO, data, size);
    gestor->cargar_progreso_de_distancia();
    gestor->obtener_progreso();
    return 0;
}
