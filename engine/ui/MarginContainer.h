// Children fill its rectangle minus a margin per side.
#pragma once

#include "engine/ui/Container.h"

#include <array>

namespace engine::ui {

class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = {}) : Container(std::move(name)) {}

    std::array<float, 4> margin{0, 0, 0, 0};  // by Side
    void set_margin_all(float m) {
        margin = {m, m, m, m};
        queue_layout();
    }

    Vector2 get_minimum_size() const override;
    static void bind_class(ClassInfo<MarginContainer>& c);

protected:
    void _sort_children() override;
};

}  // namespace engine::ui
