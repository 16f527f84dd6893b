// Handheld vibration and gamepad rumble as the director's contact feedback uses them. The
// platform layer registers one as a tree service where the device can vibrate; tests register
// a recording one. Without it a contact gives the shake and the sound only.
#pragma once

namespace zrv {

class Vibrador {
public:
    virtual ~Vibrador() = default;
    virtual bool es_de_mano() const = 0;  // Android or iOS
    virtual void vibrar_mano(int milisegundos) = 0;
    // Every connected gamepad.
    virtual void vibrar_mandos(double debil, double fuerte, double segundos) = 0;
};

}  // namespace zrv
