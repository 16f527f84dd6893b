/*
 * Runs either a whole-game session or the registered micro-benchmarks, and holds the latter to
 * time budgets. Budgets arrive through set_budget from static initialisers, before main() starts,
 * and sit in one map keyed by benchmark name. During the run the reporter looks up each result in
 * that map and remembers whether any went over; main() turns that memory into the exit code.
 */
#include "Budgets.h"
#include "JuegoBench.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

namespace {

// The map is a local static so that it is built on first use. Static initialisers in other files
// call set_budget in no fixed order, and a plain global might not be constructed yet.
std::map<std::string, double>& budgets() {
    static std::map<std::string, double> b;
    return b;
}

constexpr double NOISE_MARGIN = 3.0;  // shared machines: fail only when clearly over

class BudgetReporter : public benchmark::ConsoleReporter {
public:
    bool over = false;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto it = budgets().find(r.benchmark_name());
            // A benchmark without a budget is printed but not judged, and a run with zero
            // iterations has no time to compare.
            if (it == budgets().end() || r.iterations == 0) {
                continue;
            }
            // The multipliers are units per second, so 850 µs becomes 850 × 1e9 / 1e6 = 850,000
            // ns.
            double ns = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                        benchmark::GetTimeUnitMultiplier(r.time_unit);
            // The printed budget is the bare one, while the verdict includes the margin: a budget
            // of 50,000 ns reads OVER above 150,000 ns.
            bool bad = ns > it->second * NOISE_MARGIN;
            std::printf("budget %-40s %12.0f ns / %12.0f ns  %s\n", it->first.c_str(), ns,
                        it->second, bad ? "OVER" : "ok");
            over = over || bad;
        }
    }
};

}  // namespace

void set_budget(const std::string& name, double ns) { budgets()[name] = ns; }

}  // namespace bench

int main(int argc, char** argv) {
    // `zrv_bench game` and `zrv_bench soak` play the whole game in a window (JuegoBench.h).
    if (argc > 1 && std::strcmp(argv[1], "game") == 0) {
        // Dropping the first argument makes the mode word the callee's argv[0], so its own options
        // start at index 1 as usual.
        return bench::juego_por_vistas(argc - 1, argv + 1);
    }
    if (argc > 1 && std::strcmp(argv[1], "soak") == 0) {
        return bench::soak(argc - 1, argv + 1);
    }
    // `zrv_bench race` (or director, caballos, ui, tree, render, red, online) runs one area's benchmarks.
    static const std::map<std::string, std::string> areas = {
        {"race", "FrameOfRaceCore|WholeRace"}, {"director", "Director"},
        {"caballos", "GallopingHorses|FourBreeds"}, {"ui", "Ui"},
        {"tree", "RaceSizedTree|PathLookup"},    {"render", "Render"},
        {"red", "Net"},                         {"online", "Desafio"}};
    // args keeps a pointer into this string's buffer, so the string has to outlive the call to
    // Initialize.
    static std::string filtro;
    bool check = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // Index 0 is the program's name and must not be taken for an area.
        auto area = i > 0 ? areas.find(argv[i]) : areas.end();
        if (std::strcmp(argv[i], "--budgets") == 0) {
            check = true;
        } else if (area != areas.end()) {
            filtro = "--benchmark_filter=" + area->second;
            args.push_back(filtro.data());
        } else {
            args.push_back(argv[i]);
        }
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    bench::BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Without --budgets an overrun is printed but the exit code stays 0.
    return check && reporter.over ? 1 : 0;
}
