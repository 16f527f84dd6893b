// The director's draws (forms, roles, race type, shake) go through this small interface so the
// pacing maths can be tested with a seeded sequence; the node adapts the tree's generator.
#pragma once

#include "engine/core/Random.h"

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace zrv {

class FuenteAzar {
public:
    virtual ~FuenteAzar() = default;
    virtual double randf() = 0;    // uniform in [0, 1)
    virtual uint32_t randi() = 0;  // uniform over the 32-bit range

    double rango(double desde, double hasta) { return desde + (hasta - desde) * randf(); }
};

// Fisher-Yates with the given source.
template <class T>
void barajar(std::vector<T>& v, FuenteAzar& azar) {
    for (size_t i = v.size(); i > 1; --i) {
        const size_t j = azar.randi() % i;
        std::swap(v[i - 1], v[j]);
    }
}

// Seeded source for tests and tools.
class AzarSembrado final : public FuenteAzar {
public:
    explicit AzarSembrado(uint32_t semilla) : _gen(semilla) {}
    double randf() override { return std::uniform_real_distribution<double>(0.0, 1.0)(_gen); }
    uint32_t randi() override { return static_cast<uint32_t>(_gen()); }

private:
    std::mt19937 _gen;
};

// The tree's generator behind the same interface (the game's unseeded race draws).
class AzarMotor final : public FuenteAzar {
public:
    explicit AzarMotor(engine::Random& motor) : _motor(motor) {}
    double randf() override { return _motor.randf(); }
    uint32_t randi() override { return _motor.randi(); }

private:
    engine::Random& _motor;
};

}  // namespace zrv
