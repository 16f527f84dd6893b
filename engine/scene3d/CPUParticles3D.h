// Particles simulated on the CPU (hoof sand, the turf's spray) and drawn as instanced
// billboard quads with an unlit, alpha-blended material and vertex colour. Particles are born
// at a steady rate of amount / lifetime inside the emission box, fly along `direction` within
// a spread cone with gravity, and grow and fade by the size curve and the colour ramp.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Random.h"
#include "engine/resources/Material.h"
#include "engine/resources/Texture.h"
#include "engine/scene3d/GeometryInstance3D.h"
#include "engine/scene3d/Label3D.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {

class CPUParticles3D : public GeometryInstance3D {
public:
    bool emitting = true;
    int amount = 8;
    double lifetime = 1.0;    // s
    double preprocess = 0.0;  // s simulated when the node becomes ready
    bool one_shot = false;
    bool local_coords = false;  // false: particles stay where they were born in the world
    Vector3 emission_box_extents{0, 0, 0};  // half sizes, m
    Vector3 direction{1, 0, 0};
    float spread = 45.0f;  // degrees, half angle of the cone
    Vector3 gravity{0, -9.8f, 0};
    float initial_velocity_min = 0.0f;  // m/s
    float initial_velocity_max = 0.0f;
    float scale_amount_min = 1.0f;
    float scale_amount_max = 1.0f;
    Vector2 quad_size{0.1f, 0.1f};  // m
    Color color{1, 1, 1, 1};        // sRGB
    BillboardMode billboard = BillboardMode::Enabled;
    std::shared_ptr<Texture> texture;
    // Over the life (0..1): size multiplier and colour, as (offset, value) points.
    std::vector<std::pair<float, float>> scale_curve;
    std::vector<std::pair<float, Color>> color_ramp;

    struct Particle {
        Vector3 position{0.0f};  // local or global, as local_coords says
        Vector3 velocity{0.0f};
        float age = 0.0f;
        float scale = 1.0f;
        bool alive = false;
    };

    explicit CPUParticles3D(std::string name = {}) : GeometryInstance3D(std::move(name)) {}

    static void bind_class(ClassInfo<CPUParticles3D>& info);

    void restart();
    void simulate(double seconds);  // steps in slices of at most 1/30 s
    const std::vector<Particle>& particles() const { return particles_; }
    size_t alive_count() const;
    float size_at(const Particle& p) const;   // m, curve applied
    Color color_at(const Particle& p) const;  // sRGB, ramp applied
    Vector3 global_particle_position(const Particle& p) const;
    AABB get_aabb() const override;
    void set_seed(std::uint64_t seed) { random_.set_seed(seed); }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void step(float dt);
    void emit_one(Particle& p);

    std::vector<Particle> particles_;
    double emit_accumulator_ = 0.0;
    double time_ = 0.0;
    size_t next_ = 0;
    Random random_;
};

}  // namespace engine
