// The broadcast booth (signature poll) and the collision shape tool.
#include "BancoEscenografia.h"

#include "scenery/trackside/CasetaTransmision.h"
#include "scenery/trackside/FormaColisionConcava.h"
#include "scenery/trackside/GeneradorColision.h"

#include "engine/resources/PrimitiveMeshes.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::BancoEscenografia;
using prueba::hijos_con;

engine::ObjectId id_de(const engine::Node& padre, const char* nombre) {
    const engine::Node* n = padre.find_child_by_name(nombre);
    return n != nullptr ? n->id() : 0;
}

TEST(CasetaTransmision, PollRebuildsOnlyWhenItsSignatureChanges) {
    BancoEscenografia banco("booth_poll");
    banco.arbol().set_editor(true);
    banco.armar = [](engine::Node3D& raiz) { raiz.add_child(std::make_unique<CasetaTransmision>()); };
    banco.cargar();
    auto& caseta = banco.nodo<CasetaTransmision>("CasetaTransmision");
    ASSERT_EQ(hijos_con(caseta, "_Bola").size(), 7u);
    const engine::ObjectId antes = id_de(caseta, "_Bola_Esfera");
    banco.driver.run_for(1.2);
    EXPECT_EQ(id_de(caseta, "_Bola_Esfera"), antes);  // same signature: no rebuild

    // A change through the tuning panel (no setter) shows within about half a second.
    ASSERT_TRUE(caseta.set("radio_bola", 0.5));
    banco.driver.run_for(0.6);
    EXPECT_NE(id_de(caseta, "_Bola_Esfera"), antes);
    const auto* esfera = caseta.get_node_as<engine::MeshInstance3D>("_Bola_Esfera");
    EXPECT_NEAR(esfera->position().y, 8.0f + 1.0f, 1e-5f);  // radius raised to 1
    EXPECT_NEAR(esfera->mesh()->aabb().size.y, 2.0f, 1e-3f);

    ASSERT_TRUE(caseta.set("poner_aros", false));
    ASSERT_TRUE(caseta.set("poner_antena", false));
    ASSERT_TRUE(caseta.set("alto_pedestal", 0.3));
    banco.driver.run_for(0.6);
    std::vector<std::string> nombres;
    for (engine::Node* n : hijos_con(caseta, "_Bola")) {
        nombres.push_back(n->name());
    }
    EXPECT_EQ(nombres, (std::vector<std::string>{"_Bola_Base", "_Bola_Pedestal", "_Bola_Esfera", "_Bola_Ventanas"}));
    const auto* pedestal = caseta.get_node_as<engine::MeshInstance3D>("_Bola_Pedestal");
    EXPECT_NEAR(pedestal->mesh()->aabb().size.y, 0.1f, 1e-4f);
    EXPECT_NEAR(pedestal->position().y, 1.05f, 1e-5f);  // standing on the base disc
}

TEST(CasetaTransmision, InTheGameItBuildsOnceAndStopsPolling) {
    BancoEscenografia banco("booth_game");
    banco.armar = [](engine::Node3D& raiz) { raiz.add_child(std::make_unique<CasetaTransmision>()); };
    banco.cargar();
    auto& caseta = banco.nodo<CasetaTransmision>("CasetaTransmision");
    EXPECT_EQ(hijos_con(caseta, "_Bola").size(), 7u);
    EXPECT_FALSE(caseta.is_processing());
    const engine::ObjectId antes = id_de(caseta, "_Bola_Esfera");
    ASSERT_TRUE(caseta.set("radio_bola", 4.0));
    banco.driver.run_for(1.0);
    EXPECT_EQ(id_de(caseta, "_Bola_Esfera"), antes);
}

TEST(GeneradorColision, ToggleCopiesTheFacesIntoTheShapeAndReadsFalseAgain) {
    BancoEscenografia banco("collision");
    banco.arbol().set_editor(true);
    banco.armar = [](engine::Node3D& raiz) {
        auto cuerpo = std::make_unique<engine::Node3D>("Cuerpo");
        auto malla = std::make_unique<engine::MeshInstance3D>("Malla");
        malla->set_mesh(engine::primitives::box({2, 2, 2}));
        malla->set_position({5, 0, 0});
        cuerpo->add_child(std::move(malla));
        cuerpo->add_child(std::make_unique<FormaColisionConcava>("Forma"));
        auto gen = std::make_unique<GeneradorColision>();
        gen->collision_shape_node = "../Forma";
        cuerpo->add_child(std::move(gen));
        raiz.add_child(std::move(cuerpo));
    };
    banco.cargar();
    auto& gen = banco.nodo<GeneradorColision>("Cuerpo/GeneradorColision");
    auto& forma = banco.nodo<FormaColisionConcava>("Cuerpo/Forma");
    ASSERT_TRUE(gen.set("regenerar_colision", true));  // no mesh path: nothing happens
    EXPECT_FALSE(gen.get("regenerar_colision").as_bool());
    EXPECT_TRUE(forma.caras.empty());

    ASSERT_TRUE(gen.set("mesh_instance_node", std::string("../Malla")));
    ASSERT_TRUE(gen.set("regenerar_colision", true));
    EXPECT_FALSE(gen.regenerar_colision);
    ASSERT_EQ(forma.triangulos(), 12u);
    // The faces cover the mesh where it stands: 4 to 6 along x in the shape's space.
    for (const Vector3& p : forma.caras) {
        EXPECT_GE(p.x, 4.0f - 1e-4f);
        EXPECT_LE(p.x, 6.0f + 1e-4f);
    }
    const std::vector<Vector3> primera = forma.caras;
    ASSERT_TRUE(gen.set("regenerar_colision", true));
    EXPECT_EQ(forma.caras, primera);
}

}  // namespace
}  // namespace zrv
