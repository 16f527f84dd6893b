// The rebuild patterns and the generated-node prefix, on the distance posts (coalesced) and
// the turf band (setter).
#include "BancoEscenografia.h"

#include "scenery/trackside/PistaGramagd.h"
#include "scenery/trackside/PostesDistancia.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using prueba::BancoEscenografia;
using prueba::hijos_con;

TEST(Reconstruccion, CoalescedBuilderBuildsAtTheEndOfTheFirstFrameAndOncePerFrameOfChanges) {
    prueba::LineasLog log;
    BancoEscenografia banco("coalesced");
    banco.arbol().set_editor(true);
    banco.cargar();
    // Added to the running scene, so the end of its first frame is observable.
    auto nuevos = std::make_unique<PostesDistancia>();
    // A hand-placed child with the prefix goes at the first build; another name stays.
    nuevos->add_child(std::make_unique<engine::Node3D>("Poste_amano"));
    nuevos->add_child(std::make_unique<engine::Node3D>("Letrero"));
    auto& postes = banco.raiz().add_child(std::move(nuevos));
    EXPECT_EQ(hijos_con(postes, "Poste_").size(), 1u);  // nothing built before the frame ends
    banco.driver.step();
    EXPECT_EQ(log.con("[ZRV-Postes]").size(), 1u);
    EXPECT_EQ(hijos_con(postes, "Poste_").size(), 18u);
    EXPECT_EQ(postes.find_child_by_name("Poste_amano"), nullptr);
    EXPECT_NE(postes.find_child_by_name("Letrero"), nullptr);

    // Five changes in one frame: one rebuild, at the end of it.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(postes.set("alejar_de_pista", 10.0 + i));
    }
    EXPECT_TRUE(postes.reconstruccion_pendiente());
    EXPECT_EQ(log.con("postes creados").size(), 1u);
    banco.driver.step();
    EXPECT_FALSE(postes.reconstruccion_pendiente());
    EXPECT_EQ(log.con("postes creados").size(), 2u);
    // The old posts were detached before the new ones took the same names.
    EXPECT_NE(postes.find_child_by_name("Poste_200"), nullptr);
    EXPECT_EQ(hijos_con(postes, "Poste_").size(), 18u);

    // The diagnostics switch only stores its value.
    ASSERT_TRUE(postes.set("mostrar_diagnostico", false));
    EXPECT_FALSE(postes.reconstruccion_pendiente());
}

TEST(Reconstruccion, SetterBuilderBuildsWhenReadyAndAtOnceOnEveryChange) {
    BancoEscenografia banco("setter");
    banco.armar = [](engine::Node3D& raiz) {
        auto gramagd = std::make_unique<PistaGramagd>();
        gramagd->add_child(std::make_unique<engine::Node3D>("Superficie_vieja"));
        raiz.add_child(std::move(gramagd));
    };
    banco.cargar();
    auto& gramagd = banco.nodo<PistaGramagd>("PistaGramagd");
    ASSERT_EQ(hijos_con(gramagd, "Superficie").size(), 1u);
    const engine::Node* primera = gramagd.find_child_by_name("Superficie");
    ASSERT_NE(primera, nullptr);
    ASSERT_TRUE(gramagd.set("offset_exterior", 60.0));
    const auto* segunda = gramagd.get_node_as<engine::MeshInstance3D>("Superficie");
    ASSERT_NE(segunda, nullptr);
    EXPECT_EQ(hijos_con(gramagd, "Superficie").size(), 1u);
    // A field without a setter waits for the next rebuild.
    ASSERT_TRUE(gramagd.set("segmentos", 100));
    EXPECT_EQ(segunda->mesh()->surface(0).arrays.vertex_count(), 2u * 204u);
}

TEST(Reconstruccion, SetterBuilderWithoutATrackKeepsWhatItHad) {
    BancoEscenografia banco("sinpista");
    banco.armar = [](engine::Node3D& raiz) { raiz.add_child(std::make_unique<PistaGramagd>()); };
    banco.cargar();
    auto& gramagd = banco.nodo<PistaGramagd>("PistaGramagd");
    ASSERT_NE(gramagd.find_child_by_name("Superficie"), nullptr);
    banco.raiz().find_child_by_name("TrackPath")->set_name("OtroCamino");
    ASSERT_TRUE(gramagd.set("offset_exterior", 50.0));
    EXPECT_NE(gramagd.find_child_by_name("Superficie"), nullptr);
}

}  // namespace
}  // namespace zrv
