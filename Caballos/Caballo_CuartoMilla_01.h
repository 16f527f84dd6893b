// The cuartomilla breed's gait: the fitted-rest-pose gallop with a three-bone tail that nods
// and sways sideways.
#pragma once

#include "Caballos/CaballoAjustado.h"

namespace zrv {

// Leg prefixes in the fitting's order; a prefix beginning with "0" is a fore leg.
inline constexpr const char* PREFIJOS_PATAS[4] = {"0_Left_Limb", "0_Right_Limb", "1_Left_Limb",
                                                  "1_Right_Limb"};

class Caballo_CuartoMilla_01 final : public CaballoAjustado {
public:
    std::string hueso_cola_1 = "Tail_0";
    std::string hueso_cola_2 = "Tail_1";
    std::string hueso_cola_3 = "bone_32";

    static void bind_class(engine::ClassInfo<Caballo_CuartoMilla_01>& clase);

    Caballo_CuartoMilla_01() : CaballoAjustado("Caballo_CuartoMilla_01") {}

protected:
    HuesosAjuste _buscar_huesos_de(const EsqueletoPlano& esqueleto) const override;
    std::string _hueso_frente() const override { return "Spine_2"; }
    bool _tres_d() const override { return false; }
    void _posar_cola(engine::Skeleton3D& esqueleto, double fuerza) override;
};

}  // namespace zrv
