// Bushes: rows against the rails' offsets, staggered rows, the seeded layout and the draw order
// around kept-clear boxes.
#include "BancoEscenografia.h"

#include "scenery/trackside/Arbustos.h"
#include "scenery/trackside/Barandas.h"

#include "engine/scene3d/CSGBox3D.h"
#include "engine/scene3d/MultiMeshInstance3D.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::BancoEscenografia;

struct Opciones {
    bool interior = true, exterior = true;
    int filas = 1;
    bool caja = false;
};

// The instances planted with these options, on a scene with the default rails.
std::vector<engine::Transform3D> plantar(const std::string& etiqueta, const Opciones& o,
                                         std::vector<engine::Color>* colores = nullptr) {
    BancoEscenografia banco(etiqueta);
    banco.armar = [o](engine::Node3D& raiz) {
        raiz.add_child(std::make_unique<Barandas>());
        if (o.caja) {
            // A grandstand box on the outer row, 1000 m along the first straight's far end.
            auto caja = std::make_unique<engine::CSGBox3D>("Tribuna_Principal");
            caja->width = 60;
            caja->depth = 20;
            caja->set_position({0, 0, 318 + 168});
            raiz.add_child(std::move(caja));
        }
        auto a = std::make_unique<Arbustos>();
        a->poner_lado_interior = o.interior;
        a->poner_lado_exterior = o.exterior;
        a->filas = o.filas;
        raiz.add_child(std::move(a));
    };
    banco.cargar();
    const auto* nodo = banco.raiz().get_node_as<engine::MultiMeshInstance3D>("Arbustos/_Vestido_Arbustos");
    if (nodo == nullptr) {
        return {};
    }
    if (colores != nullptr) {
        *colores = nodo->multimesh->colors();
    }
    return nodo->multimesh->transforms();
}

TEST(Arbustos, RowsStandThreeMetresBeyondEachRail) {
    std::vector<engine::Color> colores;
    const auto t = plantar("bushes_rows", {}, &colores);
    ASSERT_EQ(t.size(), 900u);  // 450 places a row on the ~3606 m turf oval, one row a side
    // Place 0 of each side is at the start of the path (402, -318), where outward is -z.
    EXPECT_NEAR(t[0].origin.z, -318.0f + 3.0f, 0.01f);
    EXPECT_NEAR(t[450].origin.z, -318.0f - 168.0f, 0.01f);
    EXPECT_NEAR(t[0].origin.x, 402.0f, 0.01f);
    EXPECT_EQ(Arbustos::_malla_arbusto()->triangle_count(), 109u);
    for (const engine::Color& c : colores) {
        EXPECT_FLOAT_EQ(c.g * 255.0f, std::round(c.g * 255.0f));  // 8 bits a channel
        EXPECT_GT(c.g, c.r);
    }
    // Same seed, same layout.
    const auto otra = plantar("bushes_rows_again", {});
    ASSERT_EQ(otra.size(), t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        ASSERT_TRUE(otra[i].is_equal_approx(t[i])) << i;
    }
}

TEST(Arbustos, SecondRowIsFartherAndStaggeredAndZeroRowsStillPlantsOne) {
    const auto dos = plantar("bushes_two_rows", {true, false, 2});
    ASSERT_EQ(dos.size(), 900u);
    EXPECT_NEAR(dos[450].origin.z, -318.0f + 6.5f, 0.01f);
    EXPECT_NEAR(std::abs(dos[450].origin.x - 402.0f), 4.0f, 0.05f);  // half a spacing along
    EXPECT_EQ(plantar("bushes_zero_rows", {true, true, 0}).size(), 900u);
}

TEST(Arbustos, DrawOrderAroundBoxesAndSides) {
    const auto base = plantar("bushes_base", {});
    // A box drops some outer bushes; the inner side and the outer bushes before it keep their
    // draws, those after it draw differently.
    const auto con_caja = plantar("bushes_box", {true, true, 1, true});
    ASSERT_LT(con_caja.size(), base.size());
    ASSERT_GT(con_caja.size(), 880u);
    for (size_t i = 0; i < 450; ++i) {
        ASSERT_TRUE(con_caja[i].is_equal_approx(base[i])) << i;
    }
    size_t primero_distinto = 450;
    while (primero_distinto < con_caja.size() && con_caja[primero_distinto].is_equal_approx(base[primero_distinto])) {
        ++primero_distinto;
    }
    ASSERT_LT(primero_distinto, con_caja.size());
    const size_t caidos = base.size() - con_caja.size();
    // After the gap, the bushes stand where the base layout had them, with other draws.
    const engine::Transform3D& despues = con_caja[primero_distinto];
    const engine::Transform3D& mismo_lugar = base[primero_distinto + caidos];
    EXPECT_LT(glm::length(despues.origin - mismo_lugar.origin), 1e-3f);
    EXPECT_FALSE(despues.is_equal_approx(mismo_lugar));

    // Outer side off: the inner side unchanged. Inner side off: the outer side draws anew.
    const auto solo_interior = plantar("bushes_inner", {true, false});
    ASSERT_EQ(solo_interior.size(), 450u);
    for (size_t i = 0; i < 450; ++i) {
        ASSERT_TRUE(solo_interior[i].is_equal_approx(base[i])) << i;
    }
    const auto solo_exterior = plantar("bushes_outer", {false, true});
    ASSERT_EQ(solo_exterior.size(), 450u);
    EXPECT_LT(glm::length(solo_exterior[0].origin - base[450].origin), 1e-3f);
    EXPECT_FALSE(solo_exterior[0].is_equal_approx(base[450]));
}

TEST(Arbustos, EditorPollReplantsWhenAWatchedBoxOrRailMoves) {
    BancoEscenografia banco("bushes_poll");
    banco.arbol().set_editor(true);
    banco.armar = [](engine::Node3D& raiz) {
        raiz.add_child(std::make_unique<Barandas>());
        auto caja = std::make_unique<engine::CSGBox3D>("Tribuna_Norte");
        caja->set_position({0, 0, 2000});  // far from every row
        raiz.add_child(std::move(caja));
        raiz.add_child(std::make_unique<Arbustos>());
    };
    banco.cargar();
    auto id = [&] { return banco.raiz().get_node_or_null("Arbustos/_Vestido_Arbustos")->id(); };
    const engine::ObjectId primero = id();
    banco.driver.run_for(1.1);
    EXPECT_EQ(id(), primero);
    banco.nodo<engine::CSGBox3D>("Tribuna_Norte").set_position({0, 0, 2001});
    banco.driver.run_for(0.6);
    const engine::ObjectId segundo = id();
    EXPECT_NE(segundo, primero);
    ASSERT_TRUE(banco.nodo<Barandas>("Barandas").set("offset_exterior", 150.0));
    banco.driver.run_for(0.6);
    EXPECT_NE(id(), segundo);
    const auto* nodo = banco.raiz().get_node_as<engine::MultiMeshInstance3D>("Arbustos/_Vestido_Arbustos");
    EXPECT_NEAR(nodo->multimesh->instance_transform(450).origin.z, -318.0f - 153.0f, 0.01f);
}

TEST(Arbustos, ListsTrimBlanksAndDropEmptyItems) {
    EXPECT_EQ(partir_lista(" Tribuna, ,Caballerizas ,,"), (std::vector<std::string>{"Tribuna", "Caballerizas"}));
    EXPECT_TRUE(partir_lista("").empty());
}

}  // namespace
}  // namespace zrv
