// The simple paddock fence: posts and rails per entrance width, the trim posts, its log line
// and the single rebuild per frame.
#include "BancoVenue.h"

#include "scenery/venue/Paddock.h"

#include "engine/resources/StandardMaterial3D.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::BancoEscenografia;
using prueba::hijos_con;

// Posts are spaced by length along the ellipse, not by angle. The perimeter for radii 20 and 12 is
// about 102 m, which over 20 posts gives 5.1 m; equal angles would put the first two only 3.8 m
// apart.
TEST(VenueCerca, PostPointsFollowTheEllipse) {
    const auto p = postes_paddock(20, 12, 20);
    ASSERT_EQ(p.size(), 20u);
    EXPECT_EQ(p[0], Vector3(20, 0, 0));
    EXPECT_GT(p[1].z, 0.0f);
    EXPECT_NEAR(glm::distance(p[0], p[1]), 5.1f, 0.2f);
    // With both radii zero the perimeter is zero too. The exact comparison also catches a division
    // by it, because NaN equals nothing.
    for (const Vector3& q : postes_paddock(0, 0, 6)) {
        EXPECT_EQ(q, Vector3(0.0f));
    }
}

TEST(VenueCerca, EntranceWidthsAndTrimPosts) {
    struct Caso {
        int segmentos, entrada;
        int postes, tramos, ribete;
    };
    // Segments are raised to at least 6, and the entrance is held between 1 and the post count
    // less 2: asking for 30 of 20 gives 18 and leaves 2 spans. The entrance takes away rails,
    // never posts.
    const Caso casos[] = {{20, 1, 20, 19, 19}, {20, 3, 20, 17, 17}, {20, 0, 20, 19, 19}, {20, 30, 20, 2, 2}, {4, 1, 6, 5, 5}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.segmentos) + "/" + std::to_string(c.entrada));
        prueba::LineasLog log;
        BancoEscenografia banco("venue_fence");
        prueba::registrar_venue();
        banco.armar = [c](engine::Node3D& raiz) {
            auto p = std::make_unique<Paddock>();
            p->cantidad_segmentos = c.segmentos;
            p->segmentos_entrada = c.entrada;
            raiz.add_child(std::move(p));
        };
        banco.cargar();
        auto& postes = banco.nodo<engine::Node3D>("Paddock/Paddock_Postes");
        auto& barandas = banco.nodo<engine::Node3D>("Paddock/Paddock_Barandas");
        EXPECT_EQ(hijos_con(postes, "Poste_").size(), size_t(c.postes));
        EXPECT_EQ(hijos_con(barandas, "BarandaSup_").size(), size_t(c.tramos));
        EXPECT_EQ(hijos_con(barandas, "BarandaInf_").size(), size_t(c.tramos));
        auto color = [&](int i) {
            auto* m = postes.get_node_as<engine::MeshInstance3D>("Poste_" + std::to_string(i));
            return std::dynamic_pointer_cast<engine::StandardMaterial3D>(m->material_override())->albedo_color;
        };
        // Green tells trim from plain posts. Rails run from post 0, so with 17 spans the last ends
        // at post 17, and those two posts flank the entrance.
        EXPECT_NEAR(color(0).g, 0.08f, 1e-5f);
        EXPECT_NEAR(color(c.ribete).g, 0.08f, 1e-5f);
        EXPECT_NEAR(color(1).g, 1.0f, 1e-5f);
        // Worked out from the expected result, so the log has to give the entrance really used: 1
        // where 0 was asked for.
        const int e = c.postes - c.tramos;
        EXPECT_EQ(log.con("[ZRV-Paddock] ovalo de " + std::to_string(c.postes) +
                          " postes | radio largo=20 radio corto=12 | entrada de " + std::to_string(e) + " tramo/s.")
                      .size(),
                  1u);
    }
}

TEST(VenueCerca, SeveralChangesInOneFrameRebuildOnce) {
    prueba::LineasLog log;
    BancoEscenografia banco("venue_fence_once");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) { raiz.add_child(std::make_unique<Paddock>()); };
    banco.cargar();
    banco.driver.step();
    auto& p = banco.nodo<Paddock>("Paddock");
    ASSERT_TRUE(p.set("radio_largo", 30.0));
    ASSERT_TRUE(p.set("cantidad_segmentos", 24));
    banco.driver.step();
    // One line comes from the first build and one from both changes together.
    EXPECT_EQ(log.con("[ZRV-Paddock]").size(), 2u);
    EXPECT_EQ(hijos_con(banco.nodo<engine::Node3D>("Paddock/Paddock_Postes"), "Poste_").size(), 24u);
    // The posts' and the rails' holders: the rebuild replaces the old pair instead of adding to
    // it.
    EXPECT_EQ(hijos_con(p, "Paddock_").size(), 2u);
}

}  // namespace
}  // namespace zrv
