/*
 * Gives every child the same inner rectangle, so several children overlap rather than stack; the
 * four margins are stored in the order left, top, right, bottom.
 */
#include "engine/ui/MarginContainer.h"

namespace engine::ui {

Vector2 MarginContainer::get_minimum_size() const {
    Vector2 m(0.0f);
    for (const Control* c : sorted_children()) {
        // The maximum is taken per axis: children of 100x20 and 60x50 give 100x50.
        m = glm::max(m, c->get_combined_minimum_size());
    }
    return m + Vector2(margin[0] + margin[2], margin[1] + margin[3]);
}

void MarginContainer::_sort_children() {
    const Vector2 size = get_size();
    // Margins larger than the control leave an inner size of zero, not a negative one.
    const Rect2 inner({margin[0], margin[1]},
                      glm::max(size - Vector2(margin[0] + margin[2], margin[1] + margin[3]), Vector2(0.0f)));
    for (Control* c : sorted_children()) {
        fit_child(*c, inner);
    }
    sort_children.emit();
}

void MarginContainer::bind_class(ClassInfo<MarginContainer>& c) {
    auto side = [&c](const std::string& name, int s) {
        c.property(name, Variant::Type::Real, [s](const MarginContainer& m) { return Variant(m.margin[std::size_t(s)]); },
                   [s](MarginContainer& m, const Variant& v) {
                       float f = 0;
                       // A value that does not convert returns before the margin is written or
                       // layout is queued.
                       if (!variant_to(v, f)) {
                           return false;
                       }
                       m.margin[std::size_t(s)] = f;
                       m.queue_layout();
                       return true;
                   });
    };
    side("margin_left", 0);
    side("margin_top", 1);
    side("margin_right", 2);
    side("margin_bottom", 3);
}

}  // namespace engine::ui
