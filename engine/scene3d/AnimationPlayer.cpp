/*
 * Advances a playback position each frame and writes the sampled tracks to nodes and skeleton
 * bones. play(), seek() and _process() all pose through apply(), which resolves the targets anew
 * on each call. The current animation is held by name and looked up on each use, so replacing the
 * entry under that name takes effect on the next frame.
 */
#include "engine/scene3d/AnimationPlayer.h"

#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/Skeleton3D.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

// A transform split into translation, rotation and scale so that tracks can replace one part and
// leave the others. The defaults form the identity; the quaternion is given with w first.
struct Parts {
    Vector3 t{0.0f};
    glm::quat r{1, 0, 0, 0};
    Vector3 s{1.0f};
};

Parts decompose(const Transform3D& x) {
    Parts p;
    p.t = x.origin;
    p.s = basis_scale(x.basis);
    // quat_cast() expects a pure rotation, so scale and shear are taken out of the basis first.
    p.r = glm::quat_cast(basis_orthonormalized(x.basis));
    return p;
}

Transform3D compose(const Parts& p) {
    // The rotation may come straight from a sampled track, so it is brought to unit length before
    // it becomes a matrix.
    return {basis_scaled(glm::mat3_cast(glm::normalize(p.r)), p.s), p.t};
}

}  // namespace

void AnimationPlayer::bind_class(ClassInfo<AnimationPlayer>& info) {
    info.tunable("root_node", &AnimationPlayer::root_node);
    info.tunable("autoplay", &AnimationPlayer::autoplay);
    info.tunable("speed_scale", &AnimationPlayer::speed_scale);
}

void AnimationPlayer::add_animation(const std::string& name, std::shared_ptr<Animation> a) {
    if (a) {
        animations_[name] = std::move(a);
    }
}

// Removing the current animation also ends playback, without emitting animation_finished.
void AnimationPlayer::remove_animation(const std::string& name) {
    animations_.erase(name);
    if (current_ == name) {
        current_.clear();
        playing_ = false;
    }
}

bool AnimationPlayer::has_animation(const std::string& name) const {
    return animations_.count(name) != 0;
}

std::shared_ptr<Animation> AnimationPlayer::get_animation(const std::string& name) const {
    auto it = animations_.find(name);
    return it != animations_.end() ? it->second : nullptr;
}

std::vector<std::string> AnimationPlayer::get_animation_list() const {
    std::vector<std::string> out;
    for (const auto& [name, a] : animations_) {
        out.push_back(name);
    }
    return out;
}

void AnimationPlayer::copy_animations_from(const AnimationPlayer& other) {
    for (const auto& [name, a] : other.animations_) {
        animations_[name] = a;
    }
}

// An unknown name returns before anything changes, so whatever is playing goes on.
void AnimationPlayer::play(const std::string& name, double custom_speed) {
    const std::string wanted = name.empty() ? current_ : name;
    auto a = get_animation(wanted);
    if (!a) {
        return;
    }
    // Set before the early return so that playing the running animation again still takes the new
    // speed.
    custom_speed_ = custom_speed;
    if (playing_ && wanted == current_) {
        return;
    }
    // A paused animation resumes where it was, while one that ran to its end starts over: with
    // length 1.0, position 0.4 is kept but 1.0 becomes 0.
    if (wanted != current_ || position_ >= a->length) {
        position_ = 0.0;
    }
    current_ = wanted;
    playing_ = true;
    apply(*a, position_);
}

void AnimationPlayer::stop() {
    playing_ = false;
    position_ = 0.0;
}

void AnimationPlayer::pause() {
    playing_ = false;
}

// Works whether or not the player is playing and leaves that state alone. Times past the end are
// clamped even for looping animations: 2.5 in a 1.0 s loop becomes 1.0, not 0.5.
void AnimationPlayer::seek(double seconds, bool update) {
    auto a = get_animation(current_);
    if (!a) {
        return;
    }
    position_ = std::clamp(seconds, 0.0, static_cast<double>(a->length));
    if (update) {
        apply(*a, position_);
    }
}

double AnimationPlayer::current_animation_length() const {
    auto a = get_animation(current_);
    return a ? a->length : 0.0;
}

void AnimationPlayer::_ready() {
    if (!autoplay.empty()) {
        play(autoplay);
    }
}

void AnimationPlayer::_process(double delta) {
    if (!playing_) {
        return;
    }
    auto a = get_animation(current_);
    if (!a) {
        playing_ = false;
        return;
    }
    position_ += delta * speed_scale * custom_speed_;
    const double len = a->length;
    // The overshoot is carried into the next round: in a 2 s loop, 2.15 becomes 0.15. A loop of
    // zero length has nothing to wrap around and finishes below like any other animation.
    if (a->loop && len > 0.0) {
        position_ = fposmod(position_, len);
        apply(*a, position_);
        return;
    }
    if (position_ >= len || position_ < 0.0) {
        // Clamping before apply() makes the last pose exactly the end pose, however far the frame
        // overshot.
        position_ = std::clamp(position_, 0.0, len);
        apply(*a, position_);
        // Playback is marked as ended before the signal goes out, so a handler may call play() and
        // its new state stands. The name is copied because such a call changes current_ while the
        // signal's argument is still in use.
        playing_ = false;
        const std::string finished = current_;
        animation_finished.emit(finished);
        return;
    }
    apply(*a, position_);
}

void AnimationPlayer::apply(const Animation& animation, double time) {
    Node* root = get_node_or_null(root_node);
    if (root == nullptr) {
        return;
    }
    const float t = static_cast<float>(time);
    // Tracks of one target are applied together: missing parts come from the bone's rest or
    // from the node's current transform.
    std::map<std::string, std::vector<const AnimationTrack*>> by_target;
    for (const AnimationTrack& track : animation.tracks) {
        by_target[track.path].push_back(&track);
    }
    for (const auto& [path, tracks] : by_target) {
        // A path is "node" or "node:bone". Without a colon, substr() takes the whole string; an
        // empty node part means the root itself.
        const size_t colon = path.find(':');
        const std::string node_path = path.substr(0, colon);
        Node* target = node_path.empty() ? root : root->get_node_or_null(node_path);
        if (target == nullptr) {
            continue;
        }
        Skeleton3D* skeleton = nullptr;
        int bone = -1;
        Parts parts;
        if (colon != std::string::npos) {
            skeleton = dynamic_cast<Skeleton3D*>(target);
            bone = skeleton ? skeleton->find_bone(path.substr(colon + 1)) : -1;
            if (bone < 0) {
                continue;
            }
            // Bones start from their rest, not their present pose, so a part without a track
            // returns to rest on each call.
            parts = decompose(skeleton->get_bone_rest(bone));
        } else if (auto* n3 = dynamic_cast<Node3D*>(target)) {
            parts = decompose(n3->transform());
        } else {
            continue;
        }
        // If two tracks of one target have the same kind, the later one wins.
        for (const AnimationTrack* tr : tracks) {
            const Vector4 v = tr->sample(t);
            switch (tr->kind) {
                case AnimationTrack::Kind::Position:
                    parts.t = Vector3(v);
                    break;
                case AnimationTrack::Kind::Rotation:
                    parts.r = quat_from_vec4(v);
                    break;
                case AnimationTrack::Kind::Scale:
                    parts.s = Vector3(v);
                    break;
            }
        }
        const Transform3D local = compose(parts);
        if (skeleton != nullptr) {
            // Tracks hold the bone's full local transform, while the pose is stored relative to
            // the rest, so rest * pose must equal local. With an unrotated, unscaled rest at
            // (0,1,0) and a sampled position of (0,1.5,0), the pose moves by (0,0.5,0).
            skeleton->set_bone_pose(bone, skeleton->get_bone_rest(bone).affine_inverse() * local);
        } else {
            static_cast<Node3D*>(target)->set_transform(local);
        }
    }
}

// Walks the subtree depth first. The players emit no animation_finished here, because stop() only
// resets their state.
void stop_all_animation_players(Node& root) {
    if (auto* p = dynamic_cast<AnimationPlayer*>(&root)) {
        p->stop();
    }
    for (const auto& c : root.children()) {
        stop_all_animation_players(*c);
    }
}

}  // namespace engine
