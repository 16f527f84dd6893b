// The silks file sedas_zrv_v2.cfg through the function the silks selector reads it with.
#include "engine/storage/ConfigFile.h"
#include "fuzz/FuzzSupport.h"
#include "menus/SedasJugador.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ConfigFile file;
    file.load(fuzz::as_file("sedas_zrv_v2.cfg", data, size));
    zrv::leer_sedas(file, zrv::SedasJugador{});
    return 0;
}
