// A canvas layer: the items under it draw on their own plane, ordered by `layer` (higher on top;
// equal layers in tree order, later on top), and are hit-tested from the top layer down. Its
// visibility is its own flag: a layer under a hidden 3D node still shows. Items under no layer
// draw on the default layer 0, below any CanvasLayer with layer 0.
#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/ui/Geometry2D.h"

namespace engine::ui {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = {}) : Node(std::move(name)) {}

    int layer = 1;
    Vector2 offset{0.0f};
    Vector2 scale{1.0f};
    float rotation = 0.0f;  // radians

    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    Transform2D get_transform() const { return Transform2D::from_parts(offset, rotation, scale); }

    static void bind_class(ClassInfo<CanvasLayer>& c);

private:
    bool visible_ = true;
};

}  // namespace engine::ui
