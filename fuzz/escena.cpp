// Scene files: the JSON node trees the game is laid out in, instanced with every engine class
// registered. The input is the scene "Entrada.json"; it may instance itself.
#include "engine/app/GfxClasses.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/SceneFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::ResourceLoader* loader = [] {
        engine::set_log_sink([](engine::LogLevel, std::string_view) {});
        engine::register_gfx_classes();
        auto* l = new engine::ResourceLoader();
        l->add_root(fuzz::scratch());
        engine::register_gfx_resources(*l);
        engine::register_scene_files(*l);
        return l;
    }();
    fuzz::as_file("Entrada.json", data, size);
    loader->clear_cache();
    loader->instance("Entrada");
    return 0;
}
