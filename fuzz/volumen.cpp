// The settings file volumen_zrv.cfg through the function the settings window reads it with.
#include "engine/storage/ConfigFile.h"
#include "fuzz/FuzzSupport.h"
#include "menus/ControlVolumen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ConfigFile file;
    file.load(fuzz::as_file("volumen_zrv.cfg", data, size));
    zrv::leer_ajustes_volumen(file);
    return 0;
}
