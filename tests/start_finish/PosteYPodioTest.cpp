#include "start_finish/UbicacionPodio.h"
#include "start_finish/UbicacionPoste.h"

#include "engine/resources/SurfaceTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

using engine::Vector2;
using engine::Vector3;

TEST(PosteMetaLetras, HeightsFacesAndUnknownCharacters) {
    const ParametrosLetras p;
    const double alturas[6] = {15.0, 13.2, 11.4, 9.6, 7.8, 6.0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(altura_letra(p, i), alturas[i], 1e-9);
    }
    const auto celdas = celdas_texto(p, "FINISH");
    // F 9, I 9, N 13, I 9, S 11, H 11 cells, each on both faces.
    ASSERT_EQ(celdas.size(), 2u * 62u);
    for (size_t i = 0; i < celdas.size(); i += 2) {
        EXPECT_NEAR(celdas[i].centro.z, 1.36, 1e-6);
        EXPECT_NEAR(celdas[i + 1].centro.z, -1.36, 1e-6);
        EXPECT_FLOAT_EQ(celdas[i + 1].centro.x, -celdas[i].centro.x);  // reads the same from behind
        EXPECT_FLOAT_EQ(celdas[i + 1].centro.y, celdas[i].centro.y);
        EXPECT_NEAR(celdas[i].lado, 0.28, 1e-9);
    }
    // F's top-left cell: column 0 of a 3-wide glyph, top row.
    EXPECT_NEAR(celdas[0].centro.x, -0.28, 1e-6);
    EXPECT_NEAR(celdas[0].centro.y, 15.0 + 2 * 0.28, 1e-5);

    const auto minusculas = celdas_texto(p, "finish");
    ASSERT_EQ(minusculas.size(), celdas.size());
    for (size_t i = 0; i < celdas.size(); ++i) {
        EXPECT_EQ(minusculas[i].centro, celdas[i].centro);
    }
    // "F?NISH": the unknown character leaves a gap and the N stays at the third pitch.
    const auto hueco = celdas_texto(p, "F?NISH");
    EXPECT_EQ(hueco.size(), celdas.size() - 2u * 9u);
    float y_max_n = -1e9f;
    for (const auto& c : hueco) {
        if (c.centro.y < 11.4 + 0.6 && c.centro.y > 11.4 - 0.6) {
            y_max_n = std::max(y_max_n, c.centro.y);
        }
    }
    EXPECT_NEAR(y_max_n, 11.4 + 0.56, 1e-5);
    EXPECT_TRUE(celdas_texto(p, "").empty());
    EXPECT_TRUE(celdas_texto(p, "??").empty());
}

TEST(PosteMetaMoneda, LogoDiscUVs) {
    const Vector2 a0 = uv_disco_logo(0.0, 0.98);
    EXPECT_NEAR(a0.x, 0.99, 1e-6);
    EXPECT_NEAR(a0.y, 0.5, 1e-6);
    const Vector2 a90 = uv_disco_logo(engine::PI / 2, 0.98);
    EXPECT_NEAR(a90.x, 0.5, 1e-6);
    EXPECT_NEAR(a90.y, 0.01, 1e-6);  // the top of the image at the top of the coin
    EXPECT_NEAR(uv_disco_logo(0.0, 5.0).x, 1.0, 1e-6);
    EXPECT_NEAR(uv_disco_logo(0.0, 0.0).x, 0.55, 1e-6);

    const engine::SurfaceArrays disco = malla_disco_logo(3.88, 0.55, 0.98);
    ASSERT_EQ(disco.vertex_count(), 48u * 3u);
    const Vector3 n = engine::clockwise_normal(disco.positions[0], disco.positions[1],
                                               disco.positions[2]);
    EXPECT_NEAR(n.z, 1.0f, 1e-5);  // front face toward +z
    EXPECT_NEAR(disco.positions[0].z, 0.55f, 1e-6);
}

TEST(PosteMetaUbicacion, StandsBesideTheFinishAndFacesTheTrack) {
    // Travel along +x: the right of travel is +z, so the default left side is -z.
    const Vector3 P(10, 1, 5), Q(11, 1.2f, 5);
    const UbicacionPoste izq = ubicar_poste(P, Q, 20.0, false);
    EXPECT_NEAR(izq.posicion.x, 10.0f, 1e-5);
    EXPECT_NEAR(izq.posicion.y, 1.0f, 1e-5);
    EXPECT_NEAR(izq.posicion.z, -15.0f, 1e-5);
    EXPECT_NEAR(izq.hacia_pista.z, 1.0f, 1e-5);
    const UbicacionPoste der = ubicar_poste(P, Q, 20.0, true);
    EXPECT_NEAR(der.posicion.z, 25.0f, 1e-5);
    EXPECT_NEAR(der.hacia_pista.z, -1.0f, 1e-5);
    // No direction: -z is taken as the direction of travel.
    const UbicacionPoste quieto = ubicar_poste(P, P, 20.0, false);
    EXPECT_NEAR(quieto.posicion.x, -10.0f, 1e-5);  // left of -z travel is -x

    // Under a parent turned 30 degrees, the coin's global axes are (up x t, up, t).
    const engine::Basis padre = engine::basis_rotation({0, 1, 0}, static_cast<float>(engine::deg_to_rad(30)));
    const Vector3 t = glm::normalize(Vector3(1, 0, 1));
    const engine::Basis global = padre * base_moneda(padre, t);
    EXPECT_NEAR(glm::length(global[2] - t), 0.0f, 1e-5);
    EXPECT_NEAR(glm::length(global[1] - Vector3(0, 1, 0)), 0.0f, 1e-5);
    EXPECT_NEAR(glm::length(global[0] - glm::cross(Vector3(0, 1, 0), t)), 0.0f, 1e-5);
}

TEST(JuezPartida, BellRingsOnceAtSevenTenthsLeft) {
    struct Caso {
        const char* what;
        std::vector<std::pair<bool, double>> cuadros;  // _largaron, _conteo_restante
        std::vector<int> toques;                       // frames (0-based) that ring
    };
    const Caso casos[] = {
        {"default countdown", {{false, 1.0}, {false, 0.75}, {false, 0.7}, {false, 0.5}, {false, 0.1}, {true, 0.0}},
         {2}},
        {"paused at 0.8 then on", {{false, 0.8}, {false, 0.8}, {false, 0.8}, {false, 0.65}, {false, 0.5}}, {3}},
        {"before the hold", {{false, 0.0}, {false, 0.0}}, {}},
        {"after the release", {{true, 0.5}, {true, -0.1}}, {}},
        {"a new hold re-arms", {{false, 0.6}, {false, 3.0}, {false, 0.5}}, {0, 2}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        bool ya_toco = false;
        std::vector<int> toques;
        for (size_t i = 0; i < c.cuadros.size(); ++i) {
            if (tocar_timbre(c.cuadros[i].first, c.cuadros[i].second, 0.7, ya_toco)) {
                toques.push_back(static_cast<int>(i));
            }
        }
        EXPECT_EQ(toques, c.toques);
    }
}

TEST(JuezPartida, PodiumAheadOfTheGateTowardTheInfield) {
    // A straight running along -z at x = 50; the course centre lies at the origin (infield -x).
    const Vector3 C(0, 0, 0), P(50, 0, 10), Q(50, 0, 9);
    const engine::Transform3D t = ubicar_podio(C, P, Q, 7.0);
    EXPECT_NEAR(t.origin.x, 43.0f, 1e-5);
    EXPECT_NEAR(t.origin.z, 10.0f, 1e-5);
    // Orthonormal, right-handed, upright; local -z looks back toward the gate and out.
    EXPECT_NEAR(glm::determinant(t.basis), 1.0f, 1e-5);
    EXPECT_NEAR(glm::length(t.basis[1] - Vector3(0, 1, 0)), 0.0f, 1e-6);
    const Vector3 mira = -t.basis[2];
    EXPECT_NEAR(mira.z, 0.6f, 1e-5);  // back along the track, toward the gate
    EXPECT_NEAR(mira.x, 0.8f, 1e-5);  // out toward the track
}

TEST(JuezPartida, PodiumPieces) {
    EXPECT_EQ(peldanos_escalera(3.0), 7);  // 6 rungs
    EXPECT_EQ(peldanos_escalera(0.5), 3);

    ParametrosPodio p;
    auto piezas = geometria_podio(p);
    std::vector<std::string> claves;
    for (const auto& [clave, arrays] : piezas) {
        claves.push_back(clave);
    }
    EXPECT_EQ(claves, (std::vector<std::string>{"estructura", "detalle", "saco", "pantalon", "piel"}));
    // The judge's head top stands 6.63 m over the deck top (3.2).
    float y_max = 0;
    for (const Vector3& v : piezas[4].second.positions) {
        y_max = std::max(y_max, v.y);
    }
    EXPECT_NEAR(y_max, 3.2 + 6.63, 1e-4);
    // The ladder's foot stands 1.35 m behind the deck's open side.
    float z_max = 0;
    for (const Vector3& v : piezas[0].second.positions) {
        z_max = std::max(z_max, v.z);
    }
    EXPECT_NEAR(z_max, 2.5 + 1.35, 0.1);

    p.poner_juez = false;
    p.poner_techito = true;
    piezas = geometria_podio(p);
    claves.clear();
    for (const auto& [clave, arrays] : piezas) {
        claves.push_back(clave);
        for (size_t i = 0; i + 2 < arrays.positions.size(); i += 3) {
            const Vector3 n = engine::clockwise_normal(arrays.positions[i], arrays.positions[i + 1],
                                                       arrays.positions[i + 2]);
            EXPECT_GT(glm::dot(n, arrays.normals[i]), 0.99f) << clave << " triangle " << i / 3;
        }
    }
    EXPECT_EQ(claves, (std::vector<std::string>{"estructura", "detalle", "techito"}));
}

}  // namespace
}  // namespace zrv
