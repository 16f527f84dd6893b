// What the silks selector, its fitting room and the multiplayer challenge ask of a rider after
// writing its silks fields (`color_1`, `color_2`, `diseno_cuerpo`, …) by name: paint them now.
// A rider that has not dressed yet keeps the fields and paints them when it dresses.
#pragma once

namespace zrv {

class ConSedas {
public:
    virtual ~ConSedas() = default;

    virtual void _pintar() = 0;
};

}  // namespace zrv
