// The broadcast booth (signature poll) and the collision shape tool.
#include "BancoEscenografia.h"

#include "scenery/trackside/CasetaTransmision.h"
#include "scenery/trackside/GeneradorColision.h"

#include "engine/app/GfxClasses.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/scene3d/CollisionShape3D.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::BancoEscenografia;
using prueba::hijos_con;

// Gives 0 when the child is absent. The tests compare ids rather than addresses, because a new
// node may be allocated exactly where a freed one stood.
engine::ObjectId id_de(const engine::Node& padre, const char* nombre) {
    const engine::Node* n = padre.find_child_by_name(nombre);
    return n != nullptr ? n->id() : 0;
}

// Editor mode is set before loading, so the booth comes up polling. Each run_for below is longer
// than the half-second poll interval, which gives a changed signature time to be noticed.
TEST(CasetaTransmision, PollRebuildsOnlyWhenItsSignatureChanges) {
    BancoEscenografia banco("booth_poll");
    banco.arbol().set_editor(true);
    banco.armar = [](engine::Node3D& raiz) { raiz.add_child(std::make_unique<CasetaTransmision>()); };
    banco.cargar();
    auto& caseta = banco.nodo<CasetaTransmision>("CasetaTransmision");
    ASSERT_EQ(hijos_con(caseta, "_Bola").size(), 7u);
    const engine::ObjectId antes = id_de(caseta, "_Bola_Esfera");
    // 1.2 s leaves room for two polls, so an unconditional rebuild would have replaced the sphere
    // by now.
    banco.driver.run_for(1.2);
    EXPECT_EQ(id_de(caseta, "_Bola_Esfera"), antes);  // same signature: no rebuild

    // A change through the tuning panel (no setter) shows within about half a second.
    ASSERT_TRUE(caseta.set("radio_bola", 0.5));
    banco.driver.run_for(0.6);
    EXPECT_NE(id_de(caseta, "_Bola_Esfera"), antes);
    const auto* esfera = caseta.get_node_as<engine::MeshInstance3D>("_Bola_Esfera");
    // The centre sits one radius above y = 8. With the radius held at its minimum of 1 that gives
    // 9, where the stored 0.5 would have given 8.5.
    EXPECT_NEAR(esfera->position().y, 8.0f + 1.0f, 1e-5f);  // radius raised to 1
    // The mesh must use the same raised radius as the position: diameter 2 × 1 = 2.
    EXPECT_NEAR(esfera->mesh()->aabb().size.y, 2.0f, 1e-3f);

    // Three fields change before the next poll, so a single rebuild has to pick them all up.
    ASSERT_TRUE(caseta.set("poner_aros", false));
    ASSERT_TRUE(caseta.set("poner_antena", false));
    ASSERT_TRUE(caseta.set("alto_pedestal", 0.3));
    banco.driver.run_for(0.6);
    std::vector<std::string> nombres;
    for (engine::Node* n : hijos_con(caseta, "_Bola")) {
        nombres.push_back(n->name());
    }
    // The vector comparison checks child order as well as names. Rings and antenna made up the
    // other three of the seven nodes.
    EXPECT_EQ(nombres, (std::vector<std::string>{"_Bola_Base", "_Bola_Pedestal", "_Bola_Esfera", "_Bola_Ventanas"}));
    const auto* pedestal = caseta.get_node_as<engine::MeshInstance3D>("_Bola_Pedestal");
    // A requested height of 0.3 ends as a pedestal 0.1 high. Its centre at 1.05 is half of that
    // above y = 1.
    EXPECT_NEAR(pedestal->mesh()->aabb().size.y, 0.1f, 1e-4f);
    EXPECT_NEAR(pedestal->position().y, 1.05f, 1e-5f);  // standing on the base disc
}

// Editor mode is left off here. The booth still builds its seven nodes on loading, then turns its
// own processing off.
TEST(CasetaTransmision, InTheGameItBuildsOnceAndStopsPolling) {
    BancoEscenografia banco("booth_game");
    banco.armar = [](engine::Node3D& raiz) { raiz.add_child(std::make_unique<CasetaTransmision>()); };
    banco.cargar();
    auto& caseta = banco.nodo<CasetaTransmision>("CasetaTransmision");
    EXPECT_EQ(hijos_con(caseta, "_Bola").size(), 7u);
    EXPECT_FALSE(caseta.is_processing());
    const engine::ObjectId antes = id_de(caseta, "_Bola_Esfera");
    // The set succeeds and stores the value, but with no poll running nothing reads it, so the
    // sphere built at load stays.
    ASSERT_TRUE(caseta.set("radio_bola", 4.0));
    banco.driver.run_for(1.0);
    EXPECT_EQ(id_de(caseta, "_Bola_Esfera"), antes);
}

TEST(GeneradorColision, ToggleCopiesTheMeshFacesIntoANewShapeAndReadsFalseAgain) {
    BancoEscenografia banco("collision");
    banco.arbol().set_editor(true);
    banco.armar = [](engine::Node3D& raiz) {
        auto malla = std::make_unique<engine::MeshInstance3D>("Malla");
        malla->set_mesh(engine::primitives::box({2, 2, 2}));
        // The offset makes the two coordinate spaces distinguishable: faces taken in world space
        // would run from x = 4 to 6 and break the bound of 1 checked below.
        malla->set_position({5, 0, 0});
        raiz.add_child(std::move(malla));
        auto cuerpo = std::make_unique<GeneradorColision>("Cuerpo");
        // The shape is looked up relative to the body, as its direct child, while the mesh is a
        // sibling and needs the "../" path set later.
        cuerpo->collision_shape_node = "CollisionShape3D";
        cuerpo->add_child(std::make_unique<engine::CollisionShape3D>());
        raiz.add_child(std::move(cuerpo));
    };
    banco.cargar();
    auto& gen = banco.nodo<GeneradorColision>("Cuerpo");
    auto& forma = banco.nodo<engine::CollisionShape3D>("Cuerpo/CollisionShape3D");
    // The set itself reports success even when there is nothing to copy. The switch falls back to
    // false and the shape stays null.
    ASSERT_TRUE(gen.set("regenerar_colision", true));  // no mesh path: nothing happens
    EXPECT_FALSE(gen.get("regenerar_colision").as_bool());
    EXPECT_EQ(forma.shape, nullptr);

    ASSERT_TRUE(gen.set("mesh_instance_node", std::string("../Malla")));
    ASSERT_TRUE(gen.set("regenerar_colision", true));
    EXPECT_FALSE(gen.regenerar_colision);
    auto primera = std::dynamic_pointer_cast<engine::ConcavePolygonShape3D>(forma.shape);
    ASSERT_NE(primera, nullptr);
    // Six box sides of two triangles each. Faces are a flat list of corners, three per triangle.
    ASSERT_EQ(primera->triangle_count(), 12u);
    // The mesh's own coordinates: the 2 m box spans -1 to 1, wherever its node stands.
    for (const Vector3& p : primera->faces) {
        EXPECT_LE(std::abs(p.x), 1.0f + 1e-4f);
    }
    // The switch went back to false by itself, so setting true again is enough to run the copy a
    // second time.
    ASSERT_TRUE(gen.set("regenerar_colision", true));
    auto segunda = std::dynamic_pointer_cast<engine::ConcavePolygonShape3D>(forma.shape);
    ASSERT_NE(segunda, nullptr);
    // The first shape is still held by primera, so its address cannot be reused and the pointer
    // comparison is reliable.
    EXPECT_NE(segunda, primera) << "the shape is replaced, not edited";
    EXPECT_EQ(segunda->faces, primera->faces);
}

TEST(GeneradorColision, ShapeTravelsThroughTheSceneFileFormAndRefusesBadFaces) {
    engine::register_gfx_classes();
    engine::CollisionShape3D forma;
    auto s = std::make_shared<engine::ConcavePolygonShape3D>();
    s->faces = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    forma.shape = s;
    // The property is read as a Variant and given to a second node, which must build its own shape
    // object with equal faces.
    const engine::Variant v = forma.get("shape");
    engine::CollisionShape3D otra;
    ASSERT_TRUE(otra.set("shape", v));
    auto copia = std::dynamic_pointer_cast<engine::ConcavePolygonShape3D>(otra.shape);
    ASSERT_NE(copia, nullptr);
    EXPECT_EQ(copia->faces, s->faces);
    // Two corners make no triangle; a shape of another kind is not this one.
    engine::Dictionary mala;
    mala.set("type", "ConcavePolygonShape3D");
    // The faces array is a flat corner list, so its length has to be a multiple of three; here it
    // is two.
    mala.set("faces", engine::Array{engine::Variant(Vector3(0, 0, 0)), engine::Variant(Vector3(1, 0, 0))});
    EXPECT_FALSE(otra.set("shape", engine::Variant(mala)));
    mala.set("type", "BoxShape3D");
    EXPECT_FALSE(otra.set("shape", engine::Variant(mala)));
    // Pointer equality shows that neither refused call cleared the shape or swapped it for an
    // equal copy.
    EXPECT_EQ(otra.shape, copia) << "a refused value leaves the shape alone";
}

}  // namespace
}  // namespace zrv
