/*
 * Registers the front-runner's tables and builds the record for a race length, taking the speeds
 * and change point from one distance row and the multipliers from that row's group.
 */
#include "race/Puntero.h"

namespace zrv {

void Puntero::bind_class(engine::ClassInfo<Puntero>& clase) {
    registrar_por_distancia(clase, "salida_", &Puntero::salida);
    registrar_por_distancia(clase, "llegada_", &Puntero::llegada);
    registrar_por_distancia(clase, "cambio_", &Puntero::cambio);
    registrar_multiplicadores(clase, &Puntero::grupos);
}

RegistroEstilo Puntero::valores(double metros) const {
    const int i = indice_distancia_estilo(metros);
    return {salida[i], llegada[i], cambio[i], grupos[grupo_de_distancia(DISTANCIAS_ESTILO[i])]};
}

}  // namespace zrv
