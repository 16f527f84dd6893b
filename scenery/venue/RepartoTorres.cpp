/*
 * Measures the extent of both rows of stands first, then picks tower places in a second pass,
 * because a row's middle is unknown until its stands have been seen.
 */
#include "scenery/venue/RepartoTorres.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zrv {

std::vector<std::optional<float>> repartir_torres(const std::vector<CajaTorre>& cajas, const ReglasTorre& reglas) {
    struct Lado {
        float min_x = std::numeric_limits<float>::max();
        float max_x = std::numeric_limits<float>::lowest();
        bool con_torre = false;
    };
    Lado lados[2];
    auto lado_de = [](const CajaTorre& c) { return c.origen.z < 0.0f ? 0 : 1; };
    for (const CajaTorre& c : cajas) {
        Lado& l = lados[lado_de(c)];
        l.min_x = std::min(l.min_x, c.origen.x - c.ancho / 2);
        l.max_x = std::max(l.max_x, c.origen.x + c.ancho / 2);
    }
    std::vector<std::optional<float>> r(cajas.size());
    for (size_t i = 0; i < cajas.size(); ++i) {
        const CajaTorre& c = cajas[i];
        const bool puede = reglas.poner && (reglas.solo_en.empty() || reglas.solo_en.find(c.nombre) != std::string::npos);
        if (!puede) {
            continue;
        }
        if (!reglas.al_centro) {
            r[i] = 0.0f;
            continue;
        }
        Lado& l = lados[lado_de(c)];
        const engine::Vector3 medio((l.min_x + l.max_x) / 2, c.origen.y, c.origen.z);
        // Stands spanning -80 to 0 and 10 to 110 have their middle at 15, which is 45 from the
        // second one's centre and within its half width of 50. The inverse frame gives that offset
        // the sign a turned stand needs. A middle in a gap yields no tower.
        const engine::Vector3 local = c.marco.affine_inverse().xform(medio);
        if (!l.con_torre && std::abs(local.x) <= c.ancho / 2) {
            r[i] = local.x;
            l.con_torre = true;
        }
    }
    return r;
}

}  // namespace zrv
