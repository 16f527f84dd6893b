// The race core's cost: one frame of GestorNivel and ten routers, and a whole headless race
// over 2000 track units (about 5,000 frames), which also prints its finishing order.
#include "Budgets.h"

#include "tests/race/BancoCarrera.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

void preparar(zrv::prueba::Banco& banco) {
    banco.config().aplicar_carrera(zrv::CARRERAS[2]);  // "1600m": 2000 track units
    banco.cargar();
    banco.gestor().mostrar_diagnostico = false;
}

// The tree's frame holds little else than the manager and the ten routers here.
void BM_FrameOfRaceCore(benchmark::State& state) {
    zrv::prueba::Banco banco("bench_cuadro", 3);
    preparar(banco);
    int cuadros = 0;
    for (auto _ : state) {
        banco.app.tree().frame(1.0 / 60);
        if (++cuadros == 3000) {  // keep measuring mid-race, not a finished field
            state.PauseTiming();
            banco.cargar();
            banco.gestor().mostrar_diagnostico = false;
            cuadros = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FrameOfRaceCore);

void BM_WholeRace2000(benchmark::State& state) {
    static bool impreso = false;
    for (auto _ : state) {
        state.PauseTiming();
        zrv::prueba::Banco banco("bench_carrera", 3);
        preparar(banco);
        zrv::GestorNivel& g = banco.gestor();
        state.ResumeTiming();
        int cuadros = 0;
        const auto inicio = std::chrono::steady_clock::now();
        while (!g.todos_terminaron() && cuadros < 20000) {
            banco.app.tree().frame(1.0 / 60);
            ++cuadros;
        }
        const double segundos =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        state.counters["frames"] = cuadros;
        if (!impreso) {
            impreso = true;
            std::printf("race 2000 u: %d frames, %.2f us per frame; order:", cuadros,
                        1e6 * segundos / std::max(cuadros, 1));
            for (zrv::Corredor* c : g.obtener_orden_llegada_congelado()) {
                std::printf(" %s", c->name().c_str() + 17);  // the number after the prefix
            }
            std::printf("\n");
        }
    }
}
BENCHMARK(BM_WholeRace2000)->Unit(benchmark::kMillisecond);

const bool presupuestos = [] {
    bench::set_budget("BM_FrameOfRaceCore", 20'000);
    bench::set_budget("BM_WholeRace2000", 200'000'000);
    return true;
}();

}  // namespace
