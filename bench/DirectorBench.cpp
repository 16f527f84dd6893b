// The race director's cost: one frame of the Jockey's own work (riding, display, photo check,
// rival pacing, breakaway limiter, anti-crossing, contact, panels) mid-race with ten horses,
// timed apart from the race manager and the routers. Goal: under 30 us.
#include "Budgets.h"
#include "tests/director/EscenaDirector.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DirectorFrame(benchmark::State& state) {
    zrv::prueba_director::Banco banco("bench_director", 3);
    banco.cargar();
    banco.gestor().mostrar_diagnostico = false;
    banco.step(600);  // ten seconds in: roles given, field formed
    zrv::Jockey* j = banco.jockey();
    j->diagnostico_llegada = false;
    j->set_process(false);  // the tree's frame runs everything else; the director is timed alone
    int cuadros = 0;
    for (auto _ : state) {
        state.PauseTiming();
        banco.step();
        if (++cuadros == 2400) {  // keep measuring mid-race, not a finished field
            banco.cargar();
            banco.step(600);
            j = banco.jockey();
            j->diagnostico_llegada = false;
            j->set_process(false);
            cuadros = 0;
        }
        state.ResumeTiming();
        j->paso_de_director(1.0 / 60);
    }
}
BENCHMARK(BM_DirectorFrame);

const bool presupuestos = [] {
    bench::set_budget("BM_DirectorFrame", 30'000);
    return true;
}();

}  // namespace
