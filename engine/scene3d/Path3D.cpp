/*
 * Holds a shared curve and passes its change signal on to the node's listeners.
 */
#include "engine/scene3d/Path3D.h"

namespace engine {

Path3D::Path3D(std::string name) : Node3D(std::move(name)) {}

Path3D::~Path3D() {
    if (curve_) {
        // The curve is shared and may outlive this node, whose address the connected callback
        // holds.
        curve_->changed.disconnect(connection_);
    }
}

void Path3D::set_curve(std::shared_ptr<Curve3D> curve) {
    if (curve_) {
        curve_->changed.disconnect(connection_);
    }
    curve_ = std::move(curve);
    if (curve_) {
        connection_ = curve_->changed.connect(*this, [this] { curve_changed.emit(); });
    }
    curve_changed.emit();
}

}  // namespace engine
