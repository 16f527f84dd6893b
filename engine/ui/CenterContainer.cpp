/*
 * Centres each visible child and asks for the largest child minimum on each axis.
 */
#include "engine/ui/CenterContainer.h"

#include <cmath>

namespace engine::ui {

Vector2 CenterContainer::get_minimum_size() const {
    Vector2 m(0.0f);
    for (const Control* c : sorted_children()) {
        m = glm::max(m, c->get_combined_minimum_size());
    }
    return m;
}

void CenterContainer::_sort_children() {
    const Vector2 size = get_size();
    for (Control* c : sorted_children()) {
        const Vector2 m = c->get_combined_minimum_size();
        // Size 101 and minimum 50 give 25.5, floored to 25; an oversized child starts at a
        // negative position.
        c->fit_in_rect({glm::floor((size - m) * 0.5f), m});
    }
    sort_children.emit();
}

}  // namespace engine::ui
