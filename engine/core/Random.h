// A small, fast random generator (PCG32). The application has one seeded from entropy; whoever
// needs a sequence of its own makes a private one; tests seed them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { set_seed(seed); }
    static Random from_entropy();

    void set_seed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }
    std::uint32_t randi();                        // full 32-bit range
    double randf();                               // [0, 1)
    double randf_range(double from, double to);   // [from, to)
    int randi_range(int from, int to);            // inclusive; from > to swaps
    double randfn(double mean = 0.0, double deviation = 1.0);  // normal
    template <class T>
    void shuffle(std::vector<T>& items) {  // Fisher-Yates
        for (size_t i = items.size(); i > 1; --i) {
            const size_t j = randi() % i;
            std::swap(items[i - 1], items[j]);
        }
    }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
    std::uint64_t seed_ = 0;
};

}  // namespace engine
