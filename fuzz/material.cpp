// Material files, through the resource loader as the saddle's is read.
#include "engine/app/GfxClasses.h"
#include "engine/core/Log.h"
#include "engine/resources/ResourceLoader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and reused by the later ones, with logging silenced.
    static engine::ResourceLoader* loader = [] {
        engine::set_log_sink([](engine::LogLevel, std::string_view) {});
        auto* l = new engine::ResourceLoader();
        l->add_root(fuzz::scratch());
        engine::register_gfx_resources(*l);
        return l;
    }();
    fuzz::as_file("Entrada.material", data, size);
    // Each input overwrites the same file, so a material cached under that name would hide the new
    // bytes.
    loader->clear_cache();
    loader->load("Entrada.material");
    return 0;
}
