#include "director/Nariz.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

// A small skinned horse facing -Z: a box body on bone "cuerpo" and a raised head on bone
// "cabeza", whose muzzle is the farthest-forward vertex above mid-height.
struct Caballito {
    std::vector<HuesoNariz> huesos;
    std::vector<SuperficieNariz> superficies;
    engine::AABB caja;
};

Caballito caballito() {
    Caballito c;
    HuesoNariz cuerpo{"cuerpo", -1, {}};
    cuerpo.reposo.origin = {0.0f, 1.0f, 0.0f};
    HuesoNariz cabeza{"cabeza", 0, {}};
    cabeza.reposo.origin = {0.0f, 0.8f, -1.0f};
    c.huesos = {cuerpo, cabeza};
    SuperficieNariz s;
    auto vertice = [&s](engine::Vector3 v, int hueso) {
        s.vertices.push_back(v);
        s.huesos.insert(s.huesos.end(), {hueso, 0, 0, 0});
        s.pesos.insert(s.pesos.end(), {0.9f, 0.1f, 0.0f, 0.0f});
        // Two vertices that are never examined (only every third one is).
        for (int k = 0; k < 2; ++k) {
            s.vertices.push_back({0.0f, 5.0f, -9.0f});
            s.huesos.insert(s.huesos.end(), {1, 0, 0, 0});
            s.pesos.insert(s.pesos.end(), {1.0f, 0.0f, 0.0f, 0.0f});
        }
    };
    vertice({-0.4f, 0.6f, 1.0f}, 0);  // rump, low
    vertice({0.4f, 1.4f, 0.8f}, 0);   // back
    vertice({0.0f, 1.3f, -0.9f}, 0);  // withers
    vertice({0.0f, 2.2f, -1.1f}, 1);  // ears: the highest
    vertice({0.0f, 1.6f, -1.6f}, 1);  // muzzle: farthest forward above mid-height
    vertice({0.0f, 0.1f, -2.0f}, 0);  // a hoof far forward but low
    c.superficies = {s};
    c.caja = engine::AABB({-0.5f, 0.0f, -2.0f}, {1.0f, 2.3f, 3.2f});
    return c;
}

TEST(Nariz, FoundOnTheHeadBoneInBoneSpace) {
    const Caballito c = caballito();
    const auto binds = binds_de_reposo(c.huesos);
    const auto nariz = calcular_nariz(c.superficies, binds, c.huesos, c.caja);
    ASSERT_TRUE(nariz.has_value());
    EXPECT_EQ(nariz->hueso, "cabeza");
    // The head's rest in skeleton space is (0, 1.8, -1): the muzzle in its space.
    EXPECT_NEAR(nariz->punto.x, 0.0f, 1e-5);
    EXPECT_NEAR(nariz->punto.y, -0.2f, 1e-5);
    EXPECT_NEAR(nariz->punto.z, -0.6f, 1e-5);
}

TEST(Nariz, SkinBindsByNameAndFailures) {
    const Caballito c = caballito();
    std::vector<BindPiel> piel = {{"cuerpo", -1, {}}, {"cabeza", -1, {}}};
    const auto binds = binds_de_piel(piel, c.huesos);
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[1].hueso, 1);
    const auto nariz = calcular_nariz(c.superficies, binds, c.huesos, c.caja);
    ASSERT_TRUE(nariz.has_value());
    EXPECT_NEAR(nariz->punto.z, -1.6f, 1e-5);  // identity bind pose

    // A bind whose name is no bone drops its vertices.
    std::vector<BindPiel> malos = {{"x", -1, {}}, {"y", -1, {}}};
    EXPECT_FALSE(calcular_nariz(c.superficies, binds_de_piel(malos, c.huesos), c.huesos, c.caja));
    // Surfaces without four weights per vertex are passed over.
    Caballito sin = c;
    sin.superficies[0].pesos.resize(3);
    EXPECT_FALSE(calcular_nariz(sin.superficies, binds, c.huesos, c.caja));
}

TEST(Nariz, TipFollowsThePosedBoneOrFallsBackToTheBoxFront) {
    const engine::Vector3 punto{0.0f, 0.0f, -10.0f};
    const engine::Vector3 dir{0.0f, 0.0f, -1.0f};  // travel toward -Z
    const engine::AABB caja({-0.5f, 0.0f, -2.0f}, {1.0f, 2.3f, 3.2f});
    // Box centre z = -0.4: 9.6 m short of the line; front at z = -2: 8 m short.
    EXPECT_NEAR(frente_de_caja(caja, punto, dir), -8.0, 1e-5);
    EXPECT_NEAR(distancia_punta(std::nullopt, caja, punto, dir), -8.0, 1e-5);
    EXPECT_NEAR(distancia_punta(engine::Vector3(0.0f, 1.6f, -2.3f), caja, punto, dir), -7.7, 1e-5);
    // A tip behind the box centre is not believed.
    EXPECT_NEAR(distancia_punta(engine::Vector3(0.0f, 1.0f, 1.0f), caja, punto, dir), -8.0, 1e-5);
}

TEST(Nariz, PhotoFiresOnceWithinHalfAStep) {
    struct Caso {
        std::vector<double> cabezas;
        int dispara_en;  // frame index, -1: never
    };
    const Caso casos[] = {
        {{-0.99, -0.59, -0.19}, 2},
        {{-1.01, -0.61, -0.21, 0.19}, 3},
        {{0.5, 0.9, 1.3}, 0},
        {{-0.5, -0.6, -0.55}, -1},
    };
    for (const Caso& c : casos) {
        DisparoFoto d;
        int disparo = -1;
        for (int i = 0; i < static_cast<int>(c.cabezas.size()); ++i) {
            if (d.paso(c.cabezas[i], 0.0)) {
                EXPECT_EQ(disparo, -1) << "fired twice";
                disparo = i;
            }
        }
        EXPECT_EQ(disparo, c.dispara_en);
    }
}

TEST(Nariz, TallerPictureKeepsTheHorizontalView) {
    EXPECT_NEAR(campo_vision_para_alto(45.0, 420.0, 700.0), 69.24, 0.01);
    EXPECT_DOUBLE_EQ(campo_vision_para_alto(45.0, 0.0, 700.0), 45.0);
}

}  // namespace
}  // namespace zrv
