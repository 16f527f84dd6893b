/*
 * Takes the scale out of a box's global basis and into its footprint, leaving an orthonormal frame
 * plus a width and depth in metres.
 */
#include "scenery/venue/MarcoCaja.h"

namespace zrv {

MarcoCaja marco_de_caja(const engine::Transform3D& global, float ancho, float fondo, const ReglaMarco& regla) {
    MarcoCaja r;
    const float sx = glm::length(global.basis[0]);
    const float sz = glm::length(global.basis[2]);
    r.ancho = ancho * sx;
    r.fondo = regla.escalar_fondo ? fondo * sz : fondo;
    r.marco.basis = engine::basis_orthonormalized(global.basis);
    r.marco.origin = global.origin;
    if (regla.girar) {
        // Half a turn about the global vertical: x and z flip, y stays.
        const engine::Basis media_vuelta(engine::Vector3(-1, 0, 0), engine::Vector3(0, 1, 0),
                                         engine::Vector3(0, 0, -1));
        // Multiplying from the left turns about the global vertical, and the origin is untouched,
        // so the box turns in place.
        r.marco.basis = media_vuelta * r.marco.basis;
    }
    if (regla.fijar_altura) {
        r.marco.origin.y = regla.altura;
    }
    return r;
}

}  // namespace zrv
