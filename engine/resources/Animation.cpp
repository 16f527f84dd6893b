/*
 * Evaluates one keyed track at a time t and converts quaternions between the x, y, z, w order of
 * the keys and glm's type.
 */
#include "engine/resources/Animation.h"

#include <algorithm>

namespace engine {

glm::quat quat_from_vec4(const Vector4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
Vector4 vec4_from_quat(const glm::quat& q) {
    return Vector4(q.x, q.y, q.z, q.w);
}

Vector4 AnimationTrack::sample(float t) const {
    if (times.empty() || values.empty()) {
        return kind == Kind::Rotation ? Vector4(0, 0, 0, 1)
                                      : (kind == Kind::Scale ? Vector4(1) : Vector4(0));
    }
    const size_t n = std::min(times.size(), values.size());
    if (t <= times[0] || n == 1) {
        return values[0];
    }
    if (t >= times[n - 1]) {
        return values[n - 1];
    }
    // The early returns above leave t strictly between the first and last key, so hi lies in
    // 1..n-1 and lo is valid. With times 0, 1, 2 and t = 1, hi is 2, lo is 1 and f is 0.
    const size_t hi =
        static_cast<size_t>(std::upper_bound(times.begin(), times.begin() + n, t) - times.begin());
    const size_t lo = hi - 1;
    if (step) {
        return values[lo];
    }
    const float span = times[hi] - times[lo];
    const float f = span > 0.0f ? (t - times[lo]) / span : 0.0f;
    if (kind == Kind::Rotation) {
        return vec4_from_quat(
            glm::slerp(quat_from_vec4(values[lo]), quat_from_vec4(values[hi]), f));
    }
    return values[lo] + (values[hi] - values[lo]) * f;
}

}  // namespace engine
