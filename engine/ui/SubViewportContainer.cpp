/*
 * Scales points and movements from the container's own coordinates into the view's pixels, and
 * draws the view's picture over the same area. Input goes through to_viewport before it reaches
 * input_target; with no target set, the event is reported as unused.
 */
#include "engine/ui/SubViewportContainer.h"

namespace engine::ui {

Vector2 SubViewportContainer::to_viewport(Vector2 local) const {
    const Vector2 size = get_size();
    if (!stretch || viewport_size.x <= 0.0f || viewport_size.y <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) {
        return local;
    }
    // A 200x100 container showing a 400x200 view doubles both axes, so (50, 50) becomes (100,
    // 100). The mapping has no offset, which lets _gui_input use it for relative movement too.
    return local * (viewport_size / size);
}

bool SubViewportContainer::_gui_input(const InputEvent& e) {
    if (!input_target) {
        return false;
    }
    InputEvent forwarded = e;
    forwarded.position = to_viewport(e.position);
    forwarded.relative = to_viewport(e.relative);
    input_target(forwarded);
    return true;
}

void SubViewportContainer::_draw(CanvasDrawList& list) {
    if (viewport == 0) {
        return;
    }
    const Vector2 size = get_size();
    const Vector2 shown = stretch || viewport_size.x <= 0.0f ? size : viewport_size;
    CanvasTexture t;
    t.viewport = viewport;
    list.add_texture_rect(Rect2(Vector2(0.0f), shown), t, Rect2(0, 0, 1, 1), Color(1, 1, 1, 1));
}

void SubViewportContainer::bind_class(ClassInfo<SubViewportContainer>& c) {
    c.tunable("stretch", &SubViewportContainer::stretch);
    c.tunable("viewport_size", &SubViewportContainer::viewport_size);
}

}  // namespace engine::ui
