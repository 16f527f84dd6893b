/*
 * Measures, lays out and draws with one optional style box, so the margins added to the minimum
 * size match those content_rect takes away.
 */
#include "engine/ui/PanelContainer.h"

namespace engine::ui {

Vector2 PanelContainer::get_minimum_size() const {
    Vector2 m(0.0f);
    for (const Control* c : sorted_children()) {
        m = glm::max(m, c->get_combined_minimum_size());
    }
    // A largest child of 100x40 with 10 px margins on each side gives 120x60.
    return panel ? m + panel->get_minimum_size() : m;
}

void PanelContainer::_sort_children() {
    const Rect2 full(Vector2(0.0f), get_size());
    const Rect2 inner = panel ? panel->content_rect(full) : full;
    for (Control* c : sorted_children()) {
        fit_child(*c, inner);
    }
    sort_children.emit();
}

void PanelContainer::_draw(CanvasDrawList& list) {
    if (panel) {
        panel->draw(list, Rect2(Vector2(0.0f), get_size()));
    }
}

}  // namespace engine::ui
