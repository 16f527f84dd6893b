/*
 * Sums octaves of gradient noise into one height buffer and derives both pictures from it.
 * `generar_pelo` fills the whole buffer before it writes a pixel, because each normal reads the
 * heights on both sides of its texel. The noise lattice and the neighbour lookup both wrap at the
 * picture's edge, so grain and bumps repeat without a seam.
 */
#include "Caballos/PeloGenerado.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zrv {

namespace {

constexpr double PERSISTENCIA = 0.55;
constexpr double TEXELES_POR_PERIODO = 8.0;

// Gradient noise on a lattice that wraps every `celdas` cells, so the picture tiles.
class RuidoPeriodico {
public:
    explicit RuidoPeriodico(std::uint32_t semilla) {
        engine::Random azar(semilla);
        perm_.resize(256);
        for (int i = 0; i < 256; ++i) {
            perm_[i] = i;
        }
        // The shuffle and the angles draw from one generator, so adding or reordering draws
        // changes the picture even with the same seed.
        azar.shuffle(perm_);
        for (int i = 0; i < 256; ++i) {
            const double a = azar.randf() * engine::TAU;
            gx_[i] = std::cos(a);
            gy_[i] = std::sin(a);
        }
    }

    double valor(double x, double y, int celdas) const {
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0;
        const double fy = y - y0;
        auto esquina = [&](int cx, int cy, double dx, double dy) {
            // Wrapping the cell before hashing gives the far edge the gradients of the near one.
            // With 16 cells, x = 255 falls at 15.9375, and its right corner, cell 16, becomes cell
            // 0.
            const int h = hash(engine::fposmod(cx, celdas), engine::fposmod(cy, celdas));
            return gx_[h] * dx + gy_[h] * dy;
        };
        // This fade has zero first and second derivatives at 0 and 1, so cell borders leave no
        // crease in the normals.
        const double ux = fx * fx * fx * (fx * (fx * 6 - 15) + 10);
        const double uy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
        const double a = esquina(x0, y0, fx, fy);
        const double b = esquina(x0 + 1, y0, fx - 1, fy);
        const double c = esquina(x0, y0 + 1, fx, fy - 1);
        const double d = esquina(x0 + 1, y0 + 1, fx - 1, fy - 1);
        return engine::lerp(engine::lerp(a, b, ux), engine::lerp(c, d, ux), uy);
    }

private:
    int hash(double x, double y) const {
        const int ix = static_cast<int>(x) & 255;
        const int iy = static_cast<int>(y) & 255;
        return perm_[(perm_[ix] + iy) & 255];
    }

    std::vector<int> perm_;
    double gx_[256] = {};
    double gy_[256] = {};
};

}  // namespace

PeloGenerado generar_pelo(double periodo, int octavas, double relieve) {
    periodo = std::max(periodo, 0.5);
    octavas = std::clamp(octavas, 1, 6);
    // The cell count must be whole or the lattice would not close at the edge. A `periodo` of 2
    // gives 256 / 16 = 16 cells, and a very large one still gives 1.
    const int base =
        std::max(1, static_cast<int>(std::lround(LADO_PELO / (periodo * TEXELES_POR_PERIODO))));
    const RuidoPeriodico ruido(SEMILLA_PELO);
    std::vector<double> alto(static_cast<size_t>(LADO_PELO) * LADO_PELO);
    double suma_amplitud = 0.0;
    for (int o = 0, celdas = base; o < octavas; ++o, celdas *= 2) {
        suma_amplitud += std::pow(PERSISTENCIA, o);
    }
    for (int y = 0; y < LADO_PELO; ++y) {
        for (int x = 0; x < LADO_PELO; ++x) {
            double v = 0.0;
            double amplitud = 1.0;
            // Doubling keeps the count whole in every octave, for example 16, 32, 64, so the sum
            // tiles as well.
            for (int o = 0, celdas = base; o < octavas; ++o, celdas *= 2) {
                const double escala = static_cast<double>(celdas) / LADO_PELO;
                v += amplitud * ruido.valor(x * escala, y * escala, celdas);
                amplitud *= PERSISTENCIA;
            }
            // Gradient noise stays within about ±0.7 per octave.
            alto[static_cast<size_t>(y) * LADO_PELO + x] =
                engine::clamp(0.5 + 0.7 * v / suma_amplitud, 0.0, 1.0);
        }
    }
    PeloGenerado r;
    r.pelo = engine::Image::create(LADO_PELO, LADO_PELO, engine::ImageFormat::RGB8);
    r.normal = engine::Image::create(LADO_PELO, LADO_PELO, engine::ImageFormat::RGB8);
    auto en = [&](int x, int y) {
        // The side is added first because -1 % 256 is -1 in C++; this way -1 reads column 255 and
        // 256 reads column 0.
        x = (x + LADO_PELO) % LADO_PELO;
        y = (y + LADO_PELO) % LADO_PELO;
        return alto[static_cast<size_t>(y) * LADO_PELO + x];
    };
    for (int y = 0; y < LADO_PELO; ++y) {
        for (int x = 0; x < LADO_PELO; ++x) {
            const float h = static_cast<float>(en(x, y));
            r.pelo->set_pixel(x, y, engine::Color(h, h, h));
            // Central difference: neighbours of 0.6 and 0.5 with `relieve` 6 give a slope of 0.3.
            // A `relieve` of 0 leaves the normal pointing straight out.
            const double dx = (en(x + 1, y) - en(x - 1, y)) * 0.5 * relieve;
            const double dy = (en(x, y + 1) - en(x, y - 1)) * 0.5 * relieve;
            // Rows run downward in the picture, so a rise toward +y is a fall in "up".
            const engine::Vector3 n = glm::normalize(
                engine::Vector3(static_cast<float>(-dx), static_cast<float>(dy), 1.0f));
            r.normal->set_pixel(
                x, y, engine::Color(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f));
        }
    }
    return r;
}

}  // namespace zrv
