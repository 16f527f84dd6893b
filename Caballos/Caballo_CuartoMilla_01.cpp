/*
 * Supplies the fitting with the bones of this rig and moves its tail. The lookup is const and only
 * returns indices; the tail pose reads _huesos and _ajuste, so both have to be filled in before it
 * runs.
 */
#include "Caballos/Caballo_CuartoMilla_01.h"

#include <cmath>

namespace zrv {

void Caballo_CuartoMilla_01::bind_class(engine::ClassInfo<Caballo_CuartoMilla_01>& c) {
    c.tunable("hueso_cola_1", &Caballo_CuartoMilla_01::hueso_cola_1);
    c.tunable("hueso_cola_2", &Caballo_CuartoMilla_01::hueso_cola_2);
    c.tunable("hueso_cola_3", &Caballo_CuartoMilla_01::hueso_cola_3);
}

HuesosAjuste Caballo_CuartoMilla_01::_buscar_huesos_de(const EsqueletoPlano& esqueleto) const {
    HuesosAjuste h;
    h.raiz = esqueleto.buscar("Root");
    h.cuello = esqueleto.buscar(hueso_cuello);
    h.cabeza = esqueleto.buscar(hueso_cabeza);
    h.cola = {esqueleto.buscar(hueso_cola_1), esqueleto.buscar(hueso_cola_2),
              esqueleto.buscar(hueso_cola_3)};
    for (int p = 0; p < 4; ++p) {
        // The prefix text decides fore or hind, so renaming a prefix can change how its leg is
        // treated.
        h.patas[p].delantera = PREFIJOS_PATAS[p][0] == '0';
        for (int j = 0; j < 5; ++j) {
            h.patas[p].junta[j] =
                esqueleto.buscar(std::string(PREFIJOS_PATAS[p]) + "_" + std::to_string(j));
        }
    }
    return h;
}

void Caballo_CuartoMilla_01::_posar_cola(engine::Skeleton3D& esqueleto, double fuerza) {
    const double a = _ajuste.adelante;
    const double s = std::sin(engine::TAU * _fase);
    // The droop sits on the first bone alone and ignores strength. The nod travels down the tail
    // 0.15 strides per bone, and the last bone takes half of it.
    const double cabeceo[3] = {
        a * (bajar_cola + s * mover_cola * fuerza),
        a * std::sin(engine::TAU * (_fase - 0.15)) * mover_cola * fuerza,
        a * std::sin(engine::TAU * (_fase - 0.3)) * 0.5 * mover_cola * fuerza,
    };
    for (int j = 0; j < 3; ++j) {
        // The sway runs on the wrapped phase, so it repeats every stride.
        const double vaiven = std::sin(engine::TAU * (0.5 * _fase - 0.1 * j)) * mecer_cola * fuerza;
        _poner_cabeceo_y_vaiven(esqueleto, _huesos.cola[j], cabeceo[j], vaiven);
    }
}

}  // namespace zrv
