// The race scene file: the node names, classes and child order the race core relies on.
#include "BancoCarrera.h"

#include "engine/app/GfxClasses.h"
#include "engine/resources/ResourceLoader.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(EscenaCarrera, LayoutTheRaceCoreRelieson) {
    engine::register_gfx_classes();
    register_race_classes();
    engine::ApplicationOptions o = prueba::opciones("escena");
    // The hand-written scene only: its layout is what this test is about, whatever state the
    // generated models are in.
    o.asset_roots = {std::string(ZRV_SOURCE_DIR) + "/assets"};
    engine::Application app(o);
    engine::register_gfx_resources(app.resources());
    agregar_singletons_carrera(app);
    app.start("PistaDeCarrera");
    engine::Node* raiz = app.tree().current_scene();
    ASSERT_NE(raiz, nullptr);
    EXPECT_EQ(raiz->name(), "PistaDeCarrera");
    auto* pista = raiz->get_node_as<TrackPath>("TrackPath");
    ASSERT_NE(pista, nullptr);
    EXPECT_NE(app.tree().root().get_node_or_null("/root/PistaDeCarrera/TrackPath"), nullptr);
    // Router 1 first among the routers, every router of its class, nothing else "Enrutador_".
    const auto enrutadores = pista->children_with_prefix("Enrutador_");
    ASSERT_EQ(enrutadores.size(), 10u);
    EXPECT_EQ(enrutadores.front()->name(), "Enrutador_Caballo1");
    EXPECT_NE(dynamic_cast<EnrutadorJugador*>(enrutadores.front()), nullptr);
    for (size_t i = 1; i < enrutadores.size(); ++i) {
        EXPECT_NE(dynamic_cast<EnrutadorRival*>(enrutadores[i]), nullptr) << enrutadores[i]->name();
    }
    EXPECT_NE(pista->find_child_by_name("Meta_LLegada"), nullptr);
    EXPECT_NE(pista->find_child_by_name("Aparato_Partida"), nullptr);
    EXPECT_NE(pista->find_child_by_name("Meta_Recta"), nullptr);  // created at load
    // The distributor comes after the track path, so it follows the director's preparation.
    engine::Node* repartidor = raiz->find_child_by_name("RepartidorCaballos");
    ASSERT_NE(repartidor, nullptr);
    EXPECT_GT(repartidor->get_index(), pista->get_index());
    // No child of a router but a breed model begins with "Caballo".
    for (engine::Node* e : enrutadores) {
        for (engine::Node* m : e->children_with_prefix("Caballo")) {
            EXPECT_TRUE(m->name().starts_with("Caballo_")) << m->name();
        }
    }
    EXPECT_EQ(app.tree().root().get_node_as<GestorNivel>("GestorNivel")->obtener_total_corredores(), 10);
}

}  // namespace
}  // namespace zrv
