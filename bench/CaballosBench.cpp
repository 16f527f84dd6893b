// The horses' per-frame cost: ten galloping models (the generated breed rigs, three americanos
// and the other breeds mixed in) posing their skeletons from their routers' speed.
#include "Budgets.h"
#include "Caballos/CaballoGalope.h"
#include "Caballos/ClasesCaballos.h"

#include "engine/app/GfxClasses.h"
#include "engine/core/Application.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/scene3d/PathFollow3D.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

engine::ApplicationOptions quiet() {
    engine::ApplicationOptions o;
    o.user_dir = (std::filesystem::temp_directory_path() / "zrv_bench").string();
    o.seed = 1;
    o.manual_clock = true;
    return o;
}

// Builds ten routers with one horse each, brings them to a steady gallop untimed, then times one
// step of all ten per iteration. The tree's own frame is never run, so the result holds just the
// router moves and the horses' paso.
void BM_PoseTenGallopingHorses(benchmark::State& state) {
    engine::Application app(quiet());
    engine::register_gfx_classes();
    engine::register_gfx_resources(app.resources());
    zrv::register_caballos_classes();
    const char* escenas[10] = {"Caballos/Caballo_Americano_Completo", "Caballo_Arabe_Completo",
                               "Caballos/Caballo_CuartoMilla",        "Caballos/Caballo_Ingles",
                               "Caballos/Caballo_Americano_Completo", "Caballo_Arabe_Completo",
                               "Caballos/Caballo_CuartoMilla",        "Caballos/Caballo_Ingles",
                               "Caballos/Caballo_Americano_Completo", "Caballos/Caballo_Ingles"};
    std::vector<engine::PathFollow3D*> enrutadores;
    std::vector<zrv::CaballoGalope*> caballos;
    for (int k = 0; k < 10; ++k) {
        auto r =
            std::make_unique<engine::PathFollow3D>("Enrutador_Caballo" + std::to_string(k + 1));
        auto modelo = app.resources().instance(escenas[k]);
        // The raw pointer is taken before modelo is moved into the router; the move hands over
        // ownership without relocating the horse, so galope stays valid. A null modelo also ends
        // in the null branch below.
        auto* galope = dynamic_cast<zrv::CaballoGalope*>(modelo.get());
        if (galope == nullptr) {
            state.SkipWithError("breed scenes missing: run the asset generator first");
            // SkipWithError only marks the run as failed, so the function has to leave by itself.
            return;
        }
        galope->set_process(false);  // stepped by hand below
        r->add_child_node(std::move(modelo));
        enrutadores.push_back(&app.tree().root().add_child(std::move(r)));
        caballos.push_back(galope);
    }
    const double dt = 1.0 / 60.0;
    // 120 steps of 1/60 s at 25 units a second carry each router 50 units in two simulated
    // seconds, so the start from rest stays out of the timing.
    for (int i = 0; i < 120; ++i) {  // up to speed
        for (int k = 0; k < 10; ++k) {
            enrutadores[k]->set_progress(enrutadores[k]->progress() + 25.0 * dt);
            caballos[k]->paso(dt);
        }
    }
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k) {
            // The router moves before paso, as in the warm-up, so each pose follows a fresh
            // advance of about 0.417 units.
            enrutadores[k]->set_progress(enrutadores[k]->progress() + 25.0 * dt);
            caballos[k]->paso(dt);
        }
    }
}
BENCHMARK(BM_PoseTenGallopingHorses);

// The initialiser runs before main, which registers the budget without a call from elsewhere. The
// name must match the benchmark function's, and 100'000 ns covers all ten horses, or 10 us each.
[[maybe_unused]] const bool presupuesto = [] {
    bench::set_budget("BM_PoseTenGallopingHorses", 100'000);
    return true;
}();

}  // namespace
