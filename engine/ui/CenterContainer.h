// Keeps every child at its minimum size, centred (on whole pixels).
#pragma once

#include "engine/ui/Container.h"

namespace engine::ui {

class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = {}) : Container(std::move(name)) {}

    Vector2 get_minimum_size() const override;

protected:
    void _sort_children() override;
};

}  // namespace engine::ui
