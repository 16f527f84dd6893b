// The network codec: a position message as the race sends it 20 times a second, and hostile
// messages of the largest size a peer may send, which must be refused at once.
#include "Budgets.h"

#include "engine/net/VariantCodec.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string u32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return s;
}

// A call as the multiplayer layer frames it: name, then the arguments (distance and lane of
// ten horses).
engine::Variant ten_horses() {
    engine::Array state;
    for (int i = 0; i < 20; ++i) state.emplace_back(123.25 + i);
    return engine::Array{engine::Variant("_r_estado_anfitrion"), engine::Array{engine::Variant(state)}};
}

void BM_NetPositionsTenHorses(benchmark::State& state) {
    const engine::Variant message = ten_horses();
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        engine::VariantCodec::encode(message, bytes);
        auto back = engine::VariantCodec::decode(bytes);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_NetPositionsTenHorses);

// Each fills the whole message cap.
std::string hostile(int kind) {
    const size_t cap = engine::VariantCodec::MAX_MESSAGE;
    switch (kind) {
        case 0: {  // nils: the most values per byte
            const std::uint32_t n = static_cast<std::uint32_t>(cap - 5);
            return "\x09" + u32(n) + std::string(n, '\0');
        }
        case 1: {  // as many distinct keys as fit, in nested dictionaries
            std::string out = "\x09" + u32(64);
            size_t key = 0;
            while (out.size() + 1024 * 12 < cap) {
                out += "\x0a" + u32(1024);
                for (int i = 0; i < 1024; ++i, ++key) out += "\x03" + u32(std::uint32_t(key)) + u32(0) + '\0';
            }
            return out;
        }
        default: {  // small strings up to the value budget, then one value too many
            std::string out = "\x09" + u32(8);
            for (int a = 0; a < 8; ++a) {
                out += "\x09" + u32(1000);
                for (int i = 0; i < 1000; ++i) out += "\x05" + u32(3) + "abc";
            }
            return out;
        }
    }
}

void BM_NetHostile64KiB(benchmark::State& state) {
    const std::string bytes = hostile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto v = engine::VariantCodec::decode(bytes);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NetHostile64KiB)->Arg(0)->Arg(1)->Arg(2);

const bool budgets = [] {
    bench::set_budget("BM_NetPositionsTenHorses", 5'000);
    for (const char* arg : {"/0", "/1", "/2"}) {
        bench::set_budget(std::string("BM_NetHostile64KiB") + arg, 1'000'000);
    }
    return true;
}();

}  // namespace
