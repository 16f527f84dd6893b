// One flash sound under the photo-finish node, the moment the photo is taken.
#pragma once

#include "engine/audio/AudioStreamPlayer.h"

#include <string>

namespace zrv {

class SonidoFotoFinish : public engine::AudioStreamPlayer {
public:
    std::string sonido;  // empty: Sonidos/foto_flash.ogg
    double volumen_flash_db = 0.0;
    bool _sonado = false;

    explicit SonidoFotoFinish(std::string name = "SonidoFotoFinish")
        : AudioStreamPlayer(std::move(name)) {}
    static void bind_class(engine::ClassInfo<SonidoFotoFinish>& info);

protected:
    void _ready() override;
    void _process(double delta) override;
};

}  // namespace zrv
