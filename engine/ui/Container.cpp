/*
 * Picks the children that take part in a container's layout and places one in its slot according
 * to its size flags.
 */
#include "engine/ui/Container.h"

namespace engine::ui {

std::vector<Control*> Container::sorted_children() const {
    std::vector<Control*> out = child_controls();
    std::erase_if(out, [](const Control* c) { return !c->is_visible(); });
    return out;
}

void Container::fit_child(Control& child, const Rect2& slot) {
    const Vector2 min = child.get_combined_minimum_size();
    Rect2 r = slot;
    auto axis = [](int flags, float& pos, float& size, float mn) {
        if ((flags & size_flags::Fill) != 0) {
            return;
        }
        const float free = size - mn;
        // With 70 px free, ShrinkCenter moves the child by 35 and ShrinkEnd by 70; with neither it
        // stays at the start.
        if ((flags & size_flags::ShrinkCenter) != 0) {
            pos += std::floor(free * 0.5f);
        } else if ((flags & size_flags::ShrinkEnd) != 0) {
            pos += free;
        }
        size = mn;
    };
    axis(child.size_flags_horizontal(), r.position.x, r.size.x, min.x);
    axis(child.size_flags_vertical(), r.position.y, r.size.y, min.y);
    // A filling child keeps its minimum even in a smaller slot, then reaching past the slot's end.
    r.size = glm::max(r.size, min);
    child.fit_in_rect(r);
}

}  // namespace engine::ui
