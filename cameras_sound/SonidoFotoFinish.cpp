/*
 * Polls the parent's _congelada property each frame and plays the flash on the first frame it
 * reads true.
 */
#include "cameras_sound/SonidoFotoFinish.h"

#include "cameras_sound/SorteoSonido.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/SceneTree.h"

namespace zrv {

void SonidoFotoFinish::bind_class(engine::ClassInfo<SonidoFotoFinish>& info) {
    info.tunable("sonido", &SonidoFotoFinish::sonido)
        .tunable("volumen_flash_db", &SonidoFotoFinish::volumen_flash_db)
        .tunable("_sonado", &SonidoFotoFinish::_sonado);
}

void SonidoFotoFinish::_ready() {
    if (sonido.empty()) {
        sonido = "Sonidos/foto_flash.ogg";
    }
    set_stream(cargar_sonido(tree(), sonido));
    set_loop(false);
}

void SonidoFotoFinish::_process(double) {
    if (_sonado || parent() == nullptr || !parent()->get("_congelada").as_bool()) {
        return;
    }
    // Nothing here clears this flag, so a photo that stays frozen, or freezes again, does not
    // repeat the flash.
    _sonado = true;
    set_volume_db(volumen_flash_db);
    play(0.0);
}

}  // namespace zrv
