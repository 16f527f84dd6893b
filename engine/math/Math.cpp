/*
 * Implements transform, rotation and colour helpers. Bases are stored by column, each column being
 * a local axis, and angles are in radians unless the name says degrees. The Euler functions share
 * one order, Ry * Rx * Rz, which turns about Z first, and basis_to_euler undoes basis_from_euler.
 * basis_looking_at and yaw_towards both take local -Z as forward. Colours hold float channels and
 * convert to and from hex text, HSV and linear light.
 */
#include "engine/math/Math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdio>

namespace engine {

Transform3D Transform3D::affine_inverse() const {
    const Basis inv = glm::inverse(basis);
    // Solving y = basis * x + origin for x gives inv * y - inv * origin. A full inverse rather
    // than a transpose keeps this right for scaled bases.
    return {inv, -(inv * origin)};
}

Transform3D Transform3D::orthonormalized() const {
    return {basis_orthonormalized(basis), origin};
}

glm::mat4 Transform3D::to_mat4() const {
    glm::mat4 m(basis);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

Transform3D Transform3D::from_mat4(const glm::mat4& m) {
    return {Basis(m), Vector3(m[3])};
}

bool Transform3D::is_equal_approx(const Transform3D& o, float eps) const {
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            if (std::abs(basis[c][r] - o.basis[c][r]) > eps) {
                return false;
            }
        }
        if (std::abs(origin[c] - o.origin[c]) > eps) {
            return false;
        }
    }
    return true;
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

float to_linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float to_srgb(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

std::optional<Color> Color::from_hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6 && text.size() != 8) {
        return std::nullopt;
    }
    // Alpha starts at 1 for the six-digit form: "#ff8000" gives 1, 128 / 255 = 0.502, 0 and alpha
    // 1.
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = hex_digit(text[2 * i]);
        const int lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(parts[0], parts[1], parts[2], parts[3]);
}

std::string Color::to_hex(bool with_alpha) const {
    auto byte = [](float c) {
        // Clamping keeps each channel to two digits, and rounding instead of truncating lets an
        // 8-bit value survive from_hex and back.
        return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
    };
    char buf[16];
    if (with_alpha) {
        std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", byte(r), byte(g), byte(b), byte(a));
    } else {
        std::snprintf(buf, sizeof buf, "%02x%02x%02x", byte(r), byte(g), byte(b));
    }
    return buf;
}

Color Color::from_hsv(float h, float s, float v, float a) {
    // Hue is in turns and wraps, so -0.25 becomes 0.75 and then 4.5: sector 4, halfway through.
    h = static_cast<float>(fposmod(h, 1.0)) * 6.0f;
    // The % 6 covers a hue just below a full turn that rounds up to 6.0 as a float.
    const int i = static_cast<int>(std::floor(h)) % 6;
    const float f = h - std::floor(h);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, a};
        case 1: return {q, v, p, a};
        case 2: return {p, v, t, a};
        case 3: return {p, q, v, a};
        case 4: return {t, p, v, a};
        default: return {v, p, q, a};
    }
}

float Color::v() const { return std::max({r, g, b}); }

float Color::s() const {
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    return mx == 0.0f ? 0.0f : (mx - mn) / mx;
}

float Color::h() const {
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    const float d = mx - mn;
    if (d == 0.0f) {
        return 0.0f;
    }
    float h;
    if (mx == r) {
        h = (g - b) / d;
    } else if (mx == g) {
        h = 2.0f + (b - r) / d;
    } else {
        h = 4.0f + (r - g) / d;
    }
    h /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps to
    // 0.917.
    return h < 0.0f ? h + 1.0f : h;
}

Color Color::srgb_to_linear() const { return {to_linear(r), to_linear(g), to_linear(b), a}; }
Color Color::linear_to_srgb() const { return {to_srgb(r), to_srgb(g), to_srgb(b), a}; }

// t isn't clamped, so values outside 0 to 1 extrapolate, alpha included.
Color Color::lerp(const Color& to, float t) const {
    return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
}

Basis basis_rotation(const Vector3& axis, float angle_rad) {
    const Vector3 n = normalized_or_zero(axis);
    if (n == Vector3(0.0f)) {
        return Basis(1.0f);
    }
    return Basis(glm::rotate(glm::mat4(1.0f), angle_rad, n));
}

Basis basis_from_euler(const Vector3& e) {
    return basis_rotation({0, 1, 0}, e.y) * basis_rotation({1, 0, 0}, e.x) *
           basis_rotation({0, 0, 1}, e.z);
}

Basis basis_from_euler_deg(const Vector3& e) {
    return basis_from_euler(Vector3(static_cast<float>(deg_to_rad(e.x)),
                                    static_cast<float>(deg_to_rad(e.y)),
                                    static_cast<float>(deg_to_rad(e.z))));
}

// b must be a pure rotation: scaled columns would distort the sine read from m12.
Vector3 basis_to_euler(const Basis& b) {
    // M = Ry Rx Rz; row-major element m[row][col] is b[col][row].
    const float m12 = b[2][1];
    Vector3 e;
    if (m12 < 0.99999f && m12 > -0.99999f) {
        e.x = std::asin(-m12);
        e.y = std::atan2(b[2][0], b[2][2]);
        e.z = std::atan2(b[0][1], b[1][1]);
    } else {
        // At x = ±90° the Y and Z turns share an axis and only their combination is known, so z is
        // set to 0 and y carries it all.
        e.x = m12 <= -0.99999f ? static_cast<float>(PI / 2) : static_cast<float>(-PI / 2);
        e.y = std::atan2(-b[0][2], b[0][0]);
        e.z = 0.0f;
    }
    return e;
}

Basis basis_scaled(const Basis& b, const Vector3& s) {
    Basis r = b;
    r[0] *= s.x;
    r[1] *= s.y;
    r[2] *= s.z;
    return r;
}

Vector3 basis_scale(const Basis& b) {
    return {glm::length(b[0]), glm::length(b[1]), glm::length(b[2])};
}

Basis basis_orthonormalized(const Basis& b) {
    Vector3 x = normalized_or_zero(b[0]);
    Vector3 y = normalized_or_zero(b[1] - x * glm::dot(x, b[1]));
    // z comes from b[2] and not from a cross product, so a mirrored basis stays mirrored. x keeps
    // its direction, while y and z lose their overlap with the earlier axes.
    Vector3 z = normalized_or_zero(b[2] - x * glm::dot(x, b[2]) - y * glm::dot(y, b[2]));
    return Basis(x, y, z);
}

Basis basis_looking_at(const Vector3& forward, const Vector3& up, const Vector3& fallback_up) {
    const Vector3 z = -normalized_or_zero(forward);
    if (z == Vector3(0.0f)) {
        return Basis(1.0f);
    }
    Vector3 x = glm::cross(up, z);
    // The cross product vanishes when up is parallel to the view direction, so another up is tried
    // before normalising.
    if (glm::length(x) < 1e-6f) {
        x = glm::cross(fallback_up, z);
        if (glm::length(x) < 1e-6f) {
            x = glm::cross(Vector3(1, 0, 0), z);
        }
    }
    x = glm::normalize(x);
    // y is rebuilt from z and x, so up need not be perpendicular to forward. Forward (0, 0, -1)
    // with up (0, 1, 0) gives the identity.
    const Vector3 y = glm::cross(z, x);
    return Basis(x, y, z);
}

double yaw_towards(const Vector3& from, const Vector3& to) {
    const Vector3 d = to - from;
    // Height is ignored. A target along +X gives atan2(-1, 0) = -90°, the turn about Y that takes
    // -Z to +X.
    return std::atan2(-d.x, -d.z);
}

}  // namespace engine
