// Plays named animations on the nodes and bones below its root node (its parent by default).
// It advances in its own per-frame update (priority 0, at its place in the tree), so scripts
// with a higher priority read this frame's pose. seek() poses at once; stop() keeps the pose.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/resources/Animation.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AnimationPlayer : public Node {
public:
    std::string root_node = "..";
    std::string autoplay;  // played on ready when set
    double speed_scale = 1.0;

    explicit AnimationPlayer(std::string name = {}) : Node(std::move(name)) {}

    static void bind_class(ClassInfo<AnimationPlayer>& info);

    void add_animation(const std::string& name, std::shared_ptr<Animation> animation);
    void remove_animation(const std::string& name);
    bool has_animation(const std::string& name) const;
    std::shared_ptr<Animation> get_animation(const std::string& name) const;  // null if none
    std::vector<std::string> get_animation_list() const;                      // sorted
    // Shares every animation of `other` under the same names (loop flags travel with them).
    void copy_animations_from(const AnimationPlayer& other);

    // "" replays the current animation. Playing the one already playing only changes speed.
    void play(const std::string& name = {}, double custom_speed = 1.0);
    void stop();   // keeps the current pose; the position goes back to 0
    void pause();  // keeps pose and position
    void seek(double seconds, bool update = true);
    bool is_playing() const { return playing_; }
    const std::string& current_animation() const { return current_; }  // "" when none
    double current_animation_position() const { return position_; }
    double current_animation_length() const;

    Signal<const std::string&> animation_finished;  // the name; not for looping animations

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void apply(const Animation& animation, double time);

    std::map<std::string, std::shared_ptr<Animation>> animations_;
    std::string current_;
    double position_ = 0.0;
    double custom_speed_ = 1.0;
    bool playing_ = false;
};

// Stops every animation player in a subtree (root included).
void stop_all_animation_players(Node& root);

}  // namespace engine
