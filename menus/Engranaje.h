// The gear symbol drawn over the settings button: eight teeth round a disc with a hole.
#pragma once

#include "engine/ui/Control.h"

namespace zrv {

class Engranaje : public engine::ui::Control {
public:
    engine::Color color{1, 1, 1, 1};
    engine::Color color_agujero{0, 0, 0, 1};
    int dientes = 8;
    float lado = 44.0f;  // the button's side; the symbol scales with it

    explicit Engranaje(std::string name = "Engranaje") : Control(std::move(name)) {
        mouse_filter = engine::ui::MouseFilter::Ignore;
    }

protected:
    void _draw(engine::ui::CanvasDrawList& list) override;
};

}  // namespace zrv
