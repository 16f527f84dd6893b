// A control that places its visible child controls itself (anchors of those children are
// ignored). fit_child() honours the child's size flags inside the slot it is given: Fill takes
// the slot, otherwise the child keeps its minimum size at the start, centre or end.
#pragma once

#include "engine/ui/Control.h"

namespace engine::ui {

class Container : public Control {
public:
    explicit Container(std::string name = {}) : Control(std::move(name)) {
        is_container_ = true;
        mouse_filter = MouseFilter::Pass;
    }

    // The visible child controls, in child order.
    std::vector<Control*> sorted_children() const;
    static void fit_child(Control& child, const Rect2& slot);

    Signal<> sort_children;  // after every placement of the children
};

}  // namespace engine::ui
