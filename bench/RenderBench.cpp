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
#include "engine/resources/MeshChunks.h"
#include "engine/resources/PrimitiveMeshes.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "engine/ui/Button.h"
#include "menus/PantallaInicio.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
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
    if (!e.arrancar()) {
        state.SkipWithError("the race scene did not load");
        return;
    }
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

namespace {

// One 64 m piece of a goose-neck rail as the venue merges it: a post every 8 m (upright, neck,
// knuckle) under a six-sided tube, then every coarser copy the renderer makes of it.
// The venue's merges make some seven hundred pieces like it on the first frame of a race.
engine::SurfaceArrays pieza_de_baranda() {
    engine::SurfaceArrays out;
    auto poner = [&out](const engine::SurfaceArrays& a, const engine::Transform3D& t) {
        const auto base = uint32_t(out.positions.size());
        for (size_t i = 0; i < a.positions.size(); ++i) {
            out.positions.push_back(t.xform(a.positions[i]));
            out.normals.push_back(glm::normalize(t.basis * a.normals[i]));
            out.uvs.push_back(a.uvs[i]);
        }
        for (uint32_t i : a.triangle_indices()) {
            out.indices.push_back(base + i);
        }
    };
    const auto poste = engine::primitives::cylinder(0.17, 2.1, 6)->surface(0).arrays;
    const auto cuello = engine::primitives::cylinder(0.17, 0.8, 6)->surface(0).arrays;
    const auto nudo = engine::primitives::sphere(0.17, 6, 3)->surface(0).arrays;
    const auto tubo = engine::primitives::cylinder(0.3, 8.0, 6)->surface(0).arrays;
    const engine::Basis tumbado = glm::mat3(glm::rotate(glm::mat4(1.0f), 1.5708f, {0, 0, 1}));
    for (int k = 0; k < 8; ++k) {
        const float x = 8.0f * float(k);
        poner(poste, {engine::Basis(1.0f), {x, 1.05f, 0}});
        poner(cuello, {glm::mat3(glm::rotate(glm::mat4(1.0f), 0.6f, {1, 0, 0})), {x, 2.4f, 0.2f}});
        poner(nudo, {engine::Basis(1.0f), {x, 2.1f, 0}});
        poner(tubo, {tumbado, {x + 4.0f, 3.0f, 0.7f}});
    }
    return out;
}

void BM_RenderCoarserCopiesOfARailPiece(benchmark::State& state) {
    const engine::SurfaceArrays pieza = pieza_de_baranda();
    const std::vector<float> cotas{0.0625f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f};
    size_t triangulos = 0;
    for (auto _ : state) {
        auto copias = engine::simplified_by_error(pieza, cotas);
        triangulos = copias.back().indices.size() / 3;
        benchmark::DoNotOptimize(copias);
    }
    state.counters["triangles"] = double(pieza.indices.size() / 3);
    state.counters["coarsest"] = double(triangulos);
}
BENCHMARK(BM_RenderCoarserCopiesOfARailPiece)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool presupuesto_copias = [] {
    bench::set_budget("BM_RenderCoarserCopiesOfARailPiece", 1'000'000);
    return true;
}();

}  // namespace
