// Turf and sand rails: node sets, post counts along the turf oval (sand races included), the
// goose neck leaning over the racing surface, the chain-link picture and the stadium shape.
#include "BancoEscenografia.h"

#include "scenery/trackside/BarandasArena.h"

#include "engine/resources/StandardMaterial3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::BancoEscenografia;
using prueba::hijos_con;
using prueba::triangulos;

std::vector<std::string> nombres(const engine::Node& n, const std::string& prefijo) {
    std::vector<std::string> r;
    for (engine::Node* h : hijos_con(n, prefijo)) {
        r.push_back(h->name());
    }
    return r;
}

TEST(Barandas, TubeStyleBuildsFiveNodesWithAPostEveryEightMetresOnTurfAndSand) {
    for (bool arena : {false, true}) {
        SCOPED_TRACE(arena ? "sand race" : "turf race");
        BancoEscenografia banco(arena ? "rail_sand" : "rail_turf");
        banco.armar = [](engine::Node3D& raiz) {
            auto b = std::make_unique<Barandas>();
            b->add_child(std::make_unique<engine::Node3D>("Poste_Exterior_amano"));
            raiz.add_child(std::move(b));
        };
        banco.config().pista_arena = arena;
        banco.cargar();
        auto& b = banco.nodo<Barandas>("Barandas");
        EXPECT_EQ(nombres(b, ""), (std::vector<std::string>{
                                      "Baranda_Interior_Tubo_base", "Baranda_Interior_Tubo_tubo",
                                      "Baranda_Exterior_Tubo_base", "Baranda_Exterior_Tubo_tubo",
                                      "Baranda_Exterior_Tubo_malla"}));
        // 451 posts on the ~3606 m turf oval whatever the race: a base plate (12 triangles)
        // each, a goose neck (84) inside, a fence bay (66 + 2 of chain link) outside.
        EXPECT_EQ(triangulos(*b.find_child_by_name("Baranda_Interior_Tubo_base")), 451u * 12u);
        EXPECT_EQ(triangulos(*b.find_child_by_name("Baranda_Interior_Tubo_tubo")), 451u * 84u);
        EXPECT_EQ(triangulos(*b.find_child_by_name("Baranda_Exterior_Tubo_tubo")), 451u * 66u);
        EXPECT_EQ(triangulos(*b.find_child_by_name("Baranda_Exterior_Tubo_malla")), 451u * 2u);
        // The outer fence stands 165 m out from the turf path line: its base plates span
        // the turf oval's half width (318 + 165 m) plus the plate, never the sand oval's.
        const engine::AABB caja =
            b.get_node_as<engine::MeshInstance3D>("Baranda_Exterior_Tubo_base")->global_aabb();
        EXPECT_NEAR(caja.size.z / 2.0f, 318.0f + 165.0f + 0.35f, 0.5f);
    }
}

TEST(Barandas, GooseNeckLeansOverTheTrackAndSpacingHasAFloor) {
    BancoEscenografia banco("rail_neck");
    banco.armar = [](engine::Node3D& raiz) {
        auto b = std::make_unique<Barandas>();
        b->offset_interior = -4.0;  // in the infield: still leans outward over the track
        raiz.add_child(std::move(b));
    };
    banco.cargar();
    auto& b = banco.nodo<Barandas>("Barandas");
    // At the start of the path (x = 402, z = -318, running +x) outward is -z.
    const auto& tubo = b.get_node_as<engine::MeshInstance3D>("Baranda_Interior_Tubo_tubo")->mesh()->surface(0);
    float z_mas_afuera = 0.0f;
    for (const Vector3& p : tubo.arrays.positions) {
        if (std::abs(p.x - 402.0f) < 1.5f && p.y > 2.9f) {
            z_mas_afuera = std::min(z_mas_afuera, p.z);
        }
    }
    // Path line at -318, post 4 m inside (-314), rail 1 m over the track (-315), plus the
    // radius of the sleeve on it.
    EXPECT_NEAR(z_mas_afuera, -315.0f - 0.3f * 1.13f, 0.02f);
    ASSERT_TRUE(b.set("separacion_postes_tubo", 0.2));  // raised to 1 m
    const size_t postes = triangulos(*b.find_child_by_name("Baranda_Interior_Tubo_base")) / 12u;
    EXPECT_EQ(postes, size_t(std::ceil(b.get_node_as<TrackPath>("../TrackPath")->curva_grama->baked_length() - 0.5)));
}

TEST(Barandas, ChainLinkDiamondIsThreePixelThreadsOnBothDiagonals) {
    const auto img = imagen_rombo();
    struct Caso {
        int x, y;
        float alfa;
    } casos[] = {{0, 0, 1}, {15, 16, 1}, {16, 16, 1}, {1, 0, 1}, {2, 0, 0}, {8, 8, 1}, {8, 9, 1}, {8, 10, 0},
                 {0, 31, 1}, {16, 0, 0}, {31, 1, 1}};
    for (const Caso& c : casos) {
        EXPECT_FLOAT_EQ(img->get_pixel(c.x, c.y).a, c.alfa) << c.x << "," << c.y;
    }
}

TEST(BarandasArena, StadiumShapeIsContinuousAtItsJoins) {
    const double r = 159.0, recta = 402.0, curva = M_PI * r;
    for (double d : {recta, recta + curva, 2 * recta + curva}) {
        const PuntoEstadio antes = BarandasArena::_punto_estadio(d - 1e-6, r, recta, curva);
        const PuntoEstadio despues = BarandasArena::_punto_estadio(d, r, recta, curva);
        EXPECT_LT(glm::length(antes.punto - despues.punto), 1e-3f) << d;
        EXPECT_LT(glm::length(antes.normal - despues.normal), 1e-3f) << d;
    }
}

TEST(BarandasArena, PostsStandHalfAMetreOnTheSandSideOfAScaledMesh) {
    BancoEscenografia banco("rail_arena");
    banco.armar = [](engine::Node3D& raiz) { raiz.add_child(std::make_unique<BarandasArena>()); };
    banco.cargar();
    auto& b = banco.nodo<BarandasArena>("BarandasArena");
    EXPECT_EQ(nombres(b, ""), (std::vector<std::string>{
                                  "Baranda_Interior_Arena_base", "Baranda_Interior_Arena_tubo",
                                  "Baranda_Exterior_Arena_base", "Baranda_Exterior_Arena_tubo",
                                  "Baranda_Exterior_Arena_malla"}));
    // 0.85 scale: inner edge straights 341.7 m, radius 135.15 m; posts 0.5 m outward of it.
    const auto& base = b.get_node_as<engine::MeshInstance3D>("Baranda_Interior_Arena_base")->mesh()->surface(0);
    const engine::AABB caja = base.arrays.aabb();
    EXPECT_NEAR(caja.size.z / 2.0f, 159.0f * 0.85f + 0.5f + 0.35f, 0.05f);
    const double perimetro = 2 * 402.0 + 2 * M_PI * 159.0;
    EXPECT_EQ(base.arrays.vertex_count() / 36u, size_t(std::floor(perimetro * 0.85 / 8.0)));
    // The goose neck leans into the sand track (outward from the inner edge): the tube's top
    // reaches beyond the posts.
    const engine::AABB tubo =
        b.get_node_as<engine::MeshInstance3D>("Baranda_Interior_Arena_tubo")->mesh()->surface(0).arrays.aabb();
    EXPECT_GT(tubo.size.z / 2.0f, 159.0f * 0.85f + 0.5f + 0.9f);
    // 5 m tall, up to the top of the six-sided sleeve (between its flat and its corner).
    EXPECT_GT(tubo.size.y, 5.0f + 0.3f * 1.13f * 0.86f);
    EXPECT_LT(tubo.size.y, 5.0f + 0.3f * 1.13f + 1e-3f);

    // An inherited tube tunable rebuilds the sand rails; both switches off only frees.
    ASSERT_TRUE(b.set("radio_tubo", 0.5));
    EXPECT_NEAR(b.get_node_as<engine::MeshInstance3D>("Baranda_Interior_Arena_tubo")->mesh()->aabb().size.y - 5.0f,
                (tubo.size.y - 5.0f) * 0.5f / 0.3f, 1e-3f);
    ASSERT_TRUE(b.set("poner_baranda_interior", false));
    ASSERT_TRUE(b.set("poner_baranda_exterior", false));
    EXPECT_TRUE(nombres(b, "").empty());
}

}  // namespace
}  // namespace zrv
