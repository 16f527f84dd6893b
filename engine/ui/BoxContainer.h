// A row (HBoxContainer) or column (VBoxContainer) of children with `separation` px between
// them. Each child gets its minimum size along the axis; the space left over goes to children
// whose size flags include Expand, in proportion to their stretch ratios (a child whose share
// would be below its minimum keeps its minimum and drops out of the sharing). `alignment`
// places the row when nobody expands.
#pragma once

#include "engine/ui/Container.h"

namespace engine::ui {

enum class BoxAlignment { Begin = 0, Center = 1, End = 2 };

class BoxContainer : public Container {
public:
    explicit BoxContainer(bool vertical, std::string name = {})
        : Container(std::move(name)), vertical_(vertical) {}

    int separation = 4;
    BoxAlignment alignment = BoxAlignment::Begin;
    bool is_vertical() const { return vertical_; }

    Vector2 get_minimum_size() const override;

    static void bind_class(ClassInfo<BoxContainer>& c);

protected:
    void _sort_children() override;

private:
    bool vertical_;
};

}  // namespace engine::ui
