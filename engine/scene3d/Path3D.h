// A node holding a curve in its local space. Replacing the curve, or editing it, re-places
// every follower under it at once.
#pragma once

#include "engine/math/Curve3D.h"
#include "engine/scene3d/Node3D.h"

#include <memory>

namespace engine {

class Path3D : public Node3D {
public:
    explicit Path3D(std::string name = {});
    ~Path3D() override;

    static void bind_class(ClassInfo<Path3D>&) {}

    const std::shared_ptr<Curve3D>& curve() const { return curve_; }
    void set_curve(std::shared_ptr<Curve3D> curve);
    Signal<> curve_changed;

private:
    std::shared_ptr<Curve3D> curve_;
    std::uint64_t connection_ = 0;
};

}  // namespace engine
