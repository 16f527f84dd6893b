// Children in rows of `columns`, with `h_separation` and `v_separation` px between cells. Each
// column is as wide as its widest child and each row as tall as its tallest; the space left
// over goes evenly to the columns (rows) holding a child that expands that way.
#pragma once

#include "engine/ui/Container.h"

namespace engine::ui {

class GridContainer : public Container {
public:
    explicit GridContainer(std::string name = {}) : Container(std::move(name)) {}

    int columns = 1;
    int h_separation = 4;
    int v_separation = 4;

    Vector2 get_minimum_size() const override;
    static void bind_class(ClassInfo<GridContainer>& c);

protected:
    void _sort_children() override;

private:
    void measure(std::vector<float>& col_w, std::vector<float>& row_h, std::vector<bool>& col_x,
                 std::vector<bool>& row_x) const;
};

}  // namespace engine::ui
