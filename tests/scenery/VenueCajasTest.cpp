// Box dressing: boxes found by type and prefix, one holder per box in the box's frame, the
// grandstands' own frame rules, hiding, and rebuilds that never leave two holders.
#include "BancoVenue.h"

#include "scenery/venue/MarcoCaja.h"
#include "scenery/venue/Tribunas.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using engine::Vector3;
using prueba::agregar_caja;
using prueba::BancoEscenografia;
using prueba::CajaDePrueba;
using prueba::hijos_con;

// Yaw and a scale that differs per axis, so that a frame which kept any of the scale would show it
// in the length of its axes.
engine::Transform3D girado_escalado(float grados, Vector3 escala, Vector3 origen) {
    engine::Transform3D t;
    t.basis = engine::basis_scaled(engine::basis_rotation({0, 1, 0}, glm::radians(grados)), escala);
    t.origin = origen;
    return t;
}

// marco_de_caja splits a box's transform into a frame with unit axes and a footprint in metres.
// Here the width is 10 x 2 = 20 and the depth 20 x 3 = 60, unless the rule leaves the z scale out
// and the depth stays 20.
TEST(VenueMarco, ScaleGoesIntoTheFootprintNotTheFrame) {
    const engine::Transform3D t = girado_escalado(30.0f, {2, 1, 3}, {5, 2, 7});
    struct Caso {
        const char* nombre;
        ReglaMarco regla;
        float W, D;
        float signo_x;  // the frame's x against the box's own x
        float y;
    };
    // Taken together, the cases show what the rule's values do: the first flag turns the frame
    // half round, the second lets the z scale into the depth, and the third replaces the origin's
    // height with the number that follows. An empty rule scales the depth and neither turns nor
    // fixes the height.
    const Caso casos[] = {
        {"plain", {}, 20, 60, 1, 2},
        {"stands keep the stored depth", {false, false, false, 0}, 20, 20, 1, 2},
        {"turned", {true, true, false, 0}, 20, 60, -1, 2},
        {"fixed height", {false, true, true, 0.5f}, 20, 60, 1, 0.5f},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const MarcoCaja m = marco_de_caja(t, 10, 20, c.regla);
        EXPECT_FLOAT_EQ(m.ancho, c.W);
        EXPECT_FLOAT_EQ(m.fondo, c.D);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(glm::length(m.marco.basis[i]), 1.0f, 1e-5f);
        }
        const Vector3 x_caja = glm::normalize(t.basis[0]);
        EXPECT_NEAR(glm::dot(m.marco.basis[0], x_caja), c.signo_x, 1e-5f);
        // The half turn goes about the vertical, so x changes sign while up stays up.
        EXPECT_NEAR(m.marco.basis[1].y, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(m.marco.origin.y, c.y);
        EXPECT_FLOAT_EQ(m.marco.origin.x, 5.0f);
    }
}

// A node needs both the box type and the prefix. The builder's own name, Tribunas, starts with the
// prefix too, so the name alone would not be enough.
TEST(VenueCajas, DressesEveryPrefixedBoxAndIgnoresOtherNodes) {
    BancoEscenografia banco("venue_boxes");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Tribuna_Norte", {0, 0, 300}, 120, 40});
        agregar_caja(raiz, {"TribunaSur", {0, 0, -300}, 120, 40});
        agregar_caja(raiz, {"Jardin_1", {400, 0, 0}, 60, 60});
        raiz.add_child(std::make_unique<engine::Node3D>("Tribuna_Falsa"));  // not a box
        raiz.add_child(std::make_unique<Tribunas>());
    };
    banco.cargar();
    banco.driver.step();
    auto& t = banco.nodo<Tribunas>("Tribunas");
    // The boxes come in the order they were added, not by name: in a plain character sort,
    // TribunaSur would come before Tribuna_Norte.
    const auto cajas = t._cajas();
    ASSERT_EQ(cajas.size(), 2u);
    EXPECT_EQ(cajas[0]->name(), "Tribuna_Norte");
    EXPECT_EQ(cajas[1]->name(), "TribunaSur");
    const auto sostenes = hijos_con(t, "_Vestido");
    ASSERT_EQ(sostenes.size(), 2u);
    EXPECT_EQ(sostenes[0]->name(), "_Vestido_Tribuna_Norte");
    EXPECT_EQ(sostenes[1]->name(), "_Vestido_TribunaSur");
    // Only boxes that get dressed are hidden, so the garden box has to stay in view.
    EXPECT_FALSE(cajas[0]->is_visible());
    EXPECT_TRUE(banco.nodo<engine::CSGBox3D>("Jardin_1").is_visible());
    for (engine::Node* s : sostenes) {
        for (const char* clave : {"todo", "vidrio", "dorado", "publico"}) {
            EXPECT_NE(s->find_child_by_name(clave), nullptr) << s->name() << " " << clave;
        }
        EXPECT_NE(s->find_child_by_name("banderas_0"), nullptr);
    }
}

// The holder is a child of the builder, so its local transform has to cancel the builder's shift
// and 45 degree turn. The checks therefore use global transforms.
TEST(VenueCajas, HolderSitsOnTheBoxWhereverTheBuilderStands) {
    BancoEscenografia banco("venue_frame");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) {
        // Stand A has a yaw of 30 degrees and scales its 100 m width by 2 and its depth by 3.
        // Stand B lies at z = -5, on the other side of the line.
        agregar_caja(raiz, {"Tribuna_A", {50, 0, 200}, 100, 30, {2, 1, 3}, 30});
        agregar_caja(raiz, {"Tribuna_B", {-20, 0, -5}, 100, 30});
        auto t = std::make_unique<Tribunas>();
        t->set_position({13, 4, -9});  // the builder away from the origin
        t->set_rotation_degrees({0, 45, 0});
        raiz.add_child(std::move(t));
    };
    banco.cargar();
    banco.driver.step();
    auto& t = banco.nodo<Tribunas>("Tribunas");
    auto& a = banco.nodo<engine::Node3D>("Tribunas/_Vestido_Tribuna_A");
    const engine::Transform3D ga = a.global_transform();
    EXPECT_NEAR(glm::distance(ga.origin, Vector3(50, 0, 200)), 0.0f, 1e-3f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(glm::length(ga.basis[i]), 1.0f, 1e-4f);  // no scale in the holder
    }
    const Vector3 x_caja = glm::normalize(banco.nodo<engine::CSGBox3D>("Tribuna_A").global_transform().basis[0]);
    EXPECT_NEAR(glm::dot(ga.basis[0], x_caja), 1.0f, 1e-4f);
    // The stand on the far side of z = 0 is turned to face the line.
    const engine::Transform3D gb = banco.nodo<engine::Node3D>("Tribunas/_Vestido_Tribuna_B").global_transform();
    // A half turn flips both x and z. Checking the two axes tells it from a mirror image, which
    // would flip only one.
    EXPECT_NEAR(gb.basis[2].z, -1.0f, 1e-4f);
    EXPECT_NEAR(gb.basis[0].x, -1.0f, 1e-4f);
    // Width takes the x scale: stand A spans 200 m, plus the end columns' bases.
    const auto* todo = dynamic_cast<engine::MeshInstance3D*>(a.find_child_by_name("todo"));
    ASSERT_NE(todo, nullptr);
    const engine::AABB caja = todo->mesh()->aabb();
    EXPECT_NEAR(caja.size.x, 204.2f, 0.01f);
    // The front edge is half the stored depth in front of the origin, whatever the z scale.
    EXPECT_NEAR(caja.position.z, -15.0f, 0.01f);
    (void)t;
}

// The second rebuild has to remove the first one's holder at once. One merely waiting for the end
// of the frame would still be counted before the step.
TEST(VenueCajas, RebuildsTwiceInAFrameLeaveOneHolderPerBox) {
    BancoEscenografia banco("venue_rebuild");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Tribuna_1", {0, 0, 100}});
        raiz.add_child(std::make_unique<Tribunas>());
    };
    banco.cargar();
    banco.driver.step();
    auto& t = banco.nodo<Tribunas>("Tribunas");
    t._reconstruir();
    t._reconstruir();
    const auto sostenes = hijos_con(t, "_Vestido");
    ASSERT_EQ(sostenes.size(), 1u);
    // The name has to come out unchanged as well, since other lookups find the holder by the box's
    // name.
    EXPECT_EQ(sostenes[0]->name(), "_Vestido_Tribuna_1");
    // One more step shows that no deferred work adds a holder or takes the remaining one away.
    banco.driver.step();
    EXPECT_EQ(hijos_con(t, "_Vestido").size(), 1u);
}

TEST(VenueCajas, BoxesStayVisibleWhenNotHidden) {
    BancoEscenografia banco("venue_visible");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Tribuna_1", {0, 0, 100}});
        auto t = std::make_unique<Tribunas>();
        // Set before the node joins the tree, so that the first build already leaves the box
        // visible.
        t->ocultar_cajas = false;
        raiz.add_child(std::move(t));
    };
    banco.cargar();
    banco.driver.step();
    EXPECT_TRUE(banco.nodo<engine::CSGBox3D>("Tribuna_1").is_visible());
    EXPECT_EQ(hijos_con(banco.nodo<Tribunas>("Tribunas"), "_Vestido").size(), 1u);
}

TEST(VenueCajas, SignatureFollowsBoxesButNotTheEditorCelebration) {
    BancoEscenografia banco("venue_signature");
    prueba::registrar_venue();
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Tribuna_1", {0, 0, 100}});
        raiz.add_child(std::make_unique<Tribunas>());
    };
    banco.cargar();
    banco.driver.step();
    auto& t = banco.nodo<Tribunas>("Tribunas");
    const std::string base = t._calcular_firma();
    // After a build the stored signature equals a fresh one. If they differed with nothing
    // changed, a comparison of the two would call for a rebuild each time.
    EXPECT_EQ(base, t.firma());
    t.celebrar_en_editor = true;
    EXPECT_EQ(t._calcular_firma(), base);
    auto& caja = banco.nodo<engine::CSGBox3D>("Tribuna_1");
    caja.width = 150.0f;
    const std::string ancho = t._calcular_firma();
    EXPECT_NE(ancho, base);
    caja.set_position({0, 0, 120});
    // Compared with the signature taken after the widening, not with base, so that the move has to
    // count by itself.
    EXPECT_NE(t._calcular_firma(), ancho);
    // The boxes are looked up afresh on each call, so a box that loses the prefix drops out at
    // once.
    caja.set_name("Otra");
    EXPECT_EQ(t._cajas().size(), 0u);
}

TEST(VenueCajas, EditorPollRebuildsWhenABoxMoves) {
    BancoEscenografia banco("venue_editor");
    prueba::registrar_venue();
    // Editor mode is switched on before loading, so the builder is in it from the start.
    banco.arbol().set_editor(true);
    banco.armar = [](engine::Node3D& raiz) {
        agregar_caja(raiz, {"Tribuna_1", {0, 0, 100}, 100, 30});
        raiz.add_child(std::make_unique<Tribunas>());
    };
    banco.cargar();
    banco.driver.step();
    auto& t = banco.nodo<Tribunas>("Tribunas");
    banco.nodo<engine::CSGBox3D>("Tribuna_1").set_position({40, 0, 100});
    // The test asks for no rebuild itself. The long step gives the poll time to notice the move,
    // and the holder must then follow from x = 0 to 40.
    banco.driver.step(40);
    const auto sostenes = hijos_con(t, "_Vestido");
    ASSERT_EQ(sostenes.size(), 1u);
    EXPECT_NEAR(static_cast<engine::Node3D*>(sostenes[0])->global_position().x, 40.0f, 1e-3f);
}

}  // namespace
}  // namespace zrv
