/*
 * Finds the bones of a rig with long leg chains, and swings its tail and mane. The lookup collects
 * whatever leg bones exist and lets cadena_de_pata reduce them to the joints the fitting takes;
 * the posing then reads the indices in _huesos and scales the tail motion to the number of tail
 * bones.
 */
#include "Caballos/Caballo_Ingles_01.h"

#include "Caballos/Caballo_CuartoMilla_01.h"

#include <algorithm>
#include <cmath>

namespace zrv {

namespace {

constexpr int SUFIJOS_PATA = 8;
// Sum of the bones' shares: seven bones get 2.5 / 7 = 0.357 each, so a mover_cola of 24 swings
// each by up to 8.57 degrees at full strength.
constexpr double REPARTO_COLA = 2.5;

}  // namespace

Caballo_Ingles_01::Caballo_Ingles_01() : CaballoAjustado("Caballo_Ingles_01") {
    enderezar_cuello = 0.82;
    cabeceo_cuello = 14.0;
    mover_cola = 24.0;
    mecer_cola = 16.0;
    hueso_cuello = "Head_0";
    hueso_cabeza = "Head_1";
}

void Caballo_Ingles_01::bind_class(engine::ClassInfo<Caballo_Ingles_01>& c) {
    c.tunable("hueso_crin", &Caballo_Ingles_01::hueso_crin);
    c.tunable("mecer_crin", &Caballo_Ingles_01::mecer_crin);
    c.tunable("huesos_cola", &Caballo_Ingles_01::huesos_cola);
}

HuesosAjuste Caballo_Ingles_01::_buscar_huesos_de(const EsqueletoPlano& esqueleto) const {
    HuesosAjuste h;
    h.raiz = esqueleto.buscar("Root");
    h.cuello = esqueleto.buscar(hueso_cuello);
    h.cabeza = esqueleto.buscar(hueso_cabeza);
    for (const std::string& n : huesos_cola) {
        h.cola.push_back(esqueleto.buscar(n));
    }
    const int crin = esqueleto.buscar(hueso_crin);
    // Added only when found, so otros is either empty or has the mane at index 0, which
    // _posar_cola relies on.
    if (crin >= 0) {
        h.otros.push_back(crin);
    }
    for (int p = 0; p < 4; ++p) {
        h.patas[p].delantera = PREFIJOS_PATAS[p][0] == '0';
        std::vector<int> encontrados;
        for (int j = 0; j < SUFIJOS_PATA; ++j) {
            const int i =
                esqueleto.buscar(std::string(PREFIJOS_PATAS[p]) + "_" + std::to_string(j));
            // Missing suffixes leave no gap, and the chain keeps ascending suffix order.
            if (i >= 0) {
                encontrados.push_back(i);
            }
        }
        h.patas[p].junta = cadena_de_pata(encontrados);
    }
    return h;
}

void Caballo_Ingles_01::_posar_cola(engine::Skeleton3D& esqueleto, double fuerza) {
    const double a = _ajuste.adelante;
    const size_t n = _huesos.cola.size();
    const double reparto = REPARTO_COLA / static_cast<double>(std::max<size_t>(n, 1));
    for (size_t k = 0; k < n; ++k) {
        double cabeceo = std::sin(engine::TAU * (_fase - 0.08 * static_cast<double>(k))) *
                         mover_cola * reparto * fuerza;
        if (k == 0) {
            cabeceo += bajar_cola;
        }
        const double vaiven =
            std::sin(engine::TAU * (0.5 * _fase - 0.06 * static_cast<double>(k))) * mecer_cola *
            reparto * fuerza;
        _poner_cabeceo_y_vaiven(esqueleto, _huesos.cola[k], a * cabeceo, vaiven);
    }
    const int crin = _huesos.otros.empty() ? -1 : _huesos.otros[0];
    // Half a stride behind the first tail bone's nod, so the two run in opposite phase.
    _poner_lateral(esqueleto, crin,
                   a * std::sin(engine::TAU * (_fase - 0.5)) * mecer_crin * fuerza);
}

}  // namespace zrv
