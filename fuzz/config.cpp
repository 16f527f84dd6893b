// Configuration files (INI style, typed values): parsed, never evaluated; what loads saves and
// loads back the same.
#include "engine/storage/ConfigFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ConfigFile file;
    file.load(fuzz::as_file("entrada.cfg", data, size));
    // Whatever loaded must come back the same after a save: the text it saves reads back into
    // the same sections, keys and values.
    const std::string saved = file.to_text();
    engine::ConfigFile again;
    again.parse(saved);
    if (again.to_text() != saved) {
        __builtin_trap();
    }
    return 0;
}
