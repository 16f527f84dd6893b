/*
 * Samples the ellipse into a table of running lengths, then walks that table once to interpolate
 * points at equal distances.
 */
#include "scenery/venue/PuntosOvalo.h"

#include <algorithm>
#include <cmath>

namespace zrv {

Ovalo puntos_ovalo(double rx, double rz, double paso) {
    constexpr int muestras = 720;
    std::vector<engine::Vector3> p(muestras + 1);
    std::vector<double> largo(muestras + 1, 0.0);
    for (int i = 0; i <= muestras; ++i) {
        const double a = 2.0 * M_PI * i / muestras;
        p[i] = engine::Vector3(float(rx * std::cos(a)), 0.0f, float(rz * std::sin(a)));
        if (i > 0) {
            largo[i] = largo[i - 1] + glm::distance(p[i - 1], p[i]);
        }
    }
    Ovalo r;
    r.perimetro = largo[muestras];
    // The step is rounded to fit a whole number of gaps: a perimeter of 100 with step 3 gives 33
    // points 3.03 apart, and the start is not repeated at the end.
    const int n = std::max(8, int(std::floor(r.perimetro / std::max(paso, 1e-6) + 0.5)));
    int j = 0;
    for (int k = 0; k < n; ++k) {
        const double d = r.perimetro * k / n;
        while (j < muestras - 1 && largo[j + 1] < d) {
            ++j;
        }
        const double tramo = std::max(1e-4, largo[j + 1] - largo[j]);
        const float t = float(std::clamp((d - largo[j]) / tramo, 0.0, 1.0));
        r.puntos.push_back({p[j] + (p[j + 1] - p[j]) * t, d});
    }
    return r;
}

}  // namespace zrv
