/*
 * Chooses and tints coats for the horses and measures how bright a texture is. Indices go through
 * pelaje_valido before the colour table or the light-coat test sees them, so both treat a bad
 * index alike. The dealing and tinting functions keep no state and draw from the caller's
 * generator, so adding or moving one draw changes what a given seed produces.
 */
#include "Caballos/TablaPelajes.h"

#include "engine/resources/Image.h"

#include <algorithm>
#include <cmath>

namespace zrv {

namespace {

constexpr double PROBABILIDAD_BLANCO = 0.35;
constexpr double VARIAR_MATIZ = 0.02;
constexpr int LADO_MUESTRA = 16;

}  // namespace

// The range test runs on the 64-bit value before narrowing: 4294967296 is refused here, while cast
// to int first it could turn into 0.
int pelaje_valido(std::int64_t indice) {
    if (indice < 0 || indice >= CANTIDAD_PELAJES) {
        return PELAJE_BLANCO;
    }
    return static_cast<int>(indice);
}

bool es_pelaje_claro(int indice) {
    const int i = pelaje_valido(indice);
    return std::find(GRISES.begin(), GRISES.end(), i) != GRISES.end() ||
           std::find(BLANCOS.begin(), BLANCOS.end(), i) != BLANCOS.end();
}

engine::Color color_de_pelaje(int indice) {
    return engine::Color::from_hex(COLORES[pelaje_valido(indice)]).value_or(engine::Color{});
}

std::vector<int> repartir_mazo(int n, int pelaje_jugador, int maximo_claros, int maximo_blancos,
                               engine::Random& azar) {
    std::vector<int> mazo;
    if (n <= 0) {
        return mazo;
    }
    int cupo = maximo_claros - (es_pelaje_claro(pelaje_jugador) ? 1 : 0);
    // n is at least 1 here, so the bounds are in the order std::clamp requires. With maximo_claros
    // 3, a light player coat and n = 9, cupo is 2 and the deck gets 0, 1 or 2 light coats.
    cupo = std::clamp(cupo, 0, n);
    const int claros = azar.randi_range(0, cupo);
    int blancos = 0;
    for (int i = 0; i < claros; ++i) {
        if (blancos < maximo_blancos && azar.randf() < PROBABILIDAD_BLANCO) {
            mazo.push_back(BLANCOS[0]);
            ++blancos;
        } else {
            mazo.push_back(GRISES[azar.randi_range(0, 1)]);
        }
    }
    std::vector<int> pasada;
    // A pass is refilled only once used up, so ten dark cards hold all eight dark coats, two of
    // them twice.
    while (static_cast<int>(mazo.size()) < n) {
        if (pasada.empty()) {
            pasada.assign(OSCUROS.begin(), OSCUROS.end());
            azar.shuffle(pasada);
        }
        mazo.push_back(pasada.back());
        pasada.pop_back();
    }
    azar.shuffle(mazo);
    return mazo;
}

engine::Color variar_pelaje(const engine::Color& color, double variar_tono, engine::Random& azar) {
    double h = color.h();
    double s = color.s();
    double v = color.v();
    v = engine::clamp(v * azar.randf_range(1.0 - variar_tono, 1.0 + variar_tono), 0.0, 1.0);
    if (s > 0.05) {
        s = engine::clamp(s * azar.randf_range(1.0 - variar_tono, 1.0 + variar_tono), 0.0, 1.0);
        // Hue is a circle: 0.01 moved by -0.02 wraps to 0.99.
        h = engine::fposmod(h + azar.randf_range(-VARIAR_MATIZ, VARIAR_MATIZ), 1.0);
    }
    return engine::Color::from_hsv(static_cast<float>(h), static_cast<float>(s),
                                   static_cast<float>(v), color.a);
}

double media_brillo(const engine::Image& imagen, bool lineal) {
    if (imagen.is_empty()) {
        return -1.0;
    }
    engine::Image muestra = imagen;
    muestra.resize(LADO_MUESTRA, LADO_MUESTRA);
    double suma = 0.0;
    for (int y = 0; y < LADO_MUESTRA; ++y) {
        for (int x = 0; x < LADO_MUESTRA; ++x) {
            const engine::Color c = muestra.get_pixel(x, y);
            suma += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        }
    }
    double media = suma / (LADO_MUESTRA * LADO_MUESTRA);
    if (lineal) {
        // The power applies to the mean, not to each pixel: 0.5 becomes about 0.22.
        media = std::pow(media, 2.2);
    }
    return media;
}

}  // namespace zrv
