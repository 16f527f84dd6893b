// A panel whose children fill its style box's content rectangle; its minimum size is the
// largest child's plus the style's content margins.
#pragma once

#include "engine/ui/Container.h"
#include "engine/ui/StyleBoxFlat.h"

namespace engine::ui {

class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = {}) : Container(std::move(name)) {
        mouse_filter = MouseFilter::Stop;
    }

    std::shared_ptr<StyleBoxFlat> panel;  // null: nothing drawn, no margins

    Vector2 get_minimum_size() const override;

protected:
    void _sort_children() override;
    void _draw(CanvasDrawList& list) override;
};

}  // namespace engine::ui
