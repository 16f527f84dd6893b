/*
 * Registers the closer's tables and builds the record for a race length, taking the speeds and
 * change point from one distance row and the multipliers from that row's group.
 */
#include "race/Rematador.h"

namespace zrv {

void Rematador::bind_class(engine::ClassInfo<Rematador>& clase) {
    registrar_por_distancia(clase, "salida_", &Rematador::salida);
    registrar_por_distancia(clase, "llegada_", &Rematador::llegada);
    registrar_por_distancia(clase, "cambio_", &Rematador::cambio);
    registrar_multiplicadores(clase, &Rematador::grupos);
}

RegistroEstilo Rematador::valores(double metros) const {
    const int i = indice_distancia_estilo(metros);
    return {salida[i], llegada[i], cambio[i], grupos[grupo_de_distancia(DISTANCIAS_ESTILO[i])]};
}

}  // namespace zrv
