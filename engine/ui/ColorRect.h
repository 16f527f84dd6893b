// A rectangle of one colour.
#pragma once

#include "engine/ui/Control.h"

namespace engine::ui {

// Fills its own area with one colour, taking the textured path only when a canvas material is set.
class ColorRect : public Control {
public:
    explicit ColorRect(std::string name = {}, Color color = Color(1, 1, 1, 1))
        : Control(std::move(name)), color(color) {}

    Color color;
    std::shared_ptr<const CanvasMaterial> material;  // a canvas shader over the rectangle

    static void bind_class(ClassInfo<ColorRect>& c) { c.tunable("color", &ColorRect::color); }

protected:
    void _draw(CanvasDrawList& list) override {
        const Rect2 r(Vector2(0.0f), get_size());
        if (material) {
            // The empty texture samples as white, and UV from 0 to 1 gives the material's fragment
            // code coordinates across the whole rectangle.
            list.add_texture_rect(r, {}, Rect2(0, 0, 1, 1), color, material);
        } else {
            list.add_rect(r, color);
        }
    }
};

}  // namespace engine::ui
