// CPU particles: steady emission, lifetime, and local against world coordinates.
#include "engine/scene3d/CPUParticles3D.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CPUParticles3D, EmitsSteadilyAndKeepsWorldParticlesWhereTheyWereBorn) {
    struct Case {
        const char* what;
        bool local;
        float expected_x;  // of the particles' global position after the emitter moves by 10
    };
    for (const Case& c : {Case{"world", false, 0.0f}, Case{"local", true, 10.0f}}) {
        SCOPED_TRACE(c.what);
        Node3D parent("Router");
        auto& p = parent.add_child(std::make_unique<CPUParticles3D>("Sand"));
        p.amount = 10;
        p.lifetime = 1.0;
        p.gravity = Vector3(0.0f);
        p.local_coords = c.local;
        p.set_seed(5);
        p.restart();
        p.simulate(0.5);
        EXPECT_NEAR(double(p.alive_count()), 5.0, 1.0);  // amount / lifetime per second
        p.simulate(2.0);
        EXPECT_EQ(p.alive_count(), 10u);  // never more than `amount`
        p.emitting = false;
        parent.set_position({10, 0, 0});
        for (const auto& particle : p.particles()) {
            if (particle.alive) {
                EXPECT_NEAR(p.global_particle_position(particle).x, c.expected_x, 1e-4f);
            }
        }
        p.simulate(1.01);
        EXPECT_EQ(p.alive_count(), 0u);  // all outlived their lifetime
    }
}

TEST(CPUParticles3D, SizeCurveAndColourRampFollowTheAge) {
    CPUParticles3D p;
    p.lifetime = 2.0;
    p.scale_curve = {{0.0f, 1.0f}, {1.0f, 3.0f}};
    p.color_ramp = {{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}};
    CPUParticles3D::Particle half;
    half.age = 1.0f;
    half.alive = true;
    EXPECT_FLOAT_EQ(p.size_at(half), 2.0f);
    EXPECT_FLOAT_EQ(p.color_at(half).a, 0.5f);
}

}  // namespace
}  // namespace engine
