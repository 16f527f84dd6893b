/*
 * Applies the size before collecting, so drawing sees it; an empty size keeps the earlier one.
 */
#include "engine/ui/UiCanvasProducer.h"

#include "engine/ui/UiSystem.h"

namespace engine::ui {

void UiCanvasProducer::build_canvas(Vector2 size, CanvasDrawList& out) {
    if (size.x > 0.0f && size.y > 0.0f) {
        ui_.set_visible_size(size);
    }
    ui_.collect(out);
}

}  // namespace engine::ui
