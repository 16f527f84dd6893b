// The start screen as the director calls it when a race is played again: `_iniciar_cuenta`
// unpauses the tree and frees the screen, so the gate's countdown runs at once. PantallaInicio
// implements it (the director cannot name the menus' class).
#pragma once

namespace zrv {

class PantallaQueCuenta {
public:
    virtual ~PantallaQueCuenta() = default;
    virtual void _iniciar_cuenta() = 0;
};

}  // namespace zrv
