/*
 * Registers the speeds and group multipliers under the style's property names, and answers a race
 * length with a row whose start and finish speeds are equal.
 */
#include "race/MedioFondo.h"

namespace zrv {

void MedioFondo::bind_class(engine::ClassInfo<MedioFondo>& clase) {
    registrar_por_distancia(clase, "velocidad_", &MedioFondo::velocidad);
    registrar_multiplicadores(clase, &MedioFondo::grupos);
}

RegistroEstilo MedioFondo::valores(double metros) const {
    const int i = indice_distancia_estilo(metros);
    return {velocidad[i], velocidad[i], 1.0, grupos[grupo_de_distancia(DISTANCIAS_ESTILO[i])]};
}

}  // namespace zrv
