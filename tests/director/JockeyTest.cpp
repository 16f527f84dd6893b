/*
 * Runs the director inside whole race scenes from Banco and reads back what it did to the manager,
 * the routers, the photo, the gate and the display. Options, race configuration and services go in
 * before cargar(), because the scene is built and prepared from them. After that a test pushes
 * keys or calls the director directly, and nothing moves until it steps frames. The last test does
 * the same for the touch pad.
 */
#include "EscenaDirector.h"
#include "director/ControlesAndroid.h"
#include "director/Vibrador.h"

#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zrv {
namespace {

using prueba_director::Banco;

// No frame is stepped before the checks, so these values must already be in the manager when
// loading ends.
TEST(Jockey, PushesItsRaceSettingsBeforeTheRaceResets) {
    Banco b("ajustes");
    b.cargar();
    GestorNivel& g = b.gestor();
    EXPECT_EQ(g.margen_photo_finish, 15.0);
    EXPECT_EQ(g.distancia_frenado_lateral, 2.5);
    EXPECT_EQ(g.distancia_frenado_longitudinal, 9.0);
    EXPECT_EQ(g.distancia_minima_lateral, 10.0);
    EXPECT_EQ(g.velocidad_maxima_retroceso, 30.0);
    EXPECT_EQ(g.salto_maximo_por_cuadro, 200.0);
    Jockey* j = b.jockey();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->process_priority(), 90);
    // Registered under its script name too, and its composed tunables are there by name.
    EXPECT_TRUE(j->is_class("Caballos/Jockey_final"));
    EXPECT_DOUBLE_EQ(j->get("niveles_15_y_16_fuerza_800").as_real(), 0.0);
    EXPECT_DOUBLE_EQ(j->get("costo_latigo_1600_grama").as_real(), 5.0);
    // The name stands for one cell of the strength table, shared by levels 1 and 2. Writing it by
    // name and reading level 1 through tablas shows that both reach the same storage.
    EXPECT_TRUE(j->set("niveles_1_y_2_fuerza_1200_grama", engine::Variant(1.2)));
    EXPECT_DOUBLE_EQ(j->tablas.valor_casilla_nivel(TipoTabla::Fuerza, "1200_grama", 1), 1.2);
    EXPECT_FALSE(j->get("carrera_terminada").as_bool());
    EXPECT_FALSE(j->get("modo_arreo_ritmo").as_bool());
}

TEST(Jockey, FirstFramePreparesStartRolesAndPanels) {
    Banco b("preparar");
    b.cargar();
    // Roles, panels and the rivals' settings are prepared in the first frames and not during
    // loading, so they are read only after stepping.
    b.step(2);
    Jockey* j = b.jockey();
    ASSERT_NE(j, nullptr);
    EXPECT_FALSE(j->tipo_elegido().empty());
    EXPECT_EQ(j->estilos_de_carrera().papeles.size(), 9u);
    EXPECT_EQ(j->codigo(), "1200_grama");
    EXPECT_DOUBLE_EQ(j->escala_de_formacion(), 1.0);
    // Rivals lost their own pack pull; every router faces along or against the path.
    for (int n = 2; n <= 10; ++n) {
        EXPECT_EQ(b.enrutador(n)->factor_agrupacion, 0.0) << n;
    }
    EXPECT_EQ(j->texto_panel_distancia(), "DISTANCIA: 1600m");
    EXPECT_EQ(j->texto_panel_nivel(), "NIVEL: 1 / 25");
    // The panels took the place line off the display.
    EXPECT_EQ(j->texto_en_pantalla().find("Puesto:"), std::string::npos);
}

TEST(Jockey, ScriptedRiderFinishesWithABoardAndSavedProgress) {
    Banco b("carrera");
    b.cargar();
    Jockey* j = b.jockey();
    ASSERT_NE(j, nullptr);
    EnrutadorCaballo* yo = b.enrutador(1);
    const double carril = yo->h_offset();
    namespace k = engine::key;
    // Urge in rhythm, whip twice for a full gallop, move in to the rail for a while.
    bool cambio_de_carril = false;
    // Each pass runs exactly one frame, whichever branch it takes. The lane key goes down at 601
    // and up at 631, phases 1 and 31, where neither the urging nor the whip falls, so Left stays
    // held for 30 frames.
    for (int s = 0; s < 4000 && !j->carrera_terminada; ++s) {
        const int fase = s % 40;
        if (fase == 0) {
            b.tocar(k::W);
        } else if (fase == 10 && s % 400 == 10) {
            b.tocar(k::Space);
        } else if (fase == 20 && s % 400 == 20) {
            b.tocar(k::Space);
        } else if (s == 601) {
            b.app.input().push_event(engine::InputEvent::key_event(k::Left, true));
            b.step();
        } else if (s == 631) {
            b.app.input().push_event(engine::InputEvent::key_event(k::Left, false));
            b.step();
            // Measured as the key is let go, while the race is still on. The distance has no sign,
            // so the test does not depend on which way the offset grows.
            cambio_de_carril = std::abs(yo->h_offset() - carril) > 1.0;
        } else {
            b.step();
        }
    }
    ASSERT_TRUE(j->carrera_terminada);
    EXPECT_TRUE(cambio_de_carril);
    EXPECT_GE(j->posicion_llegada, 1);
    EXPECT_LE(j->posicion_llegada, 10);
    EXPECT_NE(j->texto_en_pantalla().find("CARRERA TERMINADA!"), std::string::npos);
    // 2 s and a few frames later the board shows and the result is saved.
    for (int s = 0; s < 300 && j->texto_de_tabla().empty(); ++s) {
        b.step();
    }
    EXPECT_TRUE(j->resultado_cerrado());
    const std::string tabla = j->texto_de_tabla();
    EXPECT_NE(tabla.find("Puesto " + std::to_string(j->posicion_llegada) + " de 10"),
              std::string::npos)
        << tabla;
    EXPECT_NE(tabla.find("<-- TÚ"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(b.gestor().ruta_progreso()));
    auto* foto =
        b.app.tree().current_scene()->get_node_as<prueba_director::FotoFalsa>("FotoFinish");
    ASSERT_NE(foto, nullptr);
    EXPECT_EQ(foto->congelada, 1);  // the photo at the line fired once
    EXPECT_TRUE(j->foto_disparada());
    EXPECT_EQ(b.gestor().carreras_corridas, 1);
    // After the finish the display no longer changes.
    const std::string ultimo = j->texto_en_pantalla();
    b.step(30);
    EXPECT_EQ(j->texto_en_pantalla(), ultimo);
}

TEST(Jockey, PlayAgainStartsTheCountdownThroughARealReload) {
    Banco b("otra_vez");
    b.opciones.pantalla_inicio = true;
    b.cargar();
    // PantallaFalsa does not pause the tree itself, so the test has to.
    b.app.tree().set_paused(true);  // as the start screen does
    b.step();
    Jockey* j = b.jockey();
    ASSERT_NE(j, nullptr);
    // While the start screen is up P does nothing.
    j->_alternar_pausa();
    EXPECT_TRUE(b.app.tree().paused());
    // The ids are compared and not the pointers: the old object is gone after the reload and the
    // new one could get the same address.
    const engine::ObjectId viejo = j->id();
    j->_jugar_otra_vez();
    EXPECT_FALSE(b.app.tree().paused());
    b.step();  // the reload
    Jockey* nuevo = b.jockey();
    ASSERT_NE(nuevo, nullptr);
    EXPECT_NE(nuevo->id(), viejo);
    // Metadata on the root outlives the change of scene, so the request has to be cleared by now
    // or it would still be there at the next reload.
    EXPECT_FALSE(b.app.tree().root().has_meta("jugar_otra_vez"));
    b.step();
    EXPECT_EQ(b.app.tree().current_scene()->find_descendant("PantallaInicio"), nullptr)
        << "the start screen was asked to count down and went";
    // Now the pause row toggles.
    nuevo->_alternar_pausa();
    EXPECT_TRUE(b.app.tree().paused());
    nuevo->_alternar_pausa();
    EXPECT_FALSE(b.app.tree().paused());
}

// The counterpart of playing again: a plain restart must leave the start screen up.
TEST(Jockey, RestartReturnsToTheStartScreen) {
    Banco b("reiniciar");
    b.opciones.pantalla_inicio = true;
    b.cargar();
    b.step();
    b.jockey()->_reiniciar_carrera();
    b.step();
    ASSERT_NE(b.app.tree().current_scene(), nullptr);
    // One more frame gives the new director the chance to act on the start screen before it is
    // looked for.
    b.step();
    EXPECT_NE(b.app.tree().current_scene()->find_descendant("PantallaInicio"), nullptr);
}

TEST(Jockey, HeldRoutersStayOnTheirStartLanes) {
    Banco b("carriles");
    b.cargar();
    b.step(2);
    EnrutadorCaballo* yo = b.enrutador(1);
    yo->set_process(false);  // held, as the gate does
    const double salida = yo->separacion_lateral;
    // The key stays down for all 30 frames, so a held router that still answered steering, or was
    // moved by the director, would leave its lane.
    b.app.input().push_event(engine::InputEvent::key_event(engine::key::Right, true));
    b.step(30);
    EXPECT_NEAR(yo->h_offset(), salida, 1e-6);
}

TEST(Jockey, GateSquaringPutsEveryHorseInItsDrawnStallEvenWhenTurnedAround) {
    Banco b("gatera");
    b.opciones.gatera = true;
    b.opciones.girado_180 = 3;
    b.cargar();
    b.step(2);
    auto* gate = b.pista()->get_node_as<prueba_director::GateFalsa>("Aparato_Partida/Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->_numeracion_revisada);
    EXPECT_FALSE(gate->_uno_en_menos_x);  // the player stood nearer the +x end
    EXPECT_EQ(gate->reconstrucciones, 1);
    const engine::Transform3D t = gate->global_transform();
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        EnrutadorCaballo* r = b.enrutador(n);
        const int puesto = b.gestor().obtener_puesto(r);
        // Stall 1 gives k = 9 and a centre of -15 + 3 * 9.5 = 13.5; stall 10 gives k = 0 and
        // -13.5.
        const int k = 9 - (puesto - 1);  // stall 1 at the +x end, numbers toward -x
        const engine::Vector3 casilla =
            t.xform({static_cast<float>(-15.0 + 3.0 * (k + 0.5)), 0, 0});
        // Router 1 has the jockey as its first child, so its model is the second.
        auto* cuerpo = r->get_node_as<engine::MeshInstance3D>(r->get_child(n == 1 ? 1 : 0)->name() +
                                                              "/Cuerpo");
        ASSERT_NE(cuerpo, nullptr);
        const engine::Vector3 centro = cuerpo->global_aabb().center();
        // Only the part across the track counts, since the horse may stand forward or back in its
        // stall. The body's centre is measured, not the router's origin, so the turned router 3
        // has to be corrected for its model as well.
        EXPECT_NEAR(glm::dot(casilla - centro, r->right_of_travel()), 0.0, 0.05);
    }
}

// The manager must show one race, neither none because the board never came nor two because both
// the finish and the reload counted it.
TEST(Jockey, AFinishedRaceCountsEvenWhenTheSceneGoesBeforeTheBoard) {
    Banco b("sin_tabla");
    b.cargar();
    ASSERT_TRUE(b.correr_hasta_meta());
    // Confirms that the scene is reloaded between the finish and the closing of the result, which
    // is the case under test.
    EXPECT_FALSE(b.jockey()->resultado_cerrado());
    b.jockey()->_reiniciar_carrera();  // say, a reload by the menus during the 2 s
    b.step();
    EXPECT_EQ(b.gestor().carreras_corridas, 1);
}

TEST(Jockey, StraightRaceRidesByTapRhythm) {
    Banco b("recta");
    // Before cargar(), since the director takes its mode and its strength from the chosen race
    // while it prepares.
    b.config().aplicar_carrera(CARRERAS[0]);
    b.cargar();
    b.step(2);
    Jockey* j = b.jockey();
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->modo_arreo_ritmo());
    EXPECT_TRUE(j->get("modo_arreo_ritmo").as_bool());
    EXPECT_DOUBLE_EQ(j->fuerza(), 1.25);
    EXPECT_DOUBLE_EQ(j->velocidad_base(), 25.0);
    EXPECT_DOUBLE_EQ(j->montura.ritmo_boost, 0.16);
    EXPECT_DOUBLE_EQ(j->montura.arreo_costo_estamina, 2.0);
    EXPECT_EQ(j->codigo(), "");
    // No pace-step line on the straight race.
    EXPECT_EQ(j->texto_en_pantalla().find("Ritmo:"), std::string::npos);
    // Whip and brake do nothing here.
    b.tocar(engine::key::Space);
    b.tocar(engine::key::S);
    EXPECT_EQ(j->montura.conteo_racha_actual, 0);
    EXPECT_TRUE(j->montura.empujones().empty());
    ASSERT_TRUE(b.correr_hasta_meta());
    EXPECT_GT(j->montura.conteo_arreos, 0);
}

TEST(Jockey, ContactVibratesShakesAndWaitsForTheCooldown) {
    struct Grabador final : Vibrador {
        int mano = 0;
        int mandos = 0;
        bool es_de_mano() const override { return true; }
        // The comparison adds 1 only for a pulse of exactly this length, so a wrong duration shows
        // up as a missing count. The controllers below are counted in the same way.
        void vibrar_mano(int ms) override { mano += ms == 120; }
        void vibrar_mandos(double debil, double fuerte, double s) override {
            mandos += debil == 0.6 && fuerte == 1.0 && s == 0.12;
        }
    };
    Banco b("roce");
    auto grabador = std::make_shared<Grabador>();
    b.app.tree().set_service<Vibrador>(grabador);
    b.cargar();
    b.step(2);
    EnrutadorCaballo* yo = b.enrutador(1);
    EnrutadorCaballo* otro = b.enrutador(2);
    // Puts router 2 level with the player and 1 m to the side. The horses move on in every step,
    // so this is repeated before each frame to keep them in touch.
    auto juntar = [&] {
        otro->set_progress(yo->progress());
        otro->set_h_offset(yo->h_offset() + 1.0);
    };
    juntar();
    b.step();
    EXPECT_EQ(grabador->mano, 1);
    EXPECT_EQ(grabador->mandos, 1);
    // Still touching: one contact, not one per frame.
    for (int i = 0; i < 10; ++i) {
        juntar();
        b.step();
    }
    EXPECT_EQ(grabador->mano, 1);
}

TEST(Jockey, FindsTheNoseOnASkinnedBodyAndFallsBackToTheBoxElsewhere) {
    std::vector<std::string> lineas;
    // Set before the bench is built, so that no line is missed. It writes into lineas by reference
    // and is taken out before the lines are read.
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lineas.emplace_back(l); });
    Banco b("nariz");
    b.opciones.piel_en_2 = true;
    b.cargar();
    b.step(12);  // one router's nose per frame
    engine::set_log_sink({});
    int piel = 0;
    int cajas = 0;
    // Each comparison adds 0 or 1. One skinned horse and nine boxes make up the ten routers, so
    // each must be reported exactly once.
    for (const std::string& l : lineas) {
        piel += l == "[ZRV-Jockey] Nariz de Piel: hueso cabeza";
        cajas += l == "[ZRV-Jockey] Nariz de Cuerpo: no se pudo ubicar (se usa la caja).";
    }
    EXPECT_EQ(piel, 1);
    EXPECT_EQ(cajas, 9);
}

TEST(ControlesAndroid, ShowsOnlyWhileRacingAndReleasesWhatItHolds) {
    Banco b("pad");
    b.cargar();
    b.step();
    engine::Node* escena = b.app.tree().current_scene();
    auto& pad = escena->add_child(std::make_unique<ControlesAndroid>());
    b.step();
    EXPECT_EQ(pad.cantidad_botones(), 6u);
    EXPECT_FALSE(pad.visible_ahora());  // desktop, setting off
    // The setting overrides the platform check, which is what lets a desktop run test the pad.
    pad.mostrar_siempre = true;
    b.step();
    EXPECT_TRUE(pad.visible_ahora());
    // A finger on CARRIL when the game pauses: the pad hides and lets go.
    b.app.input().action_press("girar_derecha");
    b.app.tree().set_paused(true);
    b.step();
    EXPECT_FALSE(pad.visible_ahora());
    EXPECT_FALSE(b.app.input().is_action_pressed("girar_derecha"));
    b.app.tree().set_paused(false);
    b.step();
    EXPECT_TRUE(pad.visible_ahora());
    // Leaving the tree under a finger releases it too.
    b.app.input().action_press("arreo");
    // No step follows: the release has to happen while the pad is being freed. The reference must
    // not be used after this.
    pad.free_now();
    EXPECT_FALSE(b.app.input().is_action_pressed("arreo"));
}

}  // namespace
}  // namespace zrv
