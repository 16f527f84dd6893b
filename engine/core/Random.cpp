/*
 * Produces PCG32 numbers and the distributions built on them. Each draw goes through randi(),
 * which advances state_, so equal seeds and equal calls give equal sequences.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace engine {

Random Random::from_entropy() {
    std::random_device rd;
    const std::uint64_t seed = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    return Random(seed);
}

void Random::set_seed(std::uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    // Must be set before the first randi(), which adds it. The low bit keeps it odd, as the full
    // period requires: seed 5 gives 11.
    inc_ = (seed << 1u) | 1u;
    randi();
    state_ += seed;
    randi();
}

std::uint32_t Random::randi() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask makes the left shift 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

double Random::randf() { return randi() * (1.0 / 4294967296.0); }

double Random::randf_range(double from, double to) { return from + (to - from) * randf(); }

int Random::randi_range(int from, int to) {
    if (from > to) {
        std::swap(from, to);
    }
    // Widened to 64 bits before subtracting: -2 to 3 gives 5 + 1 = 6 values.
    const std::uint64_t span = static_cast<std::uint64_t>(to) - from + 1;
    return from + static_cast<int>(randi() % span);
}

double Random::randfn(double mean, double deviation) {
    // Box-Muller; 1 - randf() keeps the logarithm away from zero.
    const double u = 1.0 - randf();
    const double v = randf();
    return mean + deviation * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

}  // namespace engine
