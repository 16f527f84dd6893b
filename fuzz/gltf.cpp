// glTF models (binary .glb; JSON .gltf when the input starts with '{'), loaded and instanced.
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/resources/GltfScene.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::set_log_sink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const bool json = size > 0 && data[0] == '{';
    auto scene = engine::GltfScene::load(fuzz::as_file(json ? "modelo.gltf" : "modelo.glb", data, size));
    if (scene) {
        scene->instantiate();
    }
    return 0;
}
