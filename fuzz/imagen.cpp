// Pictures (PNG and JPEG) from memory, as models embed them and the loader reads them.
#include "engine/core/Log.h"
#include "engine/resources/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::set_log_sink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    auto image = engine::Image::load_from_memory(data, size, "fuzz");
    if (image && !image->is_empty()) {
        image->get_pixel(image->width() - 1, image->height() - 1);
    }
    return 0;
}
