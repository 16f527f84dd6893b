// The three-bar rail style: node sets, posts every 10 m, the switches for second rails, stripes
// and bars, and the square-net picture.
#include "BancoEscenografia.h"

#include "scenery/trackside/Barandas.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using prueba::BancoEscenografia;
using prueba::hijos_con;
using prueba::triangulos;

Barandas& armar(BancoEscenografia& banco, std::function<void(Barandas&)> ajustar) {
    banco.armar = [ajustar](engine::Node3D& raiz) {
        auto b = std::make_unique<Barandas>();
        b->estilo_baranda = 1;
        if (ajustar) {
            ajustar(*b);
        }
        raiz.add_child(std::move(b));
    };
    banco.cargar();
    return banco.nodo<Barandas>("Barandas");
}

TEST(BarandasTriples, DefaultsBuildBarsPostsSecondRailsAndNets) {
    BancoEscenografia banco("rails3_default");
    Barandas& b = armar(banco, {});
    EXPECT_EQ(b.get_child_count(), 48u + 720u + 2u + 2u);
    EXPECT_EQ(hijos_con(b, "Baranda_Interior_Barra").size(), 12u);
    EXPECT_EQ(hijos_con(b, "Baranda_Exterior_Doble_Barra").size(), 12u);
    size_t postes_interior = 0;
    for (engine::Node* n : hijos_con(b, "Poste_Interior_")) {
        postes_interior += n->name() != "Poste_Interior_Doble";
    }
    EXPECT_EQ(postes_interior, 360u);
    EXPECT_NE(b.find_child_by_name("Poste_Interior_359"), nullptr);
    // Six stripes, an arm and a cap: eight boxes of 12 triangles.
    EXPECT_EQ(triangulos(*b.find_child_by_name("Poste_Exterior_0")), 8u * 12u);
    EXPECT_EQ(triangulos(*b.find_child_by_name("Poste_Exterior_Doble")), 360u * 7u * 12u);
    EXPECT_EQ(triangulos(*b.find_child_by_name("Baranda_Interior_Malla")), 200u * 4u * 2u);
    EXPECT_NE(b.find_child_by_name("Baranda_Exterior_Malla"), nullptr);
    // A strip per face: 201 vertex pairs closing the ring.
    const auto* cara = b.get_node_as<engine::MeshInstance3D>("Baranda_Interior_Barra1_CaraInt");
    ASSERT_NE(cara, nullptr);
    EXPECT_EQ(cara->mesh()->surface(0).arrays.vertex_count(), 402u);
    EXPECT_EQ(cara->mesh()->surface(0).arrays.primitive, engine::PrimitiveType::TriangleStrip);

    // Back to tubes in the editor: every node of the other style goes.
    ASSERT_TRUE(b.set("estilo_baranda", 0));
    EXPECT_EQ(b.get_child_count(), 5u);
}

TEST(BarandasTriples, Switches) {
    {
        BancoEscenografia banco("rails3_single");
        Barandas& b = armar(banco, [](Barandas& x) { x.baranda_doble = false; });
        EXPECT_TRUE(hijos_con(b, "Baranda_Interior_Doble").empty());
        EXPECT_EQ(b.find_child_by_name("Poste_Exterior_Doble"), nullptr);
        EXPECT_EQ(b.find_child_by_name("Baranda_Interior_Malla"), nullptr);
    }
    {
        BancoEscenografia banco("rails3_nostripes");
        Barandas& b = armar(banco, [](Barandas& x) { x.franjas_por_poste = 0; });
        const auto* poste = b.get_node_as<engine::MeshInstance3D>("Poste_Interior_0");
        EXPECT_EQ(triangulos(*poste), 2u * 12u);  // arm and cap only
        // The arm spans the full rail height.
        EXPECT_NEAR(poste->mesh()->aabb().position.y, 0.0f, 1e-4f);
    }
    {
        BancoEscenografia banco("rails3_onebar");
        Barandas& b = armar(banco, [](Barandas& x) { x.num_barras = 1; });
        EXPECT_EQ(hijos_con(b, "Baranda_Interior_Barra").size(), 4u);
        const auto& arriba =
            b.get_node_as<engine::MeshInstance3D>("Baranda_Interior_Barra1_Arriba")->mesh()->surface(0).arrays;
        EXPECT_NEAR(arriba.positions[0].y, 3.0f + 0.12f * 1.4f / 2.0f, 1e-4f);
        // Leaning 0.85 m over the track (outward: -z at the path's start).
        EXPECT_NEAR((arriba.positions[0].z + arriba.positions[1].z) / 2.0f, -318.0f - 0.85f, 1e-3f);
    }
}

TEST(BarandasTriples, SquareNetThreadsOnTwoEdges) {
    struct Caso {
        int grosor, x, y;
        float alfa;
    } casos[] = {{4, 3, 10, 1}, {4, 4, 10, 0}, {4, 10, 3, 1}, {0, 0, 5, 1}, {0, 1, 5, 0}, {9, 6, 8, 1}, {9, 7, 8, 0}};
    for (const Caso& c : casos) {
        EXPECT_FLOAT_EQ(imagen_red(c.grosor)->get_pixel(c.x, c.y).a, c.alfa) << c.grosor << " " << c.x;
    }
}

}  // namespace
}  // namespace zrv
