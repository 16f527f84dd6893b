/*
 * Supplies the finish post's geometry and placement as functions free of scene state.
 * `celdas_texto` turns a word into small square cells by looking up each letter in a bitmap font,
 * `malla_disco_logo` makes the coin's textured face, and `ubicar_poste` and `base_moneda` decide
 * where the post stands and how its coin turns. The direction returned by `ubicar_poste` is what
 * `base_moneda` expects: horizontal and of unit length.
 */
#include "start_finish/UbicacionPoste.h"

#include "engine/resources/SurfaceTool.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace zrv {

using engine::Vector2;
using engine::Vector3;

namespace {

// Rows run from top to bottom and '1' marks a filled cell. The rows of a glyph must be equally
// long, because the width is read from the first one only.
struct Glifo {
    char letra;
    const char* filas[5];
};

const Glifo FUENTE[] = {
    {'F', {"111", "100", "111", "100", "100"}},
    {'I', {"111", "010", "010", "010", "111"}},
    {'N', {"10001", "11001", "10101", "10011", "10001"}},
    {'S', {"111", "100", "111", "001", "111"}},
    {'H', {"101", "101", "111", "101", "101"}},
    {'A', {"111", "101", "111", "101", "101"}},
    {'L', {"100", "100", "100", "100", "111"}},
    {'M', {"101", "111", "111", "101", "101"}},
    {'E', {"111", "100", "111", "100", "111"}},
    {'O', {"111", "101", "101", "101", "111"}},
    {'G', {"111", "100", "101", "101", "111"}},
    {'R', {"111", "101", "111", "110", "101"}},
    {'B', {"110", "101", "110", "101", "110"}},
    {'D', {"110", "101", "101", "101", "110"}},
    {'C', {"111", "100", "100", "100", "111"}},
    {'P', {"111", "101", "111", "100", "100"}},
    {'X', {"101", "101", "010", "101", "101"}},
    {'T', {"111", "010", "010", "010", "010"}},
    {' ', {"000", "000", "000", "000", "000"}},
};

}  // namespace

// Matches capitals only, so callers convert first. The result points into the static table and
// must not be freed; it is null for a character without a glyph.
const char* const* glifo_poste(char letra) {
    for (const Glifo& g : FUENTE) {
        if (g.letra == letra) {
            return g.filas;
        }
    }
    return nullptr;
}

int ancho_glifo(const char* const* glifo) {
    return glifo == nullptr ? 0 : static_cast<int>(std::strlen(glifo[0]));
}

// Centre height of letter `i`, counted from the top. With a base of 3, a column of 14 and a pitch
// of 1.8, the first letter is at 15 and the sixth at 6.
double altura_letra(const ParametrosLetras& p, int i) {
    return p.altura_base + p.altura_poste - 2.0 - i * p.separacion_letras;
}

std::vector<CeldaLetra> celdas_texto(const ParametrosLetras& p, const std::string& texto) {
    std::vector<CeldaLetra> celdas;
    const double c = p.alto_letra / 5.0;
    // Half the stroke thickness beyond the column's face, so the cells rest on it: 1.3 + 0.06 =
    // 1.36 for a depth of 2.6.
    const double zf = p.fondo_poste / 2.0 + p.grosor_trazo / 2.0;
    for (size_t i = 0; i < texto.size(); ++i) {
        const char letra =
            static_cast<char>(std::toupper(static_cast<unsigned char>(texto[i])));
        const char* const* g = glifo_poste(letra);
        if (g == nullptr) {
            continue;  // keeps its place: the next letter still steps down one pitch
        }
        const int n = ancho_glifo(g);
        const double y0 = altura_letra(p, static_cast<int>(i));
        for (int r = 0; r < 5; ++r) {
            for (int k = 0; k < n; ++k) {
                if (g[r][k] != '1') {
                    continue;
                }
                // Centres the glyph on the column: with cells of 0.28, three columns fall at
                // -0.28, 0 and 0.28. Row 2 is the middle one and lies at the letter's centre
                // height.
                const double x = (k - (n - 1) / 2.0) * c;
                const double y = y0 + (2 - r) * c;
                celdas.push_back({Vector3(static_cast<float>(x), static_cast<float>(y),
                                          static_cast<float>(zf)),
                                  c});
                // Negating both x and z is a half turn about the column, so the word reads
                // correctly from behind instead of mirrored.
                celdas.push_back({Vector3(static_cast<float>(-x), static_cast<float>(y),
                                          static_cast<float>(-zf)),
                                  c});
            }
        }
    }
    return celdas;
}

Vector2 uv_disco_logo(double a, double recorte_logo) {
    const double q = 0.5 * std::clamp(recorte_logo, 0.1, 1.0);
    return Vector2(static_cast<float>(0.5 + std::cos(a) * q),
                   static_cast<float>(0.5 - std::sin(a) * q));
}

engine::SurfaceArrays malla_disco_logo(double radio, double z, double recorte_logo) {
    constexpr int LADOS = 48;
    engine::SurfaceTool st;
    st.begin();
    // Set once for the whole disc, since every vertex faces +z.
    st.set_normal({0, 0, 1});
    const Vector3 centro(0, 0, static_cast<float>(z));
    auto borde = [&](int i) {
        const double a = engine::TAU * i / LADOS;
        return Vector3(static_cast<float>(std::cos(a) * radio),
                       static_cast<float>(std::sin(a) * radio), static_cast<float>(z));
    };
    for (int i = 0; i < LADOS; ++i) {
        // Clockwise seen from +z: centre, then the next rim point, then this one.
        st.set_uv({0.5f, 0.5f});
        st.add_vertex(centro);
        st.set_uv(uv_disco_logo(engine::TAU * (i + 1) / LADOS, recorte_logo));
        st.add_vertex(borde(i + 1));
        st.set_uv(uv_disco_logo(engine::TAU * i / LADOS, recorte_logo));
        st.add_vertex(borde(i));
    }
    return st.commit_to_arrays();
}

// The side vector is the right of travel, and the post goes the opposite way along it, so the
// vector points back at the track. For P at the origin, travel along -z and 20, the post stands at
// (-20, 0, 0) and faces (1, 0, 0). Inverting flips both.
UbicacionPoste ubicar_poste(const Vector3& P, const Vector3& Q, double alejar_de_pista,
                            bool invertir_lado) {
    Vector3 dir = Q - P;
    dir.y = 0.0f;
    // Points that coincide horizontally give no direction, so -z is assumed.
    dir = glm::length(dir) < 0.001f ? Vector3(0, 0, -1) : glm::normalize(dir);
    Vector3 lado = engine::normalized_or_zero(glm::cross(dir, Vector3(0, 1, 0)));
    if (invertir_lado) {
        lado = -lado;
    }
    return {P - lado * static_cast<float>(alejar_de_pista), lado};
}

// Builds the wanted global axes with z along `t`, then removes the parent's basis so the result
// can be set as a local one. `t` must be horizontal and not zero, or the axes are no longer
// perpendicular unit vectors.
engine::Basis base_moneda(const engine::Basis& padre, const Vector3& t) {
    const Vector3 up(0, 1, 0);
    const Vector3 z = engine::normalized_or_zero(t);
    const Vector3 x = engine::normalized_or_zero(glm::cross(up, z));
    const engine::Basis global(x, up, z);
    return glm::inverse(padre) * global;
}

}  // namespace zrv
