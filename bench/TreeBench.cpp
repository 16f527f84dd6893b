// The scene tree's own cost: a frame of a race-sized tree, and lookups by path.
#include "Budgets.h"

#include "engine/core/Application.h"
#include "engine/scene3d/Node3D.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

// The override does a single addition, so a frame's time comes mostly from the tree's own walk and
// the virtual call, not from work inside the nodes.
struct Ticker : engine::Node3D {
    double t = 0;
    void _process(double dt) override { t += dt; }
};

engine::ApplicationOptions quiet() {
    engine::ApplicationOptions o;
    o.user_dir = (std::filesystem::temp_directory_path() / "zrv_bench").string();
    o.seed = 1;
    o.manual_clock = true;
    return o;
}

// 5,000 nodes, 200 of them updating every frame: about the race scene's shape.
void BM_FrameOfRaceSizedTree(benchmark::State& state) {
    engine::Application app(quiet());
    engine::Node& scene = app.tree().root().add_child(std::make_unique<engine::Node>("Scene"));
    // Each group is one node with 99 children, so 50 groups make 50 × 100 = 5,000 nodes. The first
    // four children of each are Tickers, which gives 50 × 4 = 200 updating nodes.
    for (int g = 0; g < 50; ++g) {
        auto& group = scene.add_child(std::make_unique<engine::Node3D>("Grupo"));
        for (int i = 0; i < 99; ++i) {
            if (i < 4) {
                group.add_child(std::make_unique<Ticker>());
            } else {
                group.add_child(std::make_unique<engine::Node3D>("Hoja"));
            }
        }
    }
    for (auto _ : state) {
        // The step is a constant 1/60 s, so the measured work does not depend on how long the
        // previous iteration took.
        app.tree().frame(1.0 / 60);
    }
}
BENCHMARK(BM_FrameOfRaceSizedTree);

void BM_PathLookupFourLevels(benchmark::State& state) {
    engine::Application app(quiet());
    engine::Node* n = &app.tree().root();
    for (const char* name : {"PistaDeCarrera", "TrackPath", "Enrutador_Caballo1", "Jockey"}) {
        // Ten siblings go in before the wanted child, so at each level it is the last of eleven
        // and a lookup that scans in order has to pass the others.
        for (int i = 0; i < 10; ++i) {
            n->add_child(std::make_unique<engine::Node>(std::string("Otro") + std::to_string(i)));
        }
        // Descends into the child just added, so the next name hangs below it and the four names
        // form one path.
        n = &n->add_child(std::make_unique<engine::Node>(name));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            app.tree().root().get_node_or_null("PistaDeCarrera/TrackPath/Enrutador_Caballo1/Jockey"));
    }
}
BENCHMARK(BM_PathLookupFourLevels);

// The initialiser exists for its side effect: it registers the budgets, in nanoseconds, before
// main() needs them. The reporter finds them by exact name, so a renamed benchmark must be renamed
// here too or its budget is silently not checked.
const bool budgets = [] {
    bench::set_budget("BM_FrameOfRaceSizedTree", 50'000);
    bench::set_budget("BM_PathLookupFourLevels", 4'000);
    return true;
}();

}  // namespace
