/*
 * Scrolls by laying all children in one rectangle shifted up by scroll_. Wheel, drag and the scene
 * property go through set_scroll, which clamps the offset and queues a layout. Layout clamps
 * again, since the content or the control may have changed size in between, and drawing derives
 * the bar from the same offset.
 */
#include "engine/ui/ScrollContainer.h"

#include <algorithm>

namespace engine::ui {

float ScrollContainer::content_height() const {
    float h = 0.0f;
    for (const Control* c : sorted_children()) {
        h = std::max(h, c->get_combined_minimum_size().y);
    }
    return h;
}

// Content 500 tall in a 200 tall view can scroll 300; shorter content gives 0, which keeps the
// clamp bounds in order.
float ScrollContainer::get_max_scroll() const { return std::max(content_height() - get_size().y, 0.0f); }

// The limit comes from the current children and size, so an offset set before there are children
// becomes 0.
void ScrollContainer::set_scroll(float y) {
    scroll_ = std::clamp(y, 0.0f, get_max_scroll());
    queue_layout();
}

Vector2 ScrollContainer::get_minimum_size() const {
    float w = 0.0f;
    for (const Control* c : sorted_children()) {
        w = std::max(w, c->get_combined_minimum_size().x);
    }
    // Zero height lets a parent make the view shorter than its content; the width is kept because
    // nothing scrolls sideways.
    return {w, 0.0f};
}

void ScrollContainer::_sort_children() {
    const Vector2 size = get_size();
    const float h = std::max(content_height(), size.y);
    scroll_ = std::clamp(scroll_, 0.0f, std::max(h - size.y, 0.0f));
    for (Control* c : sorted_children()) {
        fit_child(*c, Rect2(0.0f, -scroll_, size.x, h));
    }
    sort_children.emit();
}

bool ScrollContainer::_gui_input(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::MouseButton:
            if (e.pressed && e.button == mouse::WheelUp) {
                set_scroll(scroll_ - wheel_step);
                return true;
            }
            if (e.pressed && e.button == mouse::WheelDown) {
                set_scroll(scroll_ + wheel_step);
                return true;
            }
            if (e.button == mouse::Left) {
                // A press starts the drag and a release ends it; neither is reported as handled.
                dragging_ = e.pressed;
            }
            return false;
        case InputEvent::Type::Touch:
            dragging_ = e.pressed;
            return false;
        case InputEvent::Type::MouseMotion:
        case InputEvent::Type::Drag:
            if (dragging_ && e.relative.y != 0.0f) {
                // Content follows the pointer: moving down by 10 takes the offset from 50 to 40.
                set_scroll(scroll_ - e.relative.y);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void ScrollContainer::_draw(CanvasDrawList& list) {
    const float max = get_max_scroll();
    // Also keeps max above zero for the division below.
    if (max <= 0.0f || scrollbar_width <= 0) {
        return;
    }
    const Vector2 size = get_size();
    const float total = size.y + max;
    // The bar's share of the height is the visible share of the content: 200 of 500 gives an 80 px
    // bar, and at half scroll its top is at 60. The 12 px floor keeps it visible on long content.
    const float bar = std::max(size.y * size.y / total, 12.0f);
    const float y = (size.y - bar) * (scroll_ / max);
    list.add_rect({size.x - float(scrollbar_width), y, float(scrollbar_width), bar}, scrollbar_color);
}

void ScrollContainer::bind_class(ClassInfo<ScrollContainer>& c) {
    c.tunable("wheel_step", &ScrollContainer::wheel_step);
    c.property("scroll_vertical", Variant::Type::Real, [](const ScrollContainer& s) { return Variant(s.get_scroll()); },
               [](ScrollContainer& s, const Variant& v) {
                   float f = 0;
                   if (!variant_to(v, f)) {
                       return false;
                   }
                   s.set_scroll(f);
                   return true;
               });
}

}  // namespace engine::ui
