// The value types and small helpers every area shares: vectors, bases and affine transforms
// (float, like the GPU), colours, and the interpolation helpers the game's smoothing uses.
#pragma once

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Basis = glm::mat3;  // columns are the local x, y and z axes

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

// An affine transform: basis (any invertible 3x3, scale and shear allowed) and origin.
struct Transform3D {
    Basis basis{1.0f};
    Vector3 origin{0.0f};

    Vector3 xform(const Vector3& v) const { return basis * v + origin; }  // a point
    Vector3 xform_dir(const Vector3& v) const { return basis * v; }       // a direction
    Transform3D affine_inverse() const;                                   // full inverse
    Transform3D orthonormalized() const;
    glm::mat4 to_mat4() const;
    static Transform3D from_mat4(const glm::mat4& m);
    bool is_equal_approx(const Transform3D& o, float eps = 1e-5f) const;

    friend Transform3D operator*(const Transform3D& a, const Transform3D& b) {
        return {a.basis * b.basis, a.basis * b.origin + a.origin};
    }
};

// Straight colour components; values above 1 are allowed (overbright albedo).
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static std::optional<Color> from_hex(std::string_view text);  // "rrggbb", "#rrggbb", "rrggbbaa"
    // For constants written in the code: magenta when the text is not a colour.
    static Color hex(std::string_view text) { return from_hex(text).value_or(Color(1, 0, 1, 1)); }
    static Color from_hsv(float h, float s, float v, float a = 1.0f);  // h, s, v in [0, 1]
    std::string to_hex(bool with_alpha = false) const;                 // lowercase, no '#'
    float h() const;
    float s() const;
    float v() const;
    Color srgb_to_linear() const;
    Color linear_to_srgb() const;
    Color lerp(const Color& to, float t) const;
    Vector4 to_vec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

// Floor-based modulo: the result has the sign of `b` (fposmod(-1, 10) == 9).
inline double fposmod(double a, double b) {
    double m = std::fmod(a, b);
    if ((m < 0.0 && b > 0.0) || (m > 0.0 && b < 0.0)) {
        m += b;
    }
    return m;
}

// Wraps into (-period/2, period/2].
inline double wrap_half(double a, double period) {
    double w = fposmod(a + period / 2.0, period) - period / 2.0;
    if (w <= -period / 2.0) {
        w += period;
    }
    return w;
}

inline double round_half_away(double x) { return std::round(x); }  // never rint
inline double clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double inverse_lerp(double a, double b, double x) { return a == b ? 0.0 : (x - a) / (b - a); }
inline double deg_to_rad(double d) { return d * (PI / 180.0); }
inline double rad_to_deg(double r) { return r * (180.0 / PI); }

// Hermite ramp from 0 at `from` to 1 at `to`; from == to gives a step.
inline double smoothstep(double from, double to, double x) {
    if (from == to) {
        return x < from ? 0.0 : 1.0;
    }
    const double t = clamp((x - from) / (to - from), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Fifth-order ramp on t already in [0, 1] (clamped).
inline double smootherstep(double t) {
    t = clamp(t, 0.0, 1.0);
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Share of the gap a follower closes this frame: min(k * dt, 1).
inline double smoothing_factor(double k, double dt) {
    const double f = k * dt;
    return f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
}

// Angle in (-pi, pi].
inline double wrap_angle(double a) { return wrap_half(a, TAU); }

// Shortest signed difference to - from, in (-pi, pi].
inline double angle_difference(double from, double to) { return wrap_angle(to - from); }

inline double lerp_angle(double from, double to, double t) {
    return from + angle_difference(from, to) * t;
}

// Moves `from` toward `to` by at most `delta`.
inline double move_toward(double from, double to, double delta) {
    if (std::abs(to - from) <= delta) {
        return to;
    }
    return from + (to > from ? delta : -delta);
}

Basis basis_rotation(const Vector3& axis, float angle_rad);  // axis need not be unit
// Euler angles in radians composed Ry * Rx * Rz (yaw, then pitch, then roll).
Basis basis_from_euler(const Vector3& euler_rad);
Basis basis_from_euler_deg(const Vector3& euler_deg);
Vector3 basis_to_euler(const Basis& b);  // inverse of basis_from_euler for orthonormal bases
Basis basis_scaled(const Basis& b, const Vector3& scale);  // scales the columns
Vector3 basis_scale(const Basis& b);                       // column lengths
Basis basis_orthonormalized(const Basis& b);

// A basis whose -Z looks along `forward` with +Y as close to `up` as possible. When forward
// is parallel to up, `fallback_up` is used instead (so a camera straight above still works).
Basis basis_looking_at(const Vector3& forward, const Vector3& up = {0, 1, 0},
                       const Vector3& fallback_up = {0, 0, -1});

// Yaw (about +Y) that turns -Z toward `to` seen from `from`.
double yaw_towards(const Vector3& from, const Vector3& to);

inline float length(const Vector3& v) { return glm::length(v); }
inline Vector3 normalized_or_zero(const Vector3& v) {
    const float l = glm::length(v);
    return l > 0.0f ? v / l : Vector3(0.0f);
}

}  // namespace engine
