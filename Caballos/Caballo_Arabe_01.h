// The arabe breed's gait: the shared gallop on bones found by name, every bone turning about
// its own Z axis, with a fixed rest offset on each leg joint so the model's legs stand
// straight. It has the rider rhythm link and no other duty towards the rider.
#pragma once

#include "Caballos/CaballoGalope.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace zrv {

struct PataArabe {
    const char* prefijo;
    bool delantera;
    double desfase;    // strides
    double reposo[4];  // deg, rest offset of joints 0 to 3
};

// Legs in the order they are posed: fore left, fore right, hind left, hind right.
inline constexpr PataArabe PATAS_ARABE[4] = {
    {"0_Left_Limb", true, 0.32, {3.0, 13.3, -1.2, -8.0}},
    {"0_Right_Limb", true, 0.44, {-3.0, -13.3, 1.2, 8.0}},
    {"1_Left_Limb", false, 0.0, {9.5, 1.6, 6.8, -5.6}},
    {"1_Right_Limb", false, 0.12, {-9.5, -1.6, -6.8, 5.6}},
};

class Caballo_Arabe_01 final : public CaballoGalope {
public:
    static void bind_class(engine::ClassInfo<Caballo_Arabe_01>& clase) {}

    Caballo_Arabe_01() : CaballoGalope("Caballo_Arabe_01") {}

    // The 21 bone names the gait drives.
    static std::vector<std::string> nombres_de_huesos();
    int hueso(const std::string& nombre) const;  // -1 when not found

protected:
    void _buscar_huesos(engine::Skeleton3D& esqueleto) override;
    void _posar(engine::Skeleton3D& esqueleto, double fuerza) override;

private:
    void _poner(engine::Skeleton3D& esqueleto, int hueso, double grados);

    std::unordered_map<std::string, int> _h;
    // Per leg, joints 0 to 3, and the other bones, resolved once per preparation.
    int _patas[4][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    int _raiz = -1, _cuello = -1, _cabeza = -1, _cola_0 = -1, _cola_1 = -1;
};

// The first bone, in index order, that matches `nombre` by the gaits' name rule; -1 if none.
int buscar_hueso(const engine::Skeleton3D& esqueleto, std::string_view nombre);

}  // namespace zrv
