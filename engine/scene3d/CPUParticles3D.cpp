/*
 * Simulates a fixed pool of particles in small time steps and answers queries about their size,
 * colour, position and bounds. _process() calls simulate(), which splits the time into slices for
 * step(); that ages and moves the live particles, then lets emit_one() fill slots in ring order.
 * The same local_coords setting decides the space in which particles are born, moved and read
 * back.
 */
#include "engine/scene3d/CPUParticles3D.h"

#include <algorithm>

namespace engine {

namespace {

// Interpolates between points that must be sorted by offset. Before the first and after the last
// point the end values hold. With points (0, 1) and (1, 0), t = 0.25 gives 0.75.
template <class V>
V sample_points(const std::vector<std::pair<float, V>>& pts, float t, V fallback,
                V (*mix)(const V&, const V&, float)) {
    if (pts.empty()) {
        return fallback;
    }
    if (t <= pts.front().first) {
        return pts.front().second;
    }
    for (size_t i = 1; i < pts.size(); ++i) {
        if (t <= pts[i].first) {
            const float span = pts[i].first - pts[i - 1].first;
            const float f = span > 0.0f ? (t - pts[i - 1].first) / span : 0.0f;
            return mix(pts[i - 1].second, pts[i].second, f);
        }
    }
    return pts.back().second;
}

float mix_float(const float& a, const float& b, float t) {
    return a + (b - a) * t;
}
Color mix_color(const Color& a, const Color& b, float t) {
    return a.lerp(b, t);
}

}  // namespace

void CPUParticles3D::bind_class(ClassInfo<CPUParticles3D>& info) {
    info.tunable("emitting", &CPUParticles3D::emitting);
    info.tunable("amount", &CPUParticles3D::amount);
    info.tunable("lifetime", &CPUParticles3D::lifetime);
    info.tunable("preprocess", &CPUParticles3D::preprocess);
    info.tunable("one_shot", &CPUParticles3D::one_shot);
    info.tunable("local_coords", &CPUParticles3D::local_coords);
    info.tunable("emission_box_extents", &CPUParticles3D::emission_box_extents);
    info.tunable("direction", &CPUParticles3D::direction);
    info.tunable("spread", &CPUParticles3D::spread);
    info.tunable("gravity", &CPUParticles3D::gravity);
    info.tunable("initial_velocity_min", &CPUParticles3D::initial_velocity_min);
    info.tunable("initial_velocity_max", &CPUParticles3D::initial_velocity_max);
    info.tunable("scale_amount_min", &CPUParticles3D::scale_amount_min);
    info.tunable("scale_amount_max", &CPUParticles3D::scale_amount_max);
    info.tunable("quad_size", &CPUParticles3D::quad_size);
    info.tunable("color", &CPUParticles3D::color);
    info.tunable("billboard", &CPUParticles3D::billboard);
}

// Sizes the pool to amount, with negative values counting as 0, and kills all particles. It leaves
// emitting as it is, so a one-shot that has ended also needs emitting set to true to run again.
void CPUParticles3D::restart() {
    particles_.assign(static_cast<size_t>(std::max(amount, 0)), Particle{});
    emit_accumulator_ = 0.0;
    time_ = 0.0;
    next_ = 0;
}

void CPUParticles3D::_ready() {
    restart();
    if (preprocess > 0.0) {
        simulate(preprocess);
    }
}

void CPUParticles3D::_process(double delta) {
    simulate(delta);
}

void CPUParticles3D::simulate(double seconds) {
    // A changed amount is noticed here and restarts the effect, dropping the live particles.
    if (particles_.size() != static_cast<size_t>(std::max(amount, 0))) {
        restart();
    }
    // A call with 0.1 s runs three steps of 1/30 s. The small threshold keeps a rounding remainder
    // from causing one more, nearly empty step.
    while (seconds > 1e-9) {
        const double dt = std::min(seconds, 1.0 / 30.0);
        step(static_cast<float>(dt));
        seconds -= dt;
    }
}

void CPUParticles3D::emit_one(Particle& p) {
    p.alive = true;
    p.age = 0.0f;
    const Vector3 e = emission_box_extents;
    Vector3 local(random_.randf_range(-e.x, e.x), random_.randf_range(-e.y, e.y),
                  random_.randf_range(-e.z, e.z));
    // A direction inside the cone around `direction`.
    const Vector3 axis = normalized_or_zero(direction) == Vector3(0.0f)
                             ? Vector3(1, 0, 0)
                             : normalized_or_zero(direction);
    const float half = static_cast<float>(deg_to_rad(std::clamp(spread, 0.0f, 180.0f)));
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's cap; an
    // even angle would crowd them around the axis. With a spread of 90 degrees a draw of 0.5 gives
    // cos_t = 0.5, which is 60 degrees off the axis.
    const float cos_t = 1.0f - static_cast<float>(random_.randf()) * (1.0f - std::cos(half));
    const float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
    const float phi = static_cast<float>(random_.randf() * TAU);
    // The helper must not be parallel to the axis, or the cross product would vanish and
    // normalize() would divide by zero.
    const Vector3 helper = std::abs(axis.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 u = glm::normalize(glm::cross(axis, helper));
    const Vector3 v = glm::cross(axis, u);
    Vector3 dir = axis * cos_t + (u * std::cos(phi) + v * std::sin(phi)) * sin_t;
    // A maximum below the minimum counts as equal to it, here and for the scale.
    const float speed = static_cast<float>(random_.randf_range(
        initial_velocity_min, std::max(initial_velocity_min, initial_velocity_max)));
    p.scale = static_cast<float>(
        random_.randf_range(scale_amount_min, std::max(scale_amount_min, scale_amount_max)));
    if (local_coords) {
        p.position = local;
        p.velocity = dir * speed;
    } else {
        const Transform3D g = global_transform();
        p.position = g.xform(local);
        // Normalising after the basis is applied keeps the node's rotation but not its scale, so
        // speed stays in world units.
        p.velocity = normalized_or_zero(g.basis * dir) * speed;
    }
}

void CPUParticles3D::step(float dt) {
    // The lower bound keeps the birth rate below finite when lifetime is zero or negative.
    const float life = static_cast<float>(std::max(lifetime, 1e-3));
    for (Particle& p : particles_) {
        if (!p.alive) {
            continue;
        }
        p.age += dt;
        if (p.age >= life) {
            p.alive = false;
            continue;
        }
        // Gravity is a world acceleration; local particles get it in the node's frame.
        const Vector3 g =
            local_coords ? global_transform().affine_inverse().basis * gravity : gravity;
        // Velocity is updated before position, so the new speed already counts in this step.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    time_ += dt;
    if (!emitting || particles_.empty()) {
        return;
    }
    // Only births end here; particles still alive keep moving in later steps until they reach
    // their lifetime.
    if (one_shot && time_ > life) {
        emitting = false;
        return;
    }
    // Carries fractions of a birth between steps. With 8 particles, a 1 s lifetime and steps of
    // 1/30 s, each step adds about 0.27, so the first particle appears in the fourth step.
    emit_accumulator_ += dt * particles_.size() / life;
    while (emit_accumulator_ >= 1.0) {
        emit_accumulator_ -= 1.0;
        // Slots are reused in turn. At this rate the ring comes back to a slot after one lifetime,
        // about when its particle dies; one still alive would be overwritten. Newborns first move
        // in the next step.
        emit_one(particles_[next_]);
        next_ = (next_ + 1) % particles_.size();
    }
}

size_t CPUParticles3D::alive_count() const {
    return static_cast<size_t>(std::count_if(particles_.begin(), particles_.end(),
                                             [](const Particle& p) { return p.alive; }));
}

float CPUParticles3D::size_at(const Particle& p) const {
    const float t = static_cast<float>(p.age / std::max(lifetime, 1e-3));
    return p.scale * sample_points<float>(scale_curve, t, 1.0f, mix_float);
}

Color CPUParticles3D::color_at(const Particle& p) const {
    const float t = static_cast<float>(p.age / std::max(lifetime, 1e-3));
    const Color ramp = sample_points<Color>(color_ramp, t, Color(1, 1, 1, 1), mix_color);
    // The ramp multiplies the base colour channel by channel: alpha 0.5 in both gives 0.25.
    return Color(color.r * ramp.r, color.g * ramp.g, color.b * ramp.b, color.a * ramp.a);
}

Vector3 CPUParticles3D::global_particle_position(const Particle& p) const {
    return local_coords ? global_transform().xform(p.position) : p.position;
}

AABB CPUParticles3D::get_aabb() const {
    // Local box of the live particles, grown by the largest quad.
    AABB box;
    bool first = true;
    // Particles kept in world space are brought back into the node's frame, because the box is
    // local in both modes.
    const Transform3D inv = local_coords ? Transform3D{} : global_transform().affine_inverse();
    for (const Particle& p : particles_) {
        if (!p.alive) {
            continue;
        }
        const Vector3 lp = local_coords ? p.position : inv.xform(p.position);
        // The first live particle starts the box, so the default box does not stretch the result.
        box = first ? AABB(lp, Vector3(0.0f)) : box.expanded_to(lp);
        first = false;
    }
    return box.grown(std::max(quad_size.x, quad_size.y) * std::max(scale_amount_max, 1.0f));
}

}  // namespace engine
