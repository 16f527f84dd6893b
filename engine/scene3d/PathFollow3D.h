// Follows its parent Path3D at a distance, with a lateral offset along the horizontal right of
// travel (outward on a counter-clockwise oval). It binds to the path when attached, not when it
// enters the tree, so it can be placed and read before either node is in the tree; every write
// of the distance or the offset, and every curve change, re-places it at once.
#pragma once

#include "engine/scene3d/Node3D.h"

namespace engine {

class Path3D;

class PathFollow3D : public Node3D {
public:
    enum class RotationMode { None = 0, YawOnly = 1 };

    explicit PathFollow3D(std::string name = {}) : Node3D(std::move(name)) {}

    static void bind_class(ClassInfo<PathFollow3D>& info);

    double progress() const { return progress_; }
    void set_progress(double metres);  // wraps into [0, L) with loop, else clamps
    double h_offset() const { return h_offset_; }
    void set_h_offset(double metres);
    double v_offset() const { return v_offset_; }
    void set_v_offset(double metres);
    bool loop() const { return loop_; }
    void set_loop(bool loop);
    RotationMode rotation_mode() const { return rotation_mode_; }
    void set_rotation_mode(RotationMode mode);
    double progress_ratio() const;

    Path3D* path() const { return path_; }
    double path_length() const;
    // Unit horizontal vector to the right of travel at the current distance, in global space.
    Vector3 right_of_travel() const;
    // Unit horizontal direction of travel there, in global space.
    Vector3 direction_of_travel() const;

protected:
    void _parented() override;
    void _unparented() override;

private:
    void update_placement();
    Vector3 local_direction() const;

    Path3D* path_ = nullptr;
    std::uint64_t connection_ = 0;
    double progress_ = 0.0;
    double h_offset_ = 0.0;
    double v_offset_ = 0.0;
    bool loop_ = true;
    RotationMode rotation_mode_ = RotationMode::YawOnly;
};

}  // namespace engine
