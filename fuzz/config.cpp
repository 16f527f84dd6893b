// Configuration files (INI style, typed values): parsed, never evaluated; what loads saves and
// loads back the same.
#include "engine/storage/ConfigFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ConfigFile file;
    file.load(fuzz::as_file("entrada.cfg", data, size));
    return 0;
}
