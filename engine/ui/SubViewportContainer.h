// Shows the picture of an offscreen view (the renderer's SubViewport, by node id) in its
// rectangle, stretched when `stretch` is on, and forwards the pointer events it gets to the
// view in the view's pixels (through `input_target`, which the view's owner sets).
#pragma once

#include "engine/ui/Control.h"

#include <functional>

namespace engine::ui {

class SubViewportContainer : public Control {
public:
    explicit SubViewportContainer(std::string name = {}) : Control(std::move(name)) {}

    ObjectId viewport = 0;            // the view whose picture is shown
    Vector2 viewport_size{0.0f};      // its size in pixels; zero: the container's size
    bool stretch = true;
    std::function<void(const InputEvent&)> input_target;

    // A local point in the view's pixels.
    Vector2 to_viewport(Vector2 local) const;
    bool _gui_input(const InputEvent& event) override;
    static void bind_class(ClassInfo<SubViewportContainer>& c);

protected:
    void _draw(CanvasDrawList& list) override;
};

}  // namespace engine::ui
