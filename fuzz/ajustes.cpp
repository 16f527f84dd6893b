// The tuning file ajustes_zrv.json through the function the tuning panels read it with.
#include "fuzz/FuzzSupport.h"
#include "menus/PanelAjustes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zrv::leer_ajustes_json(fuzz::text(data, size));
    return 0;
}
