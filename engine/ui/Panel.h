// A style box filling the control's rectangle; stops the pointer by default.
#pragma once

#include "engine/ui/Control.h"
#include "engine/ui/StyleBoxFlat.h"

namespace engine::ui {

class Panel : public Control {
public:
    explicit Panel(std::string name = {}) : Control(std::move(name)) {}

    std::shared_ptr<StyleBoxFlat> panel;  // null: nothing drawn

protected:
    void _draw(CanvasDrawList& list) override {
        if (panel) {
            panel->draw(list, Rect2(Vector2(0.0f), get_size()));
        }
    }
};

}  // namespace engine::ui
