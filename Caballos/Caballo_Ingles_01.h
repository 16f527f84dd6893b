// The ingles breed's gait: the cuartomilla gait and fitting on a model with longer leg chains
// (each leg driven on its last five bones and straightened sideways as well), a neck
// straightened by 82 % only, a swinging mane and a seven-bone tail.
#pragma once

#include "Caballos/CaballoAjustado.h"

#include <vector>

namespace zrv {

class Caballo_Ingles_01 final : public CaballoAjustado {
public:
    std::string hueso_crin = "bone_10";
    double mecer_crin = 8.0;  // deg
    std::vector<std::string> huesos_cola = {"bone_40", "bone_41", "bone_42", "Tail_0",
                                            "Tail_1",  "Tail_2",  "Tail_3"};

    static void bind_class(engine::ClassInfo<Caballo_Ingles_01>& clase);

    Caballo_Ingles_01();

protected:
    HuesosAjuste _buscar_huesos_de(const EsqueletoPlano& esqueleto) const override;
    std::string _hueso_frente() const override { return "Spine_3"; }
    bool _tres_d() const override { return true; }
    void _posar_cola(engine::Skeleton3D& esqueleto, double fuerza) override;

private:
    int _crin = -1;
};

}  // namespace zrv
