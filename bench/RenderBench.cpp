// Frames of the real race scene on the software renderer, and the pictures that show what the
// renderer and the generated models look like: the race in full swing and the four breeds with
// their riders side by side in their rest pose. The pictures go to $ZRV_BENCH_OUT (default: the
// current folder).
#include "Budgets.h"
#include "VentanaJuego.h"
#include "engine/app/WindowDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "engine/ui/Button.h"
#include "menus/PantallaInicio.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using Escenario = bench::VentanaJuego;
using bench::salida;

// The race scene ten seconds into a race, drawn frame after frame.
void BM_RenderRaceFrame(benchmark::State& state) {
    engine::set_log_sink([](engine::LogLevel, std::string_view) {});
    Escenario e;
    if (!e.abrir("carrera")) {
        state.SkipWithError("no GL context");
        return;
    }
    e.arrancar();
    engine::SceneTree& tree = e.app->tree();
    tree.frame(1.0 / 30);
    tree.frame(1.0 / 30);  // a fresh install switches to the open distance and reloads
    if (auto* p = tree.current_scene()->get_node_as<zrv::PantallaInicio>("PantallaInicio")) {
        if (engine::ui::Button* b = p->boton_partida.get()) {
            b->activate();
        }
    }
    for (int i = 0; i < 30 * 10; ++i) {
        tree.frame(1.0 / 30);
    }
    e.dibujar();  // the first frame compiles the shaders
    engine::capture(engine::main_viewport(tree)).save_png(salida("zrv_bench_carrera.png"));
    for (auto _ : state) {
        tree.frame(1.0 / 30);
        e.dibujar();
    }
    const engine::RenderStats& s = e.ventana->renderer()->stats();
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["draw_calls"] = static_cast<double>(s.draw_calls);
    engine::set_log_sink({});
}
BENCHMARK(BM_RenderRaceFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// The four breeds with their riders in the rest pose, side by side, seen from their right.
void BM_RenderFourBreedsWithRiders(benchmark::State& state) {
    engine::set_log_sink([](engine::LogLevel, std::string_view) {});
    Escenario e;
    if (!e.abrir("razas")) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::SceneTree& tree = e.app->tree();
    auto raiz = std::make_unique<engine::Node3D>("Razas");
    auto& entorno = raiz->add_child(std::make_unique<engine::WorldEnvironment>("Entorno"));
    entorno.environment->background_color = engine::Color::hex("9cc7ea");
    entorno.environment->ambient_light_color = engine::Color(1, 1, 1, 1);
    entorno.environment->ambient_light_energy = 0.5f;
    auto& sol = raiz->add_child(std::make_unique<engine::DirectionalLight3D>("Sol"));
    sol.set_rotation_degrees({-45, 60, 0});
    const char* razas[] = {"Caballos/Caballo_Americano_Completo", "Caballo_Arabe_Completo",
                           "Caballos/Caballo_CuartoMilla", "Caballos/Caballo_Ingles"};
    float z = -4.5f;  // side by side along their own length, seen from their right
    for (const char* r : razas) {
        std::unique_ptr<engine::Node> modelo = e.app->resources().instance(r);
        if (auto* m = dynamic_cast<engine::Node3D*>(modelo.get())) {
            m->set_position({0, 0, z});
            m->set_process_mode(engine::ProcessMode::Disabled);  // the rest pose, unanimated
            // The reins are laid out by their own update, which a rest pose never runs.
            if (auto* riendas = dynamic_cast<engine::Node3D*>(m->find_descendant("Riendas"))) {
                riendas->hide();
            }
        }
        if (modelo) {
            raiz->add_child_node(std::move(modelo));
        }
        z += 3.0f;
    }
    auto& camara = raiz->add_child(std::make_unique<engine::Camera3D>("Camara"));
    camara.fov = 40.0f;
    camara.look_at_from_position({14.0f, 1.6f, 0}, {0, 1.3f, 0});
    tree.root().add_child_node(std::move(raiz));
    camara.make_current();
    e.dibujar();
    engine::capture(engine::main_viewport(tree)).save_png(salida("zrv_bench_razas.png"));
    for (auto _ : state) {
        e.dibujar();
    }
    state.counters["triangles"] = static_cast<double>(e.ventana->renderer()->stats().triangles);
    engine::set_log_sink({});
}
BENCHMARK(BM_RenderFourBreedsWithRiders)->Unit(benchmark::kMillisecond)->Iterations(10);

const bool budgets = [] {
    // Interactive on the software renderer means about 10 frames a second at worst on a shared
    // machine; the goal of 33 ms is tracked by the figure this prints, not failed on.
    bench::set_budget("BM_RenderRaceFrame", 100'000'000);
    return true;
}();

}  // namespace
