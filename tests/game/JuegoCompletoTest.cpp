// The real race scene, booted the way the game boots: its layout rules, the start screen, a
// race that runs, and a look at what the window shows.
#include "Arranque.h"
#include "tests/fixtures/Juego.h"
#include "engine/app/WindowDriver.h"
#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "menus/PantallaInicio.h"
#include "race/GestorNivel.h"
#include "start_finish/FotoFinish.h"
#include "engine/render/SubViewport.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>
#include <set>

namespace {

using zrv::prueba::Juego;

int indice(const engine::Node& padre, const std::string& nombre) {
    const engine::Node* n = padre.find_child_by_name(nombre);
    return n != nullptr ? n->get_index() : -1;
}

}  // namespace

TEST(JuegoCompleto, SceneLayoutKeepsTheOrderAndNamesTheRaceRelieson) {
    Juego j("orden");
    j.arrancar();
    engine::Node& raiz = j.escena();
    ASSERT_EQ(raiz.name(), "PistaDeCarrera");
    int pista = indice(raiz, "TrackPath");
    ASSERT_GE(pista, 0);
    EXPECT_LT(indice(raiz, "GestorCamaras"), pista);
    for (const char* despues : {"RepartidorCaballos", "FotoFinish"}) {
        EXPECT_GT(indice(raiz, despues), pista) << despues;
    }
    // Every camera comes after the camera director.
    std::vector<const engine::Node*> pila{&raiz};
    bool director_visto = false;
    std::vector<const engine::Node*> jueces;
    while (!pila.empty()) {
        const engine::Node* n = pila.back();
        pila.pop_back();
        if (n->name() == "GestorCamaras") {
            director_visto = true;
        }
        if (dynamic_cast<const engine::Camera3D*>(n) != nullptr && n->find_ancestor_of_type<engine::Node>() != nullptr) {
            bool en_vista_propia = n->get_path().find("FotoFinish") != std::string::npos;
            EXPECT_TRUE(director_visto || en_vista_propia) << n->get_path();
        }
        if (n->name().find("Juez") != std::string::npos) {
            jueces.push_back(n);
        }
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) {
            pila.push_back(it->get());
        }
    }
    // The start camera frames the first node whose name holds "Juez": only the judge model's.
    ASSERT_FALSE(jueces.empty());
    EXPECT_EQ(jueces.front()->name(), "Juez_Largada");
    for (const engine::Node* n : jueces) {
        EXPECT_TRUE(n == jueces.front() || jueces.front()->is_ancestor_of(*n)) << n->get_path();
    }
    engine::Node* track = raiz.find_child_by_name("TrackPath");
    std::vector<engine::Node*> enrutadores = track->children_with_prefix("Enrutador_");
    ASSERT_EQ(enrutadores.size(), 10u);
    EXPECT_EQ(enrutadores.front()->name(), "Enrutador_Caballo1");
    for (size_t i = 0; i < enrutadores.size(); ++i) {
        EXPECT_EQ(enrutadores[i]->name(), "Enrutador_Caballo" + std::to_string(i + 1));
        for (const auto& c : enrutadores[i]->children()) {
            if (c->name().rfind("Caballo", 0) == 0) {
                EXPECT_NE(dynamic_cast<engine::Node3D*>(c.get()), nullptr) << c->get_path();
            }
        }
    }
    engine::Node* r1 = enrutadores.front();
    EXPECT_EQ(r1->get_child(0)->name(), "Jockey");
    for (const char* hijo : {"Camara_PP_1", "Camara_PP_2", "CamaraJugador_LateralD", "SonidoPublico",
                             "SonidoCascos"}) {
        EXPECT_NE(r1->find_child_by_name(hijo), nullptr) << hijo;
    }
    EXPECT_NE(raiz.get_node_or_null("TrackPath/Aparato_Partida/Gate"), nullptr);
}

TEST(JuegoCompleto, StartScreenThenTheRaceRuns) {
    Juego j("carrera");
    j.arrancar();
    j.cuadros(2);  // a fresh install switches to the open 800 m and reloads
    ASSERT_NE(j.pantalla(), nullptr);
    EXPECT_TRUE(j.app.tree().paused());
    engine::ui::Button* partida = j.pantalla()->boton_partida.get();
    ASSERT_NE(partida, nullptr);
    partida->activate();
    EXPECT_FALSE(j.app.tree().paused());
    j.cuadros(30 * 12);  // the countdown, then several seconds of racing
    engine::Node* gate = j.escena().get_node_or_null("TrackPath/Aparato_Partida/Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->get("_largaron").as_bool());
    auto* gestor = j.app.tree().root().get_node_as<zrv::GestorNivel>("GestorNivel");
    ASSERT_NE(gestor, nullptr);
    engine::Node* track = j.escena().find_child_by_name("TrackPath");
    double jugador = gestor->obtener_recorrido(track->find_child_by_name("Enrutador_Caballo1"));
    double rival = gestor->obtener_recorrido(track->find_child_by_name("Enrutador_Caballo5"));
    EXPECT_GT(jugador, 20.0);
    EXPECT_GT(rival, 20.0);
}

TEST(JuegoCompleto, WindowShowsTheStartScreenAndTheRace) {
    const glm::ivec2 tam{1280, 720};  // the base size the menus lay out for
    Juego j("ventana", false);
    std::string error;
    auto ventana = zrv::prueba::abrir_ventana(j.app, tam, error);
    if (!ventana) {
        GTEST_SKIP() << "no GL context: " << error;
    }
    j.arrancar();
    auto dibujar = [&](const std::string& archivo) {
        engine::GLRenderer* r = ventana->renderer();
        r->render_frame(j.app.tree(), tam);
        engine::Image img = engine::capture(engine::main_viewport(j.app.tree()));
        std::filesystem::create_directories(ZRV_ASSET_BUILD_DIR "/../capturas_juego");
        img.save_png(ZRV_ASSET_BUILD_DIR "/../capturas_juego/" + archivo);
        std::set<std::uint32_t> colores;
        for (int y = 0; y < img.height(); y += 17) {
            for (int x = 0; x < img.width(); x += 13) {
                engine::Color c = img.get_pixel(x, y);
                colores.insert((std::uint32_t(c.r * 31) << 10) | (std::uint32_t(c.g * 31) << 5) |
                               std::uint32_t(c.b * 31));
            }
        }
        return colores.size();
    };
    // The sequence a player sees, with scripted input: the start screen, the countdown, the race
    // on two cameras, and the result board after the finish.
    j.cuadros(2);
    EXPECT_GT(dibujar("1_inicio.png"), 20u);
    j.pantalla()->boton_partida.get()->activate();
    j.cuadros(30 * 2);
    EXPECT_GT(dibujar("2_cuenta.png"), 20u);
    j.cuadros(30 * 7);
    EXPECT_GT(dibujar("3_carrera.png"), 20u);
    j.app.input().push_event(engine::InputEvent::key_event('c', true));
    j.app.input().push_event(engine::InputEvent::key_event('c', false));
    j.cuadros(30 * 2);
    EXPECT_GT(dibujar("4_otra_camara.png"), 20u);
    engine::Node* jockey = j.escena().get_node_or_null("TrackPath/Enrutador_Caballo1/Jockey");
    ASSERT_NE(jockey, nullptr);
    auto* foto = j.escena().get_node_as<zrv::FotoFinish>("FotoFinish");
    ASSERT_NE(foto, nullptr);
    // The game draws every frame, and the photo's picture is drawn in the frame it is taken:
    // a frame in which it is due is drawn here too, or the panel shows the field seconds later.
    auto cuadro = [&](int i) {
        j.cuadros(1);
        if (i % 15 == 0 || foto->_viewport()->update_mode == engine::UpdateMode::Once) {
            ventana->renderer()->render_frame(j.app.tree(), tam);
        }
    };
    int i = 0;
    for (; i < 30 * 90 && !jockey->get("carrera_terminada").as_bool(); ++i) {
        cuadro(i);
    }
    EXPECT_TRUE(jockey->get("carrera_terminada").as_bool());
    for (const int fin = i + 30 * 4; i < fin; ++i) {
        cuadro(i);
    }
    EXPECT_GT(dibujar("5_tablero.png"), 20u);
    ventana.reset();
}

// The side camera looks across the whole oval: the far rails, posts and palms are drawn from
// coarser copies, which must cost a fraction of their full detail. (Folding vertices alone
// left 113k triangles in this frame, one kind of copy per level 85k, the fewer of the two that
// may be drawn 73k; the weather and the hour change a few thousand.)
TEST(JuegoCompleto, SideCameraDrawsTheFarSideFromCoarserCopies) {
    const glm::ivec2 tam{1280, 720};
    Juego j("lado", false);
    std::string error;
    auto ventana = zrv::prueba::abrir_ventana(j.app, tam, error);
    if (!ventana) {
        GTEST_SKIP() << "no GL context: " << error;
    }
    j.arrancar();
    j.cuadros(2);
    j.pantalla()->boton_partida.get()->activate();
    j.cuadros(30 * 10);
    if (engine::Node* gc = j.escena().find_child_by_name("GestorCamaras")) {
        gc->set("camaras_automaticas", engine::Variant(false));
    }
    auto* lado =
        dynamic_cast<engine::Camera3D*>(j.escena().find_descendant("CamaraJugador_LateralD"));
    ASSERT_NE(lado, nullptr);
    lado->make_current();
    j.cuadros(1);
    engine::GLRenderer* r = ventana->renderer();
    r->render_frame(j.app.tree(), tam);  // views that draw once when first shown, then stay
    // The coarser copies of single meshes are made off the frame, and until one is done its
    // mesh is drawn as it is: a slow build (the sanitizers') needs more frames for them.
    engine::RenderStats stats;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        j.cuadros(1);
        r->render_frame(j.app.tree(), tam);
        stats = r->stats();
        if (stats.triangles < 80000u) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < limit);
    std::cout << "[lado] triangles=" << stats.triangles << " draws=" << stats.draw_calls << "\n";
    EXPECT_LT(stats.triangles, 80000u);
    EXPECT_GT(stats.triangles, 40000u);  // the view is drawn, not culled away
    const engine::Image img = engine::capture(engine::main_viewport(j.app.tree()));
    std::filesystem::create_directories(ZRV_ASSET_BUILD_DIR "/../capturas_juego");
    img.save_png(ZRV_ASSET_BUILD_DIR "/../capturas_juego/lado.png");
}
