// One named animation: tracks that key the position, rotation or scale of a node or of one
// bone ("Skeleton3D:bone_16", relative to the player's root node), sampled linearly (rotations
// by slerp) or stepped. For a bone, the sampled local transform (rest components where a track
// is missing) becomes its pose: pose = rest^-1 * animated local.
#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Resource.h"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace engine {

struct AnimationTrack {
    enum class Kind { Position, Rotation, Scale };
    std::string path;  // node path, optionally ":bone"
    Kind kind = Kind::Position;
    bool step = false;            // false: linear
    std::vector<float> times;     // s, ascending
    std::vector<Vector4> values;  // xyz for position/scale; quaternion x, y, z, w for rotation

    Vector4 sample(float t) const;  // clamped to the first and last keys
};

class Animation : public Resource {
public:
    float length = 0.0f;  // s
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    void add_track(AnimationTrack track) { tracks.push_back(std::move(track)); }
};

glm::quat quat_from_vec4(const Vector4& v);  // x, y, z, w
Vector4 vec4_from_quat(const glm::quat& q);

}  // namespace engine
