// The gate, the starter and their timing through a real scene tree, stepped headless at exact
// 1/16 s frames.
#include "BancoSalidaMeta.h"

#include "engine/resources/MultiMesh.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

using prueba_sm::Banco;

// Matches by name prefix only, so a router added by a test is returned along with the scene's own.
// The pointers do not own the nodes, so the list is fetched afresh for each check instead of being
// kept across frames.
std::vector<engine::Node*> enrutadores_de(engine::Node& pista) {
    return pista.children_with_prefix("Enrutador_");
}

// Follows one countdown frame by frame. A step of 1/16 s is an exact binary fraction, so the times
// add up without rounding and can be compared with EXPECT_EQ.
TEST(NodoGatera, HoldsEveryRouterCountsAndReleasesInTheRightFrame) {
    Banco b("hold");
    // Any "Enrutador_" child counts; the finish lines, the gate holder and the photo tracker
    // do not.
    b.opciones.ajustar_escena = [](engine::Node& raiz) {
        // With this extra child the count expected below is 11 instead of 10. The hook is set
        // before cargar() so that the child is there when the gate collects the routers.
        raiz.find_child_by_name("TrackPath")->add_child(std::make_unique<engine::PathFollow3D>("Enrutador_Extra"));
    };
    b.cargar();
    AparatoPartida* gate = b.gate();
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(b.pista()->find_child_by_name("RastreadorFotoFinish"), nullptr);
    // The hold ran at the end of the first frame: every router is switched off.
    EXPECT_EQ(gate->cantidad_retenidos(), 11u);
    for (engine::Node* e : enrutadores_de(*b.pista())) {
        EXPECT_FALSE(e->is_processing()) << e->name();
    }
    EXPECT_EQ(gate->conteo_restante(), 3.0);  // never the initial 0.0
    const double distancia = b.enrutador(3)->progress();

    engine::ui::Label* etiqueta = gate->etiqueta_conteo();
    ASSERT_NE(etiqueta, nullptr);
    EXPECT_FALSE(etiqueta->is_visible());
    b.driver.step();
    EXPECT_TRUE(etiqueta->is_visible());
    // The digit is the remaining time rounded up: 3 - 1/16 = 2.9375 shows 3, and 0.0625 still
    // shows 1.
    EXPECT_EQ(etiqueta->text(), "3");
    b.driver.step(46);  // 47 frames: 3 - 47/16 = 0.0625 left
    EXPECT_EQ(etiqueta->text(), "1");
    EXPECT_FALSE(gate->largaron());
    EXPECT_EQ(b.enrutador(3)->progress(), distancia);  // held horses stand still
    // 48 * 1/16 is exactly 3.0, so the release falls in this frame and not one later, as it could
    // with a step that does not sum exactly.
    b.driver.step();    // frame 48: the summed time reaches 3.0
    EXPECT_TRUE(gate->largaron());
    EXPECT_EQ(etiqueta->text(), "¡A CORRER!");
    EXPECT_EQ(gate->cantidad_retenidos(), 0u);
    for (engine::Node* e : enrutadores_de(*b.pista())) {
        EXPECT_TRUE(e->is_processing()) << e->name();
    }
    // These two frames also count toward the start text: 2 + 17 = 19 frames are 1.1875 s, still
    // under 1.2 s, while the 20th brings 1.25 s.
    b.driver.step(2);
    EXPECT_GT(b.enrutador(3)->progress(), distancia);
    // 1.2 s of start text: shown for 19 more frames, hidden in the 20th.
    b.driver.step(17);
    EXPECT_TRUE(etiqueta->is_visible());
    b.driver.step();
    EXPECT_FALSE(etiqueta->is_visible());
}

TEST(NodoGatera, PauseFreezesTheCountdownWithItsDigit) {
    Banco b("pausa");
    b.cargar();
    AparatoPartida* gate = b.gate();
    b.driver.step(20);  // 3 - 20/16 = 1.75
    EXPECT_EQ(gate->conteo_restante(), 1.75);
    b.app.tree().set_paused(true);
    // 40 frames are 2.5 s, more than the 1.75 s left, so a countdown that ran on during the pause
    // would have released the horses by now.
    b.driver.step(40);
    EXPECT_EQ(gate->conteo_restante(), 1.75);
    EXPECT_EQ(gate->etiqueta_conteo()->text(), "2");
    EXPECT_TRUE(gate->etiqueta_conteo()->is_visible());
    b.app.tree().set_paused(false);
    // 28/16 = 1.75 s is exactly the rest, so the pause must not have cost any time already
    // counted.
    b.driver.step(28);
    EXPECT_TRUE(gate->largaron());
}

TEST(NodoGatera, AFreedRouterDoesNotStopTheRelease) {
    Banco b("liberado");
    b.cargar();
    // The node goes away while the gate is holding it, so the release meets a router that was
    // there at the hold and no longer exists.
    b.enrutador(4)->queue_free();
    b.driver.step(48);
    EXPECT_TRUE(b.gate()->largaron());
    // Looked up by name, because a pointer to the freed node would be dangling.
    EXPECT_EQ(b.pista()->get_node_or_null("Enrutador_Caballo4"), nullptr);
    EXPECT_TRUE(b.enrutador(5)->is_processing());
}

TEST(NodoGatera, CountdownOffHoldsNobodyAndStillReportsTheStart) {
    Banco b("sin_conteo");
    b.opciones.ajustar_gate = [](AparatoPartida& g) { g.hacer_conteo_de_largada = false; };
    b.cargar();
    AparatoPartida* gate = b.gate();
    EXPECT_EQ(gate->cantidad_retenidos(), 0u);
    EXPECT_TRUE(b.enrutador(2)->is_processing());
    b.driver.step();
    EXPECT_TRUE(gate->largaron());
    EXPECT_TRUE(gate->get("_largaron").as_bool());
    EXPECT_EQ(gate->conteo_restante(), 0.0);
    EXPECT_FALSE(gate->etiqueta_conteo()->is_visible());
}

TEST(NodoGatera, NoTrackPathCountsAsStarted) {
    // Created before the bench so that it also receives the lines logged while the scene loads.
    prueba_sm::CapturaLog log;
    Banco b("sin_pista");
    b.opciones.con_pista = false;
    b.opciones.con_foto = false;
    b.opciones.con_podio = false;
    b.opciones.con_poste = false;
    b.cargar();
    AparatoPartida* gate = b.gate();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->largaron());
    EXPECT_EQ(gate->conteo_restante(), 0.0);
    EXPECT_TRUE(log.contiene("[ZRV-Gate] no encontre TrackPath, no puedo retener a los caballos."));
    b.driver.step(10);
    EXPECT_FALSE(gate->etiqueta_conteo()->is_visible());
    EXPECT_TRUE(gate->is_visible());
}

TEST(NodoGatera, FrontLeavesSwingOpenAfterTheRelease) {
    Banco b("puertas");
    b.opciones.ajustar_gate = [](AparatoPartida& g) { g.segundos_apertura = 0.25; };
    b.cargar();
    AparatoPartida* gate = b.gate();
    engine::MultiMesh* mm = gate->puertas();
    ASSERT_NE(mm, nullptr);
    // Ten stalls with four leaves each. In every group of four, instances 0 and 1 are the front
    // leaves and 2 and 3 the back ones, hence 20 front leaves.
    ASSERT_EQ(mm->instance_count(), 40u);
    ASSERT_EQ(gate->hojas_delanteras().size(), 20u);
    // A copy of the transforms, which stays valid as the closed reference even when a rebuild
    // replaces the MultiMesh.
    const std::vector<engine::Transform3D> cerradas = mm->transforms();
    b.driver.step(48);
    ASSERT_TRUE(gate->largaron());
    mm = gate->puertas();  // the stall-numbering check may have rebuilt the gate meanwhile
    ASSERT_NE(mm, nullptr);
    EXPECT_TRUE(mm->instance_transform(0).is_equal_approx(cerradas[0]));  // not in the release frame
    b.driver.step(2);  // halfway: 7/8 of 95 degrees
    mm = gate->puertas();
    // Two of the four opening frames give t = 0.5, and the leaf is expected at 1 - (1 - 0.5)^3 =
    // 7/8 of the way, 83.125 degrees: the swing starts fast and slows toward the end.
    const double medio = engine::deg_to_rad(95.0) * 7.0 / 8.0;
    const HojaPuerta& h0 = gate->hojas_delanteras()[0];
    EXPECT_TRUE(mm->instance_transform(0).is_equal_approx(transformacion_hoja(h0, medio), 1e-4f));
    b.driver.step(2);
    mm = gate->puertas();
    // The value -1.0 marks that no swing is running; it is due after 4 frames, 4/16 = 0.25 s.
    EXPECT_EQ(gate->get("_t_apertura").as_real(), -1.0);
    const double todo = engine::deg_to_rad(95.0);
    for (const HojaPuerta& h : gate->hojas_delanteras()) {
        // The field instancia gives a front leaf's place in the MultiMesh, which also holds the
        // back leaves, so a running index over the front leaves would not do.
        EXPECT_TRUE(mm->instance_transform(static_cast<size_t>(h.instancia))
                        .is_equal_approx(transformacion_hoja(h, todo), 1e-4f));
    }
    for (size_t i = 0; i < 40; ++i) {
        if (i % 4 >= 2) {  // the back leaves never move
            EXPECT_TRUE(mm->instance_transform(i).is_equal_approx(cerradas[i])) << i;
        }
    }
    // A rebuild closes the leaves again.
    gate->_reconstruir();
    EXPECT_TRUE(gate->puertas()->instance_transform(0).is_equal_approx(cerradas[0]));
}

TEST(NodoGatera, RebuildsAreCoalescedAndLeaveOneStructure) {
    Banco b("rehacer");
    b.cargar();
    AparatoPartida* gate = b.gate();
    b.driver.step();  // the gate's own stall-1 check may rebuild once here
    prueba_sm::CapturaLog log;
    // Each of the three writes asks for a rebuild, yet within one frame they must share a single
    // deferred build.
    gate->set("cantidad_casillas", engine::Variant(8));
    gate->set("ancho_casilla", engine::Variant(2.5));
    gate->set("numerar_al_reves", engine::Variant(true));
    gate->_reconstruir();  // a direct call too, in the same frame
    b.driver.step(2);
    int construcciones = 0;
    for (const auto& l : log.lineas) {
        // The text includes the total width, 8 * 2.5 = 20, so a build made with only some of the
        // new values is not counted.
        construcciones += l.find("aparato NUEVO construido: 8 casillas | ancho total=20") != std::string::npos;
    }
    EXPECT_EQ(construcciones, 2);  // the direct call and one deferred request
    EXPECT_EQ(gate->children_with_prefix("Gate_").size(), 1u);
    EXPECT_EQ(gate->puertas()->instance_count(), 32u);
    // The countdown state is untouched by rebuilds.
    EXPECT_EQ(gate->conteo_restante(), 3.0 - 3.0 / 16.0);
}

TEST(NodoGatera, MissingPicturesSkipOnlyTheirPieces) {
    prueba_sm::CapturaLog log;
    Banco b("sin_imagenes");
    b.opciones.ajustar_gate = [](AparatoPartida& g) {
        g.ruta_puerta = "no_existe.png";
        g.ruta_numeros = "";
    };
    b.cargar();
    AparatoPartida* gate = b.gate();
    EXPECT_TRUE(log.contiene("[ZRV-Gate] falta la imagen: no_existe.png"));
    EXPECT_EQ(gate->puertas(), nullptr);
    engine::Node* estructura = gate->find_child_by_name("Gate_Estructura");
    ASSERT_NE(estructura, nullptr);
    EXPECT_NE(estructura->find_child_by_name("Estructura"), nullptr);
    EXPECT_EQ(estructura->find_child_by_name("Placas"), nullptr);
    EXPECT_NE(estructura->find_child_by_name("Cartel"), nullptr);
    // 48 frames to the release and 4 more, so the time after it is also run with no door mesh.
    b.driver.step(52);
    EXPECT_TRUE(gate->largaron());  // nothing to swing, nothing broken
}

TEST(NodoGatera, StallOneSideAndTheDirectorsHooks) {
    Banco b("casilla1");
    b.cargar();
    AparatoPartida* gate = b.gate();
    b.driver.step();
    EXPECT_TRUE(gate->get("_numeracion_revisada").as_bool());
    const double lx = gate->to_local(b.enrutador(1)->global_position()).x;
    // The expected side is worked out from where horse 1 stands in the gate's own coordinates, not
    // written down as a fixed value.
    EXPECT_EQ(gate->get("_uno_actual").as_bool(), uno_en_menos_x_por_posicion(lx, gate->parametros()));

    // A side written by the director wins, whatever the gate's own switch.
    ASSERT_TRUE(gate->set("_uno_en_menos_x", engine::Variant(false)));
    gate->_reconstruir();
    EXPECT_FALSE(gate->get("_uno_actual").as_bool());
    // Both values are written in turn: one of them must differ from the side found by position, so
    // a gate that ignored the write would fail.
    ASSERT_TRUE(gate->set("_uno_en_menos_x", engine::Variant(true)));
    gate->_reconstruir();
    EXPECT_TRUE(gate->get("_uno_actual").as_bool());
    EXPECT_FALSE(gate->has_property("largada_escalonada"));
}

TEST(NodoGatera, ReducedVariantHidesThirtyMetresOutAndThePodiumFollows) {
    Banco b("ocultar_reducida", 1.0 / 16.0);
    b.opciones.gate_reducida = true;
    b.cargar();
    AparatoPartida* gate = b.gate();
    EXPECT_EQ(gate->variante(), VarianteGatera::Reducida);
    // No stall-1 hooks for the director to find, the rest read by name as on the full gate.
    EXPECT_FALSE(gate->has_property("_uno_en_menos_x"));
    EXPECT_TRUE(gate->has_property("_largaron"));
    EXPECT_TRUE(gate->has_property("cantidad_casillas"));
    EXPECT_EQ(gate->get("_conteo_restante").as_real(), 3.0);
    auto* seguidor = dynamic_cast<engine::PathFollow3D*>(gate->parent());
    const double L = seguidor->path_length();
    // The limit of 16 * 60 = 960 frames is 60 s of race, so a gate that never hides fails here
    // instead of looping forever.
    ASSERT_TRUE(b.driver.run_until([&] { return gate->ya_se_oculto(); }, 16 * 60));
    const double adelante = adelanto_lider(b.gestor().obtener_offset_lider(), seguidor->progress(), L);
    EXPECT_GE(adelante, 30.0);
    EXPECT_LT(adelante, 60.0);
    EXPECT_FALSE(gate->is_visible());
    b.driver.step();
    EXPECT_FALSE(b.podio()->is_visible());
    // A rebuild shows the gate again until the rule is met anew.
    gate->_reconstruir();
    EXPECT_TRUE(gate->is_visible());
    EXPECT_FALSE(gate->ya_se_oculto());
    // The leader is still more than 30 m out, so a single frame is enough to meet the rule again.
    b.driver.step();
    EXPECT_TRUE(gate->ya_se_oculto());
}

TEST(NodoGatera, BellRingsOnceSevenTenthsBeforeTheRelease) {
    prueba_sm::CapturaLog log;
    Banco b("timbre");
    b.cargar();
    Juez_Partida* juez = b.juez();
    ASSERT_NE(juez, nullptr);
    EXPECT_TRUE(log.contiene("[Juez] listo"));
    b.driver.step(36);  // 0.75 s left
    EXPECT_FALSE(juez->ya_toco());
    b.driver.step();    // 0.6875 s left
    EXPECT_TRUE(juez->ya_toco());
    int toques = 0;
    // This runs to frame 57, past the release at frame 48, so neither the rest of the countdown
    // nor the start itself may ring again.
    b.driver.step(20);
    for (const auto& l : log.lineas) {
        toques += l == "[Juez] toca el timbre";
    }
    EXPECT_EQ(toques, 1);
}

TEST(NodoGatera, PodiumStandsAheadOfTheGateTowardTheInfield) {
    Banco b("podio");
    b.cargar();
    JuezPartida* podio = b.podio();
    auto* seguidor = dynamic_cast<engine::PathFollow3D*>(podio->parent());
    const engine::Curve3D& curva = *seguidor->path()->curve();
    const double L = curva.baked_length();
    const engine::Transform3D xf = seguidor->path()->global_transform();
    const engine::Vector3 P =
        xf.xform(curva.sample_baked(engine::fposmod(seguidor->progress() + 10.0, L)));
    const engine::Vector3 pos = podio->global_position();
    EXPECT_NEAR(glm::length(pos - P), 7.0, 1e-3);
    // Toward the infield: closer to the course centre than the path line is.
    engine::Vector3 centro(0.0f);
    for (int i = 0; i < 100; ++i) {
        centro += xf.xform(curva.sample_baked(L * i / 100.0));
    }
    centro /= 100.0f;
    EXPECT_LT(glm::length(pos - centro), glm::length(P - centro));
    ASSERT_NE(podio->find_child_by_name("_Vestido_Podio"), nullptr);
    // One child per piece of a default podium: estructura, detalle, saco, pantalon and piel.
    EXPECT_EQ(podio->find_child_by_name("_Vestido_Podio")->get_child_count(), 5u);
}

}  // namespace
}  // namespace zrv
